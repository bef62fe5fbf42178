#include "forms/Unit1.h"

#include "forms/Unit2.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/PointText.h"
#include "resources/FormResources.h"
#include "widgets/Application.h"
#include "widgets/Dispatch.h"

TForm1* Form1 = nullptr;

namespace {
// How long before a tick the pointer is looked at, and how far the user may move it meanwhile
// (a hand resting on the mouse) before the tick leaves the pointer to them.
constexpr unsigned kLookoutLeadMs = 500;
constexpr int kFewPixels = 4;

// Whether the user has moved the pointer by more than a few pixels since it was `lookedAt`.
bool UserMovesThePointer(std::optional<TPoint> lookedAt) {
  if (Desktop().PointerOnAnotherScreen()) return true;  // they work on another screen
  if (!lookedAt) return false;  // no look: a platform that cannot tell, or a late look
  const std::optional<TPoint> now = Desktop().PointerPos();
  return now && (std::abs(now->X - lookedAt->X) > kFewPixels ||
                 std::abs(now->Y - lookedAt->Y) > kFewPixels);
}
}  // namespace

TPoint WatchPoint{0, 0};
TColorRef WatchColor = 0;
bool Watching = false;
bool Captured = false;
std::unique_ptr<TBitmap> ProbeBitmap;

TForm1::TForm1() {
  InitInheritedComponent(Form1Resource(),
                         TPublished()
                             .Field("Pob_wsp_butt", Pob_wsp_butt)
                             .Field("Panel1", Panel1)
                             .Field("Wsp", Wsp)
                             .Field("Timer1", Timer1)
                             .Field("Start_button", Start_button)
                             .Field("IL_Sek", IL_Sek)
                             .Field("MainMenu1", MainMenu1)
                             .Field("Helpiinfo1", Helpiinfo1)
                             .Field("Label1", Label1)
                             .Field("ImageList4", ImageList4)
                             .Field("CoolTrayIcon1", CoolTrayIcon1)
                             .Method("Pob_wsp_buttClick", [this] { Pob_wsp_buttClick(); })
                             .Method("Timer1Timer", [this] { Timer1Timer(); })
                             .Method("Start_buttonClick", [this] { Start_buttonClick(); })
                             .Method("FormActivate", [this] { FormActivate(); })
                             .Method("Helpiinfo1Click", [this] { Helpiinfo1Click(); })
                             .Method("CoolTrayIcon1DblClick", [this] { CoolTrayIcon1DblClick(); }));
  TComponentDesc lookout;
  lookout.Name = "PointerLookout";
  lookout.Kind = TComponentKind::Timer;
  lookout.Enabled = false;
  PointerLookout = std::make_unique<TTimer>(lookout);
  PointerLookout->OnTimer = [this] { PointerLookoutTimer(); };
  captureCaption_ = Pob_wsp_butt->Caption();
  UpdateTrayMenu();
}

void TForm1::UpdateTrayMenu() {
  CoolTrayIcon1->SetMenu({
      {"Przywróć", true, [this] { CoolTrayIcon1DblClick(); }},
      {Start_button->Caption(), Captured, [this] { Start_buttonClick(); }},
      {"Zamknij", true, [this] { Close(); }},
  });
}

// Set-up, when the window first becomes the focused one.
void TForm1::FormActivate() {
  ProbeBitmap = std::make_unique<TBitmap>();
  ProbeBitmap->SetPixelFormat(TPixelFormat::pf32bit);
  ProbeBitmap->SetHeight(1);
  ProbeBitmap->SetWidth(1);
  Watching = false;
  UpdateTrayMenu();
}

TColorRef ProbeScreenPixel(TPoint at) {
  if (!ProbeBitmap) throw Exception("The screen probe is not ready yet");
  const TScreenCanvas ScreenCanvas;  // holds the screen until the probe returns or fails
  ProbeBitmap->Canvas().CopyRect(TRect{0, 0, 1, 1}, ScreenCanvas,
                                 TRect{at.X, at.Y, at.X + 1, at.Y + 1});
  return ProbeBitmap->Canvas().Pixel(0, 0);
}

// Capture: Enter or Space takes the point under the mouse cursor at once. A click of the mouse
// on the button itself would take the button's own pixel, which nobody wants: it starts a pick.
void TForm1::Pob_wsp_buttClick() {
  if (Pob_wsp_butt->ClickedWithMouse()) {
    PickPoint();
    return;
  }
  CapturePoint(Desktop().CursorPos());
}

// A pick: the next left click anywhere on the screen chooses the point, and the button says so
// meanwhile. Esc, a right click, or half a minute without a click leave everything as it was.
void TForm1::PickPoint() {
  constexpr std::chrono::seconds kPickTime{30};
  Desktop().StartPick(kPickTime, [this](const TDesktop::TPicked& picked) {
    DispatchEvent([this, picked] { PickEnded(picked); });
  });
  Pob_wsp_butt->SetCaption("Kliknij punkt...");
}

void TForm1::PickEnded(const TDesktop::TPicked& picked) {
  Pob_wsp_butt->SetCaption(captureCaption_);
  if (const std::optional<TPoint> point = picked.Point()) CapturePoint(*point);
}

// The point and its colour become what is watched. Point and colour are read before either is
// kept, so they always form a pair.
void TForm1::CapturePoint(TPoint point) {
  const TColorRef color = ProbeScreenPixel(point);

  WatchPoint = point;
  Wsp->SetCaption(PointText(WatchPoint));
  WatchColor = color;
  Panel1->SetColor(WatchColor);

  Captured = true;
  UpdateTrayMenu();
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%02X%02X%02X", WatchColor & 0xFFu,
                (WatchColor >> 8) & 0xFFu, (WatchColor >> 16) & 0xFFu);
  Announce(PointText(WatchPoint) + ", " + colour);

  ProbeBitmap->SaveToFile(DumpFilePath());
}

