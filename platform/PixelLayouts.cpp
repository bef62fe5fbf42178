/*
 * Turns raw screen pixels of many formats into one kind of colour value. A caller finds a row by
 * its wl_shm or SPA code and hands it to DecodePixel, which joins the pixel's bytes into one
 * number and has Channel cut out and scale each colour. The table is constant, so the row pointers
 * handed out stay valid for the whole run.
 */
#include "platform/PixelLayouts.h"

#include <array>

namespace {

// A DRM fourcc code, as wl_shm names every format but its first two.
constexpr std::uint32_t FourCc(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(a) | (static_cast<std::uint32_t>(b) << 8) |
         (static_cast<std::uint32_t>(c) << 16) | (static_cast<std::uint32_t>(d) << 24);
}

// SPA's names give the bytes in memory order (BGRx: blue first), DRM's the channels of the
// little-endian number from the top (XRGB8888: blue in the low byte): BGRx is XRGB8888.
enum TSpa : std::uint32_t {
  kNoSpa = 0,
  kSpaRGBx = 7,
  kSpaBGRx = 8,
  kSpaxRGB = 9,
  kSpaxBGR = 10,
  kSpaRGBA = 11,
  kSpaBGRA = 12,
  kSpaARGB = 13,
  kSpaABGR = 14,
};

// Each channel pair is shift, then bits: RGB565 keeps red in {11, 5}, the top five of its 16 bits.
constexpr std::array kLayouts = {
    // name           wl_shm                    SPA       bytes red      green    blue
    TPixelLayout{"ARGB8888", 0, kSpaBGRA, 4, {16, 8}, {8, 8}, {0, 8}},
    TPixelLayout{"XRGB8888", 1, kSpaBGRx, 4, {16, 8}, {8, 8}, {0, 8}},
    TPixelLayout{"ABGR8888", FourCc('A', 'B', '2', '4'), kSpaRGBA, 4, {0, 8}, {8, 8}, {16, 8}},
    TPixelLayout{"XBGR8888", FourCc('X', 'B', '2', '4'), kSpaRGBx, 4, {0, 8}, {8, 8}, {16, 8}},
    TPixelLayout{"RGBA8888", FourCc('R', 'A', '2', '4'), kSpaABGR, 4, {24, 8}, {16, 8}, {8, 8}},
    TPixelLayout{"RGBX8888", FourCc('R', 'X', '2', '4'), kSpaxBGR, 4, {24, 8}, {16, 8}, {8, 8}},
    TPixelLayout{"BGRA8888", FourCc('B', 'A', '2', '4'), kSpaARGB, 4, {8, 8}, {16, 8}, {24, 8}},
    TPixelLayout{"BGRX8888", FourCc('B', 'X', '2', '4'), kSpaxRGB, 4, {8, 8}, {16, 8}, {24, 8}},
    TPixelLayout{"RGB888", FourCc('R', 'G', '2', '4'), kNoSpa, 3, {16, 8}, {8, 8}, {0, 8}},
    TPixelLayout{"BGR888", FourCc('B', 'G', '2', '4'), kNoSpa, 3, {0, 8}, {8, 8}, {16, 8}},
    TPixelLayout{"RGB565", FourCc('R', 'G', '1', '6'), kNoSpa, 2, {11, 5}, {5, 6}, {0, 5}},
    TPixelLayout{"BGR565", FourCc('B', 'G', '1', '6'), kNoSpa, 2, {0, 5}, {5, 6}, {11, 5}},
    TPixelLayout{"XRGB2101010", FourCc('X', 'R', '3', '0'), kNoSpa, 4, {20, 10}, {10, 10}, {0, 10}},
    TPixelLayout{"ARGB2101010", FourCc('A', 'R', '3', '0'), kNoSpa, 4, {20, 10}, {10, 10}, {0, 10}},
    TPixelLayout{"XBGR2101010", FourCc('X', 'B', '3', '0'), kNoSpa, 4, {0, 10}, {10, 10}, {20, 10}},
    TPixelLayout{"ABGR2101010", FourCc('A', 'B', '3', '0'), kNoSpa, 4, {0, 10}, {10, 10}, {20, 10}},
};

std::uint8_t Channel(std::uint32_t pixel, TChannel channel) {
  const std::uint32_t max = (1u << channel.bits) - 1;
  const std::uint32_t value = (pixel >> channel.shift) & max;
  // Adding half of max rounds to nearest: five-bit 16 gives (4080 + 15) / 31 = 132, where plain
  // division would give 131.
  return static_cast<std::uint8_t>(channel.bits == 8 ? value : (value * 255 + max / 2) / max);
}

}  // namespace

std::span<const TPixelLayout> PixelLayouts() {
  return kLayouts;
}

// Code 0 is a real format here, ARGB8888, so it is looked up like the others.
const TPixelLayout* ShmPixelLayout(std::uint32_t format) {
  for (const TPixelLayout& layout : kLayouts)
    if (layout.shm == format) return &layout;
  return nullptr;
}

const TPixelLayout* SpaPixelLayout(std::uint32_t format) {
  // Rows without an SPA code hold this same 0; unchecked, it would match RGB888, the first of
  // them.
  if (format == kNoSpa) return nullptr;
  for (const TPixelLayout& layout : kLayouts)
    if (layout.spa == format) return &layout;
  return nullptr;
}

TColorRef DecodePixel(const TPixelLayout& layout, const std::uint8_t* pixel) {
  std::uint32_t value = 0;
  // Byte 0 goes lowest whatever the host's byte order, and no byte past layout.bytes is read.
  // RGB565 bytes 00 F8 make 0xF800: red 31, so the colour is 0x000000FF.
  for (int i = 0; i < layout.bytes; ++i) value |= static_cast<std::uint32_t>(pixel[i]) << (8 * i);
  return RGB(Channel(value, layout.red), Channel(value, layout.green), Channel(value, layout.blue));
}
