#include "platform/portal/PortalDesktop.h"

#include <optional>
#include <string>

#include "platform/PointText.h"
#include "platform/portal/StreamGeometry.h"

namespace {

class TPortalDesktop : public TDesktop {
 public:
  explicit TPortalDesktop(const TPortalOptions& options) : options_(options) {}

  TPoint CursorPos() override {
    const std::string what = "Cannot read the cursor position";
    Ready(what);
    TakeFreshFrame(what);
    const std::optional<TPoint> cursor = stream_->CursorPixel();
    stream_->Rest();
    if (!cursor) throw EScreenError(what + ": the cursor is not on the shared monitor");
    return ScreenPointOf(Area(), *cursor);
  }

  std::unique_ptr<TScreenDC> GetScreenDC() override;

  // Reads the pixel at `at` from a frame painted after this call began.
  TColorRef ReadPixel(TPoint at) {
    const std::string what = CannotReadPixelText(at);
    Ready(what);
    const std::optional<TPoint> pixel = FramePixelOf(Area(), at);
    if (!pixel) throw EScreenError(what + ": the point is not on the shared monitor");
    TakeFreshFrame(what);
    const std::optional<TFrameView> frame = stream_->Frame();
    if (!frame || pixel->X >= frame->width || pixel->Y >= frame->height)
      throw EScreenError(what + ": the point is not on the shared monitor");
    return FramePixel(*frame, pixel->X, pixel->Y);
  }

  // Lets the stream rest until the next probe.
  void EndProbe() {
    if (stream_) stream_->Rest();
  }

  void SetCursorPos(TPoint at) override {
    const std::string what = CannotClickText(at);
    Ready(what);
    const std::optional<TPoint> pixel = FramePixelOf(Area(), at);
    if (!pixel) throw EScreenError(what + ": the point is not on the shared monitor");
    Inject(what, [&] { session_->MovePointer(*pixel); });
    pointer_ = at;
  }

  void PressLeftButton() override { LeftButton(true); }
  void ReleaseLeftButton() override { LeftButton(false); }

  // The portal tells nothing about the user's own buttons: it only sends input, and the stream
  // carries the cursor's position and shape, not its buttons. So a tick never waits for them.
  bool MouseButtonHeld() override { return false; }

 private:
  // Makes sure a session is open, opening one when there is none. A session that ended since
  // the last call is dropped with an error that says so; the call after that opens a new one.
  void Ready(const std::string& what) {
    if (opening_) throw EScreenError(what + ": the desktop portal still waits for an answer");
    if (session_ && (session_->Closed() || stream_->Ended())) {
      const std::string reason =
          session_->Closed() ? "the screen sharing session was closed" : stream_->EndReason();
      Drop();
      throw EScreenError(what + ": " + reason);
    }
    if (session_) return;
    opening_ = true;
    try {
      auto session = std::make_unique<TPortalSession>(options_.timeouts);
      stream_ = std::make_unique<TScreenStream>(session->OpenPipeWireRemote(), session->Node(),
                                                options_.streamMode);
      session_ = std::move(session);
    } catch (const EScreenError& error) {
      opening_ = false;
      Drop();
      throw EScreenError(what + ": " + error.what());
    }
    opening_ = false;
  }

  void TakeFreshFrame(const std::string& what) {
    try {
      stream_->TakeFreshFrame(options_.frameWait);
    } catch (const EScreenError& error) {
      // A stream that ended or gives no picture when asked is not read again: the next call
      // opens a new session.
      Drop();
      throw EScreenError(what + ": " + error.what());
    }
  }

  template <typename TSend>
  void Inject(const std::string& what, TSend send) {
    try {
      send();
    } catch (const EScreenError& error) {
      throw EScreenError(what + ": " + error.what());
    }
  }

  void LeftButton(bool pressed) {
    const std::string what = CannotClickText(pointer_);
    Ready(what);
    Inject(what, [&] { session_->LeftButton(pressed); });
  }

  TStreamArea Area() const {
    const TPoint size = stream_->FrameSize();
    return TStreamArea{session_->Position(), size.X, size.Y};
  }

  void Drop() {
    stream_.reset();
    session_.reset();
  }

  TPortalOptions options_;
  std::unique_ptr<TPortalSession> session_;
  std::unique_ptr<TScreenStream> stream_;
  TPoint pointer_;
  bool opening_ = false;
};

class TPortalScreenDC : public TScreenDC {
 public:
  explicit TPortalScreenDC(TPortalDesktop& desktop) : desktop_(desktop) {}
  ~TPortalScreenDC() override { desktop_.EndProbe(); }
  TColorRef CopyPixel(TPoint at) override { return desktop_.ReadPixel(at); }

 private:
  TPortalDesktop& desktop_;
};

std::unique_ptr<TScreenDC> TPortalDesktop::GetScreenDC() {
  return std::make_unique<TPortalScreenDC>(*this);
}

}  // namespace

std::unique_ptr<TDesktop> CreatePortalDesktop() {
  return CreatePortalDesktop(TPortalOptions{});
}

std::unique_ptr<TDesktop> CreatePortalDesktop(const TPortalOptions& options) {
  return std::make_unique<TPortalDesktop>(options);
}
