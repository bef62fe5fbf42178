#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Desktop.h"
#include "platform/ScreenTypes.h"
#include "platform/portal/StreamGeometry.h"

class TPortalSignals;

// How long the portal may take to answer.
struct TPortalTimeouts {
  std::chrono::milliseconds request{10000};    // a request that needs no user
  std::chrono::milliseconds approval{180000};  // the user's answer to the approval dialog
};

// One remote-desktop session of the desktop portal (org.freedesktop.portal.RemoteDesktop with
// ScreenCast): pointer control and one monitor, the cursor sent as metadata. Created open:
// the constructor asks the user's approval (or the portal restores an earlier one) and waits
// for the answer in a local event loop that lets no user input through. Throws EScreenRefused
// when the user cancels the dialog, EScreenError with the reason when the portal is missing,
// refuses, or nobody answers.
class TPortalSession {
 public:
  explicit TPortalSession(TPortalTimeouts timeouts = {});
  ~TPortalSession();
  TPortalSession(const TPortalSession&) = delete;
  TPortalSession& operator=(const TPortalSession&) = delete;

  // The monitor's PipeWire node, where the monitor lies in the desktop's layout and its size
  // there (0 x 0 when the portal did not say).
  std::uint32_t Node() const { return node_; }
  // Whether the desktop asked the user while the session started: its dialog took the keyboard
  // from the program (an approval kept from an earlier start shows none). True as well when the
  // program had not the keyboard to begin with, or has no windows to tell by.
  bool Asked() const { return asked_; }
  // Whether the portal restored the approval kept from an earlier start (it handed back the
  // kept token) rather than asking the user or approving anew.
  bool Restored() const { return restored_; }
  TPoint Position() const { return position_; }
  TPoint Size() const { return size_; }
  // A new connection to the portal's PipeWire, owned by the caller. Throws EScreenError.
  int OpenPipeWireRemote();
  // Whether the session is over: the portal closed it (the user or the compositor ended it) or
  // left the bus (it ended or restarted); and why, in the program's words.
  bool Closed() const;
  std::string ClosedReason() const;
  // Moves the pointer to `at` of the monitor's stream. Throws EScreenError with the reason.
  void MovePointer(TStreamPoint at);
  // Presses or releases the left button, without waiting for the portal's answer; the calls go
  // to the portal one at a time, in order (see SendQueuedInput). A refusal that comes later
  // closes the session (Closed(), with the refusal as its reason).
  void LeftButton(bool pressed);

 private:
  std::unique_ptr<TPortalSignals> signals_;
  TPortalTimeouts timeouts_;
  std::string handle_;
  std::uint32_t node_ = 0;
  bool asked_ = true;
  bool restored_ = false;
  TPoint position_;
  TPoint size_;
};

// Raised when the approval kept from an earlier start was restored but cannot serve (it shares
// no monitor: the monitors changed since). The kept token is gone by then, so the next session
// asks the user again.
class EKeptApprovalUnusable : public EScreenError {
 public:
  using EScreenError::EScreenError;
};

// Forgets the approval kept from an earlier start, so that the next session asks the user.
void ForgetKeptApproval();

// Whether the session bus has a desktop portal that can share a monitor and control the
// pointer (asks the portal; takes a moment).
bool PortalOffersRemoteDesktop();
