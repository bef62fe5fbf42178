// Soak on Windows: ticks through the real main window and the Win32 platform, half of them on
// the watched colour, clicking the click target.
//
// Usage: soak TICKS X Y
// Prints "matching=<n>"; exits 1 when a tick failed.

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "forms/Unit1.h"
#include "widgets/Forms.h"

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
  for (int tick = 0; tick < ticks; ++tick) {
    const bool match = tick % 2 == 0;
    WatchColor = match ? shown : shown ^ 1;
    Form1->Timer1->Timer();
    if (match) ++matching;
    Application->ProcessMessages();
    Sleep(2);
  }
  std::printf("matching=%d\n", matching);
  std::fflush(stdout);
  Application->Shutdown();
  return errors > 0 ? 1 : 0;
}
