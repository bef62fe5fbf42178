#include "platform/portal/PortalDesktop.h"

#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>

#include "platform/PointText.h"
#include "platform/portal/PictureWait.h"
#include "platform/portal/ScreenStream.h"
#include "platform/portal/StreamGeometry.h"
#include "platform/posix/EventLoop.h"

namespace {

// How long a capture on a session it has just opened waits for the cursor's place.
constexpr std::chrono::seconds kFirstCursorWait{1};

class TPortalDesktop : public TDesktop {
 public:
  explicit TPortalDesktop(const TPortalOptions& options) : options_(options) {}

  // A capture that had to open the session and waited for the user's answer in the portal's
  // dialog finds the pointer on that dialog now, not on the point the user chose: it takes
  // nothing and asks for the capture again. When the portal restored a kept approval and showed
  // nothing, the pointer stayed where it was, and the capture takes it, once the stream says
  // where it is (mutter 48 says so only when the pointer moves: then the capture takes nothing
  // and asks the user to move onto the point). A restored approval of another monitor than the
  // pointer's is forgotten, and the desktop asks the user again.
  TPoint CursorPos() override {
    const std::string what = "Cannot read the cursor position";
    const bool opening = !session_;
    Ready(what);
    if (opening && (session_->Asked() || !askedAgainBecause_.empty()))
      throw EScreenNotice(
          AskedAgainText() +
          "Screen sharing is on now, but the pointer may have moved while the desktop asked "
          "for it, so nothing was captured: rest the mouse on the point and press Enter again");
    const auto cursorNow = [&] {
      return Look(what, [](const TScreenStream::TNewest& newest) { return newest.CursorPixel(); });
    };
    std::optional<TPoint> cursor = cursorNow();
    // A session just opened may bring its first pictures before the cursor's place: that comes
    // a moment later.
    const auto until = std::chrono::steady_clock::now() + kFirstCursorWait;
    while (!cursor && opening && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      cursor = cursorNow();
    }
    if (!cursor && opening)
      throw EScreenNotice(
          "Screen sharing is on now, but the desktop has not yet said where the pointer is, so "
          "nothing was captured: move the mouse onto the point and press Enter again");
    if (!cursor && session_->Restored()) {
      AskAgain(what,
               "the screen sharing approved at an earlier start does not share the monitor the "
               "pointer is on");
      throw EScreenNotice(AskedAgainText() +
                          "Nothing was captured: rest the mouse on the point and press Enter "
                          "again");
    }
    if (!cursor) throw EScreenError(what + ": the cursor is not on the shared monitor");
    return ScreenPointOf(Area(), *cursor);
  }

  // A check while the desktop asks the user to share the screen (its dialog up, awaited by the
  // call that opened the session) is part of that wait: it reads nothing and raises nothing, and
  // the call that opened the session goes on once the user has answered.
  // On a screen that keeps changing, the newest picture may be up to an interval older than the
  // screen (the stream asks for no more pictures than that): the check then reads the picture the
  // compositor sends next, from the event loop, and the window answers meanwhile.
  std::unique_ptr<TPendingRead> ReadPixel(TPoint at, TPixelDone done) override {
    if (opening_) return std::make_unique<TPendingRead>();
    if (const std::optional<std::chrono::milliseconds> wait = WaitForNextPicture()) {
      auto later = std::make_unique<TLaterRead>();
      later->Due = CallLater(*wait, [this, at, done = std::move(done)] {
        static_cast<void>(TDesktop::ReadPixel(at, done));
      });
      return later;
    }
    return TDesktop::ReadPixel(at, std::move(done));
  }

  std::unique_ptr<TScreenDC> GetScreenDC() override;

  // Reads the pixel at `at` from the newest picture of the running stream: the screen as it is
  // now, up to the frame the compositor takes to paint a change and send it (see TScreenStream).
  TColorRef PixelAt(TPoint at) {
    const std::string what = CannotReadPixelText(at);
    Ready(what);
    const std::optional<TPoint> pixel = FramePixelOf(Area(), at);
    if (!pixel && session_->Restored())
      AskAgain(what,
               "the screen sharing approved at an earlier start does not share the monitor of " +
                   PointText(at));
    if (!askedAgainBecause_.empty())
      throw EScreenNotice(AskedAgainText() + "The point is read again at the next check");
    if (!pixel) throw EScreenError(what + ": the point is not on the shared monitor");
    const std::optional<TColorRef> color =
        Look(what, [&](const TScreenStream::TNewest& newest) -> std::optional<TColorRef> {
          const TFrameView& frame = newest.Frame();
          if (pixel->X >= frame.width || pixel->Y >= frame.height) return std::nullopt;
          return FramePixel(frame, pixel->X, pixel->Y);
        });
    if (!color) throw EScreenError(what + ": the point is not on the shared monitor");
    return *color;
  }

