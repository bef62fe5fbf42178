#include "platform/linux/SystemDesktop.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/Desktop.h"
#include "platform/linux/PlatformChoice.h"
#include "platform/linux/PortalHook.h"
#include "platform/wayland/WaylandDesktop.h"
#include "platform/x11/X11Desktop.h"

namespace {

// The choice made at start, or the reason none could be made.
struct TMade {
  std::optional<TChoice> choice;
  std::string error;
};

std::optional<TMade>& Made() {
  static std::optional<TMade> made;
  return made;
}

TMade Choose() {
  TMade made;
  try {
    made.choice = ChoosePlatform(ReadSession());
  } catch (const EScreenError& error) {
    made.error = error.what();
  }
  return made;
}

// Qt's event loop, for the platforms that wait on their window system there.
class TQtEventLoop : public TEventLoop {
 public:
  std::unique_ptr<TWatch> WhenReadable(int fd, std::function<void()> readable) override {
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [readable = std::move(readable)] { readable(); });
    return std::make_unique<TQtWatch>(notifier);
  }

  std::unique_ptr<TWatch> After(std::chrono::milliseconds delay,
                                std::function<void()> due) override {
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [due = std::move(due)] { due(); });
    timer->start(delay);
    return std::make_unique<TQtWatch>(timer);
  }

 private:
  // Stops the notifier or timer and lets Qt delete it once the loop is back (it may be in the
  // middle of calling it), or at once when the loop has ended.
  class TQtWatch : public TWatch {
   public:
    explicit TQtWatch(QObject* object) : object_(object) {}
    ~TQtWatch() override {
      QObject::disconnect(object_, nullptr, nullptr, nullptr);
      if (auto* notifier = qobject_cast<QSocketNotifier*>(object_)) notifier->setEnabled(false);
      if (auto* timer = qobject_cast<QTimer*>(object_)) timer->stop();
      if (QCoreApplication::instance() != nullptr)
        object_->deleteLater();
      else
        delete object_;  // the loop is gone: nothing calls it any more
    }
    TQtWatch(const TQtWatch&) = delete;
    TQtWatch& operator=(const TQtWatch&) = delete;

   private:
    QObject* object_;
  };
};

// The X11 platform reads and clicks through Qt's own X connection.
std::unique_ptr<TDesktop> CreateQtX11Desktop() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->display() == nullptr)
    throw EScreenError(
        "Kolorwart reads the X11 screen through its window's X connection, but "
        "the window is not on X11 (QT_QPA_PLATFORM=" +
        QGuiApplication::platformName().toStdString() + ")");
  return CreateX11Desktop(x11->display());
}

}  // namespace

void PrepareSystemDesktop() {
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  const bool windowPlaced = qpa != nullptr && *qpa != '\0';
  TMade made = Choose();
  Made() = made;
  if (!made.choice) {
    if (windowPlaced) return;
    throw EScreenError(made.error);
  }
  if (!made.choice->notice.empty())
    std::fprintf(stderr, "Kolorwart: %s\n", made.choice->notice.c_str());
  if (windowPlaced) return;
  // The X11 platform needs the window on X11. The others leave it on XWayland where there is
  // one, as on X11, and put it on Wayland itself where there is none.
  const char* display = std::getenv("DISPLAY");
  const bool xwayland = display != nullptr && *display != '\0';
  const bool x11 = made.choice->platform == TPlatform::X11 || xwayland;
  setenv("QT_QPA_PLATFORM", x11 ? "xcb" : "wayland", 1);
}

std::unique_ptr<TDesktop> CreateChosenDesktop() {
  if (!Made()) Made() = Choose();
  const TMade& made = *Made();
  if (!made.choice) throw EScreenError(made.error);
  switch (made.choice->platform) {
    case TPlatform::Wayland:
      return CreateWaylandDesktop(qGuiApp != nullptr ? std::make_unique<TQtEventLoop>() : nullptr);
    case TPlatform::Portal:
      return CreatePortalDesktop();
    case TPlatform::X11:
      break;
  }
  return CreateQtX11Desktop();
}
