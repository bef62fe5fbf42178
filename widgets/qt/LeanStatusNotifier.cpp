/*
 * Answers D-Bus calls in place of Qt's own tray item while still drawing its data and actions from
 * that item. PutLeanItemInFront looks through the program's connections for Qt's item, wraps it in
 * a TLeanItem and swaps the two at the same object path. From then on a property read is answered
 * from the adaptor's current values, a method call is passed to the adaptor's slot, and a signal
 * of the adaptor is sent out again through Relay. Destroying the returned object puts Qt's item
 * back, provided the path is still held by that object.
 */
#include "widgets/qt/LeanStatusNotifier.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>
#include <QVariantMap>

namespace {

const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// A virtual object gets the messages for its path undispatched, so introspection, the Properties
// interface and method calls all have to be answered by hand here.
class TLeanItem : public QDBusVirtualObject {
  Q_OBJECT

 public:
  TLeanItem(QDBusConnection bus, QObject* item, QDBusAbstractAdaptor* adaptor,
            std::function<void(int, int)> contextMenu)
      : contextMenu_(std::move(contextMenu)),
        bus_(std::move(bus)),
        item_(item),
        adaptor_(adaptor),
        interface_(QString::fromLatin1(
            adaptor->metaObject()
                ->classInfo(adaptor->metaObject()->indexOfClassInfo("D-Bus Interface"))
                .value())) {
    // Qt's item, once off the bus, no longer sends its signals itself: each is sent from here.
    const QMetaObject* meta = adaptor->metaObject();
    // Relay takes no parameters, which lets one slot be connected to signals of differing
    // signatures.
    const QMetaMethod relay = metaObject()->method(metaObject()->indexOfSlot("Relay()"));
    // Counting from methodOffset() leaves out what QObject itself declares, such as destroyed(),
    // which is no D-Bus signal.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
      if (meta->method(i).methodType() == QMetaMethod::Signal)
        QObject::connect(adaptor, meta->method(i), this, relay);
  }
  ~TLeanItem() override {
    // Qt takes its item off the bus when the icon is hidden; this object is then no longer
    // there to take off, and Qt puts its own item back when the icon shows again.
    if (bus_.objectRegisteredAt(kItemPath) != this) return;
    bus_.unregisterObject(kItemPath);
    // The item is null here when Qt has already destroyed it, and then the path stays empty.
    if (item_ != nullptr) bus_.registerObject(kItemPath, item_, QDBusConnection::ExportAdaptors);
  }
  // A path holds one object, so Qt's item must leave before this one can enter. When that fails
  // Qt's item is put back, and the destructor, finding another object at the path, then changes
  // nothing.
  bool Register() {
    bus_.unregisterObject(kItemPath);
    if (bus_.registerVirtualObject(kItemPath, this)) return true;
    bus_.registerObject(kItemPath, item_, QDBusConnection::ExportAdaptors);
    return false;
  }

  QString introspect(const QString& /*path*/) const override {
    if (adaptor_ == nullptr) return {};
    const QMetaObject* meta = adaptor_->metaObject();
    return QString::fromUtf8(
        meta->classInfo(meta->indexOfClassInfo("D-Bus Introspection")).value());
  }

  // Returning false means the message was not handled, and Qt then answers the caller with an
  // error.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (adaptor_ == nullptr || message.type() != QDBusMessage::MethodCallMessage) return false;
    const QList<QVariant> args = message.arguments();
    if (message.interface() == kProperties) {
      if (message.member() == QLatin1String("GetAll") && args.size() == 1) {
        QVariantMap all;
        // Asked about another interface, the reply is an empty map rather than an error.
        if (args[0].toString() == interface_)
          for (const QByteArray& name : Readable()) {
            const QVariant value = adaptor_->property(name.constData());
            if (!Unnamed(name, value)) all.insert(QString::fromLatin1(name), value);
          }
        connection.send(message.createReply(QVariant::fromValue(all)));
        return true;
      }
      if (message.member() == QLatin1String("Get") && args.size() == 2) {
        const QByteArray name = args[1].toString().toLatin1();
        // An invalid value stands for a wrong interface or an undeclared name. Checking Readable()
        // first keeps inherited properties such as objectName from being read.
        const QVariant value = args[0].toString() == interface_ && Readable().contains(name)
                                   ? adaptor_->property(name.constData())
                                   : QVariant();
        connection.send(
            !value.isValid() || Unnamed(name, value)
                ? message.createErrorReply(
                      QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                      QStringLiteral("The tray icon has no property %1.").arg(args[1].toString()))
                : message.createReply(QVariant::fromValue(QDBusVariant(value))));
        return true;
      }
      return false;
    }
    // D-Bus lets a method call omit its interface, so an empty one is accepted too.
    if (message.interface() != interface_ && !message.interface().isEmpty()) return false;
    return Call(message, connection);
  }

