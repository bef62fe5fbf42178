#include "platform/wayland/OutputGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Scales are kept as whole 120ths of a device pixel, so that 1.5 and 1.25 are exact.
constexpr std::int64_t kScaleUnit = 120;

bool Quarter(TTransform transform) {
  return (static_cast<std::int32_t>(transform) & 1) != 0;
}

// The transform that undoes `transform`: a quarter turn one way is undone by one the other way;
// a half turn and every flip undo themselves.
TTransform Inverse(TTransform transform) {
  switch (transform) {
    case TTransform::Turn90:
      return TTransform::Turn270;
    case TTransform::Turn270:
      return TTransform::Turn90;
    default:
      return transform;
  }
}

// Where the pixel `at` of a `width` x `height` picture goes when the picture is transformed.
// (On a screen, whose y grows downwards, the protocol's counter-clockwise turn moves the top-left
// corner to the top right.)
TPoint Transformed(TTransform transform, TPoint at, std::int32_t width, std::int32_t height) {
  const std::int32_t right = width - 1 - at.X;
  const std::int32_t bottom = height - 1 - at.Y;
  switch (transform) {
    case TTransform::Normal:
      return at;
    case TTransform::Turn90:
      return {bottom, at.X};
    case TTransform::Turn180:
      return {right, bottom};
    case TTransform::Turn270:
      return {at.Y, right};
    case TTransform::Flipped:
      return {right, at.Y};
    case TTransform::Flipped90:
      return {at.Y, at.X};
    case TTransform::Flipped180:
      return {at.X, bottom};
    case TTransform::Flipped270:
      return {bottom, right};
  }
  return at;
}

// The transform a compositor that lays regions the way `turn` says applies to a region's
// logical points to find them in the buffer (in logical pixels).
TTransform Applied(const TOutputPlace& output, TRegionTurn turn) {
  switch (turn) {
    case TRegionTurn::ByTransform:
      return output.transform;
    case TRegionTurn::NotAtAll:
      return TTransform::Normal;
    default:
      return Inverse(output.transform);
  }
}

// The output's scale in 120ths.
std::int64_t ScaleUnits(const TOutputPlace& output) {
  const TPoint shown = output.ShownSize();
  if (output.width <= 0 || shown.X <= 0) return kScaleUnit;
  return std::max<std::int64_t>(
      1, std::llround(static_cast<double>(shown.X) * kScaleUnit / output.width));
}

}  // namespace

bool TOutputPlace::Contains(TPoint at) const {
  return at.X >= position.X && at.Y >= position.Y &&
         static_cast<std::int64_t>(at.X) - position.X < width &&
         static_cast<std::int64_t>(at.Y) - position.Y < height;
}

double TOutputPlace::Scale() const {
  return static_cast<double>(ScaleUnits(*this)) / kScaleUnit;
}

TPoint TOutputPlace::ShownSize() const {
  return Quarter(transform) ? TPoint{modeHeight, modeWidth} : TPoint{modeWidth, modeHeight};
}

TPoint TOutputPlace::BufferPixelOf(TPoint at) const {
  const std::int64_t scale = ScaleUnits(*this);
  const TPoint shown{static_cast<std::int32_t>((at.X - position.X) * scale / kScaleUnit),
                     static_cast<std::int32_t>((at.Y - position.Y) * scale / kScaleUnit)};
  const TPoint size = ShownSize();
  return Transformed(Inverse(transform), shown, size.X, size.Y);
}

TPoint TOutputPlace::LayoutPointOf(TPoint pixel) const {
  const std::int64_t scale = ScaleUnits(*this);
  const TPoint shown = Transformed(transform, pixel, modeWidth, modeHeight);
  // The last logical pixel that starts at or before the device pixel.
  const auto logical = [scale](std::int32_t device) {
    return static_cast<std::int32_t>(((device + 1) * kScaleUnit - 1) / scale);
  };
  return {position.X + logical(shown.X), position.Y + logical(shown.Y)};
}

