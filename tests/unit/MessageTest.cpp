/*
 * Runs MessageWithFullStop over a table of message endings, comparing each result with the text to
 * be shown.
 */
#include <gtest/gtest.h>

#include "widgets/Classes.h"

namespace {

struct TFullStopCase {
  const char* message;
  const char* shown;
};

class FullStopTest : public ::testing::TestWithParam<TFullStopCase> {};

TEST_P(FullStopTest, AppendsAFullStopOnlyAfterCharactersAboveIt) {
  EXPECT_EQ(MessageWithFullStop(GetParam().message), GetParam().shown);
}

// The last byte decides: a stop is added only when it is above '.' (0x2E). So '/' (0x2F) and '9'
// (0x39) get one, while '-' (0x2D) and ')' (0x29) do not. The UTF-8 case ends in 0x82, which
// counts as above only when compared unsigned. An empty message has no last byte and stays empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, FullStopTest,
    ::testing::Values(TFullStopCase{"Cannot create file /home/u/myfile.bmp",
                                    "Cannot create file /home/u/myfile.bmp."},
                      TFullStopCase{"Ends with a full stop.", "Ends with a full stop."},
                      TFullStopCase{"Ends with a comma,", "Ends with a comma,"},
                      TFullStopCase{"Ends with a bang!", "Ends with a bang!"},
                      TFullStopCase{"Ends with a space ", "Ends with a space "},
                      TFullStopCase{"Ends with a dash -", "Ends with a dash -"},
                      TFullStopCase{"Ends with a slash /", "Ends with a slash /."},
                      TFullStopCase{"Ends with a digit 9", "Ends with a digit 9."},
                      TFullStopCase{"Ends with a bracket )", "Ends with a bracket )"},
                      TFullStopCase{"Ends in UTF-8 \xC5\x82", "Ends in UTF-8 \xC5\x82."},
                      TFullStopCase{"", ""}));

}  // namespace
