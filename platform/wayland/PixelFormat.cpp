/*
 * Turns one pixel of a shared-memory buffer into a colour of 8 bits per channel, driven by a table
 * of channel positions. Both public functions look the format up there, so a new table row is
 * enough to support another format. An unlisted format gets no size from PixelBytes but black from
 * ReadPixel, so only PixelBytes tells it apart.
 */
#include "platform/wayland/PixelFormat.h"

#include <wayland-client-protocol.h>

#include <array>

namespace {

// One colour channel: where it sits in the pixel read as a little-endian number, how wide it is.
struct TChannel {
  int shift;
  int bits;

  std::uint32_t Read(std::uint32_t pixel) const {
    const std::uint32_t max = (1u << bits) - 1;
    const std::uint32_t value = (pixel >> shift) & max;
    // Adding half of `max` rounds to the nearest: a 5-bit 16 gives (4080 + 15) / 31 = 132, and 31
    // gives 255.
    return bits == 8 ? value : (value * 255 + max / 2) / max;
  }
};

// Alpha and padding bits have no channel here and are dropped.
struct TFormat {
  std::uint32_t format;
  int bytes;
  TChannel red;
  TChannel green;
  TChannel blue;
};

// The formats a compositor copies the screen into, in practice.
constexpr std::array kFormats = {
    TFormat{WL_SHM_FORMAT_ARGB8888, 4, {16, 8}, {8, 8}, {0, 8}},
    TFormat{WL_SHM_FORMAT_XRGB8888, 4, {16, 8}, {8, 8}, {0, 8}},
    TFormat{WL_SHM_FORMAT_ABGR8888, 4, {0, 8}, {8, 8}, {16, 8}},
    TFormat{WL_SHM_FORMAT_XBGR8888, 4, {0, 8}, {8, 8}, {16, 8}},
    TFormat{WL_SHM_FORMAT_RGBA8888, 4, {24, 8}, {16, 8}, {8, 8}},
    TFormat{WL_SHM_FORMAT_RGBX8888, 4, {24, 8}, {16, 8}, {8, 8}},
    TFormat{WL_SHM_FORMAT_BGRA8888, 4, {8, 8}, {16, 8}, {24, 8}},
    TFormat{WL_SHM_FORMAT_BGRX8888, 4, {8, 8}, {16, 8}, {24, 8}},
    TFormat{WL_SHM_FORMAT_RGB888, 3, {16, 8}, {8, 8}, {0, 8}},
    TFormat{WL_SHM_FORMAT_BGR888, 3, {0, 8}, {8, 8}, {16, 8}},
    TFormat{WL_SHM_FORMAT_RGB565, 2, {11, 5}, {5, 6}, {0, 5}},
    TFormat{WL_SHM_FORMAT_BGR565, 2, {0, 5}, {5, 6}, {11, 5}},
    TFormat{WL_SHM_FORMAT_XRGB2101010, 4, {20, 10}, {10, 10}, {0, 10}},
    TFormat{WL_SHM_FORMAT_ARGB2101010, 4, {20, 10}, {10, 10}, {0, 10}},
    TFormat{WL_SHM_FORMAT_XBGR2101010, 4, {0, 10}, {10, 10}, {20, 10}},
    TFormat{WL_SHM_FORMAT_ABGR2101010, 4, {0, 10}, {10, 10}, {20, 10}},
};

const TFormat* Find(std::uint32_t format) {
  for (const TFormat& known : kFormats)
    if (known.format == format) return &known;
  return nullptr;
}

}  // namespace

std::optional<int> PixelBytes(std::uint32_t format) {
  const TFormat* known = Find(format);
  if (known == nullptr) return std::nullopt;
  return known->bytes;
}

TColorRef ReadPixel(std::uint32_t format, const std::uint8_t* pixel) {
  const TFormat* known = Find(format);
  if (known == nullptr) return 0;
  std::uint32_t value = 0;
  // Joining single bytes makes the host's byte order and the pixel's alignment irrelevant; `bytes`
  // bytes must be readable. In RGB565, 00 F8 becomes 0xF800, whose red is 31.
  for (int i = 0; i < known->bytes; ++i) value |= static_cast<std::uint32_t>(pixel[i]) << (8 * i);
  return RGB(static_cast<std::uint8_t>(known->red.Read(value)),
             static_cast<std::uint8_t>(known->green.Read(value)),
             static_cast<std::uint8_t>(known->blue.Read(value)));
}
