// Outputs in a wlroots layout: where a point of the layout is in an output's buffer, on every
// transform, at whole and fractional scales, at positions left of and above the layout's 0,0.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/wayland/OutputGeometry.h"

namespace {

// A corner of a picture: left or right, top or bottom.
enum TCorner { TopLeft, TopRight, BottomLeft, BottomRight };

TPoint CornerOf(TCorner corner, std::int32_t width, std::int32_t height) {
  const bool right = corner == TopRight || corner == BottomRight;
  const bool bottom = corner == BottomLeft || corner == BottomRight;
  return {right ? width - 1 : 0, bottom ? height - 1 : 0};
}

// Which corner of the buffer shows each corner of the output as the layout has it (top left,
// top right, bottom left, bottom right), as sway turns and flips a headless output's picture
// (seen in the pixel-unique end-to-end test, tests/wayland/pattern.sh).
struct TTransformRow {
  TTransform transform;
  std::array<TCorner, 4> buffer;
};
const TTransformRow kTransforms[] = {
    {TTransform::Normal, {TopLeft, TopRight, BottomLeft, BottomRight}},
    {TTransform::Turn90, {BottomLeft, TopLeft, BottomRight, TopRight}},
    {TTransform::Turn180, {BottomRight, BottomLeft, TopRight, TopLeft}},
    {TTransform::Turn270, {TopRight, BottomRight, TopLeft, BottomLeft}},
    {TTransform::Flipped, {TopRight, TopLeft, BottomRight, BottomLeft}},
    {TTransform::Flipped90, {TopLeft, BottomLeft, TopRight, BottomRight}},
    {TTransform::Flipped180, {BottomLeft, BottomRight, TopLeft, TopRight}},
    {TTransform::Flipped270, {BottomRight, TopRight, BottomLeft, TopLeft}},
};

// The buffer pixel that shows pixel `p` of a `width` x `height` picture, read off the table: the
// picture's rows and columns run between the buffer corners that show its corners.
TPoint ByTable(const TTransformRow& row, TPoint p, std::int32_t width, std::int32_t height) {
  const bool quarter = (static_cast<int>(row.transform) & 1) != 0;
  const std::int32_t bufferWidth = quarter ? height : width;
  const std::int32_t bufferHeight = quarter ? width : height;
  const TPoint topLeft = CornerOf(row.buffer[0], bufferWidth, bufferHeight);
  const TPoint topRight = CornerOf(row.buffer[1], bufferWidth, bufferHeight);
  const TPoint bottomLeft = CornerOf(row.buffer[2], bufferWidth, bufferHeight);
  const auto step = [](std::int32_t from, std::int32_t to, std::int32_t length) {
    return length > 1 ? (to - from) / (length - 1) : 0;
  };
  return {topLeft.X + p.X * step(topLeft.X, topRight.X, width) +
              p.Y * step(topLeft.X, bottomLeft.X, height),
          topLeft.Y + p.X * step(topLeft.Y, topRight.Y, width) +
              p.Y * step(topLeft.Y, bottomLeft.Y, height)};
}

const TTransformRow& RowOf(TTransform transform) {
  for (const TTransformRow& row : kTransforms)
    if (row.transform == transform) return row;
  return kTransforms[0];
}

// Scales as the compositor is told them, and the logical size of a 60 x 36 buffer's output.
struct TScaleRow {
  double scale;
  TPoint logical;  // before a quarter turn swaps it
};
const TScaleRow kScales[] = {{1.0, {60, 36}}, {1.5, {40, 24}}, {2.0, {30, 18}}};

const TPoint kPositions[] = {{0, 0}, {1280, 200}, {-40, -1024}, {-7, 3}};

struct TCase {
  TTransformRow transform;
  TScaleRow scale;
  TPoint position;
};

std::string Name(const testing::TestParamInfo<TCase>& info) {
  const TCase& c = info.param;
  const auto number = [](std::int32_t n) {
    return (n < 0 ? "minus" : "") + std::to_string(n < 0 ? -n : n);
  };
  return "transform" + std::to_string(static_cast<int>(c.transform.transform)) + "_scale" +
         std::to_string(static_cast<int>(c.scale.scale * 10)) + "_at_" + number(c.position.X) +
         "_" + number(c.position.Y);
}

std::vector<TCase> AllCases() {
  std::vector<TCase> cases;
  for (const TTransformRow& transform : kTransforms)
    for (const TScaleRow& scale : kScales)
      for (const TPoint& position : kPositions) cases.push_back({transform, scale, position});
  return cases;
}

class OutputPlaces : public testing::TestWithParam<TCase> {
 protected:
  // A 60 x 36 buffer, shown turned, scaled and placed as the case says.
  TOutputPlace Output() const {
    const TCase& c = GetParam();
    const bool quarter = (static_cast<int>(c.transform.transform) & 1) != 0;
    TOutputPlace output;
    output.position = c.position;
    output.width = quarter ? c.scale.logical.Y : c.scale.logical.X;
    output.height = quarter ? c.scale.logical.X : c.scale.logical.Y;
    output.transform = c.transform.transform;
    output.modeWidth = 60;
    output.modeHeight = 36;
    return output;
  }
};

TEST_P(OutputPlaces, ScaleComesFromTheBufferAndTheLogicalSize) {
  EXPECT_DOUBLE_EQ(Output().Scale(), GetParam().scale.scale);
}

TEST_P(OutputPlaces, TheOutputsCornersShowTheBuffersCorners) {
  const TOutputPlace output = Output();
  const TCorner shown[] = {TopLeft, TopRight, BottomLeft, BottomRight};
  for (std::size_t i = 0; i < 4; ++i) {
    const TPoint local = CornerOf(shown[i], output.width, output.height);
    const TPoint at{output.position.X + local.X, output.position.Y + local.Y};
    ASSERT_TRUE(output.Contains(at));
    // The top-left device pixel of the corner's logical pixel: on a scaled output, a corner
    // pixel on the right or bottom edge starts inside the buffer's last pixels.
    const TPoint pixel = output.BufferPixelOf(at);
    const TPoint expected = CornerOf(GetParam().transform.buffer[i], 60, 36);
    const std::int32_t slack = static_cast<std::int32_t>(std::lround(GetParam().scale.scale)) - 1;
    EXPECT_LE(std::abs(pixel.X - expected.X), slack) << "corner " << i;
    EXPECT_LE(std::abs(pixel.Y - expected.Y), slack) << "corner " << i;
    EXPECT_EQ(output.LayoutPointOf(expected), at) << "corner " << i;
  }
}

TEST_P(OutputPlaces, EveryLogicalPixelHasADevicePixelOfItsOwnAndComesBack) {
  const TOutputPlace output = Output();
  std::set<std::pair<std::int32_t, std::int32_t>> seen;
  for (std::int32_t y = 0; y < output.height; ++y)
    for (std::int32_t x = 0; x < output.width; ++x) {
      const TPoint at{output.position.X + x, output.position.Y + y};
      const TPoint pixel = output.BufferPixelOf(at);
      const double scale = GetParam().scale.scale;
      const TPoint shownSize = output.ShownSize();
      const TPoint device{static_cast<std::int32_t>(x * scale),
                          static_cast<std::int32_t>(y * scale)};
      ASSERT_EQ(pixel, ByTable(GetParam().transform, device, shownSize.X, shownSize.Y))
          << x << "," << y;
      ASSERT_TRUE(seen.emplace(pixel.X, pixel.Y).second) << x << "," << y;
      ASSERT_EQ(output.LayoutPointOf(pixel), at) << x << "," << y;
    }
}

TEST_P(OutputPlaces, OnlyPointsOnTheOutputAreOnIt) {
  const TOutputPlace output = Output();
  const TPoint p = output.position;
  EXPECT_TRUE(output.Contains(p));
  EXPECT_FALSE(output.Contains({p.X - 1, p.Y}));
  EXPECT_FALSE(output.Contains({p.X, p.Y - 1}));
  EXPECT_FALSE(output.Contains({p.X + output.width, p.Y}));
  EXPECT_FALSE(output.Contains({p.X, p.Y + output.height}));
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputPlaces, testing::ValuesIn(AllCases()), Name);

// The middle of a 1920 x 1080 monitor at 1.5, turned a quarter, at a negative position: the
// logical pixel 100,200 from its corner starts at device pixel 150,300 of the turned picture.
TEST(OutputPlace, FractionalScaleOnATurnedOutput) {
  TOutputPlace output;
  output.position = {-720, -300};
  output.width = 720;
  output.height = 1280;
  output.transform = TTransform::Turn90;
  output.modeWidth = 1920;
  output.modeHeight = 1080;
  EXPECT_DOUBLE_EQ(output.Scale(), 1.5);
  // Shown 150,300 is buffer row 150 counted from the bottom, column 300.
  EXPECT_EQ(output.BufferPixelOf({-620, -100}), (TPoint{300, 1079 - 150}));
}

// A mode that 1.5 does not divide: the compositor rounds the logical size, the scale is still
// the one it was given.
TEST(OutputPlace, ScaleOfARoundedLogicalSize) {
  TOutputPlace output;
  output.width = 911;
  output.height = 512;
  output.modeWidth = 1366;
  output.modeHeight = 768;
  EXPECT_DOUBLE_EQ(output.Scale(), 1.5);
  EXPECT_EQ(output.BufferPixelOf({2, 2}), (TPoint{3, 3}));
}

TEST(OutputPlace, UnknownModeCountsAsScaleOne) {
  TOutputPlace output;
  output.position = {10, 10};
  output.width = 100;
  output.height = 50;
  EXPECT_DOUBLE_EQ(output.Scale(), 1.0);
  EXPECT_EQ(output.BufferPixelOf({15, 12}), (TPoint{5, 2}));
}

// The layout around outputs placed anywhere; outputs of unknown size do not count.
TEST(Layout, SpansEveryOutputWhereverItIs) {
  const auto place = [](TPoint at, std::int32_t width, std::int32_t height) {
    TOutputPlace output;
    output.position = at;
    output.width = width;
    output.height = height;
    return output;
  };
  const std::vector<TOutputPlace> outputs = {
      place({0, 0}, 1280, 1024), place({-600, 200}, 600, 800), place({1280, -300}, 400, 300),
      place({5000, 5000}, 0, 0)};
  const TLayout layout = LayoutOf(outputs);
  EXPECT_EQ(layout.origin, (TPoint{-600, -300}));
  EXPECT_EQ(layout.width, 1280 + 600 + 400);
  EXPECT_EQ(layout.height, 300 + 1024);
  EXPECT_EQ(OutputAt(outputs, {-1, 200})->position, (TPoint{-600, 200}));
  EXPECT_EQ(OutputAt(outputs, {1679, -300})->position, (TPoint{1280, -300}));
  EXPECT_FALSE(OutputAt(outputs, {-1, 199}));
  EXPECT_FALSE(OutputAt(outputs, {5000, 5000}));
  EXPECT_EQ(LayoutOf({}).width, 0);
}

// The virtual pointer's absolute moves count from the layout's top-left corner.
struct TMotionRow {
  TLayout layout;
  TPoint at;
  TPointerMotion motion;
};
class PointerMotions : public testing::TestWithParam<TMotionRow> {};
TEST_P(PointerMotions, CountFromTheLayoutsCorner) {
  const TMotionRow& row = GetParam();
  const TPointerMotion motion = PointerMotionTo(row.layout, row.at);
  EXPECT_EQ(motion.x, row.motion.x);
  EXPECT_EQ(motion.y, row.motion.y);
  EXPECT_EQ(motion.xExtent, row.motion.xExtent);
  EXPECT_EQ(motion.yExtent, row.motion.yExtent);
}
INSTANTIATE_TEST_SUITE_P(
    Layouts, PointerMotions,
    testing::Values(TMotionRow{{{0, 0}, 1280, 1024}, {100, 75}, {100, 75, 1280, 1024}},
                    TMotionRow{{{-600, -300}, 2280, 1324}, {-600, -300}, {0, 0, 2280, 1324}},
                    TMotionRow{{{-600, -300}, 2280, 1324}, {0, 0}, {600, 300, 2280, 1324}},
                    TMotionRow{{{-600, -300}, 2280, 1324}, {1679, 1023}, {2279, 1323, 2280, 1324}},
                    TMotionRow{{{200, 100}, 800, 600}, {250, 150}, {50, 50, 800, 600}}));

// The copy of a region, as the protocol promises it: the device pixels that show the region,
// laid out as the output's buffer is (where the buffer holds each one read off the table of how
// sway shows turned outputs). On a quarter turn sway 1.7 copies the region mirrored through the
// output's centre instead; the platform asks for a region that is its own mirror image there, so
// both readings must show the point. (Fractional scales cut device pixels the compositor's own
// way: tests/wayland/pattern.sh reads them on sway.)
struct TCopy {
  TPoint first;  // the buffer pixel the copy starts at
  std::int32_t width = 0;
  std::int32_t height = 0;
};
// The copy of the region of `size` logical pixels at `from` (from the output's corner).
TCopy CopyShowing(const TOutputPlace& output, std::int32_t scale, TPoint from, TPoint size,
                  bool mirrored) {
  const TTransformRow& row = RowOf(output.transform);
  const std::int32_t shownWidth = output.width * scale;
  const std::int32_t shownHeight = output.height * scale;
  TPoint low{shownWidth + shownHeight, shownWidth + shownHeight};
  TPoint high{-1, -1};
  for (std::int32_t y = from.Y; y < from.Y + size.Y; ++y)
    for (std::int32_t x = from.X; x < from.X + size.X; ++x) {
      const TPoint logical =
          mirrored ? TPoint{output.width - 1 - x, output.height - 1 - y} : TPoint{x, y};
      for (std::int32_t dy = 0; dy < scale; ++dy)
        for (std::int32_t dx = 0; dx < scale; ++dx) {
          const TPoint b = ByTable(row, {logical.X * scale + dx, logical.Y * scale + dy},
                                   shownWidth, shownHeight);
          low = {std::min(low.X, b.X), std::min(low.Y, b.Y)};
          high = {std::max(high.X, b.X), std::max(high.Y, b.Y)};
        }
    }
  return {low, high.X - low.X + 1, high.Y - low.Y + 1};
}

class WholeScaleOutputPlaces : public OutputPlaces {};
TEST_P(WholeScaleOutputPlaces, TheCopyOfTheRegionAskedForShowsThePointWhereThePlatformReadsIt) {
  const auto s = static_cast<std::int32_t>(GetParam().scale.scale);
  const TOutputPlace output = Output();
  // Turned a quarter either way, sway 1.7 turns the region by the output's transform where the
  // protocol means its inverse: the region turned half round, mirrored through the centre.
  const bool turnedWrongWay =
      output.transform == TTransform::Turn90 || output.transform == TTransform::Turn270;
  const TPoint p = output.position;
  const std::int32_t w = output.width;
  const std::int32_t h = output.height;
  const TPoint points[] = {p,
                           {p.X + w - 1, p.Y},
                           {p.X, p.Y + h - 1},
                           {p.X + w - 1, p.Y + h - 1},
                           {p.X + w / 2, p.Y + h / 2},
                           {p.X + 3, p.Y + 1}};
  for (const TPoint& at : points)
    for (const bool mirrored : {false, true})
      for (const bool yInverted : {false, true}) {
        if (mirrored && !turnedWrongWay) continue;
        SCOPED_TRACE("point " + std::to_string(at.X) + "," + std::to_string(at.Y) +
                     (mirrored ? ", the region mirrored as sway 1.7 reads it" : "") +
                     (yInverted ? ", upside down" : ""));
        const TCopyRegion region = CopyRegionOf(output, at);
        const TCopy copy =
            CopyShowing(output, s, region.at, {region.width, region.height}, mirrored);
        const TPoint in = PixelInCopy(output, region, at, yInverted, copy.width, copy.height);
        ASSERT_TRUE(in.X >= 0 && in.X < copy.width && in.Y >= 0 && in.Y < copy.height)
            << in.X << "," << in.Y << " in a copy of " << copy.width << " x " << copy.height;
        const TPoint read{copy.first.X + in.X,
                          copy.first.Y + (yInverted ? copy.height - 1 - in.Y : in.Y)};
        // The device pixel at the top left of the point's logical pixel, as the output shows it.
        const TPoint shown{(at.X - p.X) * s, (at.Y - p.Y) * s};
        const TPoint expected = ByTable(RowOf(output.transform), shown, w * s, h * s);
        EXPECT_EQ(read, expected) << "read buffer pixel " << read.X << "," << read.Y << ", not "
                                  << expected.X << "," << expected.Y;
      }
}

std::vector<TCase> WholeScaleCases() {
  std::vector<TCase> cases;
  for (const TCase& c : AllCases())
    if (c.scale.scale == static_cast<double>(static_cast<std::int32_t>(c.scale.scale)))
      cases.push_back(c);
  return cases;
}
INSTANTIATE_TEST_SUITE_P(Outputs, WholeScaleOutputPlaces, testing::ValuesIn(WholeScaleCases()),
                         Name);

// Compositors that lay a region asked for on a quarter-turned output each their own way: by the
// inverse of the output's transform (as the protocol means), by the transform itself (sway 1.7:
// the region mirrored through the centre), or not at all (the region read as a place in the
// buffer). Each copies out of a buffer whose every pixel has a colour of its own, upside down or
// not. The probe finds each one's way from a copy of the whole output and one of the probe
// region; then every point is read from a copy of one logical pixel (or of the whole output,
// where the compositor that does not turn has no region that reaches it), and the colour read
// is the one the buffer shows there.
struct TWayRow {
  TTransform transform;
  std::int32_t scale;
  TRegionTurn way;
  bool yInverted;
};
class RegionTurns : public testing::TestWithParam<TWayRow> {
 protected:
  static constexpr std::int32_t kModeWidth = 60;
  static constexpr std::int32_t kModeHeight = 36;
  // A 60 x 36 buffer at 100,-50, turned a quarter, at the row's scale.
  TOutputPlace Output() const {
    TOutputPlace output;
    output.position = {100, -50};
    output.width = kModeHeight / GetParam().scale;
    output.height = kModeWidth / GetParam().scale;
    output.transform = GetParam().transform;
    output.modeWidth = kModeWidth;
    output.modeHeight = kModeHeight;
    return output;
  }
  static TColorRef Shown(TPoint buffer) {
    return static_cast<TColorRef>(buffer.Y * kModeWidth + buffer.X + 1);
  }
  // The buffer's pixels from `first`, `width` x `height` of them, as the compositor lays a copy.
  TCopiedPicture Cut(TPoint first, std::int32_t width, std::int32_t height) const {
    TCopiedPicture picture{width, height, GetParam().yInverted, {}};
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x) {
        const std::int32_t row = GetParam().yInverted ? height - 1 - y : y;
        picture.pixels[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width)) +
                       static_cast<std::size_t>(x)] = Shown({first.X + x, first.Y + y});
      }
    return picture;
  }
  // The row's compositor's copy of `region`.
  TCopiedPicture Copy(const TOutputPlace& output, const TCopyRegion& region) const {
    const std::int32_t s = GetParam().scale;
    if (region.whole) return Cut({0, 0}, kModeWidth, kModeHeight);
    if (GetParam().way == TRegionTurn::NotAtAll) {
      const TPoint first{region.at.X * s, region.at.Y * s};
      return Cut(first, std::min(region.width * s, kModeWidth - first.X),
                 std::min(region.height * s, kModeHeight - first.Y));
    }
    const TCopy copy = CopyShowing(output, s, region.at, {region.width, region.height},
                                   GetParam().way == TRegionTurn::ByTransform);
    return Cut(copy.first, copy.width, copy.height);
  }
};
TEST_P(RegionTurns, AreFoundByTheProbeAndThenEachPointIsReadFromItsPixelAlone) {
  const TOutputPlace output = Output();
  const std::int32_t s = GetParam().scale;
  ASSERT_TRUE(TurnMatters(output));
  const TCopiedPicture whole = Copy(output, {{0, 0}, 0, 0, true});
  const std::optional<TCopyRegion> probe = ProbeRegion(output, whole);
  ASSERT_TRUE(probe.has_value()) << "no place to probe";
  EXPECT_EQ(TurnOfCopy(output, whole, *probe, Copy(output, *probe)), GetParam().way);

  const TPoint p = output.position;
  const std::int32_t w = output.width;
  const std::int32_t h = output.height;
  for (const TPoint at : {p, TPoint{p.X + w - 1, p.Y}, TPoint{p.X, p.Y + h - 1},
                          TPoint{p.X + w - 1, p.Y + h - 1}, TPoint{p.X + w / 2, p.Y + h / 2},
                          TPoint{p.X + 3, p.Y + 1}, TPoint{p.X + w - 4, p.Y + h - 2}}) {
    SCOPED_TRACE("point " + std::to_string(at.X) + "," + std::to_string(at.Y));
    const TCopyRegion region = CopyRegionOf(output, at, GetParam().way);
    EXPECT_TRUE(region.whole || (region.width == 1 && region.height == 1))
        << "a region of " << region.width << " x " << region.height;
    const TCopiedPicture copy = Copy(output, region);
    const TPoint in = PixelInCopy(output, region, at, GetParam().yInverted, copy.width, copy.height,
                                  GetParam().way);
    const TPoint shown{(at.X - p.X) * s, (at.Y - p.Y) * s};
    const TPoint expected = ByTable(RowOf(output.transform), shown, w * s, h * s);
    EXPECT_EQ(copy.pixels[(static_cast<std::size_t>(in.Y) * static_cast<std::size_t>(copy.width)) +
                          static_cast<std::size_t>(in.X)],
              Shown(expected))
        << "the pixel read is not buffer pixel " << expected.X << "," << expected.Y;
  }
}
INSTANTIATE_TEST_SUITE_P(
    Compositors, RegionTurns,
    testing::Values(TWayRow{TTransform::Turn90, 1, TRegionTurn::ByInverse, false},
                    TWayRow{TTransform::Turn90, 1, TRegionTurn::ByTransform, false},
                    TWayRow{TTransform::Turn90, 1, TRegionTurn::NotAtAll, false},
                    TWayRow{TTransform::Turn270, 2, TRegionTurn::ByInverse, true},
                    TWayRow{TTransform::Turn270, 2, TRegionTurn::ByTransform, true},
                    TWayRow{TTransform::Turn270, 2, TRegionTurn::NotAtAll, true},
                    TWayRow{TTransform::Turn270, 1, TRegionTurn::ByTransform, false},
                    TWayRow{TTransform::Turn90, 2, TRegionTurn::ByTransform, true}));

