// The click goes to the button that acts as the user's left one.

#include <gtest/gtest.h>

#include "platform/win32/PrimaryButton.h"

namespace {

struct TButtonCase {
  bool swapped;
  bool down;
  DWORD flags;
};

TEST(PrimaryButtonTest, TheLogicalLeftButtonIsTheRightOneWhenSwapped) {
  const TButtonCase cases[] = {
      {false, true, MOUSEEVENTF_LEFTDOWN},
      {false, false, MOUSEEVENTF_LEFTUP},
      {true, true, MOUSEEVENTF_RIGHTDOWN},
      {true, false, MOUSEEVENTF_RIGHTUP},
  };
  for (const TButtonCase& c : cases)
    EXPECT_EQ(PrimaryButtonFlags(c.swapped, c.down), c.flags)
        << "swapped " << c.swapped << ", down " << c.down;
}

}  // namespace
