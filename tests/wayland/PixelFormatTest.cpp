/*
 * Feeds single pixels, given as raw bytes with their wl_shm format code, through PixelBytes and
 * then ReadPixel, and compares the size and colour with a table, then checks that a YUV format
 * gets no size.
 */
#include <gtest/gtest.h>
#include <wayland-client-protocol.h>

#include <vector>

#include "platform/wayland/PixelFormat.h"

namespace {

// One pixel as the compositor stores it, and the colour it is.
struct TFormatRow {
  std::uint32_t format;
  // In memory order, lowest address first; the length is also the pixel size expected of
  // PixelBytes, such as 2 for RGB565.
  std::vector<std::uint8_t> bytes;
  // Red is in the low byte, so 0x563412 is red 0x12, green 0x34, blue 0x56.
  TColorRef color;
};

class PixelFormatTest : public ::testing::TestWithParam<TFormatRow> {};

TEST_P(PixelFormatTest, ReadsTheColour) {
  const TFormatRow& row = GetParam();
  // A wrong size ends the row here, before ReadPixel is given a buffer of another length than the
  // format needs.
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
  // Refusal is a size of zero, which converts to false.
  EXPECT_FALSE(PixelBytes(WL_SHM_FORMAT_YUYV));
}

}  // namespace