TLayout LayoutOf(const std::vector<TOutputPlace>& outputs) {
  TLayout layout;
  bool first = true;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  for (const TOutputPlace& output : outputs) {
    if (output.width <= 0 || output.height <= 0) continue;
    const std::int32_t outputRight = output.position.X + output.width;
    const std::int32_t outputBottom = output.position.Y + output.height;
    if (first) {
      layout.origin = output.position;
      right = outputRight;
      bottom = outputBottom;
      first = false;
      continue;
    }
    layout.origin.X = std::min(layout.origin.X, output.position.X);
    layout.origin.Y = std::min(layout.origin.Y, output.position.Y);
    right = std::max(right, outputRight);
    bottom = std::max(bottom, outputBottom);
  }
  layout.width = right - layout.origin.X;
  layout.height = bottom - layout.origin.Y;
  return layout;
}

std::optional<TOutputPlace> OutputAt(const std::vector<TOutputPlace>& outputs, TPoint at) {
  for (const TOutputPlace& output : outputs)
    if (output.Contains(at)) return output;
  return std::nullopt;
}

TPointerMotion PointerMotionTo(const TLayout& layout, TPoint at) {
  return {static_cast<std::uint32_t>(at.X - layout.origin.X),
          static_cast<std::uint32_t>(at.Y - layout.origin.Y),
          static_cast<std::uint32_t>(layout.width), static_cast<std::uint32_t>(layout.height)};
}

bool TurnMatters(const TOutputPlace& output) {
  return output.transform == TTransform::Turn90 || output.transform == TTransform::Turn270;
}

TCopyRegion CopyRegionOf(const TOutputPlace& output, TPoint at, TRegionTurn turn) {
  const TPoint local{at.X - output.position.X, at.Y - output.position.Y};
  const TPoint mirror{output.width - 1 - local.X, output.height - 1 - local.Y};
  TPoint from = local;
  TPoint to = local;
  switch (TurnMatters(output) ? turn : TRegionTurn::ByInverse) {
    case TRegionTurn::Unknown:
      from = {std::min(local.X, mirror.X), std::min(local.Y, mirror.Y)};
      to = {std::max(local.X, mirror.X), std::max(local.Y, mirror.Y)};
      break;
    case TRegionTurn::ByInverse:
      break;
    case TRegionTurn::ByTransform:  // turned by the transform, the mirror image lands on the point
      from = to = mirror;
      break;
    case TRegionTurn::NotAtAll: {  // the point's place in the buffer, if a region reaches it
      const TPoint placed =
          Transformed(Inverse(output.transform), local, output.width, output.height);
      if (placed.X >= output.width || placed.Y >= output.height) return {{0, 0}, 0, 0, true};
      from = to = placed;
      break;
    }
  }
  // At a fractional scale, the neighbours on every side too (on a quarter turn the region stays
  // its own mirror image).
  if (ScaleUnits(output) % kScaleUnit != 0) {
    from = {std::max(from.X - 1, 0), std::max(from.Y - 1, 0)};
    to = {std::min(to.X + 1, output.width - 1), std::min(to.Y + 1, output.height - 1)};
  }
  return {from, to.X - from.X + 1, to.Y - from.Y + 1};
}

