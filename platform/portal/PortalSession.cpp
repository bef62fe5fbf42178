#include "platform/portal/PortalSession.h"

#include <fcntl.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include "platform/Desktop.h"
#include "platform/portal/PortalSignals.h"
#include "platform/portal/RestoreToken.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kBus = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

constexpr uint kPointer = 2;         // device type
constexpr uint kMonitor = 1;         // source type
constexpr uint kCursorMetadata = 4;  // cursor mode
constexpr uint kPersistUntilRevoked = 2;
constexpr int kButtonLeft = 272;  // BTN_LEFT of linux/input-event-codes.h

QDBusConnection Bus() {
  return QDBusConnection::sessionBus();
}

std::string Text(const QString& text) {
  return text.toStdString();
}

// A property of the portal, or an invalid variant.
QVariant PortalProperty(const QString& interface, const QString& name) {
  QDBusMessage get = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << interface << name;
  const QDBusMessage reply = Bus().call(get, QDBus::Block, 3000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// A pair of integers of a stream's properties ("position", "size"), when it is there.
void ReadPair(const QVariantMap& properties, const QString& name, TPoint& pair) {
  const QVariant value = properties.value(name);
  if (!value.canConvert<QDBusArgument>()) return;
  const QDBusArgument argument = value.value<QDBusArgument>();
  int x = 0;
  int y = 0;
  argument.beginStructure();
  argument >> x >> y;
  argument.endStructure();
  pair = TPoint{x, y};
}

// The first stream of Start's answer: its node, the monitor's position and logical size.
bool FirstStream(const QVariant& streams, std::uint32_t& node, TPoint& position, TPoint& size) {
  if (!streams.canConvert<QDBusArgument>()) return false;
  const QDBusArgument list = streams.value<QDBusArgument>();
  bool found = false;
  list.beginArray();
  while (!list.atEnd()) {
    uint id = 0;
    QVariantMap properties;
    list.beginStructure();
    list >> id >> properties;
    list.endStructure();
    if (found) continue;
    found = true;
    node = id;
    ReadPair(properties, QStringLiteral("position"), position);
    ReadPair(properties, QStringLiteral("size"), size);
  }
  list.endArray();
  return found;
}

// One input call of the session.
QDBusMessage InputCall(const std::string& session, const QString& method,
                       const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kRemoteDesktop, method);
  call << QVariant::fromValue(QDBusObjectPath(QString::fromStdString(session))) << QVariantMap();
  for (const QVariant& argument : arguments) call << argument;
  return call;
}

// Input sent without waiting goes one call at a time, each once the portal has answered the one
// before. The portal answers a call as soon as it has passed it on to the desktop, and it handles
// the calls it gets side by side: a release sent before the press was answered has reached
// mutter before the press (the button then stayed down until the next click's release, and
// that click was lost). A refusal means the session is no more: what is queued is dropped and
// the session closes, with the refusal as its reason.
void SendQueuedInput(TPortalSignals* signals, int timeoutMs) {
  if (signals->inputOnItsWay || signals->inputQueued.isEmpty()) return;
  const std::pair<QDBusMessage, QString> next = signals->inputQueued.takeFirst();
  const QString refusal = next.second;
  signals->inputOnItsWay = true;
  auto* answer = new QDBusPendingCallWatcher(Bus().asyncCall(next.first, timeoutMs), signals);
  QObject::connect(answer, &QDBusPendingCallWatcher::finished, signals,
                   [signals, timeoutMs, refusal](QDBusPendingCallWatcher* finished) {
                     signals->inputOnItsWay = false;
                     if (finished->isError()) {
                       signals->inputQueued.clear();
                       signals->Refused(refusal + QStringLiteral(" (") +
                                        finished->error().message() + QStringLiteral(")"));
                     } else {
                       SendQueuedInput(signals, timeoutMs);
                     }
                     finished->deleteLater();
                   });
}

}  // namespace

