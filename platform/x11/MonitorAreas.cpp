#include "platform/x11/MonitorAreas.h"

namespace {

// Whether `value` is in the `length` values from `from`, without overflowing at the ends of
// the range.
bool Within(std::int32_t value, std::int32_t from, std::int32_t length) {
  const std::int64_t offset = std::int64_t{value} - from;
  return offset >= 0 && offset < length;
}

}  // namespace

std::optional<std::size_t> MonitorAt(const std::vector<TMonitorArea>& areas, TPoint at) {
  for (std::size_t i = 0; i < areas.size(); ++i)
    if (Within(at.X, areas[i].x, areas[i].width) && Within(at.Y, areas[i].y, areas[i].height))
      return i;
  return std::nullopt;
}

bool Shown(const std::vector<TMonitorArea>& areas, TPoint at) {
  return areas.empty() || MonitorAt(areas, at).has_value();
}