  void SetCursorPos(TPoint at) override {
    const std::string what = CannotClickText(at);
    Ready(what);
    const std::optional<TStreamPoint> target = PointerTargetOf(Area(), at);
    if (!target) throw EScreenError(what + ": the point is not on the shared monitor");
    Inject(what, [&] { session_->MovePointer(*target); });
    pointer_ = at;
  }

  void PressLeftButton() override { LeftButton(true); }
  void ReleaseLeftButton() override { LeftButton(false); }

  // The portal tells nothing about the user's own buttons: it only sends input, and the stream
  // carries the cursor's position and shape, not its buttons. So a tick never waits for them.
  bool MouseButtonHeld() override { return false; }

 private:
  class TLaterRead : public TPendingRead {
   public:
    std::unique_ptr<TLoopWatch> Due;
  };

  // How long a check waits for the compositor's next picture; nothing when the newest one
  // shows the screen as it is (and when there is no stream to ask: the read opens one, or says
  // why it cannot).
  std::optional<std::chrono::milliseconds> WaitForNextPicture() {
    if (!session_ || !stream_ || session_->Closed() || stream_->Ended()) return std::nullopt;
    try {
      const auto arrived = stream_->Newest().Arrived();
      return WaitBeforeReading(arrived, std::chrono::steady_clock::now());
    } catch (const EScreenError&) {
      return std::nullopt;  // the read says what it is
    }
  }

  // Makes sure a session is open, opening one when there is none. A session that ended since
  // the last call is dropped with an error that says so; the call after that opens a new one.
  void Ready(const std::string& what) {
    if (opening_) throw EScreenError(what + ": the desktop portal still waits for an answer");
    if (session_ && (session_->Closed() || stream_->Ended())) {
      const std::string reason =
          session_->Closed() ? session_->ClosedReason() : stream_->EndReason();
      Drop();
      throw EScreenError(what + ": " + reason);
    }
    askedAgainBecause_.clear();
    if (session_) return;
    opening_ = true;
    try {
      try {
        Open();
      } catch (const EKeptApprovalUnusable& error) {  // forgotten: the desktop asks the user
        askedAgainBecause_ = error.what();
        Open();
      }
    } catch (const EScreenRefused& error) {
      opening_ = false;
      Drop();
      throw EScreenRefused(what + ": " + error.what());
    } catch (const EScreenError& error) {
      opening_ = false;
      Drop();
      throw EScreenError(what + ": " + error.what());
    }
    opening_ = false;
  }

  // Opens a session and its stream. A restored approval whose stream ends at once cannot serve:
  // it is forgotten, and EKeptApprovalUnusable says why.
  void Open() {
    auto session = std::make_unique<TPortalSession>(options_.timeouts);
    try {
      stream_ = std::make_unique<TScreenStream>(session->OpenPipeWireRemote(), session->Node(),
                                                options_.frameWait);
    } catch (const EStreamEnded& error) {
      if (!session->Restored()) throw;
      ForgetKeptApproval();
      throw EKeptApprovalUnusable(
          std::string("the screen sharing approved at an earlier start gave a screen stream that "
                      "ended at once (") +
          error.what() + ")");
    }
    session_ = std::move(session);
  }

  // The restored session cannot serve (`reason`): its approval is forgotten and the desktop
  // asks the user for a new one now.
  void AskAgain(const std::string& what, const std::string& reason) {
    ForgetKeptApproval();
    Drop();
    Ready(what);
    askedAgainBecause_ = reason;
  }

  // What the box says when the desktop had to ask again, ending with a full stop; empty
  // otherwise.
  std::string AskedAgainText() const {
    if (askedAgainBecause_.empty()) return {};
    std::string text = askedAgainBecause_ + ", so the desktop asked again. ";
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
  }

  // Runs `read` on the stream's newest picture. A stream that ended is not read again: the
  // next call opens a new session.
  template <typename TRead>
  std::invoke_result_t<TRead, const TScreenStream::TNewest&> Look(const std::string& what,
                                                                  TRead read) {
    try {
      return read(stream_->Newest());
    } catch (const EScreenError& error) {
      Drop();
      throw EScreenError(what + ": " + error.what());
    }
  }

  // Sends input through the session. A refusal means the session is no more (the portal
  // restarted, or closed it): it is dropped, and the next call asks for a new one.
  template <typename TSend>
  void Inject(const std::string& what, TSend send) {
    try {
      send();
    } catch (const EScreenError& error) {
      Drop();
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
    const TPoint logical = session_->Size();
    return TStreamArea{session_->Position(), size.X, size.Y, logical.X, logical.Y};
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
  // Why the desktop asked the user again during the last call that opened a session (the kept
  // approval could not serve); empty when it did not.
  std::string askedAgainBecause_;
};

class TPortalScreenDC : public TScreenDC {
 public:
  explicit TPortalScreenDC(TPortalDesktop& desktop) : desktop_(desktop) {}
  TColorRef CopyPixel(TPoint at) override { return desktop_.PixelAt(at); }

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
