#include "platform/wayland/WaylandDesktop.h"

#include <chrono>
#include <optional>
#include <utility>

#include "platform/wayland/Connection.h"
#include "platform/wayland/PointerOverlay.h"
#include "platform/wayland/ScreenCopy.h"
#include "platform/wayland/VirtualPointer.h"

namespace {

// How long the colour read at a capture stands for the pixel under the pointer.
constexpr std::chrono::milliseconds kCaptureFresh{1000};

// The colour read with the pointer hidden when the cursor position was taken: the first read
// of that very point right after it (the capture's own) gets that colour, which the screen
// shows there without the pointer drawn over it.
struct TCaptured {
  TPoint at;
  TColorRef color = 0;
  std::chrono::steady_clock::time_point when;
};

class TWaylandScreenDC : public TScreenDC {
 public:
  TWaylandScreenDC(TScreenCopy& copy, std::optional<TCaptured>& captured)
      : copy_(copy), captured_(captured) {}

  TColorRef CopyPixel(TPoint at) override {
    const std::optional<TCaptured> captured = std::exchange(captured_, std::nullopt);
    if (captured && captured->at == at &&
        std::chrono::steady_clock::now() - captured->when < kCaptureFresh)
      return captured->color;
    return copy_.Pixel(at);
  }

 private:
  TScreenCopy& copy_;
  std::optional<TCaptured>& captured_;
};

class TWaylandDesktop : public TDesktop {
 public:
  explicit TWaylandDesktop(bool onEventLoop) : onEventLoop_(onEventLoop) {
    const std::vector<std::string> missing = connection_.MissingProtocols();
    if (!missing.empty()) {
      std::string names;
      for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
      throw EScreenError(
          "The Wayland compositor lacks what Kolorwart needs to read and click "
          "the screen: " +
          names);
    }
    // The compositor's events are handled as they come, so that a check's copy goes on while
    // the window answers the user; once the connection breaks, the next read says so.
    if (onEventLoop_)
      watch_ = WatchReadable(wl_display_get_fd(connection_.Display()), [this] {
        if (!copy_.Service()) watch_.reset();
      });
  }

  TPoint CursorPos() override {
    captured_.reset();
    const TPointerSpot spot = overlay_.Locate();
    if (spot.color) captured_ = TCaptured{spot.at, *spot.color, std::chrono::steady_clock::now()};
    return spot.at;
  }

  std::unique_ptr<TPendingRead> ReadPixel(TPoint at, TPixelDone done) override {
    if (!onEventLoop_) return TDesktop::ReadPixel(at, std::move(done));
    return copy_.Start(at, std::move(done));
  }

  std::unique_ptr<TScreenDC> GetScreenDC() override {
    return std::make_unique<TWaylandScreenDC>(copy_, captured_);
  }

  // The picked point's colour was read with the pointer hidden, as at a capture.
  void StartPick(std::chrono::milliseconds timeout, TPickDone done) override {
    overlay_.StartPick(timeout, [this, done](std::optional<TPointerSpot> spot) {
      captured_.reset();
      if (spot && spot->color)
        captured_ = TCaptured{spot->at, *spot->color, std::chrono::steady_clock::now()};
      done(spot ? std::optional<TPoint>(spot->at) : std::nullopt);
    });
  }

  void SetCursorPos(TPoint at) override { Pointer().MoveTo(at); }
  void PressLeftButton() override { Pointer().LeftButton(true); }
  void ReleaseLeftButton() override { Pointer().LeftButton(false); }

  // Wayland tells a program nothing of the buttons held over other programs' windows, so this
  // cannot know; it answers "none", and a tick may click while the user drags.
  bool MouseButtonHeld() override { return false; }

  std::uint64_t BytesCopied() const { return copy_.BytesCopied(); }

 private:
  // Made at the first capture or click: a virtual pointer is a device of the seat for as long as
  // it lives.
  TVirtualPointer& Pointer() {
    if (!pointer_) pointer_ = std::make_unique<TVirtualPointer>(connection_);
    return *pointer_;
  }

  bool onEventLoop_;  // whether the program runs an event loop to handle the connection on
  TConnection connection_;
  TScreenCopy copy_{connection_};
  TPointerOverlay overlay_{connection_, copy_, [this] { Pointer().Stir(); }};
  std::optional<TCaptured> captured_;
  std::unique_ptr<TVirtualPointer> pointer_;
  std::unique_ptr<TLoopWatch> watch_;  // last: it calls into what is above
};

}  // namespace

std::unique_ptr<TDesktop> CreateWaylandDesktop(bool onEventLoop) {
  return std::make_unique<TWaylandDesktop>(onEventLoop);
}

std::vector<std::string> MissingWaylandProtocols() {
  return TConnection().MissingProtocols();
}

std::uint64_t WaylandBytesCopied(TDesktop& desktop) {
  const auto* wayland = dynamic_cast<const TWaylandDesktop*>(&desktop);
  return wayland != nullptr ? wayland->BytesCopied() : 0;
}
