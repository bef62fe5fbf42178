// The yardstick for start-up time and memory: a bare Qt 6 window with the same controls as the
// main window, built straight on Qt, with no class library, no form description, no tray.

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Bare window ver. 0.9b");
  auto* menu = new QMenuBar(&window);
  menu->setNativeMenuBar(false);
  menu->addAction("Help i info");
  const int top = menu->sizeHint().height();
  menu->setGeometry(0, 0, 249, top);
  auto* client = new QWidget(&window);
  client->setGeometry(0, top, 249, 68);
  (new QLabel("X=   , Y= ", client))->setGeometry(8, 10, 60, 16);
  (new QLabel("Co ile :", client))->setGeometry(160, 12, 32, 13);
  (new QPushButton("Pobierz wsp. i kolor", client))->setGeometry(0, 40, 153, 25);
  auto* panel = new QFrame(client);
  panel->setGeometry(128, 8, 25, 25);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  (new QPushButton("Start", client))->setGeometry(152, 40, 97, 25);
  auto* spin = new QSpinBox(client);
  spin->setRange(1, 10000);
  spin->setValue(30);
  spin->setGeometry(200, 8, 49, 22);
  window.setFixedSize(249, top + 68);
  window.move(326, 130);
  window.show();
  return QApplication::exec();
}