namespace {

// The buffer pixel a copy of `region` starts at, laid the way `turn` says: where the region's
// corners are in the buffer, in logical pixels turned as the buffer is; the compositor scales
// that box's corner to find the copy's first device pixel.
TPoint FirstPixelOf(const TOutputPlace& output, const TCopyRegion& region, TRegionTurn turn) {
  if (region.whole) return {0, 0};
  const TTransform applied = Applied(output, TurnMatters(output) ? turn : TRegionTurn::ByInverse);
  const TPoint a = Transformed(applied, region.at, output.width, output.height);
  const TPoint b =
      Transformed(applied, {region.at.X + region.width - 1, region.at.Y + region.height - 1},
                  output.width, output.height);
  const std::int64_t scale = ScaleUnits(output);
  return {static_cast<std::int32_t>(std::min(a.X, b.X) * scale / kScaleUnit),
          static_cast<std::int32_t>(std::min(a.Y, b.Y) * scale / kScaleUnit)};
}

// What a compositor laying regions the way `turn` says would copy of `region`, read out of
// `whole`: nothing where that is not all on the buffer.
std::optional<TCopiedPicture> CopyOutOf(const TOutputPlace& output, const TCopiedPicture& whole,
                                        const TCopyRegion& region, TRegionTurn turn) {
  const TPoint first = FirstPixelOf(output, region, turn);
  const bool quarter = Quarter(Applied(output, turn));
  const std::int64_t scale = ScaleUnits(output);
  const auto device = [scale](std::int32_t logical) {
    return static_cast<std::int32_t>(logical * scale / kScaleUnit);
  };
  TCopiedPicture copy;
  copy.width = device(quarter ? region.height : region.width);
  copy.height = device(quarter ? region.width : region.height);
  if (copy.width <= 0 || copy.height <= 0 || first.X + copy.width > whole.width ||
      first.Y + copy.height > whole.height)
    return std::nullopt;
  copy.pixels.reserve(static_cast<std::size_t>(copy.width) * copy.height);
  for (std::int32_t y = 0; y < copy.height; ++y)
    for (std::int32_t x = 0; x < copy.width; ++x)
      copy.pixels.push_back(whole.At({first.X + x, first.Y + y}));
  return copy;
}

bool SamePicture(const TCopiedPicture& a, const TCopiedPicture& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (std::int32_t y = 0; y < a.height; ++y)
    for (std::int32_t x = 0; x < a.width; ++x)
      if (a.At({x, y}) != b.At({x, y})) return false;
  return true;
}

constexpr TRegionTurn kWays[] = {TRegionTurn::ByInverse, TRegionTurn::ByTransform,
                                 TRegionTurn::NotAtAll};

}  // namespace

TColorRef TCopiedPicture::At(TPoint at) const {
  const std::int32_t row = yInverted ? height - 1 - at.Y : at.Y;
  return pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(at.X)];
}

// Three logical pixels in a row: no way turns that onto itself, and the ways that turn it lay
// it upright in the buffer where the one that does not lays it flat. Looked for on a fine grid
// over the output, the first place where the three copies differ.
std::optional<TCopyRegion> ProbeRegion(const TOutputPlace& output, const TCopiedPicture& whole) {
  constexpr std::int32_t kLength = 3;
  constexpr std::int32_t kSteps = 64;  // a window anywhere on a plain background is met
  if (!TurnMatters(output) || output.width < kLength || output.height < 1) return std::nullopt;
  for (std::int32_t gy = 0; gy <= kSteps; ++gy)
    for (std::int32_t gx = 0; gx <= kSteps; ++gx) {
      const TCopyRegion probe{
          {gx * (output.width - kLength) / kSteps, gy * (output.height - 1) / kSteps}, kLength, 1};
      std::vector<TCopiedPicture> copies;
      for (const TRegionTurn way : kWays)
        if (std::optional<TCopiedPicture> copy = CopyOutOf(output, whole, probe, way))
          copies.push_back(std::move(*copy));
      bool apart = copies.size() == std::size(kWays);
      for (std::size_t i = 0; apart && i < copies.size(); ++i)
        for (std::size_t j = i + 1; apart && j < copies.size(); ++j)
          apart = !SamePicture(copies[i], copies[j]);
      if (apart) return probe;
    }
  return std::nullopt;
}

TRegionTurn TurnOfCopy(const TOutputPlace& output, const TCopiedPicture& whole,
                       const TCopyRegion& probe, const TCopiedPicture& copy) {
  TRegionTurn found = TRegionTurn::Unknown;
  for (const TRegionTurn way : kWays) {
    const std::optional<TCopiedPicture> expected = CopyOutOf(output, whole, probe, way);
    if (!expected || !SamePicture(*expected, copy)) continue;
    if (found != TRegionTurn::Unknown) return TRegionTurn::Unknown;
    found = way;
  }
  return found;
}

TPoint PixelInCopy(const TOutputPlace& output, const TCopyRegion& region, TPoint at, bool yInverted,
                   std::int32_t width, std::int32_t height, TRegionTurn turn) {
  const TPoint first = FirstPixelOf(output, region, turn);
  const TPoint pixel = output.BufferPixelOf(at);
  TPoint in{std::clamp(pixel.X - first.X, 0, std::max(width - 1, 0)),
            std::clamp(pixel.Y - first.Y, 0, std::max(height - 1, 0))};
  if (yInverted) in.Y = height - 1 - in.Y;
  return in;
}
