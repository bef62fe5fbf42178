/*
 * Turns the newest picture's age into a reading delay.
 */
#include "platform/portal/PictureWait.h"

std::optional<std::chrono::milliseconds> WaitBeforeReading(
    std::chrono::steady_clock::time_point arrived, std::chrono::steady_clock::time_point now) {
  if (now - arrived >= kPictureInterval) return std::nullopt;
  // Rounded up so the wait never falls short: an age of 30 ms gives 110 ms.
  return std::chrono::ceil<std::chrono::milliseconds>(arrived + kPictureInterval +
                                                      kPictureHandover - now);
}
