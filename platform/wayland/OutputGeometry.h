#pragma once

// Where the outputs of a wlroots compositor lie in its layout, and how a point of the layout
// meets the pixels of an output's own picture: the output's position, its scale (whole or
// fractional) and the eight ways it may be turned and flipped. Arithmetic only, apart from the
// protocol code, so that it is tested as tables; the rest of this folder asks it.
//
// Points of the layout are logical pixels, as the compositor's xdg-output places the outputs;
// they may be negative (an output left of or above the layout's 0,0). An output's buffer is its
// picture in device pixels as the monitor scans it out: mode-sized, before the transform.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ScreenTypes.h"

// wl_output's transforms, by the protocol's numbers: the buffer turned counter-clockwise by a
// number of quarter turns, the flipped ones mirrored left to right first.
enum class TTransform : std::int32_t {
  Normal = 0,
  Turn90 = 1,
  Turn180 = 2,
  Turn270 = 3,
  Flipped = 4,
  Flipped90 = 5,
  Flipped180 = 6,
  Flipped270 = 7,
};

// One output's place in the layout and the size of its buffer.
struct TOutputPlace {
  TPoint position;         // the top-left corner, in the layout
  std::int32_t width = 0;  // logical size; 0 until the compositor has said
  std::int32_t height = 0;
  TTransform transform = TTransform::Normal;
  std::int32_t modeWidth = 0;  // the buffer's size; 0 until the compositor has said
  std::int32_t modeHeight = 0;

  bool Contains(TPoint at) const;
  // Device pixels to a logical pixel: the buffer's size turned onto the layout, over the logical
  // size, taken to the nearest 1/120 (the finest fractional scale compositors use). 1 while
  // either size is unknown.
  double Scale() const;
  // The buffer's width and height as the output shows them (swapped by a quarter turn).
  TPoint ShownSize() const;
  // The buffer pixel that shows the top-left corner of the layout's logical pixel `at` (on the
  // output).
  TPoint BufferPixelOf(TPoint at) const;
  // The point of the layout whose logical pixel the buffer pixel `pixel` is part of.
  TPoint LayoutPointOf(TPoint pixel) const;
};

// The smallest rectangle around every output whose size is known.
struct TLayout {
  TPoint origin;
  std::int32_t width = 0;
  std::int32_t height = 0;
};
TLayout LayoutOf(const std::vector<TOutputPlace>& outputs);

// The first output that shows `at`, or nothing.
std::optional<TOutputPlace> OutputAt(const std::vector<TOutputPlace>& outputs, TPoint at);

// An absolute move of a wlr virtual pointer: the compositor spreads 0..extent over the whole
// layout from its top-left corner, so with the layout's own size as the extent every point lands
// exactly.
struct TPointerMotion {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t xExtent = 0;
  std::uint32_t yExtent = 0;
};
TPointerMotion PointerMotionTo(const TLayout& layout, TPoint at);

// A region of an output to ask wlr-screencopy for, in the output's own logical pixels.
//
// Compositors disagree on how such a region lies on an output turned a quarter (90 or 270):
// the wlroots of sway 1.7 turns it the wrong way, so that a region of one pixel is
// copied from the point mirrored through the output's centre. On those outputs the region asked
// for is the smallest that is its own mirror image and holds the point; both readings of it
// copy the same pixels, and the point is found in the copy from where the region lies in the
// buffer. Every other output gets the one logical pixel.
//
// At a fractional scale the compositor cuts the region to whole device pixels counted along the
// buffer; where the output mirrors an axis, the first device pixel of a logical pixel then falls
// in its neighbour's cut (sway 1.7 at 1.5, flipped: one pixel off). There the region also takes
// the logical pixels on every side, within the output, and the pixel is found in the copy.
//
// Once the way the compositor lays a region on a quarter-turned output is known (TRegionTurn,
// learned by TurnOfCopy), the region is the one logical pixel there too, placed where that way
// copies the point: the point itself, its mirror image through the centre, or the point's place
// in the buffer. `whole` asks for the output's whole buffer instead (capture_output), where no
// region reaches the point.
struct TCopyRegion {
  TPoint at;
  std::int32_t width = 1;
  std::int32_t height = 1;
  bool whole = false;
  bool operator==(const TCopyRegion&) const = default;
};

// How a compositor lays a region asked for on an output turned a quarter (90 or 270) onto the
// output's buffer: turned by the inverse of the output's transform, as the protocol means; by
// the transform itself (the wlroots of sway 1.7); or not at all (the region read as a place in
// the buffer). Unknown until learned; on every other output the ways agree.
enum class TRegionTurn { Unknown, ByInverse, ByTransform, NotAtAll };

// Whether the ways of TRegionTurn differ on `output`, so that its way is worth learning.
bool TurnMatters(const TOutputPlace& output);

TCopyRegion CopyRegionOf(const TOutputPlace& output, TPoint at,
                         TRegionTurn turn = TRegionTurn::Unknown);

// The pixel of the compositor's copy of `region` (`width` x `height` pixels, laid out as the
// output's buffer is, upside down when `yInverted`) that shows the top-left corner of the
// layout's logical pixel `at`, the region laid on the buffer the way `turn` says.
TPoint PixelInCopy(const TOutputPlace& output, const TCopyRegion& region, TPoint at, bool yInverted,
                   std::int32_t width, std::int32_t height,
                   TRegionTurn turn = TRegionTurn::Unknown);

// A copy the compositor made: `width` x `height` colours row by row, upside down when
// `yInverted`.
struct TCopiedPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool yInverted = false;
  std::vector<TColorRef> pixels;
  // The colour at `at` counted from the top-left corner as the buffer lies.
  TColorRef At(TPoint at) const;
};

// Learning the way once per output: the whole buffer is copied (`whole`), then a small region
// that is not its own image either way (ProbeRegion), chosen where the three ways would copy
// different pixels of `whole`. Nothing when no such place is found (a screen of one colour):
// the way cannot be told now.
std::optional<TCopyRegion> ProbeRegion(const TOutputPlace& output, const TCopiedPicture& whole);
// The one way whose copy of `probe` out of `whole` is `copy`; Unknown when none or several are
// (the screen changed between the two copies, say).
TRegionTurn TurnOfCopy(const TOutputPlace& output, const TCopiedPicture& whole,
                       const TCopyRegion& probe, const TCopiedPicture& copy);
