// The class library's Qt backend as a user meets it: keys, focus, the lenient seconds field and
// the error box.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "forms/Unit1.h"
#include "tests/unit/TempDir.h"
#include "tests/unit/UseFakeDesktop.h"

namespace {

class QtBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HOME", home_.Path().c_str(), 1);
    UseFakeDesktop();
    form_ = std::make_unique<TForm1>();
    form_->Show();
    Application->ProcessMessages();
  }
  void TearDown() override { form_.reset(); }

  static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    Application->ProcessMessages();
  }

  TTempDir home_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(QtBackendTest, EnterWithoutShiftCtrlOrAltAndSpaceClickTheFocusedButton) {
  struct TKeyCase {
    const char* name = "";
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    int clicks = 0;
  };
  int clicks = 0;
  form_->Pob_wsp_butt->OnClick = [&clicks] { ++clicks; };
  for (const TKeyCase& c : {TKeyCase{"Return", Qt::Key_Return, Qt::NoModifier, 1},
                            TKeyCase{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 1},
                            TKeyCase{"Space", Qt::Key_Space, Qt::NoModifier, 1},
                            TKeyCase{"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, 0},
                            TKeyCase{"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, 0},
                            TKeyCase{"Alt+Return", Qt::Key_Return, Qt::AltModifier, 0},
                            TKeyCase{"x", Qt::Key_X, Qt::NoModifier, 0}}) {
    ASSERT_EQ(form_->ActiveControl(), form_->Pob_wsp_butt);
    clicks = 0;
    Key(c.key, c.modifiers);
    EXPECT_EQ(clicks, c.clicks) << c.name;
  }
}

// A click of the mouse on a button is told from a click by a key (which the capture button
// needs: the mouse starts a pick there, a key captures at once).
TEST_F(QtBackendTest, AButtonTellsAMouseClickFromAKey) {
  std::vector<bool> withMouse;
  form_->Pob_wsp_butt->OnClick = [this, &withMouse] {
    withMouse.push_back(form_->Pob_wsp_butt->ClickedWithMouse());
  };
  auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  Key(Qt::Key_Return);
  Key(Qt::Key_Space);
  button->click();  // as a screen reader's "press" does
  EXPECT_EQ(withMouse, (std::vector<bool>{true, false, false, false}));
  EXPECT_FALSE(form_->Pob_wsp_butt->ClickedWithMouse());
}

TEST_F(QtBackendTest, TabGoesThroughTheControlsInTheirDesignedOrder) {
  ASSERT_EQ(form_->ActiveControl(), form_->Pob_wsp_butt);
  Key(Qt::Key_Tab);
  EXPECT_EQ(form_->ActiveControl(), form_->Start_button);
  Key(Qt::Key_Tab);
  EXPECT_EQ(form_->ActiveControl(), form_->IL_Sek);
  Key(Qt::Key_Tab);
  EXPECT_EQ(form_->ActiveControl(), form_->Pob_wsp_butt);
}

TEST_F(QtBackendTest, TheSecondsFieldTakesAnyTextAndIsBoundedWhenLeft) {
  struct TTyped {
    const char* text;
    const char* shownAfterLeaving;
  };
  for (const TTyped& c :
       {TTyped{"77", "77"}, TTyped{"99999", "10000"}, TTyped{"abc", "1"}, TTyped{"", "1"}}) {
    form_->IL_Sek->SetFocus();
    Application->ProcessMessages();
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::SelectAll);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QTest::keyClicks(QApplication::focusWidget(), c.text);
    EXPECT_EQ(form_->IL_Sek->Caption(), c.text) << "typing is not blocked";
    form_->Start_button->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(form_->IL_Sek->Caption(), c.shownAfterLeaving) << "typed '" << c.text << "'";
  }
}

// In these locales Qt writes numbers in the locale's own digits; the field keeps plain ones, so
// the period read at Start is the one the arrows show.
TEST_F(QtBackendTest, TheSecondsFieldKeepsPlainDigitsInLocalesWithDigitsOfTheirOwn) {
  const QLocale saved;
  for (const char* name : {"fa_IR", "ar_EG", "bn_BD", "mr_IN", "ne_NP", "my_MM"}) {
    SCOPED_TRACE(name);
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    ASSERT_NE(QLocale().zeroDigit(), QStringLiteral("0")) << "the locale has digits of its own";
    form_ = std::make_unique<TForm1>();  // its widgets take the locale when made
    form_->Show();
    form_->IL_Sek->SetFocus();
    Application->ProcessMessages();
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::SelectAll);
    QTest::keyClicks(QApplication::focusWidget(), "30");
    Key(Qt::Key_Up);
    form_->Start_button->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(form_->IL_Sek->Caption(), "31");
    EXPECT_EQ(form_->IL_Sek->Value(), 31);
  }
  QLocale::setDefault(saved);
}

