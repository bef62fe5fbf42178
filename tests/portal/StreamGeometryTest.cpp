// Reading a pixel out of a frame of the portal's screen stream, and placing points on it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/portal/StreamGeometry.h"

namespace {

struct TLayoutCase {
  TPixelLayout layout;
  std::array<std::uint8_t, 4> bytes;  // one pixel of red 0x11, green 0x22, blue 0x33
};

class PixelLayouts : public testing::TestWithParam<TLayoutCase> {};

TEST_P(PixelLayouts, GiveRedGreenAndBlueInTheirPlaces) {
  const TLayoutCase& c = GetParam();
  // 2 x 2 pixels with a padded row; the pixel asked for is the bottom right one.
  std::array<std::uint8_t, 24> memory{};
  for (std::size_t i = 0; i < 4; ++i) memory[12 + 4 + i] = c.bytes[i];
  const TFrameView frame{memory.data(), 2, 2, 12, c.layout};
  EXPECT_EQ(FramePixel(frame, 1, 1), RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(FramePixel(frame, 0, 0), RGB(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Frame, PixelLayouts,
                         testing::Values(TLayoutCase{TPixelLayout::BGRx, {0x33, 0x22, 0x11, 0x00}},
                                         TLayoutCase{TPixelLayout::BGRA, {0x33, 0x22, 0x11, 0xff}},
                                         TLayoutCase{TPixelLayout::RGBx, {0x11, 0x22, 0x33, 0x00}},
                                         TLayoutCase{TPixelLayout::RGBA, {0x11, 0x22, 0x33, 0xff}},
                                         TLayoutCase{TPixelLayout::xRGB, {0x00, 0x11, 0x22, 0x33}},
                                         TLayoutCase{TPixelLayout::ARGB, {0xff, 0x11, 0x22, 0x33}},
                                         TLayoutCase{TPixelLayout::xBGR, {0x00, 0x33, 0x22, 0x11}},
                                         TLayoutCase{TPixelLayout::ABGR,
                                                     {0xff, 0x33, 0x22, 0x11}}));

struct TPlaceCase {
  TPoint at;
  bool onMonitor;
  TPoint pixel;
};

// A monitor of 2560 x 1600 frame pixels (a 1280 x 800 monitor at scale 2) placed right of and
// above the desktop's origin.
const TStreamArea kMonitor{{1920, -200}, 2560, 1600};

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

}  // namespace
