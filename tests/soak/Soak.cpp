// Soak: thousands of ticks through the real main window and the real X11 platform, half of them
// on the watched colour, clicking a real X client (xev) that counts what it receives.
//
// Usage (inside scripts/xsession.sh): soak TICKS X Y
//   X, Y: a point on the client, which must show one colour there for the whole run.
// Prints "matching=<n> rss_warm_kib=<k> rss_end_kib=<k>" and exits 1 when a tick reported an
// error or the process grew after warm-up.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/soak/SoakLoop.h"

namespace {

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s TICKS X Y [PAUSE_US]\n", argv[0]);
    return 2;
  }
  const int ticks = std::atoi(argv[1]);
  const int pause = argc == 5 ? std::atoi(argv[4]) : 0;
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  const int warmUp = ticks / 10;
  long warm = 0;
  TSoakRun run;
  RunSoak(
      run, ticks, {std::atoi(argv[2]), std::atoi(argv[3])},
      [] {
        // A tick clicks nothing while a button is down. At 2 ms a tick can come before the
        // window manager has replayed the previous click's release through its button grab;
        // wait for that, as a real period always does, so that every matching tick must click.
        for (int wait = 0; wait < 2000 && Desktop().MouseButtonHeld(); ++wait) usleep(100);
      },
      [&](int tick) {
        if (tick % 64 == 0) Application->ProcessMessages();
        if (pause > 0) usleep(static_cast<useconds_t>(pause));
        if (tick + 1 == warmUp) warm = ResidentKiB();
      });
  Application->ProcessMessages();
  const long end = ResidentKiB();
  std::printf("matching=%d rss_warm_kib=%ld rss_end_kib=%ld\n", run.matching, warm, end);
  Application->Shutdown();
  constexpr long kSlackKiB = 256;  // the allocator's own rounding
  if (run.errors > 0) return 1;
#ifdef __SANITIZE_ADDRESS__
  // AddressSanitizer keeps freed memory in quarantine, so the size grows by design; the
  // sanitizer build looks for leaks instead, and the plain build for growth.
  constexpr bool kMeasureGrowth = false;
#else
  constexpr bool kMeasureGrowth = true;
#endif
  if (kMeasureGrowth && end - warm > kSlackKiB) {
    std::fprintf(stderr, "soak: the process grew by %ld KiB after warm-up\n", end - warm);
    return 1;
  }
  return 0;
}