namespace {

// One portal call whose answer comes later as the Response signal of a request object.
struct TAnswer {
  uint response = 2;
  QVariantMap results;
};

class TRequester {
 public:
  TRequester(TPortalSignals& signals, std::chrono::milliseconds callTimeout)
      : signals_(signals), callTimeout_(callTimeout) {}

  // Calls `method` with `arguments` followed by `options`; returns the answer, or throws
  // EScreenError when the call fails or no answer comes within `wait`.
  TAnswer Call(const QString& interface, const QString& method, QVariantList arguments,
               QVariantMap options, std::chrono::milliseconds wait) {
    static int count = 0;
    const QString token = QStringLiteral("kolorwart%1").arg(++count);
    const QString sender = Bus().baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    Listen(path);
    options.insert(QStringLiteral("handle_token"), token);
    arguments << options;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    call.setArguments(arguments);
    signals_.answered = false;
    const QDBusMessage reply =
        Bus().call(call, QDBus::Block, static_cast<int>(callTimeout_.count()));
    if (reply.type() != QDBusMessage::ReplyMessage) {
      Forget();
      throw EScreenError("the desktop portal refused " + Text(method) + " (" +
                         Text(reply.errorMessage()) + ")");
    }
    // Older portals choose the request's path themselves: listen there as well.
    const QString given = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (!given.isEmpty() && given != path) Listen(given);

    if (!signals_.answered) {
      QEventLoop loop;
      signals_.waiting = &loop;
      QTimer::singleShot(wait, &loop, &QEventLoop::quit);
      loop.exec(QEventLoop::ExcludeUserInputEvents);
      signals_.waiting = nullptr;
    }
    Forget();
    if (!signals_.answered) {
      Bus().call(QDBusMessage::createMethodCall(kService, given.isEmpty() ? path : given, kRequest,
                                                QStringLiteral("Close")),
                 QDBus::NoBlock);
      if (signals_.portalGone)
        throw EScreenError("the desktop portal ended while it was asked to " + Text(method));
      if (signals_.closed)
        throw EScreenError("the desktop portal closed the session while it was asked to " +
                           Text(method));
      if (method == QStringLiteral("Start"))
        throw EScreenError("the desktop's screen sharing dialog was not answered within " +
                           std::to_string(wait.count() / 1000) +
                           " s, so it was closed: capture again and answer it with Share");
      throw EScreenError("the desktop portal did not answer " + Text(method) + " in time");
    }
    return TAnswer{signals_.response, signals_.results};
  }

 private:
  void Listen(const QString& path) {
    Bus().connect(kService, path, kRequest, QStringLiteral("Response"), &signals_,
                  SLOT(Response(uint, QVariantMap)));
    paths_ << path;
  }
  void Forget() {
    for (const QString& path : paths_)
      Bus().disconnect(kService, path, kRequest, QStringLiteral("Response"), &signals_,
                       SLOT(Response(uint, QVariantMap)));
    paths_.clear();
  }

  TPortalSignals& signals_;
  std::chrono::milliseconds callTimeout_;
  QStringList paths_;
};

void NeedGranted(const TAnswer& answer, const char* step) {
  if (answer.response == 1)
    throw EScreenRefused("the request to share the screen was cancelled or refused");
  if (answer.response != 0)
    throw EScreenError(std::string("the desktop portal ended the request at ") + step);
}

// Start, which shows the desktop's dialog unless a kept approval is restored; notes in
// `signals.asked` whether the program lost the keyboard meanwhile (the dialog took it), or
// had not the keyboard, or no windows, to begin with.
TAnswer StartNotingTheDialog(TRequester& portal, TPortalSignals& signals,
                             const QDBusObjectPath& session, std::chrono::milliseconds wait) {
  const auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  signals.asked = gui == nullptr || QGuiApplication::applicationState() != Qt::ApplicationActive;
  struct TDisconnect {
    QMetaObject::Connection connection;
    ~TDisconnect() { QObject::disconnect(connection); }
  } watch{gui == nullptr ? QMetaObject::Connection()
                         : QObject::connect(gui, &QGuiApplication::applicationStateChanged,
                                            &signals, &TPortalSignals::StateChanged)};
  return portal.Call(kRemoteDesktop, QStringLiteral("Start"),
                     {QVariant::fromValue(session), QString()}, {}, wait);
}

}  // namespace

