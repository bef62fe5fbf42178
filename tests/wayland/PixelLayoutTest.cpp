// The one table of pixel formats: every row read by the one decoder, from the bytes as the
// format's own definition lays them out. The colour's channels all differ, and the alpha or
// padding bits hold a value of their own, so a swapped or shifted channel shows.
#include <gtest/gtest.h>
#include <spa/param/video/raw.h>
#include <wayland-client-protocol.h>

#include <set>
#include <string>
#include <vector>

#include "platform/PixelLayouts.h"

namespace {

struct TRow {
  const char* name;
  bool spa;  // the code is an SPA video format (else wl_shm)
  std::uint32_t code;
  std::vector<std::uint8_t> bytes;  // one pixel as it lies in memory
  TColorRef color;
};

// Red 0x3c, green 0x5a, blue 0x96; alpha or padding 0xe1. In 5-6-5: red 22/31, green 27/63,
// blue 5/31. In 10 bits: red 752, green 304, blue 165 of 1023; alpha or padding 3.
const TColorRef k8 = RGB(0x3c, 0x5a, 0x96);
const TColorRef k565 = RGB(0xb5, 0x6d, 0x29);
const TColorRef k10 = RGB(0xbb, 0x4c, 0x29);
const TRow kRows[] = {
    // wl_shm names give the channels of the little-endian number from its top.
    {"ARGB8888", false, WL_SHM_FORMAT_ARGB8888, {0x96, 0x5a, 0x3c, 0xe1}, k8},
    {"XRGB8888", false, WL_SHM_FORMAT_XRGB8888, {0x96, 0x5a, 0x3c, 0xe1}, k8},
    {"ABGR8888", false, WL_SHM_FORMAT_ABGR8888, {0x3c, 0x5a, 0x96, 0xe1}, k8},
    {"XBGR8888", false, WL_SHM_FORMAT_XBGR8888, {0x3c, 0x5a, 0x96, 0xe1}, k8},
    {"RGBA8888", false, WL_SHM_FORMAT_RGBA8888, {0xe1, 0x96, 0x5a, 0x3c}, k8},
    {"RGBX8888", false, WL_SHM_FORMAT_RGBX8888, {0xe1, 0x96, 0x5a, 0x3c}, k8},
    {"BGRA8888", false, WL_SHM_FORMAT_BGRA8888, {0xe1, 0x3c, 0x5a, 0x96}, k8},
    {"BGRX8888", false, WL_SHM_FORMAT_BGRX8888, {0xe1, 0x3c, 0x5a, 0x96}, k8},
    {"RGB888", false, WL_SHM_FORMAT_RGB888, {0x96, 0x5a, 0x3c}, k8},
    {"BGR888", false, WL_SHM_FORMAT_BGR888, {0x3c, 0x5a, 0x96}, k8},
    {"RGB565", false, WL_SHM_FORMAT_RGB565, {0x65, 0xb3}, k565},
    {"BGR565", false, WL_SHM_FORMAT_BGR565, {0x76, 0x2b}, k565},
    {"XRGB2101010", false, WL_SHM_FORMAT_XRGB2101010, {0xa5, 0xc0, 0x04, 0xef}, k10},
    {"ARGB2101010", false, WL_SHM_FORMAT_ARGB2101010, {0xa5, 0xc0, 0x04, 0xef}, k10},
    {"XBGR2101010", false, WL_SHM_FORMAT_XBGR2101010, {0xf0, 0xc2, 0x54, 0xca}, k10},
    {"ABGR2101010", false, WL_SHM_FORMAT_ABGR2101010, {0xf0, 0xc2, 0x54, 0xca}, k10},
    // SPA names give the bytes in memory order.
    {"SPA BGRx", true, SPA_VIDEO_FORMAT_BGRx, {0x96, 0x5a, 0x3c, 0xe1}, k8},
    {"SPA BGRA", true, SPA_VIDEO_FORMAT_BGRA, {0x96, 0x5a, 0x3c, 0xe1}, k8},
    {"SPA RGBx", true, SPA_VIDEO_FORMAT_RGBx, {0x3c, 0x5a, 0x96, 0xe1}, k8},
    {"SPA RGBA", true, SPA_VIDEO_FORMAT_RGBA, {0x3c, 0x5a, 0x96, 0xe1}, k8},
    {"SPA xRGB", true, SPA_VIDEO_FORMAT_xRGB, {0xe1, 0x3c, 0x5a, 0x96}, k8},
    {"SPA ARGB", true, SPA_VIDEO_FORMAT_ARGB, {0xe1, 0x3c, 0x5a, 0x96}, k8},
    {"SPA xBGR", true, SPA_VIDEO_FORMAT_xBGR, {0xe1, 0x96, 0x5a, 0x3c}, k8},
    {"SPA ABGR", true, SPA_VIDEO_FORMAT_ABGR, {0xe1, 0x96, 0x5a, 0x3c}, k8},
};

std::string Name(const testing::TestParamInfo<TRow>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
}

class PixelLayoutRows : public testing::TestWithParam<TRow> {};

TEST_P(PixelLayoutRows, DecodeTheColour) {
  const TRow& row = GetParam();
  const TPixelLayout* layout = row.spa ? SpaPixelLayout(row.code) : ShmPixelLayout(row.code);
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->bytes, static_cast<int>(row.bytes.size()));
  EXPECT_EQ(DecodePixel(*layout, row.bytes.data()), row.color);
}

INSTANTIATE_TEST_SUITE_P(Formats, PixelLayoutRows, testing::ValuesIn(kRows), Name);

// The table holds these formats and no others, each code once.
TEST(PixelLayouts, HoldEveryFormatOfTheTestOnce) {
  std::set<std::uint32_t> shm;
  std::set<std::uint32_t> spa;
  for (const TRow& row : kRows) (row.spa ? spa : shm).insert(row.code);
  std::set<std::uint32_t> tableShm;
  std::set<std::uint32_t> tableSpa;
  for (const TPixelLayout& layout : PixelLayouts()) {
    EXPECT_TRUE(tableShm.insert(layout.shm).second) << layout.name;
    if (layout.spa != SPA_VIDEO_FORMAT_UNKNOWN) {
      EXPECT_TRUE(tableSpa.insert(layout.spa).second) << layout.name;
    }
  }
  EXPECT_EQ(tableShm, shm);
  EXPECT_EQ(tableSpa, spa);
}

TEST(PixelLayouts, OtherFormatsAreRefused) {
  EXPECT_EQ(ShmPixelLayout(WL_SHM_FORMAT_YUYV), nullptr);
  EXPECT_EQ(SpaPixelLayout(SPA_VIDEO_FORMAT_UNKNOWN), nullptr);
  EXPECT_EQ(SpaPixelLayout(SPA_VIDEO_FORMAT_I420), nullptr);
  EXPECT_EQ(SpaPixelLayout(SPA_VIDEO_FORMAT_RGB), nullptr);
}

}  // namespace
