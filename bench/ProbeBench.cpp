// The screen probe and the tick through the program's own code, side by side with the bare
// X calls they stand on and with what other tools do (Qt's screen grab, 1 x 1 and whole).
// Runs in a private X session: bench/run.sh.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <memory>

#include "bench/FormBench.h"
#include "forms/Unit1.h"
#include "platform/Desktop.h"
#include "widgets/Forms.h"

// Xlib's macros must come after Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

Display* QtDisplay() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

// A window of the benchmark's own, of a known colour, where the probes look and clicks land.
struct TTarget {
  Display* display = QtDisplay();
  Window window = 0;
  int x = 0;
  int y = 0;
  TTarget() {
    const int screen = DefaultScreen(display);
    x = DisplayWidth(display, screen) / 2;
    y = DisplayHeight(display, screen) / 2;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x336699;
    window = XCreateWindow(display, DefaultRootWindow(display), x - 20, y - 20, 40, 40, 0,
                           CopyFromParent, InputOutput, CopyFromParent,
                           CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, window);
    XSync(display, False);
  }
  ~TTarget() {
    XDestroyWindow(display, window);
    XSync(display, False);
  }
};

TTarget* target = nullptr;

TColorRef BareProbe(Display* display, int x, int y) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  const unsigned long pixel = image != nullptr ? XGetPixel(image, 0, 0) : 0;
  if (image != nullptr) XDestroyImage(image);
  return static_cast<TColorRef>(pixel);
}

void BareClick(Display* display, int x, int y) {
  XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
  XTestFakeButtonEvent(display, Button1, True, CurrentTime);
  XTestFakeButtonEvent(display, Button1, False, CurrentTime);
  XFlush(display);
}

void Probe_Program(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ProbeScreenPixel({target->x, target->y}));
}
BENCHMARK(Probe_Program);

void Probe_BareXGetImage(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BareProbe(target->display, target->x, target->y));
}
BENCHMARK(Probe_BareXGetImage);

void Probe_QtGrab1x1(benchmark::State& state) {
  QScreen* screen = QGuiApplication::primaryScreen();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        screen->grabWindow(0, target->x, target->y, 1, 1).toImage().pixel(0, 0));
}
BENCHMARK(Probe_QtGrab1x1);

void Probe_QtGrabWholeScreen(benchmark::State& state) {
  QScreen* screen = QGuiApplication::primaryScreen();
  for (auto _ : state)
    benchmark::DoNotOptimize(screen->grabWindow(0).toImage().pixel(target->x, target->y));
}
BENCHMARK(Probe_QtGrabWholeScreen)->Unit(benchmark::kMillisecond);

// The form's own tick that finds the colour and clicks: probe, compare, the look-out's
// comparison, cursor, press, release, flush. The look at the pointer that the event loop runs
// half a second before each tick runs before each here too, outside the time measured.
void Tick_Program(benchmark::State& state) {
  WatchPoint = {target->x, target->y};
  WatchColor = ProbeScreenPixel(WatchPoint);
  for (auto _ : state) {
    state.PauseTiming();
    Form1->PointerLookout->Timer();
    state.ResumeTiming();
    Form1->Timer1->Timer();
  }
}
BENCHMARK(Tick_Program);

void Tick_BareProbeAndClick(benchmark::State& state) {
  const TColorRef watched = BareProbe(target->display, target->x, target->y);
  for (auto _ : state)
    if (BareProbe(target->display, target->x, target->y) == watched)
      BareClick(target->display, target->x, target->y);
}
BENCHMARK(Tick_BareProbeAndClick);

// The same, waiting once for the server to take the click, as a tool must that tells its user
// when the click was refused: the round trip that the program's tick has more than the bare one.
void Tick_BareProbeAndConfirmedClick(benchmark::State& state) {
  const TColorRef watched = BareProbe(target->display, target->x, target->y);
  for (auto _ : state)
    if (BareProbe(target->display, target->x, target->y) == watched) {
      BareClick(target->display, target->x, target->y);
      XSync(target->display, False);
    }
}
BENCHMARK(Tick_BareProbeAndConfirmedClick);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  StartForm("probe_bench", false);
  {
    TTarget benchTarget;
    target = &benchTarget;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    target = nullptr;
  }
  Application->Shutdown();
  return 0;
}
