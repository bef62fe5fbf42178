#include "platform/fake/FakeDesktop.h"

#include <string>
#include <utility>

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
  if (unreadable_.contains(Key(at))) throw EScreenError(CannotReadPixelText(at));
  const auto painted = pixels_.find(Key(at));
  return painted != pixels_.end() ? painted->second : Background;
}

void TFakeDesktop::SetCursorPos(TPoint at) {
  Cursor = at;
  MouseActions.push_back("move " + std::to_string(at.X) + "," + std::to_string(at.Y));
}

void TFakeDesktop::StartPick(std::chrono::milliseconds timeout, TPickDone done) {
  if (!RefusePick.empty()) throw EScreenError(RefusePick);
  PickTimeout = timeout;
  pickDone_ = std::move(done);
}

void TFakeDesktop::EndPick(std::optional<TPoint> picked) {
  const TPickDone done = std::move(pickDone_);
  pickDone_ = nullptr;
  PickTimeout.reset();
  if (done) done(picked);
}
