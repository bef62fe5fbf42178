#include <QApplication>
#include <QMessageBox>

#include "widgets/Peers.h"
#include "widgets/qt/QtSupport.h"

namespace {

class TQtApplication : public TApplicationPeer {
 public:
  TQtApplication() : app_(argc_, argv_) { QApplication::setQuitOnLastWindowClosed(false); }

  void Run() override { QApplication::exec(); }
  void Terminate() override { QApplication::quit(); }
  void ProcessMessages() override { QApplication::processEvents(); }

  void ShowError(const std::string& text, const std::string& caption) override {
    QMessageBox box(QMessageBox::Critical, ToQString(caption), ToQString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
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
