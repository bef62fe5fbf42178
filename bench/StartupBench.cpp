// Start-up time to the first painted main window, and peak memory, of a program, measured from
// outside as a user sees it: the time from starting the process until the pixel in the middle
// of its first button changes on the screen, and the process's peak resident size (VmHWM) once
// it is up.
//
// Usage (in an X session): startup_bench RUNS TITLE PROGRAM [ARGS...]
// Prints one line: "<median ms> <median peak KiB>".

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

unsigned long Pixel(Display* display, int x, int y) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return ~0ul;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel;
}

// The window manager's client with exactly this title, or 0.
Window FindClient(Display* display, const std::string& title) {
  const Atom list = XInternAtom(display, "_NET_CLIENT_LIST", False);
  const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), list, 0, 1024, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) != Success ||
      data == nullptr)
    return 0;
  const auto* windows = reinterpret_cast<Window*>(data);
  Window found = 0;
  for (unsigned long i = 0; i < count && found == 0; ++i) {
    unsigned char* text = nullptr;
    unsigned long length = 0;
    if (XGetWindowProperty(display, windows[i], name, 0, 256, False, utf8, &type, &format, &length,
                           &after, &text) == Success &&
        text != nullptr) {
      if (title == reinterpret_cast<char*>(text)) found = windows[i];
      XFree(text);
    }
  }
  XFree(data);
  return found;
}

long PeakKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

template <class T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s RUNS TITLE PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const std::string title = argv[2];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  std::vector<double> times;
  std::vector<long> peaks;
  for (int run = 0; run < runs; ++run) {
    // What the screen shows where the window will be, before the program starts.
    constexpr int kArea = 900;
    XImage* baseline =
        XGetImage(display, DefaultRootWindow(display), 0, 0, kArea, kArea / 2, AllPlanes, ZPixmap);
    if (baseline == nullptr) return 1;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      execvp(argv[3], argv + 3);
      _exit(127);
    }
    Window client = 0;
    double painted = -1;
    int x = 0;
    int y = 0;
    unsigned long before = 0;
    while (Clock::now() - start < std::chrono::seconds(20)) {
      if (client == 0) {
        client = FindClient(display, title);
        if (client != 0) {
          Window child = 0;
          XTranslateCoordinates(display, client, DefaultRootWindow(display), 0, 0, &x, &y, &child);
          XWindowAttributes attributes{};
          XGetWindowAttributes(display, client, &attributes);
          x += 76;                           // the middle of the first button,
          y += attributes.height - 68 + 52;  // 52 px into the client area below the menu bar
          if (x < 0 || y < 0 || x >= kArea || y >= kArea / 2) break;
          before = XGetPixel(baseline, x, y);
        }
      } else if (Pixel(display, x, y) != before) {
        painted = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    XDestroyImage(baseline);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    peaks.push_back(PeakKiB(pid));
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (painted < 0) {
      std::fprintf(stderr, "startup_bench: %s never painted its window\n", title.c_str());
      return 1;
    }
    times.push_back(painted);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  XCloseDisplay(display);
  std::printf("%.1f %ld\n", Median(times), Median(peaks));
  return 0;
}
