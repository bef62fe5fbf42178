#pragma once

#include <gtest/gtest.h>

// Xlib's macros (None, Bool...) must come after gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "forms/Unit1.h"
#include "platform/Desktop.h"

using namespace std::chrono_literals;

struct TDisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// Another X client of the test's own: paints solid squares and moves the pointer, as a user's
// programs and mouse would.
class TPainter {
 public:
  TPainter() : display_(XOpenDisplay(nullptr)) {}
  ~TPainter() {
    if (!display_) return;
    for (const Window window : windows_) XDestroyWindow(display_.get(), window);
    XSync(display_.get(), False);
  }
  TPainter(const TPainter&) = delete;
  TPainter& operator=(const TPainter&) = delete;

  bool Open() const { return display_ != nullptr; }
  Display* display() const { return display_.get(); }
  int ScreenWidth() const { return DisplayWidth(display_.get(), DefaultScreen(display_.get())); }
  int ScreenHeight() const { return DisplayHeight(display_.get(), DefaultScreen(display_.get())); }

  // A square of `color` (0x00BBGGRR) with its top-left corner at (x, y), above every window.
  // It listens for the mouse buttons pressed on it.
  Window Square(int x, int y, int size, TColorRef color) {
    return SquareOfPixel(x, y, size, PixelOf(color));
  }

  // The same with the pixel value itself.
  Window SquareOfPixel(int x, int y, int size, unsigned long pixel) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = pixel;
    const Window window =
        XCreateWindow(display_.get(), DefaultRootWindow(display_.get()), x, y,
                      static_cast<unsigned>(size), static_cast<unsigned>(size), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XSelectInput(display_.get(), window, ButtonPressMask | ButtonReleaseMask);
    XMapRaised(display_.get(), window);
    windows_.push_back(window);
    XSync(display_.get(), False);
    return window;
  }

  // Paints `window` all over with `pixel`.
  void Repaint(Window window, unsigned long pixel) {
    XSetWindowBackground(display_.get(), window, pixel);
    XClearWindow(display_.get(), window);
    XSync(display_.get(), False);
  }

  // The pixel value the server gives for `color` in the default colormap (the nearest it can
  // show), as any client asking for a colour gets it.
  unsigned long Allocate(TColorRef color) {
    XColor cell{};
    cell.red = static_cast<unsigned short>((color & 0xFF) * 257);
    cell.green = static_cast<unsigned short>(((color >> 8) & 0xFF) * 257);
    cell.blue = static_cast<unsigned short>(((color >> 16) & 0xFF) * 257);
    if (XAllocColor(display_.get(), DefaultColormap(display_.get(), 0), &cell) == 0)
      ADD_FAILURE() << "the server has no colour for " << std::hex << color;
    return cell.pixel;
  }

  // What the server says `pixel` shows, each channel in 8 bits: the colour reference a screen
  // reading of that pixel must give.
  TColorRef Reference(unsigned long pixel) {
    XColor cell{};
    cell.pixel = pixel;
    XQueryColor(display_.get(), DefaultColormap(display_.get(), 0), &cell);
    return RGB(static_cast<std::uint8_t>(cell.red >> 8), static_cast<std::uint8_t>(cell.green >> 8),
               static_cast<std::uint8_t>(cell.blue >> 8));
  }

  // The button presses and releases the squares received, as "press 1 at 3,4 (900,700)": the
  // button, where in the square and where on the screen. Waits up to `wait` for `count` of them.
  std::vector<std::string> ButtonEvents(std::size_t count, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (events_.size() < count && std::chrono::steady_clock::now() < until) {
      while (XPending(display_.get()) > 0) {
        XEvent event{};
        XNextEvent(display_.get(), &event);
        if (event.type != ButtonPress && event.type != ButtonRelease) continue;
        const XButtonEvent& b = event.xbutton;
        events_.push_back(std::string(event.type == ButtonPress ? "press " : "release ") +
                          std::to_string(b.button) + " at " + std::to_string(b.x) + "," +
                          std::to_string(b.y) + " (" + std::to_string(b.x_root) + "," +
                          std::to_string(b.y_root) + ")");
      }
      std::this_thread::sleep_for(5ms);
    }
    return events_;
  }

  TPoint Pointer() {
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int wx = 0;
    int wy = 0;
    unsigned mask = 0;
    XQueryPointer(display_.get(), DefaultRootWindow(display_.get()), &root, &child, &x, &y, &wx,
                  &wy, &mask);
    return {x, y};
  }

  void MovePointer(int x, int y) {
    XWarpPointer(display_.get(), None, DefaultRootWindow(display_.get()), 0, 0, 0, 0, x, y);
    XSync(display_.get(), False);
  }

 private:
  unsigned long PixelOf(TColorRef color) const {
    const Visual* visual = DefaultVisual(display_.get(), DefaultScreen(display_.get()));
    const auto put = [](unsigned long mask, unsigned value) {
      int shift = 0;
      while (mask != 0 && ((mask >> shift) & 1) == 0) ++shift;
      return (static_cast<unsigned long>(value) << shift) & mask;
    };
    return put(visual->red_mask, color & 0xFF) | put(visual->green_mask, (color >> 8) & 0xFF) |
           put(visual->blue_mask, (color >> 16) & 0xFF);
  }

  std::unique_ptr<Display, TDisplayCloser> display_;
  std::vector<Window> windows_;
  std::vector<std::string> events_;
};

// The main window on the real X server, activated by the window manager.
class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(painter_.Open()) << "no X display; run inside scripts/xsession.sh";
    ProbeBitmap.reset();
    Application->OnException = [this](const std::exception& error) {
      errors_.push_back(error.what());
    };
    form_ = std::make_unique<TForm1>();
    form_->Show();
    for (auto waited = 0ms; !ProbeBitmap && waited < 5s; waited += 10ms) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_NE(ProbeBitmap, nullptr) << "the main window was never activated";
  }
  void TearDown() override {
    form_.reset();
    Application->OnException = nullptr;
  }

  // The pixel the last capture wrote to the dump file, or "" when the file is not a 1 x 1 dump.
  static std::string DumpedPixel() {
    const std::filesystem::path dump = std::filesystem::path(std::getenv("HOME")) / "myfile.bmp";
    std::ifstream in(dump, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    return bytes.size() == 58 ? bytes.substr(54) : std::string();
  }

  // The four bytes a dump holds for `color`: blue, green, red, 0.
  static std::string DumpBytes(TColorRef color) {
    return std::string{static_cast<char>((color >> 16) & 0xFF),
                       static_cast<char>((color >> 8) & 0xFF), static_cast<char>(color & 0xFF),
                       '\0'};
  }

  TPainter painter_;
  std::unique_ptr<TForm1> form_;
  std::vector<std::string> errors_;
};
