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

// A pick's hook sees the physical buttons: with swapped buttons, the right one is the primary.
TEST(PrimaryButtonTest, APickTakesThePrimaryButtonOfTheHookWhichSeesThePhysicalOnes) {
  const struct {
    bool swapped;
    WPARAM message;
    TPickButton button;
  } cases[] = {
      {false, WM_LBUTTONDOWN, TPickButton::PrimaryDown},
      {false, WM_LBUTTONUP, TPickButton::PrimaryUp},
      {false, WM_RBUTTONDOWN, TPickButton::SecondaryDown},
      {false, WM_RBUTTONUP, TPickButton::SecondaryUp},
      {true, WM_LBUTTONDOWN, TPickButton::SecondaryDown},
      {true, WM_LBUTTONUP, TPickButton::SecondaryUp},
      {true, WM_RBUTTONDOWN, TPickButton::PrimaryDown},
      {true, WM_RBUTTONUP, TPickButton::PrimaryUp},
      {false, WM_MOUSEMOVE, TPickButton::None},
      {true, WM_MBUTTONDOWN, TPickButton::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PickButton(c.swapped, c.message), c.button)
        << "swapped " << c.swapped << ", message " << c.message;
}

}  // namespace
