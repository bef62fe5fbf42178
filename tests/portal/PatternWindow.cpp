// A picture shown full screen on one monitor of the headless session, pixel for pixel from the
// monitor's top-left corner: what the tests put on a monitor to read.
//   pattern_window FILE.png MONITOR        (MONITOR: the monitor's name, as Meta-1, which the
//                                          pointer must be on)
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) return 2;
  QLabel label;
  label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label.setContentsMargins(0, 0, 0, 0);
  label.setPixmap(QPixmap(QString::fromLocal8Bit(argv[1])));
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->name() == QString::fromLocal8Bit(argv[2])) label.setScreen(screen);
  if (label.screen()->name() != QString::fromLocal8Bit(argv[2])) {
    std::fprintf(stderr, "pattern_window: no monitor %s\n", argv[2]);
    return 1;
  }
  // Qt asks for full screen on no monitor in particular, and mutter then fills the monitor the
  // window lies on: shown first as it is (mutter opens it on the pointer's monitor), then full.
  label.resize(320, 240);
  label.show();
  QTimer::singleShot(1000, &label, &QWidget::showFullScreen);
  return QApplication::exec();
}
