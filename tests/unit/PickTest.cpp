// Pick by click: a mouse click on the capture button starts a pick on the scripted desktop, and
// what the pick ends with is captured exactly as Enter captures, or changes nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/Form1Fixture.h"

namespace {

class PickTest : public TForm1Fixture {
 protected:
  // The user clicks the capture button with the mouse; the pointer is on the button then.
  void ClickCaptureButton() {
    desktop_->Cursor = {30, 20};
    form_->Pob_wsp_butt->Click(TClickSource::Mouse);
  }
};

TEST_F(PickTest, AMouseClickOnTheCaptureButtonStartsAPickThatKeepsNothingYet) {
  desktop_->Paint({30, 20}, RGB(0xf0, 0xf0, 0xf0));  // the button's own face
  const std::string label = form_->Wsp->Caption();
  const TColor swatch = form_->Panel1->Color();
  ClickCaptureButton();

  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(desktop_->PickTimeout, std::chrono::milliseconds(30000));
  EXPECT_EQ(form_->Pob_wsp_butt->Caption(), "Kliknij punkt...");
  EXPECT_FALSE(Captured);
  EXPECT_EQ(form_->Wsp->Caption(), label);
  EXPECT_EQ(form_->Panel1->Color(), swatch);
  EXPECT_FALSE(fs::exists(DumpFile()));
}

TEST_F(PickTest, EnterAndSpaceStillCaptureAtOnceWithoutAPick) {
  desktop_->Paint({640, 480}, RGB(1, 2, 3));
  CaptureAt({640, 480});

  EXPECT_FALSE(desktop_->PickTimeout.has_value());
  EXPECT_EQ(form_->Pob_wsp_butt->Caption(), "Pobierz wsp. i kolor");
  ExpectWatched({640, 480}, RGB(1, 2, 3), "X=640 , Y=480");
}

// However a pick ends, the button says again what it does; a clicked point is captured as Enter
// captures it (point, colour, label, swatch, dump), and a pick given up leaves the last capture.
TEST_F(PickTest, APickEndsWithTheClickedPointCapturedOrNothingChanged) {
  struct TEnding {
    const char* name = nullptr;
    std::optional<TPoint> picked;
    TPoint watched;
    TColorRef color = 0;
    const char* label = nullptr;
  };
  for (const TEnding& c :
       {TEnding{
            "a left click", TPoint{701, -33}, {701, -33}, RGB(0x66, 0x66, 0x66), "X=701 , Y=-33"},
        TEnding{"Esc, a right click or the time run out",
                std::nullopt,
                {5, 6},
                RGB(9, 8, 7),
                "X=5 , Y=6"}}) {
    SCOPED_TRACE(c.name);
    desktop_->Paint({5, 6}, RGB(9, 8, 7));
    desktop_->Paint({701, -33}, RGB(0x66, 0x66, 0x66));
    CaptureAt({5, 6});
    ClickCaptureButton();
    desktop_->EndPick(c.picked);

    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(form_->Pob_wsp_butt->Caption(), "Pobierz wsp. i kolor");
    ExpectWatched(c.watched, c.color, c.label);
    EXPECT_EQ(DumpedColor(DumpFile()), c.color);
    EXPECT_FALSE(desktop_->PickTimeout.has_value());
  }
  EXPECT_EQ(desktop_->ScreenDCsTaken, desktop_->ScreenDCsReturned);
}

TEST_F(PickTest, APickThatCannotStartIsReportedAndChangesNothing) {
  desktop_->RefusePick = "Cannot pick a point: another program holds the pointer";
  ClickCaptureButton();

  EXPECT_EQ(errors_, std::vector<std::string>{desktop_->RefusePick});
  EXPECT_EQ(form_->Pob_wsp_butt->Caption(), "Pobierz wsp. i kolor");
  EXPECT_FALSE(Captured);
  EXPECT_FALSE(fs::exists(DumpFile()));
}

// A click the platform cannot take (on another screen of the display) ends the pick with its
// error: nothing is captured, and the button says again what it does.
TEST_F(PickTest, APickEndedByAClickItCannotTakeIsReportedAndKeepsNothing) {
  ClickCaptureButton();
  desktop_->EndPickWithError("Cannot pick a point by clicking: the click was on another screen");

  EXPECT_EQ(errors_, std::vector<std::string>{
                         "Cannot pick a point by clicking: the click was on another screen"});
  EXPECT_EQ(form_->Pob_wsp_butt->Caption(), "Pobierz wsp. i kolor");
  EXPECT_FALSE(Captured);
  EXPECT_FALSE(fs::exists(DumpFile()));
}

TEST_F(PickTest, APickedPointThatCannotBeReadIsReportedAndTheButtonSaysAgainWhatItDoes) {
  desktop_->MakeUnreadable({9000, 1});
  ClickCaptureButton();
  desktop_->EndPick(TPoint{9000, 1});

  EXPECT_EQ(errors_, std::vector<std::string>{"Cannot read the screen pixel at X=9000 , Y=1"});
  EXPECT_EQ(form_->Pob_wsp_butt->Caption(), "Pobierz wsp. i kolor");
  EXPECT_FALSE(Captured);
}

}  // namespace
