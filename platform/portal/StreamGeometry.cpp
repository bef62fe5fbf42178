#include "platform/portal/StreamGeometry.h"

namespace {

// Byte offsets of red, green and blue inside a pixel of each layout.
struct TOffsets {
  int red;
  int green;
  int blue;
};

constexpr TOffsets OffsetsOf(TPixelLayout layout) {
  switch (layout) {
    case TPixelLayout::BGRx:
    case TPixelLayout::BGRA:
      return {2, 1, 0};
    case TPixelLayout::RGBx:
    case TPixelLayout::RGBA:
      return {0, 1, 2};
    case TPixelLayout::xRGB:
    case TPixelLayout::ARGB:
      return {1, 2, 3};
    case TPixelLayout::xBGR:
    case TPixelLayout::ABGR:
      return {3, 2, 1};
  }
  return {2, 1, 0};
}

}  // namespace

TColorRef FramePixel(const TFrameView& frame, int x, int y) {
  const std::uint8_t* pixel = frame.data + y * frame.stride + static_cast<std::ptrdiff_t>(x) * 4;
  const TOffsets at = OffsetsOf(frame.layout);
  return RGB(pixel[at.red], pixel[at.green], pixel[at.blue]);
}

std::optional<TPoint> FramePixelOf(const TStreamArea& area, TPoint at) {
  const TPoint pixel{at.X - area.position.X, at.Y - area.position.Y};
  if (pixel.X < 0 || pixel.Y < 0 || pixel.X >= area.frameWidth || pixel.Y >= area.frameHeight)
    return std::nullopt;
  return pixel;
}

TPoint ScreenPointOf(const TStreamArea& area, TPoint pixel) {
  return {area.position.X + pixel.X, area.position.Y + pixel.Y};
}
