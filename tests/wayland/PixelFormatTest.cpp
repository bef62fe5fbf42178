#include <gtest/gtest.h>
#include <wayland-client-protocol.h>

#include <vector>

#include "platform/wayland/PixelFormat.h"

namespace {

// One pixel as the compositor stores it, and the colour it is.
struct TFormatRow {
  std::uint32_t format;
  std::vector<std::uint8_t> bytes;
  TColorRef color;
};

class PixelFormatTest : public ::testing::TestWithParam<TFormatRow> {};

TEST_P(PixelFormatTest, ReadsTheColour) {
  const TFormatRow& row = GetParam();
  ASSERT_EQ(PixelBytes(row.format), static_cast<int>(row.bytes.size()));
  EXPECT_EQ(ReadPixel(row.format, row.bytes.data()), row.color);
}

// The colour 0x123456 (red 0x12) in each layout; alpha or padding bytes hold 0xff.
INSTANTIATE_TEST_SUITE_P(
    Formats, PixelFormatTest,
    ::testing::Values(TFormatRow{WL_SHM_FORMAT_XRGB8888, {0x56, 0x34, 0x12, 0xff}, 0x563412},
                      TFormatRow{WL_SHM_FORMAT_ARGB8888, {0x56, 0x34, 0x12, 0xff}, 0x563412},
                      TFormatRow{WL_SHM_FORMAT_XBGR8888, {0x12, 0x34, 0x56, 0xff}, 0x563412},
                      TFormatRow{WL_SHM_FORMAT_ABGR8888, {0x12, 0x34, 0x56, 0xff}, 0x563412},
                      TFormatRow{WL_SHM_FORMAT_RGBX8888, {0xff, 0x56, 0x34, 0x12}, 0x563412},
                      TFormatRow{WL_SHM_FORMAT_BGRX8888, {0xff, 0x12, 0x34, 0x56}, 0x563412},
                      TFormatRow{WL_SHM_FORMAT_RGB888, {0x56, 0x34, 0x12}, 0x563412},
                      TFormatRow{WL_SHM_FORMAT_BGR888, {0x12, 0x34, 0x56}, 0x563412},
                      // 5-6-5 and 10-bit channels scale to 0..255: full, none, half.
                      TFormatRow{WL_SHM_FORMAT_RGB565, {0x00, 0xf8}, 0x0000ff},
                      TFormatRow{WL_SHM_FORMAT_RGB565, {0xe0, 0x07}, 0x00ff00},
                      TFormatRow{WL_SHM_FORMAT_XRGB2101010, {0xff, 0x03, 0x00, 0xc0}, 0xff0000},
                      TFormatRow{WL_SHM_FORMAT_XBGR2101010, {0x00, 0x02, 0x00, 0xc0}, 0x000080}));

TEST(PixelFormat, UnknownFormatsAreRefused) {
  EXPECT_FALSE(PixelBytes(WL_SHM_FORMAT_YUYV));
}

// Where the copy of one logical pixel keeps its top-left corner, on a 2 x 3 copy.
struct TCornerRow {
  std::int32_t transform;
  bool yInverted;
  TPoint corner;
};

class TopLeftPixelTest : public ::testing::TestWithParam<TCornerRow> {};

TEST_P(TopLeftPixelTest, FollowsTheOutputsTransform) {
  const TCornerRow& row = GetParam();
  EXPECT_EQ(TopLeftPixel(row.transform, row.yInverted, 2, 3), row.corner);
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, TopLeftPixelTest,
    ::testing::Values(TCornerRow{WL_OUTPUT_TRANSFORM_NORMAL, false, {0, 0}},
                      TCornerRow{WL_OUTPUT_TRANSFORM_NORMAL, true, {0, 2}},
                      TCornerRow{WL_OUTPUT_TRANSFORM_90, false, {1, 0}},
                      TCornerRow{WL_OUTPUT_TRANSFORM_180, false, {1, 2}},
                      TCornerRow{WL_OUTPUT_TRANSFORM_180, true, {1, 0}},
                      TCornerRow{WL_OUTPUT_TRANSFORM_270, false, {0, 2}},
                      TCornerRow{WL_OUTPUT_TRANSFORM_FLIPPED, false, {1, 0}},
                      TCornerRow{WL_OUTPUT_TRANSFORM_FLIPPED_90, false, {0, 0}},
                      TCornerRow{WL_OUTPUT_TRANSFORM_FLIPPED_180, false, {0, 2}},
                      TCornerRow{WL_OUTPUT_TRANSFORM_FLIPPED_270, false, {1, 2}}));

}  // namespace
