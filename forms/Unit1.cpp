#include "forms/Unit1.h"

#include "forms/Unit2.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/PointText.h"
#include "resources/FormResources.h"

TForm1* Form1 = nullptr;

namespace {
// How long before a tick the pointer is looked at, and how far the user may move it meanwhile
// (a hand resting on the mouse) before the tick leaves the pointer to them.
constexpr unsigned kLookoutLeadMs = 500;
constexpr int kFewPixels = 4;

// Whether the user has moved the pointer by more than a few pixels since it was `lookedAt`.
bool UserMovesThePointer(std::optional<TPoint> lookedAt) {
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

// Capture: the point under the mouse cursor and its colour become what is watched.
// Point and colour are read before either is kept, so they always form a pair.
void TForm1::Pob_wsp_buttClick() {
  const TPoint point = Desktop().CursorPos();
  const TColorRef color = ProbeScreenPixel(point);

  WatchPoint = point;
  Wsp->SetCaption(PointText(WatchPoint));
  WatchColor = color;
  Panel1->SetColor(WatchColor);

  Captured = true;
  UpdateTrayMenu();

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

// A tick: when the watched point still shows the watched colour, click it once and leave the
// cursor there. While the user holds a mouse button down (a drag, a click of their own), moves
// the pointer (on its way to Stop, say) or has the tray icon's menu open, the tick clicks
// nothing and leaves the mouse to them; the next tick runs as usual.
void TForm1::Timer1Timer() {
  const std::optional<TPoint> lookedAt = std::exchange(pointerBefore_, std::nullopt);
  ArmPointerLookout();
  if (ProbeScreenPixel(WatchPoint) != WatchColor) return;
  if (CoolTrayIcon1->MenuOpen()) return;
  if (Desktop().MouseButtonHeld() || UserMovesThePointer(lookedAt)) return;
  Desktop().SetCursorPos(WatchPoint);
  Desktop().PressLeftButton();
  Desktop().ReleaseLeftButton();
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

// The menu's "Help i info": the INFO dialog, modal; watching goes on meanwhile.
void TForm1::Helpiinfo1Click() {
  Form2->ShowModal();
}

// A double click on the tray icon brings the window back, in front; watching goes on as it was.
void TForm1::CoolTrayIcon1DblClick() {
  Show();
}
