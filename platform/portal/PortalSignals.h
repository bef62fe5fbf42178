#pragma once

#include <QDBusMessage>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QVariantMap>
#include <utility>

// Receives the portal's answers on the program's thread: the Response of one request at a time,
// and the Closed signal of the session.
class TPortalSignals : public QObject {
  Q_OBJECT

 public:
  // The answer to the request being awaited: 0 granted, 1 cancelled by the user, 2 other.
  bool answered = false;
  uint response = 2;
  QVariantMap results;
  bool closed = false;  // the portal closed the session
  bool portalGone =
      false;  // the portal left the bus (it ended or restarted) and the session with it
  QEventLoop* waiting = nullptr;
  // The program lost the keyboard while it waited: a dialog of the desktop took it.
  bool asked = false;
  // The portal's refusal of input sent without waiting for it (a button), which means the
  // session is no more; empty while none came.
  QString refusal;
  // Input sent without waiting, in order: the call the portal has yet to answer, and those
  // behind it, each with the words for its refusal.
  bool inputOnItsWay = false;
  QList<std::pair<QDBusMessage, QString>> inputQueued;

 public Q_SLOTS:
  void Response(uint code, const QVariantMap& values) {
    answered = true;
    response = code;
    results = values;
    if (waiting != nullptr) waiting->quit();
  }
  void StateChanged(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) asked = true;
  }
  void Closed() {
    closed = true;
    if (waiting != nullptr) waiting->quit();
  }
  // The bus's NameOwnerChanged for the portal's name: whatever its new owner, the sessions of
  // the old one are gone.
  void OwnerChanged(const QString&, const QString& before, const QString&) {
    if (before.isEmpty()) return;
    portalGone = true;
    Closed();
  }
  void Refused(const QString& why) {
    if (refusal.isEmpty()) refusal = why;
    Closed();
  }
};
