/*
 * Answers reads, clicks and picks from maps and flags the test sets, with no window system behind
 * them. Pixel lookups of a screen device and of a delayed read both end in PixelAt, so both see
 * the same painted pixels and errors. Delayed reads and picks stay pending until the test ends
 * them.
 */
#include "platform/fake/FakeDesktop.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/PointText.h"

namespace {

class TFakeScreenDC : public TScreenDC {
 public:
  explicit TFakeScreenDC(TFakeDesktop& desktop) : desktop_(desktop) { ++desktop_.ScreenDCsTaken; }
  ~TFakeScreenDC() override { ++desktop_.ScreenDCsReturned; }
  TColorRef CopyPixel(TPoint at) override { return desktop_.PixelAt(at); }

 private:
  TFakeDesktop& desktop_;
};

}  // namespace

std::unique_ptr<TScreenDC> TFakeDesktop::GetScreenDC() {
  return std::make_unique<TFakeScreenDC>(*this);
}

TColorRef TFakeDesktop::PixelAt(TPoint at) const {
  // Unreadable wins over painted: a point both painted and made unreadable throws, and its colour
  // shows again after MakeReadable.
  if (unreadable_.contains(Key(at))) throw EScreenError(CannotReadPixelText(at));
  const auto painted = pixels_.find(Key(at));
  return painted != pixels_.end() ? painted->second : Background;
}

void TFakeDesktop::SetCursorPos(TPoint at) {
  Cursor = at;
  MouseActions.push_back("move " + std::to_string(at.X) + "," + std::to_string(at.Y));
}

class TFakeDesktop::TRead : public TPendingRead {
 public:
  TRead(TFakeDesktop& desktop, TPoint at, TPixelDone done)
      : desktop_(desktop), at_(at), done_(std::move(done)) {
    desktop_.reads_.insert(this);
  }
  // Dropping the pending read before EndReads cancels it: it leaves the set and `done` is not
  // called. After End the erase finds nothing and does no harm.
  ~TRead() override { desktop_.reads_.erase(this); }
  TRead(const TRead&) = delete;
  TRead& operator=(const TRead&) = delete;

  void End() {
    desktop_.reads_.erase(this);
    try {
      // The pixel is looked up now, not when the read began, so paint applied in between is what
      // the caller gets.
      done_(TPixelRead(desktop_.PixelAt(at_)));
    } catch (const EScreenError&) {
      done_(TPixelRead(std::current_exception()));
    }
  }

 private:
  TFakeDesktop& desktop_;
  TPoint at_;
  TPixelDone done_;
};

std::unique_ptr<TDesktop::TPendingRead> TFakeDesktop::ReadPixel(TPoint at, TPixelDone done) {
  if (!ReadsLater) return TDesktop::ReadPixel(at, std::move(done));
  return std::make_unique<TRead>(*this, at, std::move(done));
}

int TFakeDesktop::EndReads() {
  // Works on a copy because End erases from reads_. A read begun inside a callback waits for the
  // next EndReads and is not counted here.
  const std::vector<TRead*> reads(reads_.begin(), reads_.end());
  for (TRead* read : reads) read->End();
  return static_cast<int>(reads.size());
}

void TFakeDesktop::StartPick(std::chrono::milliseconds timeout, TPickDone done) {
  // Refusing comes before any state changes, so PickTimeout stays as it was.
  if (!RefusePick.empty()) throw EScreenError(RefusePick);
  PickTimeout = timeout;
  pickDone_ = std::move(done);
}

void TFakeDesktop::EndPickWithError(const std::string& message) {
  const TPickDone done = std::move(pickDone_);
  pickDone_ = nullptr;
  PickTimeout.reset();
  if (done) done(TPicked(std::make_exception_ptr(EScreenError(message))));
}

void TFakeDesktop::EndPick(std::optional<TPoint> picked) {
  // The pick is cleared before its callback runs, so the callback can start a new pick without
  // having it wiped here. With no pick running, nothing is called.
  const TPickDone done = std::move(pickDone_);
  pickDone_ = nullptr;
  PickTimeout.reset();
  if (done) done(picked);
}
