#include "widgets/Application.h"

#include <cstdio>
#include <utility>

#include "platform/Instance.h"
#include "widgets/Dispatch.h"
#include "widgets/Forms.h"
#include "widgets/Peers.h"

TApplication* TApplicationAccess::operator->() const {
  static TApplication application;
  return &application;
}

void DispatchEvent(const TNotifyEvent& handler) noexcept {
  Application->Dispatch(handler);
}

TApplication::TApplication() = default;

// Reached with the toolkit still up only when the process is being ended from inside the event
// loop (the toolkit lost its display and called exit): the windows and the desktop on that
// display cannot be taken down any more, and the process is ending anyway, so they are left to
// it.
TApplication::~TApplication() {
  if (!peer_) return;
  std::fprintf(stderr, "\n%s: the display has gone away; the program ends.\n",
               title_.empty() ? "Kolorwart" : title_.c_str());
  for (auto& form : forms_) static_cast<void>(form.release());
  static_cast<void>(desktop_.release());
  static_cast<void>(instance_.release());
  static_cast<void>(globalKey_.release());
  static_cast<void>(peer_.release());
}

void TApplication::Initialize() {
  if (!peer_) peer_ = CreateApplicationPeer();
}

bool TApplication::TakeInstancePlace(std::function<void(TInstanceCommand)> carryOut) {
  instance_ =
      ::TakeInstancePlace([this, carryOut](TInstanceCommand command) -> std::optional<std::string> {
        try {
          if (command == TInstanceCommand::Show) {
            if (mainForm_ != nullptr) mainForm_->Show();
          } else if (carryOut) {
            carryOut(command);
          }
        } catch (const std::exception& error) {
          return MessageWithFullStop(error.what());
        } catch (...) {
          return std::string("Unknown error.");
        }
        return std::nullopt;
      });
  if (instance_ == nullptr) return false;
  globalKey_ = ::TakeGlobalKey([this, carryOut = std::move(carryOut)] {
    Dispatch([&carryOut] {
      if (carryOut) carryOut(TInstanceCommand::Toggle);
    });
  });
  return true;
}

void TApplication::Run() {
  if (mainForm_ != nullptr) {
    mainForm_->Show();
    peer_->Run();
  }
  Shutdown();
}

void TApplication::Shutdown() {
  forms_.clear();
  mainForm_ = nullptr;
  desktop_.reset();  // it may share the toolkit's connection to the window system
  instance_.reset();
  globalKey_.reset();
  peer_.reset();
}

void TApplication::Terminate() {
  if (peer_) peer_->Terminate();
}

void TApplication::ProcessMessages() {
  if (peer_) peer_->ProcessMessages();
}

void TApplication::SetMakers(TMakers makers) {
  makers_ = std::move(makers);
  desktop_.reset();
}

TDesktop& TApplication::Desktop() {
  if (!desktop_) desktop_ = makers_.Desktop ? makers_.Desktop() : CreateSystemDesktop();
  return *desktop_;
}

std::unique_ptr<TTimerPeer> TApplication::MakeTimerPeer(TTimer& timer) const {
  return makers_.Timer ? makers_.Timer(timer) : CreateTimerPeer(timer);
}

std::unique_ptr<TTrayPeer> TApplication::MakeTrayPeer(TCoolTrayIcon& icon) const {
  return makers_.TrayIcon ? makers_.TrayIcon(icon) : CreateTrayPeer(icon);
}

void TApplication::Dispatch(const TNotifyEvent& handler) noexcept {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& error) {
    HandleException(error);
  } catch (...) {
    HandleException(Exception("Unknown error"));
  }
}

void TApplication::HandleException(const std::exception& error) noexcept {
  try {
    if (OnException)
      OnException(error);
    else
      ShowException(error.what(), dynamic_cast<const EScreenNotice*>(&error) != nullptr);
  } catch (...) {
    std::fputs("kolorwart: an error could not be shown\n", stderr);
  }
}

void TApplication::ShowException(const std::string& message, bool information) {
  const std::string text = MessageWithFullStop(message);
  if (!peer_) {
    std::fprintf(stderr, "%s: %s\n", title_.empty() ? "Kolorwart" : title_.c_str(), text.c_str());
    return;
  }
  if (showingError_) return;
  // Cleared on every way out of the box, so a later error is never dropped for good.
  struct TShowing {
    bool& flag;
    explicit TShowing(bool& f) : flag(f) { flag = true; }
    ~TShowing() { flag = false; }
  } showing(showingError_);
  peer_->ShowError(text, title_, information);
}

int TApplication::StartFailed(const std::exception& error) noexcept {
  std::fprintf(stderr, "%s: %s\n", title_.empty() ? "Kolorwart" : title_.c_str(),
               MessageWithFullStop(error.what()).c_str());
  if (peer_) HandleException(error);
  Shutdown();
  return 1;
}
