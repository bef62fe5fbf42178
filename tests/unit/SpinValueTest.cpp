/*
 * Runs SpinValueFromText over a table of typed texts with the bounds 1 and 10000, one test per
 * row, and expects a value within the bounds for each text, even one that is no number.
 */
#include <gtest/gtest.h>

#include "widgets/Controls.h"

namespace {

struct TSpinCase {
  const char* text;
  int value;
};

class SpinValueTest : public ::testing::TestWithParam<TSpinCase> {};

TEST_P(SpinValueTest, ReadsLenientlyWithinTheBounds) {
  EXPECT_EQ(SpinValueFromText(GetParam().text, 1, 10000), GetParam().value)
      << "text: '" << GetParam().text << "'";
}

// The minimum is 1, so a text that is no integer and a number below the range give the same
// result. A number too big for an int still counts as a number: 2147483648 is one above the
// largest 32-bit int and must give 10000, not 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, SpinValueTest,
    ::testing::Values(TSpinCase{"30", 30}, TSpinCase{"1", 1}, TSpinCase{"10000", 10000},
                      TSpinCase{"00042", 42}, TSpinCase{"  42 ", 42}, TSpinCase{"+7", 7},
                      // not an integer: the minimum
                      TSpinCase{"", 1}, TSpinCase{"   ", 1}, TSpinCase{"abc", 1},
                      TSpinCase{"12abc", 1}, TSpinCase{"1 2", 1}, TSpinCase{"-", 1},
                      TSpinCase{"+", 1}, TSpinCase{"0x10", 1}, TSpinCase{"1.5", 1},
                      TSpinCase{"\xD9\xA1\xD9\xA2", 1},  // Arabic-Indic digits one and two
                      TSpinCase{"\xEF\xBC\x95", 1},      // fullwidth five
                      // out of range: the nearer bound
                      TSpinCase{"0", 1}, TSpinCase{"-5", 1}, TSpinCase{"10001", 10000},
                      TSpinCase{"2147483648", 10000},
                      TSpinCase{"123456789012345678901234567890", 10000},
                      TSpinCase{"-123456789012345678901234567890", 1}));

}  // namespace
