// Which monitor of an X screen shows a pixel: monitors apart with a gap and an uncovered corner,
// at odd offsets and of different sizes, overlapping, of no size, or reaching left of the root.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/MonitorAreas.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Two monitors on a 2560 x 1024 root window, as tests/e2e/x11-monitors.sh makes them: 1280 x 1024
// at 0,0 and 999 x 701 at 1401,203, with a 121-pixel gap between them and the root's right and
// bottom edges beside the second one shown by neither.
const std::vector<TMonitorArea> kApart = {{0, 0, 1280, 1024}, {1401, 203, 999, 701}};
// A monitor reaching left of and above the root's 0,0 (RandR does not refuse one).
const std::vector<TMonitorArea> kLeftOfOrigin = {{-100, -50, 200, 100}};
// Two monitors showing the same picture, the second one smaller.
const std::vector<TMonitorArea> kMirrored = {{0, 0, 1280, 1024}, {0, 0, 640, 480}};
// A monitor of no size where its output is switched off.
const std::vector<TMonitorArea> kOff = {{50, 50, 0, 0}};

struct TRow {
  std::string name;
  const std::vector<TMonitorArea>* areas;
  TPoint at;
  std::optional<std::size_t> monitor;
};

const TRow kRows[] = {
    {"first top left", &kApart, {0, 0}, 0},
    {"first top right", &kApart, {1279, 0}, 0},
    {"first bottom left", &kApart, {0, 1023}, 0},
    {"first bottom right", &kApart, {1279, 1023}, 0},
    {"gap first column", &kApart, {1280, 500}, std::nullopt},
    {"gap last column", &kApart, {1400, 500}, std::nullopt},
    {"second top left", &kApart, {1401, 203}, 1},
    {"second top right", &kApart, {2399, 203}, 1},
    {"second bottom left", &kApart, {1401, 903}, 1},
    {"second bottom right", &kApart, {2399, 903}, 1},
    {"second middle", &kApart, {1900, 553}, 1},
    {"above second", &kApart, {1900, 202}, std::nullopt},
    {"below second", &kApart, {1900, 904}, std::nullopt},
    {"right of second", &kApart, {2400, 553}, std::nullopt},
    {"uncovered corner", &kApart, {2559, 1023}, std::nullopt},
    {"left of root", &kApart, {-1, 0}, std::nullopt},
    {"above root", &kApart, {0, -1}, std::nullopt},
    {"reaching left top left", &kLeftOfOrigin, {-100, -50}, 0},
    {"reaching left bottom right", &kLeftOfOrigin, {99, 49}, 0},
    {"reaching left past right", &kLeftOfOrigin, {100, 0}, std::nullopt},
    {"reaching left past bottom", &kLeftOfOrigin, {0, 50}, std::nullopt},
    {"reaching left past left", &kLeftOfOrigin, {-101, 0}, std::nullopt},
    {"far right of a monitor left of 0", &kLeftOfOrigin, {kMax, 0}, std::nullopt},
    {"far below a monitor above 0", &kLeftOfOrigin, {0, kMax}, std::nullopt},
    {"far left", &kLeftOfOrigin, {kMin, 0}, std::nullopt},
    {"mirrored: the first listed", &kMirrored, {10, 10}, 0},
    {"mirrored: beyond the smaller", &kMirrored, {700, 500}, 0},
    {"off: its own corner", &kOff, {50, 50}, std::nullopt},
};

TEST(MonitorAreasTest, MonitorAtEachPoint) {
  for (const TRow& row : kRows) {
    EXPECT_EQ(MonitorAt(*row.areas, row.at), row.monitor) << row.name;
    EXPECT_EQ(Shown(*row.areas, row.at), row.monitor.has_value()) << row.name;
  }
}

TEST(MonitorAreasTest, NoMonitorsShowTheWholeRoot) {
  for (const TPoint at : {TPoint{0, 0}, TPoint{2559, 1023}, TPoint{-1, -1}})
    EXPECT_TRUE(Shown({}, at)) << at.X << "," << at.Y;
}

}  // namespace
