// Soak on Windows: ticks through the real main window and the Win32 platform, half of them on
// the watched colour, clicking the click target.
//
// Usage: soak TICKS X Y
// Prints "matching=<n>"; exits 1 when a tick failed.

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "tests/soak/SoakLoop.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s TICKS X Y\n", argv[0]);
    return 2;
  }
  const int ticks = std::atoi(argv[1]);
  TSoakRun run;
  RunSoak(
      run, ticks, {std::atoi(argv[2]), std::atoi(argv[3])}, [] {},
      [](int /*tick*/) {
        Application->ProcessMessages();
        Sleep(2);
      });
  std::printf("matching=%d\n", run.matching);
  std::fflush(stdout);
  Application->Shutdown();
  return run.errors > 0 ? 1 : 0;
}
