#include "platform/Desktop.h"

#include <utility>

namespace {
std::unique_ptr<TDesktop>& Installed() {
  static std::unique_ptr<TDesktop> desktop;
  return desktop;
}
}  // namespace

TDesktop& Desktop() {
  auto& desktop = Installed();
  if (!desktop) desktop = CreateSystemDesktop();
  return *desktop;
}

void InstallDesktop(std::unique_ptr<TDesktop> desktop) {
  Installed() = std::move(desktop);
}

std::unique_ptr<TDesktop::TPendingRead> TDesktop::ReadPixel(TPoint at, TPixelDone done) {
  const TPixelRead read(GetScreenDC()->CopyPixel(at));
  const TPixelDone finish = std::move(done);
  finish(read);
  return nullptr;
}

void TDesktop::StartPick(std::chrono::milliseconds /*timeout*/, TPickDone /*done*/) {
  throw EScreenError(
      "Cannot pick a point by clicking on this desktop: rest the mouse on the point and press "
      "Enter");
}
