#include <QCursor>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <map>

#include "widgets/ImgList.h"
#include "widgets/Peers.h"
#include "widgets/TrayIcon.h"
#include "widgets/qt/LeanStatusNotifier.h"
#include "widgets/qt/QtSupport.h"

namespace {

// Whether a StatusNotifier host shows the program's icon. Qt then hands the icon to that host,
// which offers its own gesture ("activate", usually a single click) where an XEmbed tray
// reports a double click; that gesture must do what the double click does, or a window hidden
// into the icon could never be brought back.
bool StatusNotifierHost() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusInterface watcher("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                         "org.kde.StatusNotifierWatcher", bus);
  return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
}

class TQtTray : public TTrayPeer {
 public:
  explicit TQtTray(TCoolTrayIcon& owner) : owner_(owner), statusNotifier_(StatusNotifierHost()) {
    QObject::connect(&icon_, &QSystemTrayIcon::activated,
                     [this, &owner](QSystemTrayIcon::ActivationReason reason) {
                       if (reason == QSystemTrayIcon::DoubleClick ||
                           (reason == QSystemTrayIcon::Trigger && statusNotifier_))
                         owner.DblClick();
                       // A host that asked for the menu but draws none (swaybar): ours, at the
                       // pointer when the lean item in front did not tell where.
                       if (reason == QSystemTrayIcon::Context && statusNotifier_ && !lean_)
                         ShowOwnMenu(QCursor::pos());
                     });
    WatchHosts(owner);
    // An XEmbed tray: Qt opens the menu on a right click. A StatusNotifier host: Qt hands the
    // menu to the host, which opens it its own way and reports the line chosen.
    icon_.setContextMenu(&menu_);
    // Only Qt's own menu is known to be open: a StatusNotifier host draws its menu itself and
    // need not say when it closes it.
    QObject::connect(&menu_, &QMenu::aboutToShow, [this, &owner] {
      if (!statusNotifier_ || ownPopup_) owner.SetMenuOpen(true);
    });
    QObject::connect(&menu_, &QMenu::aboutToHide, [this, &owner] {
      ownPopup_ = false;
      owner.SetMenuOpen(false);
    });
  }
  // The animation shows the same few pictures over and over: each is made into an icon once.
  void SetIcon(const TImage& image) override {
    auto found = icons_.find(&image);
    if (found == icons_.end()) {
      const QImage picture(reinterpret_cast<const uchar*>(image.Pixels.data()), image.Width,
                           image.Height, static_cast<qsizetype>(image.Width) * 4,
                           QImage::Format_ARGB32);
      found = icons_.emplace(&image, QIcon(QPixmap::fromImage(picture))).first;  // a copy
    }
    icon_.setIcon(found->second);
  }
  void SetHint(const std::string& hint) override { icon_.setToolTip(ToQString(hint)); }
  // The lines are kept and changed in place while there are as many: a host shows the change
  // without the menu being made anew under it.
  void SetMenu(const std::vector<TTrayMenuItem>& items) override {
    if (static_cast<std::size_t>(menu_.actions().size()) != items.size()) {
      menu_.clear();
      for (std::size_t i = 0; i < items.size(); ++i)
        QObject::connect(menu_.addAction(QString()), &QAction::triggered,
                         [this, i] { owner_.MenuClick(i); });
    }
    const QList<QAction*> actions = menu_.actions();
    for (std::size_t i = 0; i < items.size(); ++i) {
      QAction* action = actions[static_cast<qsizetype>(i)];
      action->setText(ToQString(items[i].Caption));
      action->setEnabled(items[i].Enabled);
    }
  }
  // Only X11 has an XEmbed tray: elsewhere, without a StatusNotifier host, the icon has nowhere
  // to go, and Qt's XEmbed fallback would only complain that the platform has no tray signal.
  void SetVisible(bool visible) override {
    if (visible && !statusNotifier_ && QGuiApplication::platformName() != QLatin1String("xcb"))
      return;
    icon_.setVisible(visible);
    // Qt's StatusNotifierItem is on the bus from here on (again, after a hide).
    if (visible && statusNotifier_) {
      lean_.reset();
      lean_ = PutLeanItemInFront([this](int x, int y) { ShowOwnMenu(QPoint(x, y)); });
    }
  }
  bool Available() const override {
    return statusNotifier_ ? StatusNotifierHost() : QSystemTrayIcon::isSystemTrayAvailable();
  }

 private:
  // The menu as the program draws it, at `at` on the screen, for a StatusNotifier host that
  // draws none. Only X11 lets a program put a menu anywhere; on Wayland a menu goes beside a
  // window of the program's own, and the window may be hidden in the icon.
  void ShowOwnMenu(QPoint at) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || menu_.isVisible()) return;
    ownPopup_ = true;
    menu_.popup(at);
  }

  // Tells the owner, once things have settled (a watcher takes a moment to drop a host that
  // went away), whenever a notification area comes or goes. Qt itself docks the icon again
  // when one comes back.
  void WatchHosts(TCoolTrayIcon& owner) {
    hostChanged_.setSingleShot(true);
    hostChanged_.setInterval(250);
    QObject::connect(&hostChanged_, &QTimer::timeout, [&owner] { owner.HostChanged(); });
    // XEmbed: Qt's X11 plugin watches the owner of the _NET_SYSTEM_TRAY_S<n> selection and
    // announces each new or vanished owner with this signal of its native interface (a QObject
    // whose class Qt does not publish, hence the cast and the connection by name).
    auto* native = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface());
    if (native != nullptr &&
        native->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") >= 0)
      QObject::connect(native, SIGNAL(systemTrayWindowChanged(QScreen*)), &hostChanged_,
                       SLOT(start()));
    // StatusNotifier: the watcher says when a host registers; a host or the watcher that goes
    // away shows as a bus name losing its owner (not every watcher says so itself).
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    bus.connect(kWatcher, "/StatusNotifierWatcher", kWatcher, "StatusNotifierHostRegistered",
                &hostChanged_, SLOT(start()));
    bus.connect("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "NameOwnerChanged", &hostChanged_, SLOT(start()));
  }

  static constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
  TCoolTrayIcon& owner_;
  QMenu menu_;  // before the icon, which shows it
  QSystemTrayIcon icon_;
  bool statusNotifier_;
  bool ownPopup_ = false;  // the menu is up as the program draws it, not as a host does
  QTimer hostChanged_;
  std::map<const TImage*, QIcon> icons_;
  std::unique_ptr<QObject> lean_;  // in front of Qt's StatusNotifierItem, gone before the icon
};

}  // namespace

std::unique_ptr<TTrayPeer> CreateTrayPeer(TCoolTrayIcon& icon) {
  return std::make_unique<TQtTray>(icon);
}
