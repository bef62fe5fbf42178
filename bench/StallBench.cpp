// How long the event loop stalls at the checks while the real form watches at a 1 s period, on
// the platform the session gives (X11, wlroots or the desktop portal). Measured from outside the
// check's code: a 1 ms timer of the benchmark's own notes each time the loop gets to it, and a
// gap longer than its period is the loop held up. A check's stall is the longest gap from its
// tick to 100 ms after (its copy, compare and click); the same measure half a second after each
// tick, with no check running, shows what the machine's load alone does.
//   stall_bench SECONDS X Y     (watches the colour at X, Y; prints one line of JSON)
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bench/FormBench.h"
#include "forms/Unit1.h"
#include "platform/Desktop.h"
#include "widgets/Forms.h"

namespace {

QElapsedTimer clock_;
double NowMs() {
  return static_cast<double>(clock_.nsecsElapsed()) / 1e6;
}

// The session's desktop, noting when each check begins.
class TNotedDesktop : public TDesktop {
 public:
  TNotedDesktop(std::unique_ptr<TDesktop> desktop, std::vector<double>& checks)
      : desktop_(std::move(desktop)), checks_(checks) {}
  TPoint CursorPos() override { return desktop_->CursorPos(); }
  std::unique_ptr<TScreenDC> GetScreenDC() override { return desktop_->GetScreenDC(); }
  void SetCursorPos(TPoint at) override { desktop_->SetCursorPos(at); }
  void PressLeftButton() override { desktop_->PressLeftButton(); }
  void ReleaseLeftButton() override { desktop_->ReleaseLeftButton(); }
  bool MouseButtonHeld() override { return desktop_->MouseButtonHeld(); }
  std::unique_ptr<TPendingRead> ReadPixel(TPoint at, TPixelDone done) override {
    checks_.push_back(NowMs());
    return desktop_->ReadPixel(at, std::move(done));
  }

 private:
  std::unique_ptr<TDesktop> desktop_;
  std::vector<double>& checks_;
};

// The longest stall of each window [start + from, start + to) of the starts.
std::vector<double> Stalls(const std::vector<std::pair<double, double>>& gaps,
                           const std::vector<double>& starts, double from, double to) {
  std::vector<double> stalls;
  for (const double start : starts) {
    double longest = 0;
    for (const auto& [end, stall] : gaps)
      if (end >= start + from && end - stall < start + to) longest = std::max(longest, stall);
    stalls.push_back(longest);
  }
  return stalls;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const int seconds = std::atoi(argv[1]);
  const TPoint at{std::atoi(argv[2]), std::atoi(argv[3])};
  StartForm("stall_bench", false);
  clock_.start();
  std::vector<double> checks;
  try {
    TMakers makers;
    makers.Desktop = [&checks] {
      return std::make_unique<TNotedDesktop>(CreateSystemDesktop(), checks);
    };
    Application->SetMakers(makers);
    WatchPoint = at;
    WatchColor = ProbeScreenPixel(at);  // on the portal, the session opens (approval) here
  } catch (const std::exception& error) {
    std::fprintf(stderr, "stall_bench: %s\n", error.what());
    return 1;
  }
  Captured = true;
  Form1->IL_Sek->SetCaption("1");
  Form1->Start_button->Click();

  constexpr double kPeriodMs = 1.0;
  std::vector<std::pair<double, double>> gaps;  // when the loop got to the timer, and how late
  double last = NowMs();
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const double now = NowMs();
    if (now - last > kPeriodMs) gaps.emplace_back(now, now - last - kPeriodMs);
    last = now;
  });
  probe.start(1);
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  Form1->Start_button->Click();  // Stop

  const std::vector<double> atChecks = Stalls(gaps, checks, 0, 100);
  const std::vector<double> between = Stalls(gaps, checks, 500, 600);
  std::printf(
      "{\"seconds\": %d, \"checks\": %zu, \"longest_ms\": %.2f, \"p99_ms\": %.2f, "
      "\"median_ms\": %.2f, \"between_longest_ms\": %.2f, \"between_p99_ms\": %.2f, "
      "\"between_median_ms\": %.2f}\n",
      seconds, atChecks.size(), Percentile(atChecks, 1), Percentile(atChecks, 0.99),
      Percentile(atChecks, 0.5), Percentile(between, 1), Percentile(between, 0.99),
      Percentile(between, 0.5));
  std::fflush(stdout);  // the line is out even should the shutdown below fail
  Application->Shutdown();
  return 0;
}