 private Q_SLOTS:
  void Relay() {
    if (adaptor_ == nullptr) return;
    // senderSignalIndex() is meaningful only while a signal is running this slot, so Relay must
    // not be called directly.
    const QMetaMethod signal = adaptor_->metaObject()->method(senderSignalIndex());
    QDBusMessage sent =
        QDBusMessage::createSignal(kItemPath, interface_, QString::fromLatin1(signal.name()));
    // The one signal that carries a value carries the item's status.
    if (signal.parameterCount() == 1) sent << adaptor_->property("Status");
    bus_.send(sent);
  }

 private:
  // The names of the item's properties.
  QList<QByteArray> Readable() const {
    QList<QByteArray> names;
    const QMetaObject* meta = adaptor_->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
      names << QByteArray(meta->property(i).name());
    return names;
  }
  // An icon's name left empty: no name, which a host is not to look up.
  static bool Unnamed(const QByteArray& name, const QVariant& value) {
    // The suffix test also covers longer names ending the same way: "IconName" with "" is unnamed,
    // while "IconPixmap" never is.
    return name.endsWith("IconName") && value.toString().isEmpty();
  }
  // The host's call of a method of the item (Activate, ContextMenu, Scroll...), made on Qt's
  // item with the host's arguments.
  bool Call(const QDBusMessage& message, const QDBusConnection& connection) {
    const QMetaObject* meta = adaptor_->metaObject();
    const QList<QVariant> args = message.arguments();
    if (contextMenu_ && message.member() == QLatin1String("ContextMenu") && args.size() == 2)
      contextMenu_(args[0].toInt(), args[1].toInt());
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
      const QMetaMethod method = meta->method(i);
      // Slots with more than two parameters are passed over because the invoke below supplies at
      // most two.
      if (method.methodType() != QMetaMethod::Slot ||
          QString::fromLatin1(method.name()) != message.member() ||
          method.parameterCount() != args.size() || method.parameterCount() > 2)
        continue;
      QList<QVariant> given = args;
      // The arguments must have exactly the slot's parameter types before their raw data is handed
      // over; one that will not convert ends the call unhandled.
      for (int p = 0; p < given.size(); ++p)
        if (!given[p].convert(method.parameterMetaType(p))) return false;
      const auto arg = [&](int p) {
        return p < given.size()
                   ? QGenericArgument(method.parameterMetaType(p).name(), given[p].constData())
                   : QGenericArgument();
      };
      // The direct connection runs the slot before `given` goes out of scope, which the argument
      // pointers depend on.
      method.invoke(adaptor_, Qt::DirectConnection, arg(0), arg(1));
      connection.send(message.createReply());
      return true;
    }
    return false;
  }

  std::function<void(int, int)> contextMenu_;
  QDBusConnection bus_;
  // Qt may destroy its item and adaptor while this object lives; these pointers then turn null,
  // and the methods test for that.
  QPointer<QObject> item_;
  QPointer<QDBusAbstractAdaptor> adaptor_;
  QString interface_;
};

}  // namespace

// Qt's item lives on a bus connection of its own, named as the item's service:
// org.kde.StatusNotifierItem-PID-N, N counting the program's tray icons from 1.
std::unique_ptr<QObject> PutLeanItemInFront(const std::function<void(int, int)>& contextMenu) {
  // With process 4711, the names tried run from org.kde.StatusNotifierItem-4711-1 to -4, and the
  // first usable item wins.
  for (int n = 1; n <= 4; ++n) {
    QDBusConnection bus(QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                            .arg(QCoreApplication::applicationPid())
                            .arg(n));
    if (!bus.isConnected()) continue;
    QObject* item = bus.objectRegisteredAt(kItemPath);
    // An item already fronted by a TLeanItem is skipped, so one is never wrapped around another.
    if (item == nullptr || qobject_cast<TLeanItem*>(item) != nullptr) continue;
    auto* adaptor = item->findChild<QDBusAbstractAdaptor*>(QString(), Qt::FindDirectChildrenOnly);
    if (adaptor == nullptr || !adaptor->metaObject()->className() ||
        adaptor->metaObject()->indexOfProperty("IconPixmap") < 0)
      continue;
    auto lean = std::make_unique<TLeanItem>(bus, item, adaptor, contextMenu);
    if (lean->Register()) return lean;
  }
  return nullptr;
}

#include "LeanStatusNotifier.moc"
