// When a check on the portal reads the newest picture at once, and when it waits for the
// compositor's next one: the stream takes at most a picture an interval, so on a busy screen
// the newest may be older than the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/portal/PictureWait.h"

namespace {

using std::chrono::milliseconds;

struct TCase {
  const char* Name;
  milliseconds NewestAge;                // how long ago the newest picture came
  std::optional<milliseconds> Expected;  // how long the check waits
};

TEST(PictureWaitTest, ACheckWaitsOnlyWhileTheNextPictureMayBringAChange) {
  const TCase cases[] = {
      // After a still moment the compositor would have sent any change at once.
      {"a picture older than an interval", milliseconds(500), std::nullopt},
      {"a picture just an interval old", milliseconds(100), std::nullopt},
      // A busy screen: the next picture is due an interval after the newest, then handed over.
      {"a picture that came just now", milliseconds(0), milliseconds(140)},
      {"a picture that came 30 ms ago", milliseconds(30), milliseconds(110)},
      {"a picture that came 99 ms ago", milliseconds(99), milliseconds(41)},
  };
  const auto now = std::chrono::steady_clock::now();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(WaitBeforeReading(now - c.NewestAge, now), c.Expected);
  }
}

}  // namespace