// Closes every error box still open after a while and fails the test, so a box that is never
// answered ends the test at once instead of hanging it.
class TBoxWatchdog {
 public:
  explicit TBoxWatchdog(int ms = 3000) {
    timer_.setInterval(ms);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
          if (!fired_)
            ADD_FAILURE() << "an error box was still open: " << box->text().toStdString();
          fired_ = true;
          box->done(QMessageBox::Ok);
        }
      timer_.setInterval(50);  // then every box under it
    });
    timer_.start();
  }

 private:
  QTimer timer_;
  bool fired_ = false;
};

// What a message box showed, read while it was open.
struct TShownBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

// An error gets the error icon; a notice (nothing failed, a step to take again) the
// information icon.
TEST_F(QtBackendTest, AnErrorInAHandlerIsShownInAnErrorBoxAndTheProgramGoesOn) {
  const struct {
    std::function<void()> handler;
    std::string text;
    QMessageBox::Icon icon;
  } cases[] = {
      {[] { throw EFCreateError("/nowhere/myfile.bmp"); },
       "Cannot create file /nowhere/myfile.bmp.", QMessageBox::Critical},
      {[] { throw EScreenNotice("Nothing was captured: press Enter again"); },
       "Nothing was captured: press Enter again.", QMessageBox::Information},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TShownBox shown;
    QTimer::singleShot(0, [&shown] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      shown = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
      box->button(QMessageBox::Ok)->click();
    });
    Application->Dispatch(c.handler);

    EXPECT_EQ(shown.title.toStdString(), "Kolorwart");
    EXPECT_EQ(shown.text.toStdString(), c.text);
    EXPECT_EQ(shown.icon, c.icon);
    EXPECT_EQ(shown.buttons, QMessageBox::Ok);
  }

  int ran = 0;
  Application->Dispatch([&ran] { ++ran; });
  EXPECT_EQ(ran, 1);
}

TEST_F(QtBackendTest, AnErrorWhileAnErrorBoxIsOpenDoesNotStackASecondBox) {
  const TBoxWatchdog watchdog;
  QWidget* first = nullptr;
  QWidget* whileOpen = nullptr;
  QTimer::singleShot(0, [&] {
    first = QApplication::activeModalWidget();
    // A tick fails while the box waits for its OK: no box on top of it.
    QTimer::singleShot(0, [&] {
      Application->Dispatch([] { throw Exception("Cannot read the screen pixel at X=1 , Y=1"); });
    });
    QTimer::singleShot(50, [&] {
      whileOpen = QApplication::activeModalWidget();
      qobject_cast<QMessageBox*>(first)->button(QMessageBox::Ok)->click();
    });
  });
  Application->Dispatch([] { throw Exception("Cannot read the screen pixel at X=1 , Y=1"); });
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(whileOpen, first);

  // Once answered, the next error is shown again.
  bool shownAgain = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    shownAgain = box != nullptr;
    if (box != nullptr) box->button(QMessageBox::Ok)->click();
  });
  Application->Dispatch([] { throw Exception("again"); });
  EXPECT_TRUE(shownAgain);
}

// The window a box belongs to may go away while the box is open, and the box, its child, goes
// with it; so may the timer whose tick raised the error, its handler still in the box. The box's
// modal loop ends, nothing is freed twice, and the program goes on.
TEST_F(QtBackendTest, AnErrorBoxWhoseWindowGoesAwayWhileItIsOpenEndsWithItAndTheProgramGoesOn) {
  const TBoxWatchdog watchdog;
  const struct {
    const char* name;
    bool fromTick;
  } cases[] = {{"an error from a handler", false}, {"an error from a tick", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!form_) {
      form_ = std::make_unique<TForm1>();
      form_->Show();
      Application->ProcessMessages();
    }
    std::unique_ptr<TTimer> timer;
    QPointer<QWidget> box;
    bool owned = false;
    QTimer look;  // while the box is open, its window and the timer go
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (open == nullptr || box != nullptr) return;
      box = open;
      owned = open->parentWidget() != nullptr;
      timer.reset();
      form_.reset();
    });
    look.start();
    const auto fail = [] { throw Exception("Cannot read the screen pixel at X=1 , Y=1"); };
    if (c.fromTick) {
      TComponentDesc desc;
      desc.Name = "Timer";
      desc.Kind = TComponentKind::Timer;
      desc.Enabled = true;
      desc.Interval = 10;
      timer = std::make_unique<TTimer>(desc);
      timer->OnTimer = fail;
      QElapsedTimer clock;
      clock.start();
      while (form_ != nullptr && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    } else {
      Application->Dispatch(fail);
    }
    look.stop();
    Application->ProcessMessages();
    EXPECT_TRUE(owned) << "the box belonged to no window";
    EXPECT_EQ(form_, nullptr) << "no box came";
    EXPECT_EQ(box, nullptr) << "the box outlived its window";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  int ran = 0;
  Application->Dispatch([&ran] { ++ran; });
  EXPECT_EQ(ran, 1);
}

