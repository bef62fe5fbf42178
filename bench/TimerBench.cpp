// How closely the watch timer keeps to its schedule: every tick's distance from the time it was
// due (a multiple of the interval after the timer was enabled), over many ticks.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "widgets/Controls.h"
#include "widgets/Forms.h"

namespace {

void TimerTickError(benchmark::State& state) {
  const auto interval = static_cast<int>(state.range(0));
  const auto count = static_cast<std::size_t>(state.range(1));
  std::vector<double> errors;  // milliseconds, late is positive
  for (auto _ : state) {
    TComponentDesc desc;
    desc.Name = "Timer1";
    desc.Kind = TComponentKind::Timer;
    desc.Enabled = false;
    desc.Interval = interval;
    TTimer timer(desc);
    QElapsedTimer clock;
    std::vector<qint64> ticks;
    ticks.reserve(count);
    timer.OnTimer = [&] {
      ticks.push_back(clock.nsecsElapsed());
      if (ticks.size() == count) timer.SetEnabled(false);
    };
    clock.start();
    timer.SetEnabled(true);
    while (ticks.size() < count) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    errors.clear();
    for (std::size_t i = 0; i < ticks.size(); ++i)
      errors.push_back(static_cast<double>(ticks[i]) / 1e6 -
                       static_cast<double>((i + 1) * static_cast<std::size_t>(interval)));
  }
  double sumAbs = 0;
  double maxAbs = 0;
  for (const double e : errors) {
    sumAbs += std::abs(e);
    maxAbs = std::max(maxAbs, std::abs(e));
  }
  state.counters["ticks"] = static_cast<double>(errors.size());
  state.counters["mean_abs_err_ms"] = sumAbs / static_cast<double>(errors.size());
  state.counters["max_abs_err_ms"] = maxAbs;
  // Drift: how the error of the last tenth of the ticks differs from that of the first tenth.
  const std::size_t tenth = std::max<std::size_t>(1, errors.size() / 10);
  double first = 0;
  double last = 0;
  for (std::size_t i = 0; i < tenth; ++i) {
    first += errors[i];
    last += errors[errors.size() - 1 - i];
  }
  state.counters["drift_ms"] = (last - first) / static_cast<double>(tenth);
}
BENCHMARK(TimerTickError)
    ->Args({20, 200})
    ->Args({100, 100})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application->Initialize();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Application->Shutdown();
  return 0;
}
