// A pick's pointer on the overlays: the serial the pointer's image is set with is the latest
// enter's on an overlay, never a button's; the press's point is the pick, wherever the release
// comes; a right click gives up; a surface that is not an overlay takes no part.
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/wayland/PickPointer.h"

namespace {

using TLog = std::vector<std::string>;

std::string Text(TPoint at) {
  return std::to_string(at.X) + "," + std::to_string(at.Y);
}

// The overlays' places: two outputs side by side.
const TPoint kLeft{0, 0};
const TPoint kRight{1280, 0};

TEST(PickPointerTest, TheImageIsSetWithTheEntersSerialAndTheClickPicksThePressesPoint) {
  const struct {
    const char* what;
    std::function<void(TPickPointer&)> events;
    TLog expected;
  } cases[] = {
      {"a left click on an overlay: the image hidden with the enter's serial",
       [](TPickPointer& p) {
         p.Enter(5, kLeft, {10, 20});
         p.Button(9, BTN_LEFT, true);
         p.Button(10, BTN_LEFT, false);
       },
       {"crosshair 5", "hide 5", "read 10,20", "end 10,20"}},
      {"onto the next output: its enter's serial, its place in the layout",
       [](TPickPointer& p) {
         p.Enter(5, kLeft, {1279, 40});
         p.Enter(7, kRight, {3, 40});
         p.Motion({4, 41});
         p.Button(12, BTN_LEFT, true);
         p.Button(13, BTN_LEFT, false);
       },
       {"crosshair 5", "crosshair 7", "hide 7", "read 1284,41", "end 1284,41"}},
      {"the pointer moves between press and release: the press's point",
       [](TPickPointer& p) {
         p.Enter(3, kLeft, {100, 100});
         p.Button(4, BTN_LEFT, true);
         p.Motion({130, 90});
         p.Button(5, BTN_LEFT, false);
       },
       {"crosshair 3", "hide 3", "read 100,100", "end 100,100"}},
      {"a right click gives up",
       [](TPickPointer& p) {
         p.Enter(3, kLeft, {100, 100});
         p.Button(4, BTN_RIGHT, true);
         p.Button(5, BTN_RIGHT, false);
       },
       {"crosshair 3", "end none"}},
      {"a surface that is not an overlay takes no part",
       [](TPickPointer& p) {
         p.Enter(3, std::nullopt, {100, 100});
         p.Button(4, BTN_LEFT, true);
         p.Button(5, BTN_LEFT, false);
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TLog log;
    TPickPointer::TActions actions;
    actions.ShowCrosshair = [&log](std::uint32_t s) {
      log.push_back("crosshair " + std::to_string(s));
    };
    actions.HideImage = [&log](std::uint32_t s) { log.push_back("hide " + std::to_string(s)); };
    actions.PressedAt = [&log](TPoint at) { log.push_back("read " + Text(at)); };
    actions.End = [&log](std::optional<TPoint> at) {
      log.push_back("end " + (at ? Text(*at) : std::string("none")));
    };
    TPickPointer pointer(std::move(actions));
    c.events(pointer);
    EXPECT_EQ(log, c.expected);
  }
}

}  // namespace
