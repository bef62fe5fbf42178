// The time from a pick's click to the label showing the picked point, with the real form on the
// platform the session gives (X11 or wlroots). The capture button gets a mouse click, which
// starts a pick; the platform's own pointer (XTest, the virtual pointer) then clicks a point as
// a user would, and the clock runs from the moment the button's release is sent (the release is
// what picks) until the label paints the point's text. The points alternate, so the label
// changes every time.
//   pick_bench RUNS X Y     (picks near X, Y; prints one line of JSON)
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/FormBench.h"
#include "forms/Unit1.h"
#include "platform/Desktop.h"
#include "platform/PointText.h"
#include "widgets/Forms.h"

namespace {

QElapsedTimer clock_;
double NowMs() {
  return static_cast<double>(clock_.nsecsElapsed()) / 1e6;
}

// Notes when a label paints the awaited text.
class TPaintWatch : public QObject {
 public:
  QString awaited;
  double painted = -1;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && painted < 0 && !awaited.isEmpty())
      if (const auto* label = qobject_cast<QLabel*>(object); label && label->text() == awaited)
        painted = NowMs();
    return false;
  }
};

// Runs the event loop for `ms`, or until `done()` holds.
template <typename TDone>
void RunFor(int ms, TDone done) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < ms && !done())
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}
void RunFor(int ms) {
  RunFor(ms, [] { return false; });
}

// A press and release of the left mouse button on the button, as Qt gets them from a mouse.
void MouseClick(QAbstractButton* button) {
  const QPointF middle(button->width() / 2.0, button->height() / 2.0);
  const QPointF global = button->mapToGlobal(middle);
  QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(button, &press);
  QApplication::sendEvent(button, &release);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const int runs = std::atoi(argv[1]);
  const TPoint near{std::atoi(argv[2]), std::atoi(argv[3])};
  StartForm("pick_bench", true);
  clock_.start();
  QAbstractButton* capture = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* button = qobject_cast<QAbstractButton*>(widget);
        button && button->text().toStdString() == Form1->Pob_wsp_butt->Caption())
      capture = button;
  if (capture == nullptr) {
    std::fprintf(stderr, "pick_bench: no capture button\n");
    return 1;
  }
  TPaintWatch watch;
  QApplication::instance()->installEventFilter(&watch);

  std::vector<double> times;
  try {
    Desktop().SetCursorPos(near);  // on wlroots the virtual pointer joins the seat here
    RunFor(300);
    for (int run = 0; run < runs; ++run) {
      const TPoint at{near.X + run % 2, near.Y};
      MouseClick(capture);
      RunFor(200);  // the pick is up: the grab taken, the overlay shown
      Desktop().SetCursorPos(at);
      RunFor(50);
      Desktop().PressLeftButton();
      RunFor(50);
      watch.awaited = QString::fromStdString(PointText(at));
      watch.painted = -1;
      const double released = NowMs();
      Desktop().ReleaseLeftButton();
      RunFor(2000, [&watch] { return watch.painted >= 0; });
      if (watch.painted < 0) {
        std::fprintf(stderr, "pick_bench: the label did not show %s (it shows %s, the button %s)\n",
                     PointText(at).c_str(), Form1->Wsp->Caption().c_str(),
                     Form1->Pob_wsp_butt->Caption().c_str());
        return 1;
      }
      times.push_back(watch.painted - released);
      watch.awaited.clear();
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pick_bench: %s\n", error.what());
    return 1;
  }
  std::printf("{\"picks\": %zu, \"median_ms\": %.2f, \"p90_ms\": %.2f, \"longest_ms\": %.2f}\n",
              times.size(), Percentile(times, 0.5), Percentile(times, 0.9), Percentile(times, 1));
  Application->Shutdown();
  return 0;
}
