// The desktop portal platform's cost on a real headless GNOME: the wall and CPU time of one
// probe (the newest picture of the running stream read), and the CPU the process uses between
// probes at a 1 second period, and how far its picture lags the screen. The session's approval
// dialog must be answered (the benchmark script answers it). Prints one line per measure.
//   portal_bench PROBES SECONDS X Y
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/portal/PortalDesktop.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// How far the stream's picture lags the screen at a check: this program's own window, filling
// the monitor, is painted another colour, and `at` is read again and again until the picture
// shows it (the window's paint handed to the compositor, painted by it and sent).
void PictureAge(TDesktop& desktop, TPoint at) {
  QWidget window;
  window.setAutoFillBackground(true);
  window.showFullScreen();
  const QColor colours[] = {QColor(0x12, 0x34, 0x56), QColor(0x65, 0x43, 0x21)};
  std::vector<double> ages;
  for (int i = 0; i < 21; ++i) {
    const QColor colour = colours[i % 2];
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, colour);
    window.setPalette(palette);
    window.repaint();
    QElapsedTimer since;
    since.start();
    const TColorRef want = static_cast<TColorRef>(colour.red()) |
                           (static_cast<TColorRef>(colour.green()) << 8) |
                           (static_cast<TColorRef>(colour.blue()) << 16);
    TColorRef seen = 0;
    while ((seen = desktop.GetScreenDC()->CopyPixel(at)) != want) {
      // The first change waits for the window to show as well.
      if (since.elapsed() > (i == 0 ? 20000 : 5000))
        throw std::runtime_error("change " + std::to_string(i) + ": the window's new colour " +
                                 std::to_string(want) + " never showed (" + std::to_string(seen) +
                                 ")");
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (i > 0) ages.push_back(static_cast<double>(since.nsecsElapsed()) / 1e6);
    QElapsedTimer rest;
    rest.start();
    while (rest.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  std::sort(ages.begin(), ages.end());
  std::printf("picture age at a check: median %.1f ms, longest %.1f ms (%zu repaints)\n",
              ages[ages.size() / 2], ages.back(), ages.size());
}

void Measure(const char* name, int probes, int seconds, TPoint at) {
  const auto desktop = CreatePortalDesktop();
  desktop->GetScreenDC()->CopyPixel(at);  // opens the session (approval)

  QElapsedTimer wall;
  wall.start();
  double cpu = CpuSeconds();
  for (int i = 0; i < probes; ++i) desktop->GetScreenDC()->CopyPixel(at);
  std::printf("%s: probe %.2f ms wall, %.3f ms CPU\n", name,
              static_cast<double>(wall.nsecsElapsed()) / 1e6 / probes,
              (CpuSeconds() - cpu) * 1000 / probes);

  // Watching: one probe a second, the Qt event loop running in between.
  QEventLoop loop;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] { desktop->GetScreenDC()->CopyPixel(at); });
  tick.start(1000);
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  cpu = CpuSeconds();
  loop.exec();
  std::printf("%s: CPU while watching at 1 s: %.3f %% of a core\n", name,
              100 * (CpuSeconds() - cpu) / seconds);
  PictureAge(*desktop, at);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 5) return 2;
  const int probes = std::atoi(argv[1]);
  const int seconds = std::atoi(argv[2]);
  const TPoint at{std::atoi(argv[3]), std::atoi(argv[4])};
  try {
    Measure("always running", probes, seconds, at);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "portal_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
