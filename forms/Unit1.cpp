#include "forms/Unit1.h"

#include "forms/Unit2.h"

#include <string>

#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/PointText.h"
#include "resources/FormResources.h"

TForm1* Form1 = nullptr;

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
}

// Set-up, when the window first becomes the focused one.
void TForm1::FormActivate() {
  ProbeBitmap = std::make_unique<TBitmap>();
  ProbeBitmap->SetPixelFormat(TPixelFormat::pf32bit);
  ProbeBitmap->SetHeight(1);
  ProbeBitmap->SetWidth(1);
  Watching = false;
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

  ProbeBitmap->SaveToFile(DumpFilePath());
}

// Start or Stop. Start arms the timer first: should the window system refuse a timer, the error
// is shown and the program stays idle as it was. Before the first capture there is nothing to
// watch, and Start says so instead of clicking the screen's corner.
void TForm1::Start_buttonClick() {
  if (!Watching) {
    if (!Captured) throw Exception("Najpierw pobierz wsp. i kolor.");
    Timer1->SetInterval(static_cast<unsigned>(IL_Sek->Value()) * 1000u);
    Timer1->SetEnabled(true);  // the first tick comes one full interval from now
    Pob_wsp_butt->SetEnabled(false);
    IL_Sek->SetEnabled(false);
    Watching = true;
    Start_button->SetCaption("Stop");
  } else {
    Pob_wsp_butt->SetEnabled(true);
    IL_Sek->SetEnabled(true);
    Watching = false;
    Timer1->SetEnabled(false);
    Start_button->SetCaption("Start");
  }
}

// A tick: when the watched point still shows the watched colour, click it once and leave the
// cursor there. While the user holds a mouse button down (a drag, a click of their own), the
// tick clicks nothing and leaves the mouse to them; the next tick runs as usual. When the user
// refuses to share the screen (the desktop asked again), watching stops and the error says why.
void TForm1::Timer1Timer() {
  TColorRef seen = 0;
  try {
    seen = ProbeScreenPixel(WatchPoint);
  } catch (const EScreenRefused&) {
    if (Watching) Start_buttonClick();  // Stop
    throw;
  }
  if (seen != WatchColor) return;
  if (Desktop().MouseButtonHeld()) return;
  Desktop().SetCursorPos(WatchPoint);
  Desktop().PressLeftButton();
  Desktop().ReleaseLeftButton();
}

// The menu's "Help i info": the INFO dialog, modal; watching goes on meanwhile.
void TForm1::Helpiinfo1Click() {
  Form2->ShowModal();
}

// A double click on the tray icon brings the window back, in front; watching goes on as it was.
void TForm1::CoolTrayIcon1DblClick() {
  Show();
}
