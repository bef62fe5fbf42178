#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

#include "platform/linux/PlatformChoice.h"
#include "widgets/Peers.h"
#include "widgets/Resources.h"
#include "widgets/qt/QtSupport.h"

namespace {

// The platform, and with it the window system Qt puts the window on, is chosen before Qt starts.
struct TChoosePlatform {
  TChoosePlatform() { PrepareSystemDesktop(); }
};

// An error box that can always be seen and answered. Qt sizes a message box from the screen
// it is on; with no active monitor that screen has no size, and the box came out too small to be
// mapped at all, with its modal loop running and nothing for the user to close.
class TErrorBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  // Qt sizes the box again on several events (showing, layout and style changes); each time,
  // a size too small for its content is put right.
  void resizeEvent(QResizeEvent* event) override {
    QMessageBox::resizeEvent(event);
    const QSize needed = layout()->totalMinimumSize();
    if (width() < needed.width() || height() < needed.height())
      setFixedSize(layout()->totalSizeHint().expandedTo(needed));
  }

  // After it is shown, the box sizes itself once more on a layout request. On a screen narrower
  // than its content it shrinks to nothing, which takes the window off the screen, and back when
  // the size is put right: a window manager can miss that (openbox was seen to leave the box
  // unmapped, its modal loop running). There the box keeps the size it has: the dialog's own
  // handling of the request runs, not the message box's.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest && screen() &&
        screen()->availableGeometry().width() < layout()->totalMinimumSize().width())
      return QDialog::event(event);  // NOLINT(bugprone-parent-virtual-call)
    return QMessageBox::event(event);
  }
};

class TQtApplication : public TApplicationPeer, private TChoosePlatform {
 public:
  TQtApplication() : app_(argc_, argv_) {
    QApplication::setQuitOnLastWindowClosed(false);
    // The windows are designed in "MS Sans Serif"; where it is missing, a face of the same
    // widths keeps their texts inside their controls.
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "Arial", "Helvetica"});
    const auto icon = FindResourceData("Kolorwart");
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(QImage::fromData(
        reinterpret_cast<const uchar*>(icon.data()), static_cast<int>(icon.size()), "PNG"))));
  }

  // The box belongs to the program's active window, or else to its shown main window (another
  // program's window, or a dialog of the desktop, may have the keyboard when the box comes).
  // Only a window of the program's forms will do: Qt's own windows, such as the tray icon's, are
  // destroyed and made again while the program runs (the tray icon's when the screen changes),
  // and a box that belonged to one went with it, from under its own modal loop.
  static QWidget* BoxOwner() {
    const auto ours = [](const QWidget* window) {
      return window != nullptr && window->inherits("TFormWindow");
    };
    if (QWidget* active = QApplication::activeWindow(); ours(active)) return active;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (ours(window) && window->isVisible()) return window;
    return nullptr;
  }

  void Run() override { QApplication::exec(); }
  void Terminate() override { QApplication::quit(); }
  void ProcessMessages() override { QApplication::processEvents(); }

  void ShowError(const std::string& text, const std::string& caption, bool information) override {
    const QPointer<QWidget> owner = BoxOwner();
    // The box is its owner's child, and a window that goes away takes its children with it: made
    // on the heap and watched, a box whose owner goes while it is open ends its modal loop and is
    // gone, where one on this stack was destroyed twice and the program ended.
    const QPointer<TErrorBox> box =
        new TErrorBox(information ? QMessageBox::Information : QMessageBox::Critical,
                      ToQString(caption), ToQString(text), QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->exec();
    delete box.data();
    // The keyboard goes back to the window the box belongs to (mutter 43 gave it back to the
    // window that had it before the box, another program's, and the next Enter went there).
    if (owner != nullptr && owner->isVisible()) owner->activateWindow();
  }

 private:
  // The program takes no command line: Qt sees only the program's name.
  static inline char name_[] = "kolorwart";
  static inline char* argv_[] = {name_, nullptr};
  static inline int argc_ = 1;
  QApplication app_;
};

}  // namespace

std::unique_ptr<TApplicationPeer> CreateApplicationPeer() {
  return std::make_unique<TQtApplication>();
}
