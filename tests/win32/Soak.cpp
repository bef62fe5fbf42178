// Soak on Windows: ticks through the real main window and the Win32 platform, half of them on
// the watched colour, clicking the click target. Reports the process's GDI and USER object
// counts after the first tick and after the last.
//
// Usage: soak TICKS X Y
// Prints "matching=<n> gdi=<first>-><last> user=<first>-><last>"; exits 1 when a tick failed
// or a count grew.

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "forms/Unit1.h"
#include "widgets/Forms.h"

namespace {

DWORD Objects(DWORD kind) {
  return GetGuiResources(GetCurrentProcess(), kind);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s TICKS X Y\n", argv[0]);
    return 2;
  }
  const int ticks = std::atoi(argv[1]);
  Application->Initialize();
  Application->SetTitle("Kolorwart");
  int errors = 0;
  Application->OnException = [&errors](const std::exception& error) {
    if (++errors <= 3) std::fprintf(stderr, "soak: a tick failed: %s\n", error.what());
  };
  Application->CreateForm(Form1);
  Form1->FormActivate();

  WatchPoint = {std::atoi(argv[2]), std::atoi(argv[3])};
  const TColorRef shown = ProbeScreenPixel(WatchPoint);
  int matching = 0;
  DWORD gdiFirst = 0;
  DWORD userFirst = 0;
  for (int tick = 0; tick < ticks; ++tick) {
    const bool match = tick % 2 == 0;
    WatchColor = match ? shown : shown ^ 1;
    Form1->Timer1->Timer();
    if (match) ++matching;
    Application->ProcessMessages();
    Sleep(2);
    if (tick == 0) {
      gdiFirst = Objects(GR_GDIOBJECTS);
      userFirst = Objects(GR_USEROBJECTS);
    }
  }
  const DWORD gdiLast = Objects(GR_GDIOBJECTS);
  const DWORD userLast = Objects(GR_USEROBJECTS);
  std::printf("matching=%d gdi=%lu->%lu user=%lu->%lu\n", matching, gdiFirst, gdiLast, userFirst,
              userLast);
  std::fflush(stdout);
  Application->Shutdown();
  return errors > 0 || gdiLast > gdiFirst || userLast > userFirst ? 1 : 0;
}