// A start that fails (a form that cannot be made, say) says why, in one line, and ends with
// status 1; run in a child process of its own, as the toolkit is shut down.
TEST(StartUpTest, AFailedStartPrintsItsCauseAndEndsWithStatusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Application->OnException = [](const std::exception&) {};
        std::exit(Application->StartFailed(Exception("Cannot make the main window")));
      },
      ::testing::ExitedWithCode(1), "(^|\n)Kolorwart: Cannot make the main window\\.\n$");
}

// The toolkit's own timer: no tick comes before its time, and enabling it again starts a fresh
// period. Load can only make ticks late, and a late tick is followed by a short gap as the timer
// keeps to its schedule, so the upper bound is on the shortest of several gaps: a timer that
// ticks at twice its period has no gap under two periods. How close the ticks keep to their
// schedule is measured in bench/.
TEST(QtTimerTest, TicksKeepThePeriodFromEnablingAndStartAFreshPeriodAfterARestart) {
  constexpr qint64 kInterval = 100;
  constexpr qint64 kSlack = 3;  // the toolkit rounds to whole milliseconds
  constexpr std::size_t kTicks = 6;
  TComponentDesc desc;
  desc.Name = "Timer";
  desc.Kind = TComponentKind::Timer;
  desc.Enabled = false;
  desc.Interval = static_cast<int>(kInterval);
  TTimer timer(desc);
  QElapsedTimer clock;
  std::vector<qint64> ticks;
  timer.OnTimer = [&] { ticks.push_back(clock.elapsed()); };
  const auto waitForTicks = [&](std::size_t count) {
    while (ticks.size() < count && clock.elapsed() < 10000)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  };

  clock.start();
  timer.SetEnabled(true);
  waitForTicks(kTicks);
  ASSERT_EQ(ticks.size(), kTicks);
  for (std::size_t i = 0; i < kTicks; ++i)
    EXPECT_GE(ticks[i], static_cast<qint64>(i + 1) * kInterval - kSlack) << "tick " << i + 1;
  // The toolkit keeps the period from enabling: a late tick delays only itself, so the last
  // tick shows the period however loaded the machine. A late last tick passes up to three
  // periods late; a period of twice the interval fails by at least half an interval.
  EXPECT_LT(ticks.back(), static_cast<qint64>(kTicks) * kInterval * 3 / 2)
      << "the ticks came further apart than one period";

  // Stop part-way through a period and start at once: the next tick is a full interval away.
  const qint64 partWay = clock.elapsed() + kInterval / 2;
  while (clock.elapsed() < partWay) QApplication::processEvents();
  timer.SetEnabled(false);
  const qint64 restarted = clock.elapsed();
  const std::size_t before = ticks.size();
  timer.SetEnabled(true);
  waitForTicks(before + 1);
  ASSERT_GT(ticks.size(), before);
  EXPECT_GE(ticks[before] - restarted, kInterval - kSlack);
  timer.SetEnabled(false);
}

// A tick's handler that waits in a modal loop of its own (an error box nobody answers yet) does
// not hold up the ticks after it; a tick whose handler has not run yet when the timer is set
// again is given up, so the fresh period is not cut short.
TEST(QtTimerTest, TicksGoOnWhileAHandlerWaitsInAModalLoopAndAStaleTickIsGivenUp) {
  TComponentDesc desc;
  desc.Name = "Timer";
  desc.Kind = TComponentKind::Timer;
  desc.Enabled = false;
  desc.Interval = 20;
  TTimer timer(desc);
  int ticks = 0;
  int ticksWhileWaiting = 0;
  timer.OnTimer = [&] {
    if (++ticks != 1) return;
    QEventLoop box;  // as a modal box waits for its OK
    QTimer::singleShot(500, &box, &QEventLoop::quit);
    box.exec();
    ticksWhileWaiting = ticks - 1;
  };
  timer.SetEnabled(true);
  QElapsedTimer clock;
  clock.start();
  while (ticksWhileWaiting == 0 && clock.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_GE(ticksWhileWaiting, 3) << "ticks came while the first handler waited";

  // The timer's time comes while nothing handles events; it is set again before its tick runs.
  timer.OnTimer = [&] { ++ticks; };
  timer.SetEnabled(false);
  timer.SetInterval(1);
  timer.SetEnabled(true);
  QThread::msleep(20);
  QApplication::processEvents();  // the toolkit's call of the timer
  const int before = ticks;
  timer.SetInterval(10000);       // a fresh period, from now
  QApplication::processEvents();  // where the tick's handler would run
  EXPECT_EQ(ticks, before) << "a tick from before the timer was set again ran";
  timer.SetEnabled(false);
}

}  // namespace