// A screen of one colour tells nothing: no place to probe, and the way stays unknown.
TEST(RegionTurnsOnAPlainScreen, GiveNoPlaceToProbe) {
  TOutputPlace output;
  output.width = 36;
  output.height = 60;
  output.transform = TTransform::Turn90;
  output.modeWidth = 60;
  output.modeHeight = 36;
  const TCopiedPicture plain{60, 36, false, std::vector<TColorRef>(std::size_t{60} * 36, 0x336699)};
  EXPECT_FALSE(ProbeRegion(output, plain).has_value());
}

// A quarter-turned output is copied by a region that is its own mirror image; others by the
// logical pixel alone. At a fractional scale the region also takes the logical pixels on every
// side of that, within the output.
struct TRegionRow {
  TTransform transform;
  std::int32_t scaleTenths;
  TPoint at;
  TCopyRegion region;
};
class CopyRegions : public testing::TestWithParam<TRegionRow> {};
TEST_P(CopyRegions, HoldThePointAndItsMirrorImageOnQuarterTurns) {
  // A 600 x 800 output at -600,200, its mode turned with it.
  const bool quarter = (static_cast<int>(GetParam().transform) & 1) != 0;
  TOutputPlace output;
  output.position = {-600, 200};
  output.width = 600;
  output.height = 800;
  output.transform = GetParam().transform;
  output.modeWidth = (quarter ? 800 : 600) * GetParam().scaleTenths / 10;
  output.modeHeight = (quarter ? 600 : 800) * GetParam().scaleTenths / 10;
  EXPECT_EQ(CopyRegionOf(output, GetParam().at), GetParam().region);
}
INSTANTIATE_TEST_SUITE_P(
    Outputs, CopyRegions,
    testing::Values(TRegionRow{TTransform::Normal, 10, {-600, 200}, {{0, 0}, 1, 1}},
                    TRegionRow{TTransform::Flipped90, 10, {-1, 999}, {{599, 799}, 1, 1}},
                    TRegionRow{TTransform::Turn180, 20, {-590, 240}, {{10, 40}, 1, 1}},
                    TRegionRow{TTransform::Turn90, 10, {-600, 200}, {{0, 0}, 600, 800}},
                    TRegionRow{TTransform::Turn270, 20, {-590, 240}, {{10, 40}, 580, 720}},
                    TRegionRow{TTransform::Turn270, 10, {-1, 999}, {{0, 0}, 600, 800}},
                    TRegionRow{TTransform::Turn90, 10, {-300, 600}, {{299, 399}, 2, 2}},
                    TRegionRow{TTransform::Flipped, 15, {-590, 240}, {{9, 39}, 3, 3}},
                    TRegionRow{TTransform::Turn180, 15, {-600, 200}, {{0, 0}, 2, 2}},
                    TRegionRow{TTransform::Normal, 15, {-1, 999}, {{598, 798}, 2, 2}},
                    TRegionRow{TTransform::Turn90, 15, {-300, 600}, {{298, 398}, 4, 4}},
                    TRegionRow{TTransform::Turn270, 15, {-590, 240}, {{9, 39}, 582, 722}}));

}  // namespace
