// The program as the KDE test runs it where the compositor sends the portal's stream no picture
// (KWin's virtual output): the screen is the test's, the pointer the desktop portal's. The
// cursor always rests on the point KOLORWART_TEST_SCREEN="X,Y,RRGGBB" names and every pixel has
// its colour, so a capture takes that point and each tick of the watch matches; the watch's
// pointer motion and clicks go through the program's own remote-desktop session of the portal,
// opened at the first one, to the monitor at the layout's origin (at scale 1, as KWin's virtual
// output is). Errors are written to standard error with the time, as kolorwart_portal does.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Desktop.h"
#include "platform/portal/PortalSession.h"
#include "widgets/Application.h"

namespace {

struct TTestScreen {
  TPoint cursor;
  TColorRef colour = 0;  // 0x00BBGGRR
};

TTestScreen ReadTestScreen() {
  TTestScreen screen;
  unsigned rgb = 0;
  const char* given = std::getenv("KOLORWART_TEST_SCREEN");
  if (given == nullptr ||
      std::sscanf(given, "%d,%d,%6x", &screen.cursor.X, &screen.cursor.Y, &rgb) != 3) {
    std::fprintf(stderr, "KOLORWART_TEST_SCREEN must be X,Y,RRGGBB\n");
    std::exit(2);
  }
  screen.colour = ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
  return screen;
}

void Log(const char* what, const EScreenError& error) {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  std::fprintf(stderr, "%lld %s: %s\n", static_cast<long long>(now.count()), what, error.what());
}

class TTestScreenDC : public TScreenDC {
 public:
  explicit TTestScreenDC(TColorRef colour) : colour_(colour) {}
  TColorRef CopyPixel(TPoint) override { return colour_; }

 private:
  TColorRef colour_;
};

class TPortalInputDesktop : public TDesktop {
 public:
  TPoint CursorPos() override { return screen_.cursor; }
  std::unique_ptr<TScreenDC> GetScreenDC() override {
    return std::make_unique<TTestScreenDC>(screen_.colour);
  }
  void SetCursorPos(TPoint at) override {
    Send("SetCursorPos", [&] {
      Session().MovePointer(TStreamPoint{static_cast<double>(at.X - Session().Position().X),
                                         static_cast<double>(at.Y - Session().Position().Y)});
    });
  }
  void PressLeftButton() override {
    Send("PressLeftButton", [&] { Session().LeftButton(true); });
  }
  void ReleaseLeftButton() override {
    Send("ReleaseLeftButton", [&] { Session().LeftButton(false); });
  }
  bool MouseButtonHeld() override { return false; }

 private:
  TPortalSession& Session() {
    if (!session_) session_ = std::make_unique<TPortalSession>();
    return *session_;
  }
  template <typename TSend>
  void Send(const char* what, TSend send) {
    try {
      send();
    } catch (const EScreenError& error) {
      Log(what, error);
      session_.reset();
      throw;
    }
  }

  TTestScreen screen_ = ReadTestScreen();
  std::unique_ptr<TPortalSession> session_;
};

// Set before main: the program's desktop is the one above.
[[maybe_unused]] const bool kMade = [] {
  TMakers makers;
  makers.Desktop = [] { return std::make_unique<TPortalInputDesktop>(); };
  Application->SetMakers(makers);
  return true;
}();

}  // namespace