// Start or Stop, from the button or the tray icon's menu. Start arms the timer first: should the
// window system refuse a timer, the error is shown and the program stays idle as it was. Before the
// first capture there is nothing to watch, and Start says so instead of clicking the screen's
// corner.
void TForm1::Start_buttonClick() {
  if (!Watching) {
    if (!Captured) throw Exception("Najpierw pobierz wsp. i kolor.");
    Timer1->SetInterval(static_cast<unsigned>(IL_Sek->Value()) * 1000u);
    Timer1->SetEnabled(true);  // the first tick comes one full interval from now
    ArmPointerLookout();
    Pob_wsp_butt->SetEnabled(false);
    IL_Sek->SetEnabled(false);
    Watching = true;
    Start_button->SetCaption("Stop");
  } else {
    pendingCheck_.reset();  // a check still reading the screen clicks nothing
    Pob_wsp_butt->SetEnabled(true);
    IL_Sek->SetEnabled(true);
    Watching = false;
    Timer1->SetEnabled(false);
    PointerLookout->SetEnabled(false);
    pointerBefore_.reset();
    Start_button->SetCaption("Start");
  }
  UpdateTrayMenu();
}

// A tick: reads the watched point, and the check goes on once the screen is read (at once on most
// desktops; at the compositor's next frame on wlroots, the window answering meanwhile).
void TForm1::Timer1Timer() {
  const std::optional<TPoint> lookedAt = std::exchange(pointerBefore_, std::nullopt);
  const auto tickAt = Application->Now();
  ArmPointerLookout();
  pendingCheck_ = Desktop().ReadPixel(WatchPoint, [this, lookedAt, tickAt](const TPixelRead& read) {
    DispatchEvent([this, read, lookedAt, tickAt] { ClickIfStillWatched(read, lookedAt, tickAt); });
  });
}

// When the watched point still shows the watched colour (red, green and blue, as the probe
// bitmap keeps it), click it once and leave the cursor there. While the user holds a mouse
// button down (a drag, a click of their own), moves the pointer (on its way to Stop, say), has it
// on another screen of the display, or has the tray icon's menu open, the tick clicks nothing and
// leaves the mouse to them; the next tick runs as usual. When the user refuses to share the screen
// (the desktop asked again), watching stops and the error says why.
// Clicks keep a period apart. A check that runs late (it waited for a box, the desktop's
// approval, a recovery) clicks only when the last click is a period ago, less a tenth for the
// timer's own unevenness, and the timer then starts again from that click: the next tick comes a
// full period after it, not at the old time just after.
void TForm1::ClickIfStillWatched(const TPixelRead& read, std::optional<TPoint> lookedAt,
                                 std::chrono::steady_clock::time_point tickAt) {
  TColorRef seen = 0;
  try {
    seen = read.Colour();
  } catch (const EScreenRefused&) {
    if (Watching) Start_buttonClick();  // Stop
    throw;
  }
  if ((seen & 0x00FFFFFF) != WatchColor) return;
  if (CoolTrayIcon1->MenuOpen()) return;
  if (Desktop().MouseButtonHeld() || UserMovesThePointer(lookedAt)) return;
  const auto now = Application->Now();
  const std::chrono::milliseconds period(Timer1->Interval());
  const bool late = now - tickAt > period / 10;
  if (late && lastClick_ && now - *lastClick_ < period - period / 10) return;
  Desktop().SetCursorPos(WatchPoint);
  Desktop().PressLeftButton();
  Desktop().ReleaseLeftButton();
  lastClick_ = now;
  if (late) {
    Timer1->SetEnabled(false);
    Timer1->SetEnabled(true);
    PointerLookout->SetEnabled(false);
    ArmPointerLookout();
  }
}

// The look comes a moment before the next tick, after this tick's own move of the pointer: any
// move between the two is the user's.
void TForm1::ArmPointerLookout() {
  PointerLookout->SetInterval(Timer1->Interval() - kLookoutLeadMs);
  PointerLookout->SetEnabled(true);
}

void TForm1::PointerLookoutTimer() {
  PointerLookout->SetEnabled(false);
  pointerBefore_ = Desktop().PointerPos();
}

// The menu's "Help i info": the INFO dialog, modal; watching goes on meanwhile. It is made the
// first time it is asked for, which keeps it off the way to the main window's first showing.
void TForm1::Helpiinfo1Click() {
  if (Form2 == nullptr) Application->CreateForm(Form2);
  Form2->ShowModal();
}

void TForm1::CarryOut(TInstanceCommand command) {
  switch (command) {
    case TInstanceCommand::Start:
      if (!Watching) Start_buttonClick();
      break;
    case TInstanceCommand::Stop:
      if (Watching) Start_buttonClick();
      break;
    case TInstanceCommand::Toggle:
      Start_buttonClick();
      break;
    case TInstanceCommand::Capture:
      if (Watching) throw Exception("Stop watching before a new capture");
      CapturePoint(Desktop().CursorPos());
      break;
    case TInstanceCommand::Show:
      Show();
      break;
  }
}

// A double click on the tray icon brings the window back, in front; watching goes on as it was.
void TForm1::CoolTrayIcon1DblClick() {
  Show();
}
