/*
 * Checks ChoosePlatform against a table of sessions and the platform, notice or error each must
 * lead to. SessionOf turns a row into a TSession whose compositor and portal answers are
 * callbacks, so they are given only when ChoosePlatform asks. The parameterised test then compares
 * the outcome with the row, and a separate test makes both callbacks throw to show that a plain
 * X11 session calls neither.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Desktop.h"
#include "platform/linux/PlatformChoice.h"

namespace {

// What the compositor answers: the protocols it lacks, or no answer at all.
constexpr const char* kAll = "";
constexpr const char* kNone = "zwlr_screencopy_manager_v1, zwlr_layer_shell_v1";
constexpr const char* kUnreachable = nullptr;

struct TRow {
  const char* requested;
  bool x11;
  bool wayland;
  const char* wlrootsMissing;
  bool portal;
  const char* platform;  // its name; none: the choice fails
  const char* says;      // in the notice, or in the error when the choice fails
};

// The session's facts, each answer as the row gives it.
TSession SessionOf(const TRow& row) {
  TSession session;
  session.requested = row.requested;
  session.x11 = row.x11;
  session.wayland = row.wayland;
  const char* missing = row.wlrootsMissing;
  session.wlrootsMissing = [missing]() -> std::string {
    // Thrown when the callback is called, not while the session is built. The check has to precede
    // the return, since a std::string cannot be made from a null pointer.
    if (missing == nullptr) throw EScreenError("Cannot connect to the Wayland compositor");
    return missing;
  };
  session.portal = [portal = row.portal] { return portal; };
  return session;
}

class PlatformChoiceTest : public ::testing::TestWithParam<TRow> {};

TEST_P(PlatformChoiceTest, ChoosesWhatTheSessionCanServe) {
  const TRow& row = GetParam();
  if (row.platform == nullptr) {
    try {
      ChoosePlatform(SessionOf(row));
      // Reached only if nothing was thrown. An exception of a type unrelated to EScreenError
      // passes the catch below, and the test fails on it too.
      FAIL() << "a platform was chosen";
    } catch (const EScreenError& error) {
      EXPECT_NE(std::string(error.what()).find(row.says), std::string::npos) << error.what();
    }
    return;
  }
  const TChoice choice = ChoosePlatform(SessionOf(row));
  EXPECT_STREQ(PlatformName(*choice.platform), row.platform);
  // Searching for an empty text succeeds in any notice, so a row that expects no notice needs an
  // exact comparison.
  if (*row.says == '\0')
    EXPECT_EQ(choice.notice, "");
  else
    EXPECT_NE(choice.notice.find(row.says), std::string::npos) << choice.notice;
}

constexpr const char* X11 = "x11";
constexpr const char* Wayland = "wayland";
constexpr const char* Portal = "portal";
constexpr const char* None = nullptr;
// Neighbouring rows often differ in one fact: with both displays and kNone, a portal gives
// "portal", and without one the choice falls to "x11" with a notice.
INSTANTIATE_TEST_SUITE_P(
    Sessions, PlatformChoiceTest,
    ::testing::Values(
        // requested, DISPLAY, WAYLAND_DISPLAY, compositor lacks, portal -> platform, says
        TRow{"", true, false, kNone, true, X11, ""}, TRow{"", true, true, kAll, true, Wayland, ""},
        TRow{"", false, true, kAll, false, Wayland, ""},
        TRow{"", true, true, kNone, true, Portal, ""},
        TRow{"", true, true, kNone, false, X11, "only the windows of X11 programs"},
        TRow{"", true, true, kUnreachable, false, X11, "Cannot connect"},
        TRow{"", false, true, kNone, false, None, "no XWayland"},
        TRow{"", false, false, kAll, true, None, "no display"},
        TRow{"x11", true, true, kAll, true, X11, "only the windows of X11 programs"},
        TRow{"x11", false, true, kAll, true, None, "DISPLAY is not set"},
        TRow{"wayland", true, true, kNone, true, None, "zwlr_layer_shell_v1"},
        TRow{"wayland", true, false, kAll, true, None, "WAYLAND_DISPLAY is not set"},
        TRow{"portal", true, true, kAll, true, Portal, ""},
        TRow{"portal", true, true, kAll, false, None, "portal is not available"},
        TRow{"X11", true, false, kAll, true, None, "must be x11, wayland or portal"}));

// A plain X11 session costs no connection to a compositor.
TEST(PlatformChoice, AnX11SessionAsksNoCompositor) {
  TSession session;
  session.x11 = true;
  // Either callback, if called, throws std::logic_error instead of answering.
  session.wlrootsMissing = []() -> std::string { throw std::logic_error("asked"); };
  session.portal = []() -> bool { throw std::logic_error("asked"); };
  EXPECT_STREQ(PlatformName(*ChoosePlatform(session).platform), X11);
}

}  // namespace
