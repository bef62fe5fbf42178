// Reading a pixel out of a frame of the portal's screen stream, and placing points on it.
#include <gtest/gtest.h>
#include <spa/param/video/raw.h>

#include <array>
#include <cstdint>
#include <optional>

#include "platform/portal/StreamGeometry.h"

namespace {

// A frame of 2 x 2 pixels with a padded row: the pixel asked for is the one in its place.
TEST(FramePixel, ReadsThePixelInItsRowAndColumn) {
  std::array<std::uint8_t, 24> memory{};
  const std::array<std::uint8_t, 4> pixel = {0x96, 0x5a, 0x3c, 0xe1};  // BGRx
  for (std::size_t i = 0; i < 4; ++i) memory[12 + 4 + i] = pixel[i];
  const TFrameView frame{memory.data(), 2, 2, 12, SpaPixelLayout(SPA_VIDEO_FORMAT_BGRx)};
  EXPECT_EQ(FramePixel(frame, 1, 1), RGB(0x3c, 0x5a, 0x96));
  EXPECT_EQ(FramePixel(frame, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(FramePixel(frame, 0, 1), RGB(0, 0, 0));
}

struct TPlaceCase {
  TPoint at;
  bool onMonitor;
  TPoint pixel;
};

// A monitor of 2560 x 1600 frame pixels (a 1280 x 800 monitor at scale 2) placed right of and
// above the desktop's origin.
const TStreamArea kMonitor{{1920, -200}, 2560, 1600, 1280, 800};

class Places : public testing::TestWithParam<TPlaceCase> {};

TEST_P(Places, OnTheMonitorOrNot) {
  const TPlaceCase& c = GetParam();
  const auto pixel = FramePixelOf(kMonitor, c.at);
  ASSERT_EQ(pixel.has_value(), c.onMonitor);
  if (!c.onMonitor) return;
  EXPECT_EQ(*pixel, c.pixel);
  EXPECT_EQ(ScreenPointOf(kMonitor, *pixel), c.at);
}

INSTANTIATE_TEST_SUITE_P(Monitor, Places,
                         testing::Values(TPlaceCase{{1920, -200}, true, {0, 0}},
                                         TPlaceCase{{4479, 1399}, true, {2559, 1599}},
                                         TPlaceCase{{3000, 100}, true, {1080, 300}},
                                         TPlaceCase{{1919, 0}, false, {}},
                                         TPlaceCase{{4480, 0}, false, {}},
                                         TPlaceCase{{2000, -201}, false, {}},
                                         TPlaceCase{{2000, 1400}, false, {}}));

// Where the pointer is sent: the stream's logical coordinates from the monitor's own corner,
// never the desktop's point.
struct TTargetCase {
  TStreamArea area;
  TPoint at;
  std::optional<TStreamPoint> target;
};

class PointerTargets : public testing::TestWithParam<TTargetCase> {};

TEST_P(PointerTargets, CountFromTheMonitorsCornerInItsLogicalSize) {
  const TTargetCase& c = GetParam();
  EXPECT_EQ(PointerTargetOf(c.area, c.at), c.target);
}

// A monitor at 1.0 left of the origin, one whose logical size the portal did not give, and the
// scaled one above.
const TStreamArea kLeft{{-1280, 0}, 1280, 1024, 1280, 1024};
const TStreamArea kUnsized{{0, 0}, 1920, 1080, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Monitors, PointerTargets,
    testing::Values(TTargetCase{kLeft, {-1280, 0}, TStreamPoint{0, 0}},
                    TTargetCase{kLeft, {-1275, 7}, TStreamPoint{5, 7}},
                    TTargetCase{kLeft, {-1, 1023}, TStreamPoint{1279, 1023}},
                    TTargetCase{kLeft, {0, 0}, std::nullopt},
                    TTargetCase{kUnsized, {1919, 1079}, TStreamPoint{1919, 1079}},
                    TTargetCase{kMonitor, {1920, -200}, TStreamPoint{0, 0}},
                    TTargetCase{kMonitor, {3000, 100}, TStreamPoint{540, 150}},
                    TTargetCase{kMonitor, {4479, 1399}, TStreamPoint{1279.5, 799.5}},
                    TTargetCase{kMonitor, {1919, 0}, std::nullopt}));

}  // namespace
