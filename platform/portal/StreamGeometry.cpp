/*
 * Converts between screen points, frame pixels and the portal's logical coordinates, and reads a
 * pixel's colour; PointerTargetOf goes through FramePixelOf, so both refuse the same points.
 */
#include "platform/portal/StreamGeometry.h"

TColorRef FramePixel(const TFrameView& frame, int x, int y) {
  return DecodePixel(*frame.layout, frame.data + y * frame.stride +
                                        static_cast<std::ptrdiff_t>(x) * frame.layout->bytes);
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

std::optional<TStreamPoint> PointerTargetOf(const TStreamArea& area, TPoint at) {
  const std::optional<TPoint> pixel = FramePixelOf(area, at);
  if (!pixel) return std::nullopt;
  // With a 3840-pixel frame and a logical width of 1920, pixel 101 becomes 50.5: the double keeps
  // the half that an integer would drop.
  const auto logical = [](int pixels, int logicalSize, int frameSize) {
    if (logicalSize <= 0) return static_cast<double>(pixels);
    return static_cast<double>(pixels) * logicalSize / frameSize;
  };
  return TStreamPoint{logical(pixel->X, area.logicalWidth, area.frameWidth),
                      logical(pixel->Y, area.logicalHeight, area.frameHeight)};
}
