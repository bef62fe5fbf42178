#pragma once

// Reading one pixel of a screen copy in the compositor's pixel formats.

#include <cstdint>
#include <optional>

#include "platform/ScreenTypes.h"

// How many bytes a pixel of the wl_shm `format` takes, when this code can read that format.
std::optional<int> PixelBytes(std::uint32_t format);

// The colour of the pixel stored at `pixel` in the wl_shm `format` (one PixelBytes knows).
TColorRef ReadPixel(std::uint32_t format, const std::uint8_t* pixel);