TPortalSession::TPortalSession(TPortalTimeouts timeouts)
    : signals_(std::make_unique<TPortalSignals>()), timeouts_(timeouts) {
  if (!Bus().isConnected())
    throw EScreenError("there is no session bus to reach the desktop portal");
  TRequester portal(*signals_, timeouts_.request);

  // Each session gets a path of its own: the portal may not yet have let go of the last one.
  static int sessions = 0;
  const TAnswer created = portal.Call(kRemoteDesktop, QStringLiteral("CreateSession"), {},
                                      {{QStringLiteral("session_handle_token"),
                                        QStringLiteral("kolorwart_session%1").arg(++sessions)}},
                                      timeouts_.request);
  NeedGranted(created, "CreateSession");
  const QVariant handle = created.results.value(QStringLiteral("session_handle"));
  handle_ = Text(handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                      : handle.toString());
  if (handle_.empty()) throw EScreenError("the desktop portal gave no session");
  const QString session = QString::fromStdString(handle_);
  Bus().connect(kService, session, kSession, QStringLiteral("Closed"), signals_.get(),
                SLOT(Closed()));
  Bus().connect(kBus, kBusPath, kBus, QStringLiteral("NameOwnerChanged"), {kService}, QString(),
                signals_.get(), SLOT(OwnerChanged(QString, QString, QString)));
  const QDBusObjectPath sessionPath(session);

  try {
    // Ask to keep the approval until the user revokes it; a portal that cannot keep it for
    // remote-desktop sessions refuses or ignores that, and then each start asks again.
    QVariantMap devices{{QStringLiteral("types"), kPointer},
                        {QStringLiteral("persist_mode"), kPersistUntilRevoked}};
    const std::string kept = LoadRestoreToken();
    if (!kept.empty())
      devices.insert(QStringLiteral("restore_token"), QString::fromStdString(kept));
    TAnswer chosen;
    try {
      chosen = portal.Call(kRemoteDesktop, QStringLiteral("SelectDevices"), {sessionPath}, devices,
                           timeouts_.request);
    } catch (const EScreenError&) {
      chosen.response = 2;
    }
    if (chosen.response == 2)
      chosen = portal.Call(kRemoteDesktop, QStringLiteral("SelectDevices"), {sessionPath},
                           {{QStringLiteral("types"), kPointer}}, timeouts_.request);
    NeedGranted(chosen, "SelectDevices");

    NeedGranted(portal.Call(kScreenCast, QStringLiteral("SelectSources"), {sessionPath},
                            {{QStringLiteral("types"), kMonitor},
                             {QStringLiteral("multiple"), false},
                             {QStringLiteral("cursor_mode"), kCursorMetadata}},
                            timeouts_.request),
                "SelectSources");

    const TAnswer started =
        StartNotingTheDialog(portal, *signals_, sessionPath, timeouts_.approval);
    asked_ = signals_->asked;
    NeedGranted(started, "Start");
    if ((started.results.value(QStringLiteral("devices")).toUInt() & kPointer) == 0)
      throw EScreenError(
          "control of the pointer was not allowed: turn on \"Allow remote interaction\" in the "
          "desktop's screen sharing dialog before sharing");
    const std::string handedOut =
        Text(started.results.value(QStringLiteral("restore_token")).toString());
    restored_ = !kept.empty() && handedOut == kept;
    if (!FirstStream(started.results.value(QStringLiteral("streams")), node_, position_, size_)) {
      // A kept approval of a monitor that is gone (GNOME restores it, shares nothing and hands
      // the same token back): kept, it would block every start to come.
      if (!kept.empty()) {
        ForgetKeptApproval();
        throw EKeptApprovalUnusable(
            "the screen sharing approved at an earlier start shares no monitor now (the "
            "monitors changed since)");
      }
      throw EScreenError("no monitor was shared");
    }
    // The token this Start handed out replaces the kept one. None means the portal keeps no
    // approval for it (a token it did not take makes GNOME's dialog offer no "Remember"): the
    // kept token goes, so that the next start asks with that choice.
    SaveRestoreToken(handedOut);
  } catch (...) {
    Bus().call(QDBusMessage::createMethodCall(kService, session, kSession, QStringLiteral("Close")),
               QDBus::NoBlock);
    throw;
  }
}

