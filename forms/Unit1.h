#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/Desktop.h"
#include "platform/Instance.h"
#include "platform/ScreenTypes.h"
#include "widgets/Forms.h"
#include "widgets/Graphics.h"
#include "widgets/ImgList.h"
#include "widgets/TrayIcon.h"

// The main window: capture a point and its colour, then watch it and click it whenever it
// shows that colour.
class TForm1 : public TForm {
 public:
  TForm1();

  // published controls
  TButton* Pob_wsp_butt = nullptr;
  TPanel* Panel1 = nullptr;
  TLabel* Wsp = nullptr;
  TTimer* Timer1 = nullptr;
  TBitBtn* Start_button = nullptr;
  TSpinEdit* IL_Sek = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* Helpiinfo1 = nullptr;
  TLabel* Label1 = nullptr;
  TImageList* ImageList4 = nullptr;
  TCoolTrayIcon* CoolTrayIcon1 = nullptr;

  // Made by the form itself: a look at the pointer a moment before each tick.
  std::unique_ptr<TTimer> PointerLookout;

  // published handlers
  void Pob_wsp_buttClick();
  void Timer1Timer();
  void Start_buttonClick();
  void FormActivate();
  void Helpiinfo1Click();
  void CoolTrayIcon1DblClick();

  // A command from outside the window (the command line, the global key): Start and Stop as
  // the button would (each nothing when already so), Start or Stop as the button says, or a
  // capture of the point under the pointer, as Enter would. Raises why it cannot be done.
  void CarryOut(TInstanceCommand command);

 private:
  void ClickIfStillWatched(const TPixelRead& read, std::optional<TPoint> lookedAt,
                           std::chrono::steady_clock::time_point tickAt);
  std::optional<std::chrono::steady_clock::time_point> lastClick_;
  std::unique_ptr<TDesktop::TPendingRead> pendingCheck_;  // a tick's read still under way

  // Looks where the pointer is, shortly before the next tick.
  void ArmPointerLookout();
  void PointerLookoutTimer();
  std::optional<TPoint> pointerBefore_;  // where the last look found the pointer

  // The tray icon's menu as things stand: bring the window back, Start or Stop as the button
  // says (nothing to start before a capture), and end the program.
  void UpdateTrayMenu();
  void PickPoint();
  void PickEnded(const TDesktop::TPicked& picked);
  void CapturePoint(TPoint point);
  std::string captureCaption_;  // what the capture button says outside a pick
};

extern TForm1* Form1;

// What is watched, for the life of the process.
extern TPoint WatchPoint;                     // the point that is probed and clicked
extern TColorRef WatchColor;                  // the colour that triggers a click
extern bool Watching;                         // true while Timer1 runs
extern bool Captured;                         // true once a capture has set point and colour
extern std::unique_ptr<TBitmap> ProbeBitmap;  // 1 x 1, 32 bits: where screen pixels are copied

// The colour of the screen pixel at `at`, copied into ProbeBitmap and read back from it.
// Throws when the pixel cannot be read.
TColorRef ProbeScreenPixel(TPoint at);
