#include "forms/Unit1.h"

#include <string>

#include "platform/Desktop.h"
#include "platform/Files.h"
#include "resources/FormResources.h"

TForm1* Form1 = nullptr;

TPoint WatchPoint{0, 0};
TColorRef WatchColor = 0;
bool Watching = false;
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
                             .Method("Pob_wsp_buttClick", [this] { Pob_wsp_buttClick(); })
                             .Method("FormActivate", [this] { FormActivate(); }));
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
  Wsp->SetCaption("X=" + std::to_string(WatchPoint.X) + " , Y=" + std::to_string(WatchPoint.Y));
  WatchColor = color;
  Panel1->SetColor(WatchColor);

  ProbeBitmap->SaveToFile(DumpFilePath());
}