TPortalSession::~TPortalSession() {
  if (QCoreApplication::instance() == nullptr) {
    // The bus connection is going away with the program, and the portal closes the session
    // with it; Qt's objects must not be touched any more.
    static_cast<void>(signals_.release());
    return;
  }
  const QString session = QString::fromStdString(handle_);
  Bus().disconnect(kService, session, kSession, QStringLiteral("Closed"), signals_.get(),
                   SLOT(Closed()));
  Bus().disconnect(kBus, kBusPath, kBus, QStringLiteral("NameOwnerChanged"), {kService}, QString(),
                   signals_.get(), SLOT(OwnerChanged(QString, QString, QString)));
  if (!signals_->closed)
    Bus().call(QDBusMessage::createMethodCall(kService, session, kSession, QStringLiteral("Close")),
               QDBus::NoBlock);
}

int TPortalSession::OpenPipeWireRemote() {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kScreenCast,
                                                     QStringLiteral("OpenPipeWireRemote"));
  call << QVariant::fromValue(QDBusObjectPath(QString::fromStdString(handle_))) << QVariantMap();
  const QDBusMessage reply =
      Bus().call(call, QDBus::Block, static_cast<int>(timeouts_.request.count()));
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    throw EScreenError("the desktop portal gave no PipeWire connection (" +
                       Text(reply.errorMessage()) + ")");
  const auto fd = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
  const int own = fd.isValid() ? fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 3) : -1;
  if (own < 0) throw EScreenError("the desktop portal gave no PipeWire connection");
  return own;
}

bool TPortalSession::Closed() const {
  return signals_->closed;
}

std::string TPortalSession::ClosedReason() const {
  if (signals_->portalGone) return "the desktop portal ended or restarted";
  if (!signals_->refusal.isEmpty()) return Text(signals_->refusal);
  return "the screen sharing session was closed";
}

void TPortalSession::MovePointer(TStreamPoint at) {
  const QDBusMessage call =
      InputCall(handle_, QStringLiteral("NotifyPointerMotionAbsolute"), {node_, at.x, at.y});
  const QString refusal = QStringLiteral("the desktop portal refused to move the pointer");
  // Behind a click still on its way (a portal slower than a period), the move waits its turn.
  if (signals_->inputOnItsWay) {
    signals_->inputQueued.append({call, refusal});
    return;
  }
  const QDBusMessage reply =
      Bus().call(call, QDBus::Block, static_cast<int>(timeouts_.request.count()));
  if (reply.type() != QDBusMessage::ReplyMessage)
    throw EScreenError(Text(refusal) + " (" + Text(reply.errorMessage()) + ")");
}

void TPortalSession::LeftButton(bool pressed) {
  if (!Bus().isConnected()) throw EScreenError("the session bus is not connected");
  signals_->inputQueued.append({InputCall(handle_, QStringLiteral("NotifyPointerButton"),
                                          {kButtonLeft, static_cast<uint>(pressed ? 1 : 0)}),
                                QStringLiteral("the desktop portal refused the button")});
  SendQueuedInput(signals_.get(), static_cast<int>(timeouts_.request.count()));
}

void ForgetKeptApproval() {
  SaveRestoreToken({});
}

bool PortalOffersRemoteDesktop() {
  if (!Bus().isConnected()) return false;
  const QVariant devices = PortalProperty(kRemoteDesktop, QStringLiteral("AvailableDeviceTypes"));
  const QVariant sources = PortalProperty(kScreenCast, QStringLiteral("AvailableSourceTypes"));
  return devices.isValid() && (devices.toUInt() & kPointer) != 0 && sources.isValid() &&
         (sources.toUInt() & kMonitor) != 0;
}
