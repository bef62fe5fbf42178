// The INFO dialog: its text, and its modal run from the main window's menu.

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/unit/Form1Fixture.h"

namespace {

class InfoDialogTest : public TForm1Fixture {
 protected:
  // Runs `whileOpen` once the dialog opened by "Help i info" is up, then returns when the
  // dialog has closed. Fails the test if the dialog does not open or does not close.
  void WithDialogOpen(std::function<void()> whileOpen) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      ran = true;
      QElapsedTimer clock;  // keys go where the focus is: wait until the dialog has it
      clock.start();
      while (dialog_->ActiveControl() == nullptr && clock.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
      whileOpen();
      if (dialog_->Visible()) {  // the test did not close it: do so, and say so
        ADD_FAILURE() << "the dialog was left open";
        dialog_->Close();
      }
    });
    form_->Helpiinfo1->Click();
    EXPECT_TRUE(ran) << "the dialog never ran modally";
    EXPECT_FALSE(dialog_->Visible());
  }

  // Lets the modal loop run for `ms` milliseconds.
  static void Wait(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
};

TEST_F(InfoDialogTest, ShowsTheTwentyFourLinesOfText) {
  const std::vector<std::string> lines = dialog_->Memo1->Lines();
  ASSERT_EQ(lines.size(), 24u);
  const std::vector<std::pair<std::size_t, std::string>> fixed = {
      {1, std::string(25, ' ') + "Program Kolorwart ver. 0.9b"},
      {3, ""},
      {4, "Program ten monitoruje kolor wybranego pikselu ekranu "},
      {5, "co okreslona liczbe SEKUND i po stwierdzeniu , ze dane miejsce"},
      {6, "odpowiada kolorowi ktory zadalismy na poczatku - klika w"},
      {7, "to miejsce"},
      {13, "2. Uruchamiamy Kolorwart i najezdzajac na przycisk myszka -"},
      {14, "    naciskamy ENTER - program przechwytuje wspolrzedne i kolor "},
      {15, "    przycisku . Klikamy Start , aby program zaczal prace........"},
      {17, ""},
      {18, "TO DO:"},
      {19, "- zapisywanie danych poczatkowych do pliku,"},
      {20, "- inteligentniejsze rozpoznawanie przyciskow - po wzorze"},
      {21, ""},
      {22, "Nie ponosze odpowiedzialnoscia za. ...blahblahblah........"},
  };
  for (const auto& [line, text] : fixed) EXPECT_EQ(lines[line - 1], text) << "line " << line;

  for (const std::size_t line : {2, 8, 9, 10, 11, 12, 16, 23, 24}) {
    const std::string& text = lines[line - 1];
    EXPECT_NE(text.find_first_not_of(' '), std::string::npos) << "line " << line << " is empty";
    for (const char c : text)
      EXPECT_TRUE(c >= ' ' && c <= '~') << "line " << line << " is not plain ASCII: " << text;
  }
  EXPECT_EQ(lines[1].front(), ' ') << "the author credit is indented";
  EXPECT_EQ(lines[23].find_first_not_of(' '), 76u) << "the greeting is pushed right by 76 spaces";
}

TEST_F(InfoDialogTest, OpensModallyWithTheFocusOnItsButtonAndEnterClosesIt) {
  const TBitmap* setUp = ProbeBitmap.get();
  const std::string label = form_->Wsp->Caption();
  WithDialogOpen([&] {
    EXPECT_TRUE(dialog_->Visible());
    EXPECT_EQ(dialog_->Caption(), "INFO");
    EXPECT_EQ(dialog_->ClientWidth(), 436);
    EXPECT_EQ(dialog_->ClientHeight(), 435);
    EXPECT_EQ(dialog_->ActiveControl(), dialog_->BitBtn1);
    EXPECT_EQ(dialog_->BitBtn1->Caption(), "Spadam");
    EXPECT_FALSE(dialog_->Memo1->Enabled());

    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->windowTitle().toStdString(), "INFO");
    EXPECT_FALSE(modal->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(modal->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(modal->windowFlags() & Qt::WindowMinimizeButtonHint);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(ProbeBitmap.get(), setUp) << "the set-up ran again";
  EXPECT_EQ(form_->Wsp->Caption(), label);
  EXPECT_TRUE(errors_.empty());

  // It opens again, with the same text, and Space closes it too.
  WithDialogOpen([&] {
    EXPECT_EQ(dialog_->Memo1->Lines().size(), 24u);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  });
}

TEST_F(InfoDialogTest, TimersKeepTickingWhileItIsOpen) {
  SetTimerPeerMaker({});  // the toolkit's own timer
  TComponentDesc desc;
  desc.Name = "Ticker";
  desc.Kind = TComponentKind::Timer;
  desc.Enabled = false;
  desc.Interval = 20;
  TTimer timer(desc);
  int ticks = 0;
  timer.OnTimer = [&ticks] { ++ticks; };
  timer.SetEnabled(true);

  WithDialogOpen([&] {
    const int before = ticks;
    Wait(200);
    EXPECT_GE(ticks - before, 3) << "ticks stopped while the dialog was open";
    dialog_->BitBtn1->Click();
  });
  timer.SetEnabled(false);
}

}  // namespace
