#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "platform/GlobalKey.h"
#include "platform/Instance.h"
#include "widgets/Classes.h"

class TApplicationPeer;
class TCoolTrayIcon;
class TForm;
class TTimer;
class TTimerPeer;
class TTrayPeer;

// What the program's parts are made with. An empty maker stands for the system's own: the desktop
// of the platform chosen for the session (CreateSystemDesktop), the toolkit's timers and tray
// icons. Tests, and the test builds of the program, put their own parts in here and nowhere else.
struct TMakers {
  std::function<std::unique_ptr<TDesktop>()> Desktop;
  std::function<std::unique_ptr<TTimerPeer>(TTimer&)> Timer;
  std::function<std::unique_ptr<TTrayPeer>(TCoolTrayIcon&)> TrayIcon;
  std::function<std::chrono::steady_clock::time_point()> Clock;  // the steady clock's now
};

// The program: its forms, its parts, its event loop, the one way into its handlers and the
// default error handler.
class TApplication {
 public:
  TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  ~TApplication();

  // Starts the window toolkit.
  void Initialize();
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }

  // Creates a form and keeps it until the program ends; the first one is the main form.
  template <class T>
  void CreateForm(T*& form) {
    auto created = std::make_unique<T>();
    form = created.get();
    if (mainForm_ == nullptr) mainForm_ = form;
    forms_.push_back(std::move(created));
  }
  TForm* MainForm() const { return mainForm_; }

  // One instance for the user on this display: when another one runs already, asks it to bring
  // its main form forward and returns false, and the program should end. Otherwise this one
  // holds the place until it shuts down and returns true: its main form comes forward whenever
  // a later start asks, and every other command goes to `carryOut`, the error it raises being
  // the refusal sent back (never a box). The holder also takes the global key, which toggles
  // through `carryOut` as the Start button would (an error in a box). Call after Initialize.
  bool TakeInstancePlace(std::function<void(TInstanceCommand)> carryOut);

  // Shows the main form and runs the event loop until the main form is closed, then shuts down.
  void Run();
  // Destroys the forms, then the toolkit. The toolkit must be gone before the program exits.
  void Shutdown();
  // Ends the event loop.
  void Terminate();
  // Handles the events that are waiting, then returns.
  void ProcessMessages();

  // Puts `makers` in place of the current ones: parts made from now on are made with them. The
  // desktop made so far is dropped; the next use of it makes a new one.
  void SetMakers(TMakers makers);
  // The desktop the program works on, made at its first use.
  TDesktop& Desktop();
  std::unique_ptr<TTimerPeer> MakeTimerPeer(TTimer& timer) const;
  std::unique_ptr<TTrayPeer> MakeTrayPeer(TCoolTrayIcon& icon) const;
  // Now, on the clock the program's parts keep time by.
  std::chrono::steady_clock::time_point Now() const {
    return makers_.Clock ? makers_.Clock() : std::chrono::steady_clock::now();
  }

  // The one way into the program's handlers: runs `handler`; an error it raises is handed to
  // HandleException and goes no further.
  void Dispatch(const TNotifyEvent& handler) noexcept;
  // Hands an error to OnException when set, or else to ShowException.
  void HandleException(const std::exception& error) noexcept;
  // The default error handler: a box with the title as caption, an error icon and OK, showing
  // `message` with the full stop of MessageWithFullStop; for `information` (an EScreenNotice:
  // nothing failed, the user has a step to take again), an information icon. One box at a time:
  // an error raised while a box waits for its OK (a tick's, say, while nobody is at the screen)
  // is not shown on top of it.
  void ShowException(const std::string& message, bool information = false);
  std::function<void(const std::exception&)> OnException;
  // Ends a start that failed: prints the error on the standard error output, shows it as
  // HandleException does when the toolkit is up, shuts the toolkit down and returns the exit
  // status, 1.
  int StartFailed(const std::exception& error) noexcept;

 private:
  TMakers makers_;
  std::unique_ptr<TDesktop> desktop_;
  std::unique_ptr<TApplicationPeer> peer_;
  std::unique_ptr<TInstancePlace> instance_;   // destroyed before peer_, whose loop it uses
  std::unique_ptr<TGlobalKey> globalKey_;      // the same
  std::vector<std::unique_ptr<TForm>> forms_;  // destroyed before peer_
  TForm* mainForm_ = nullptr;
  std::string title_;
  bool showingError_ = false;
};

// The program's one application, made at its first use (so a test build of the program may set
// its makers before main).
struct TApplicationAccess {
  TApplication* operator->() const;
  TApplication& operator*() const { return *operator->(); }
};
inline constexpr TApplicationAccess Application{};

// The application's desktop.
inline TDesktop& Desktop() {
  return Application->Desktop();
}
