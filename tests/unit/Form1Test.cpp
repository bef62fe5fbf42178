/*
 * Presses the main window's capture button on the fixture's scripted desktop and checks what is
 * left behind: watched point and colour, label, swatch, dump file and collected errors. Pixels are
 * painted before a capture, because the press reads the screen under the cursor there and then. An
 * error raised by a press ends up in errors_ through the application's handler, so failures are
 * checked after the click, not caught around it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/unit/Form1Fixture.h"

namespace {

class Form1Test : public TForm1Fixture {};

TEST_F(Form1Test, OpensWithTheFocusOnTheCaptureButtonTheProbeReadyAndNothingWatched) {
  EXPECT_EQ(form_->ActiveControl(), form_->Pob_wsp_butt);
  desktop_->Paint({3, 4}, RGB(5, 6, 7));
  EXPECT_EQ(ProbeScreenPixel({3, 4}), RGB(5, 6, 7));
  EXPECT_FALSE(timer_.Enabled);
  // Checked after the probe above: reading a pixel by itself writes no dump.
  EXPECT_FALSE(fs::exists(DumpFile()));
  // Nothing is watched: after a capture, the first press of Start starts watching.
  CaptureAt({3, 4});
  form_->Start_button->Click();
  EXPECT_TRUE(timer_.Enabled);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(Form1Test, CaptureKeepsThePointAndItsColourShowsThemAndDumpsThePixel) {
  struct TCaptureCase {
    TPoint at;
    TColorRef color = 0;
    const char* label = "";
  };
  // Black at the origin equals the fixture's starting point and colour, so it comes second, once
  // the first case has moved both. RGB(1, 0, 0) is 0x000001 and would come back as 0x010000 if red
  // and blue were swapped.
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
  // One screen DC per probe, with none left over from the set-up.
  EXPECT_EQ(desktop_->ScreenDCsTaken, 3);
  EXPECT_EQ(desktop_->ScreenDCsReturned, 3);
}

// Which paths cannot be written is WriteWholeFileTest's table; here the form's answer to one.
TEST_F(Form1Test, AnUnwritableDumpIsReportedAndThePointAndColourStayAPair) {
  const fs::path folder = home_.Path() / "missing";
  // HOME changes after the window was built, yet the error names the new folder: the path is
  // worked out at the capture.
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
  // Gives the failed capture below something other than the starting values to leave alone.
  CaptureAt({5, 5});
  desktop_->MakeUnreadable({5000, 5});
  CaptureAt({5000, 5});

  EXPECT_EQ(errors_, std::vector<std::string>{"Cannot read the screen pixel at X=5000 , Y=5"});
  ExpectWatched({5, 5}, RGB(1, 2, 3), "X=5 , Y=5");
  EXPECT_EQ(DumpedColor(DumpFile()), RGB(1, 2, 3));
  EXPECT_EQ(desktop_->ScreenDCsTaken, desktop_->ScreenDCsReturned);
}

}  // namespace
