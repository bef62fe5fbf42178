#include "platform/Desktop.h"

#include <exception>
#include <optional>
#include <utility>

// The screen is read at once; what keeps it from being read goes to `done` like any result, so
// that the check sees every error of its read in one place.
std::unique_ptr<TDesktop::TPendingRead> TDesktop::ReadPixel(TPoint at, TPixelDone done) {
  std::optional<TPixelRead> read;
  try {
    read.emplace(GetScreenDC()->CopyPixel(at));
  } catch (const EScreenError&) {
    read.emplace(std::current_exception());
  }
  const TPixelDone finish = std::move(done);
  finish(*read);
  return nullptr;
}

// `done` by value as in every override, which keeps it; this default only refuses, so the check's
// const reference would be right here alone and would not fit the virtual's signature.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void TDesktop::StartPick(std::chrono::milliseconds /*timeout*/, TPickDone /*done*/) {
  throw EScreenError(
      "Cannot pick a point by clicking on this desktop: rest the mouse on the point and press "
      "Enter");
}
