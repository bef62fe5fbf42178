#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/unit/Form1Fixture.h"

namespace {

class Form1Test : public TForm1Fixture {};

TEST_F(Form1Test, OpensAsDesignedAndSetsUpTheProbe) {
  EXPECT_EQ(form_->Caption(), "Kolorwart ver. 0.9b");
  EXPECT_EQ(form_->ClientWidth(), 249);
  EXPECT_EQ(form_->ClientHeight(), 68);
  EXPECT_EQ(form_->ActiveControl(), form_->Pob_wsp_butt);

  EXPECT_EQ(form_->Wsp->Caption(), "X=   , Y= ");
  EXPECT_EQ(form_->Label1->Caption(), "Co ile :");
  EXPECT_EQ(form_->Pob_wsp_butt->Caption(), "Pobierz wsp. i kolor");
  EXPECT_EQ(form_->Start_button->Caption(), "Start");
  EXPECT_EQ(form_->Helpiinfo1->Caption(), "Help i info");
  EXPECT_EQ(form_->Panel1->Color(), clSilver);
  EXPECT_EQ(form_->IL_Sek->Value(), 30);
  EXPECT_EQ(form_->IL_Sek->MinValue(), 1);
  EXPECT_EQ(form_->IL_Sek->MaxValue(), 10000);
  EXPECT_FALSE(form_->Timer1->Enabled());

  EXPECT_EQ(form_->Panel1->Hint(), "Kolor ktory jest monitorowany.");
  EXPECT_EQ(form_->IL_Sek->Hint(),
            "Ilosc sekund co ile bedzie sprawdzany kolor wspolrzednych na ekranie");
  for (const TControl* silent :
       {static_cast<TControl*>(form_->Wsp), static_cast<TControl*>(form_->Label1),
        static_cast<TControl*>(form_->Pob_wsp_butt), static_cast<TControl*>(form_->Start_button)})
    EXPECT_EQ(silent->Hint(), "") << silent->Name();

  ASSERT_NE(ProbeBitmap, nullptr);
  EXPECT_EQ(ProbeBitmap->Width(), 1);
  EXPECT_EQ(ProbeBitmap->Height(), 1);
  EXPECT_EQ(ProbeBitmap->PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_FALSE(Watching);
  EXPECT_EQ(WatchPoint, (TPoint{0, 0}));
  EXPECT_EQ(WatchColor, 0u);
  EXPECT_FALSE(fs::exists(DumpFile()));
}

TEST_F(Form1Test, ControlsSitWhereDesigned) {
  struct TPlace {
    TControl* control = nullptr;
    TRect bounds;
  };
  for (const TPlace& place :
       {TPlace{form_->Pob_wsp_butt, {0, 40, 153, 65}}, TPlace{form_->Panel1, {128, 8, 153, 33}},
        TPlace{form_->Start_button, {152, 40, 249, 65}},
        TPlace{form_->IL_Sek, {200, 8, 249, 30}}}) {
    const TRect r = place.control->BoundsRect();
    EXPECT_EQ(r, place.bounds) << place.control->Name() << " at " << r.Left << "," << r.Top
                               << " to " << r.Right << "," << r.Bottom;
  }
  EXPECT_EQ(form_->Wsp->BoundsRect().Left, 8);
  EXPECT_EQ(form_->Wsp->BoundsRect().Top, 10);
  EXPECT_EQ(form_->Label1->BoundsRect().Left, 160);
  EXPECT_EQ(form_->Label1->BoundsRect().Top, 12);
}

TEST_F(Form1Test, CaptureKeepsThePointAndItsColourShowsThemAndDumpsThePixel) {
  struct TCaptureCase {
    TPoint at;
    TColorRef color = 0;
    const char* label = "";
  };
  for (const TCaptureCase& c : {TCaptureCase{{640, 480}, RGB(0x12, 0x34, 0x56), "X=640 , Y=480"},
                                TCaptureCase{{0, 0}, RGB(0, 0, 0), "X=0 , Y=0"},
                                TCaptureCase{{-1280, -7}, RGB(255, 255, 255), "X=-1280 , Y=-7"},
                                TCaptureCase{{3839, 2159}, RGB(1, 0, 0), "X=3839 , Y=2159"}}) {
    SCOPED_TRACE(c.label);
    desktop_->Paint(c.at, c.color);
    CaptureAt(c.at);

    EXPECT_TRUE(errors_.empty());
    ExpectWatched(c.at, c.color, c.label);
    EXPECT_EQ(DumpedColor(DumpFile()), c.color);
    EXPECT_EQ(ProbeScreenPixel(c.at), c.color);
  }
  EXPECT_EQ(desktop_->ScreenDCsTaken, desktop_->ScreenDCsReturned);
}

TEST_F(Form1Test, ProbeReadsOnlyThePixelAtThePoint) {
  desktop_->Background = RGB(9, 9, 9);
  desktop_->Paint({10, 10}, RGB(200, 100, 50));
  EXPECT_EQ(ProbeScreenPixel({10, 10}), RGB(200, 100, 50));
  EXPECT_EQ(ProbeScreenPixel({11, 10}), RGB(9, 9, 9));
  EXPECT_EQ(ProbeScreenPixel({10, 9}), RGB(9, 9, 9));
  EXPECT_EQ(desktop_->ScreenDCsTaken, 3);
  EXPECT_EQ(desktop_->ScreenDCsReturned, 3);
}

// Which paths cannot be written is WriteWholeFileTest's table; here the form's answer to one.
TEST_F(Form1Test, AnUnwritableDumpIsReportedAndThePointAndColourStayAPair) {
  const fs::path folder = home_.Path() / "missing";
  setenv("HOME", folder.c_str(), 1);
  const std::string dump = (folder / "myfile.bmp").string();
  desktop_->Paint({33, 44}, RGB(7, 8, 9));
  CaptureAt({33, 44});

  EXPECT_EQ(errors_, std::vector<std::string>{"Cannot create file " + dump});
  ExpectWatched({33, 44}, RGB(7, 8, 9), "X=33 , Y=44");
  EXPECT_EQ(desktop_->ScreenDCsTaken, desktop_->ScreenDCsReturned);
}

TEST_F(Form1Test, CapturingAgainReplacesPointColourAndDump) {
  desktop_->Paint({1, 2}, RGB(10, 20, 30));
  desktop_->Paint({300, 400}, RGB(40, 50, 60));
  CaptureAt({1, 2});
  CaptureAt({300, 400});
  EXPECT_TRUE(errors_.empty());
  ExpectWatched({300, 400}, RGB(40, 50, 60), "X=300 , Y=400");
  EXPECT_EQ(DumpedColor(DumpFile()), RGB(40, 50, 60));
}

TEST_F(Form1Test, AnUnreadablePixelIsReportedAndChangesNothing) {
  desktop_->Paint({5, 5}, RGB(1, 2, 3));
  CaptureAt({5, 5});
  desktop_->MakeUnreadable({5000, 5});
  CaptureAt({5000, 5});

  EXPECT_EQ(errors_, std::vector<std::string>{"Cannot read the screen pixel at X=5000 , Y=5"});
  ExpectWatched({5, 5}, RGB(1, 2, 3), "X=5 , Y=5");
  EXPECT_EQ(DumpedColor(DumpFile()), RGB(1, 2, 3));
  EXPECT_EQ(desktop_->ScreenDCsTaken, desktop_->ScreenDCsReturned);
}

TEST_F(Form1Test, TheSpinFieldKeepsItsValueWithinBounds) {
  struct TSpinCase {
    const char* typed;
    int value;
  };
  for (const TSpinCase& c : {TSpinCase{"45", 45}, TSpinCase{"abc", 1}, TSpinCase{"0", 1},
                             TSpinCase{"99999", 10000}, TSpinCase{"", 1}}) {
    form_->IL_Sek->SetCaption(c.typed);
    EXPECT_EQ(form_->IL_Sek->Value(), c.value) << "typed '" << c.typed << "'";
  }
}

}  // namespace
