#include <QDBusConnection>
#include <QDBusInterface>
#include <QImage>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <map>

#include "widgets/ImgList.h"
#include "widgets/Peers.h"
#include "widgets/TrayIcon.h"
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
  explicit TQtTray(TCoolTrayIcon& owner) : activateIsDoubleClick_(StatusNotifierHost()) {
    QObject::connect(&icon_, &QSystemTrayIcon::activated,
                     [this, &owner](QSystemTrayIcon::ActivationReason reason) {
                       if (reason == QSystemTrayIcon::DoubleClick ||
                           (reason == QSystemTrayIcon::Trigger && activateIsDoubleClick_))
                         owner.DblClick();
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
  void SetVisible(bool visible) override { icon_.setVisible(visible); }
  bool Available() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

 private:
  QSystemTrayIcon icon_;
  bool activateIsDoubleClick_;
  std::map<const TImage*, QIcon> icons_;
};

}  // namespace

std::unique_ptr<TTrayPeer> CreateTrayPeer(TCoolTrayIcon& icon) {
  return std::make_unique<TQtTray>(icon);
}
