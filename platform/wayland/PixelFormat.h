#pragma once

// Reading one pixel of a screen copy: the compositor's pixel formats, and where the copy keeps
// the pixel that shows the copied region's top-left corner.

#include <cstdint>
#include <optional>

#include "platform/ScreenTypes.h"

// How many bytes a pixel of the wl_shm `format` takes, when this code can read that format.
std::optional<int> PixelBytes(std::uint32_t format);

// The colour of the pixel stored at `pixel` in the wl_shm `format` (one PixelBytes knows).
TColorRef ReadPixel(std::uint32_t format, const std::uint8_t* pixel);

// The pixel of a `width` x `height` copy that shows the copied region's top-left corner. The
// copy is laid out as the output's own buffer is, before the output's `transform` (a
// wl_output transform) turns it onto the layout, and upside down when `yInverted`. A region of
// one logical pixel covers several of the copy's pixels on a scaled output.
TPoint TopLeftPixel(std::int32_t transform, bool yInverted, std::int32_t width,
                    std::int32_t height);
