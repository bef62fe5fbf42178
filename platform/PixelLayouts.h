#pragma once

// Every pixel format the program reads a screen in, in one table: a row per format with its
// wl_shm code (Wayland screen copies), its SPA video format code (PipeWire screen streams, where
// the portal is asked for it), and where each colour channel sits. One decoder reads any row.
// To read a new format, add its row here (and ask for it where the screen is copied or
// streamed).

#include <cstdint>
#include <span>

#include "platform/ScreenTypes.h"

// One colour channel: where it sits in the pixel read as a little-endian number, and how many
// bits it has.
struct TChannel {
  int shift = 0;
  int bits = 8;
};

struct TPixelLayout {
  const char* name = "";  // the wl_shm (DRM) name
  std::uint32_t shm = 0;  // the wl_shm code
  std::uint32_t spa = 0;  // the SPA video format code; 0 (SPA's "unknown") when not streamed
  int bytes = 4;          // bytes a pixel
  TChannel red;
  TChannel green;
  TChannel blue;
};

std::span<const TPixelLayout> PixelLayouts();
// The row of a wl_shm or an SPA format code, or null when the program does not read it.
const TPixelLayout* ShmPixelLayout(std::uint32_t format);
const TPixelLayout* SpaPixelLayout(std::uint32_t format);

// The colour of the pixel stored at `pixel` in `layout`, as 0x00BBGGRR: channels of other
// widths than 8 bits are brought to 0..255, and whatever else the pixel holds (alpha, padding)
// is left out.
TColorRef DecodePixel(const TPixelLayout& layout, const std::uint8_t* pixel);
