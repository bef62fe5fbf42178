// The INFO dialog's modal run from the main window's menu.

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

TEST_F(InfoDialogTest, OpensModallyWithTheFocusOnItsButtonAndEnterClosesIt) {
  const TBitmap* setUp = ProbeBitmap.get();
  const std::string label = form_->Wsp->Caption();
  WithDialogOpen([&] {
    EXPECT_TRUE(dialog_->Visible());
    EXPECT_EQ(dialog_->ActiveControl(), dialog_->BitBtn1) << "the text cannot take the focus";

    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->windowTitle().toStdString(), dialog_->Caption());
    EXPECT_FALSE(modal->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(modal->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(modal->windowFlags() & Qt::WindowMinimizeButtonHint);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(ProbeBitmap.get(), setUp) << "the set-up ran again";
  EXPECT_EQ(form_->Wsp->Caption(), label);
  EXPECT_TRUE(errors_.empty());

  // It opens again, and Space closes it too.
  WithDialogOpen([&] {
    EXPECT_TRUE(dialog_->Visible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  });
}

TEST_F(InfoDialogTest, TimersKeepTickingWhileItIsOpen) {
  desktop_ = &UseFakeDesktop();  // with the toolkit's own timers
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
