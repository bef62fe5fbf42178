// The program as its end-to-end tests on the desktop portal run it: the same program, whose
// desktop (made through the application's makers) also writes every error it raises, every
// pixel it reads and every press it sends to standard error with the time, so that a test can
// tell which step failed and why. With KOLORWART_TEST_APPROVAL_WAIT=SECONDS, the desktop is the
// portal's, waiting that long for the answer to its approval dialog instead of the program's
// minutes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/Desktop.h"
#include "platform/portal/PortalDesktop.h"
#include "widgets/Application.h"

namespace {

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

template <typename TCall>
auto Logged(const char* what, TCall call) -> decltype(call()) {
  try {
    return call();
  } catch (const EScreenError& error) {
    std::fprintf(stderr, "%lld %s: %s\n", NowMs(), what, error.what());
    throw;
  }
}

class TLoggedScreenDC : public TScreenDC {
 public:
  explicit TLoggedScreenDC(std::unique_ptr<TScreenDC> dc) : dc_(std::move(dc)) {}
  // Every read is written down too (what a tick saw tells why it clicked or did not).
  TColorRef CopyPixel(TPoint at) override {
    const TColorRef read = Logged("CopyPixel", [&] { return dc_->CopyPixel(at); });
    std::fprintf(stderr, "%lld read %d,%d: %06x (as a COLORREF)\n", NowMs(), at.X, at.Y,
                 static_cast<unsigned>(read));
    return read;
  }

 private:
  std::unique_ptr<TScreenDC> dc_;
};

class TLoggedDesktop : public TDesktop {
 public:
  explicit TLoggedDesktop(std::unique_ptr<TDesktop> desktop) : desktop_(std::move(desktop)) {}
  TPoint CursorPos() override {
    return Logged("CursorPos", [&] { return desktop_->CursorPos(); });
  }
  // A check's read goes to the portal's desktop, which may hold it back (while it asks the
  // user): what came of it is written down when it comes.
  std::unique_ptr<TPendingRead> ReadPixel(TPoint at, TPixelDone done) override {
    return desktop_->ReadPixel(at, [at, done = std::move(done)](const TPixelRead& read) {
      try {
        std::fprintf(stderr, "%lld read %d,%d: %06x (as a COLORREF)\n", NowMs(), at.X, at.Y,
                     static_cast<unsigned>(read.Colour()));
      } catch (const EScreenError& error) {
        std::fprintf(stderr, "%lld CopyPixel: %s\n", NowMs(), error.what());
      }
      done(read);
    });
  }
  std::unique_ptr<TScreenDC> GetScreenDC() override {
    return std::make_unique<TLoggedScreenDC>(
        Logged("GetScreenDC", [&] { return desktop_->GetScreenDC(); }));
  }
  void SetCursorPos(TPoint at) override {
    Logged("SetCursorPos", [&] { desktop_->SetCursorPos(at); });
  }
  void PressLeftButton() override {
    Logged("PressLeftButton", [&] { desktop_->PressLeftButton(); });
    std::fprintf(stderr, "%lld pressed\n", NowMs());
  }
  void ReleaseLeftButton() override {
    Logged("ReleaseLeftButton", [&] { desktop_->ReleaseLeftButton(); });
  }
  bool MouseButtonHeld() override { return desktop_->MouseButtonHeld(); }

 private:
  std::unique_ptr<TDesktop> desktop_;
};

std::unique_ptr<TDesktop> CreateDesktop() {
  const char* wait = std::getenv("KOLORWART_TEST_APPROVAL_WAIT");
  if (wait == nullptr) return CreateSystemDesktop();
  TPortalOptions options;
  options.timeouts.approval = std::chrono::seconds(std::atoi(wait));
  return CreatePortalDesktop(options);
}

// Set before main: the program's desktop is the system's, logged.
[[maybe_unused]] const bool kLogged = [] {
  TMakers makers;
  makers.Desktop = [] { return std::make_unique<TLoggedDesktop>(CreateDesktop()); };
  Application->SetMakers(makers);
  return true;
}();

}  // namespace
