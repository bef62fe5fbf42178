// The desktop portal platform's cost on a real headless GNOME: the wall and CPU time of one
// probe (the newest picture of the running stream read), and the CPU the process uses between
// probes at a 1 second period. The session's approval dialog must be answered (the benchmark
// script answers it). Prints one line per measure.
//   portal_bench PROBES SECONDS X Y
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "platform/portal/PortalDesktop.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Measure(const char* name, int probes, int seconds, TPoint at) {
  const auto desktop = CreatePortalDesktop();
  desktop->GetScreenDC()->CopyPixel(at);  // opens the session (approval)

  QElapsedTimer wall;
  wall.start();
  double cpu = CpuSeconds();
  for (int i = 0; i < probes; ++i) desktop->GetScreenDC()->CopyPixel(at);
  std::printf("%s: probe %.2f ms wall, %.3f ms CPU\n", name,
              static_cast<double>(wall.nsecsElapsed()) / 1e6 / probes,
              (CpuSeconds() - cpu) * 1000 / probes);

  // Watching: one probe a second, the Qt event loop running in between.
  QEventLoop loop;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] { desktop->GetScreenDC()->CopyPixel(at); });
  tick.start(1000);
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  cpu = CpuSeconds();
  loop.exec();
  std::printf("%s: CPU while watching at 1 s: %.3f %% of a core\n", name,
              100 * (CpuSeconds() - cpu) / seconds);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 5) return 2;
  const int probes = std::atoi(argv[1]);
  const int seconds = std::atoi(argv[2]);
  const TPoint at{std::atoi(argv[3]), std::atoi(argv[4])};
  try {
    Measure("always running", probes, seconds, at);
  } catch (const EScreenError& error) {
    std::fprintf(stderr, "portal_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
