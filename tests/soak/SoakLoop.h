#pragma once

// The loop of the soaks on Linux (tests/soak/Soak.cpp) and Windows (tests/win32/Soak.cpp):
// ticks through the real main window and the real platform, every other one on the colour the
// screen shows at the watched point and the rest one unit off, so every other tick must click.

#include <cstdio>
#include <exception>

#include "forms/Unit1.h"
#include "widgets/Forms.h"

struct TSoakRun {
  int matching = 0;  // ticks on the watched colour
  int errors = 0;    // ticks that reported an error
};

// Starts the application with the main window, then runs `ticks` ticks at `at`, counting in
// `run`. `beforeTick()` runs before each tick, `afterTick(tick)` after it. The application is left
// running, counting its errors in `run` until it is shut down.
template <class TBefore, class TAfter>
void RunSoak(TSoakRun& run, int ticks, TPoint at, TBefore beforeTick, TAfter afterTick) {
  Application->Initialize();
  Application->SetTitle("Kolorwart");
  Application->OnException = [&run](const std::exception& error) {
    if (++run.errors <= 3) std::fprintf(stderr, "soak: a tick failed: %s\n", error.what());
  };
  Application->CreateForm(Form1);
  Form1->Activate();  // the set-up, run once, as the window's first activation runs it

  WatchPoint = at;
  const TColorRef shown = ProbeScreenPixel(WatchPoint);
  for (int tick = 0; tick < ticks; ++tick) {
    const bool match = tick % 2 == 0;
    WatchColor = match ? shown : shown ^ 1;  // one unit off in red: no click
    beforeTick();
    Form1->Timer1->Timer();  // the tick, through the dispatch point
    if (match) ++run.matching;
    afterTick(tick);
  }
}
