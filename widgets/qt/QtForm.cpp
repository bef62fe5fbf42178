#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "widgets/Forms.h"
#include "widgets/Peers.h"
#include "widgets/qt/QtControls.h"
#include "widgets/qt/QtSupport.h"

namespace {

// The window's type and title-bar buttons as the window manager is told them (window type and
// Motif hints): exactly the buttons the form declares. A form that cannot be minimised is a
// dialog, kept by the window manager with the main window (see RunModal).
Qt::WindowFlags FlagsOf(const TFormDesc& desc) {
  Qt::WindowFlags flags =
      (desc.Minimize ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (desc.SystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (desc.Minimize) flags |= Qt::WindowMinimizeButtonHint;
  if (desc.Maximize) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

// The menu bar's look and keys, on any style: Alt alone puts the keyboard on it (then Enter or
// the arrows), and the mnemonics are underlined only while Alt is held or the keyboard is on it,
// so a caption reads as designed otherwise.
class TMenuBarStyle : public QProxyStyle {
 public:
  explicit TMenuBarStyle(QMenuBar& menuBar) : menuBar_(menuBar) { qApp->installEventFilter(this); }

  // The keyboard goes to the menu bar, its first item lit, as Alt alone does; it comes back
  // where it was once the menu bar lets go (Enter, Escape, a click elsewhere).
  void TakeKeyboard() {
    if (menuBar_.actions().isEmpty()) return;
    before_ = QApplication::focusWidget();
    menuBar_.setFocus(Qt::MenuBarFocusReason);
    menuBar_.setActiveAction(menuBar_.actions().first());
  }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 1;
    if (hint == SH_UnderlineShortcut && widget == &menuBar_)
      return altHeld_ || menuBar_.hasFocus() ? 1 : 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
         event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
      const bool held = event->type() != QEvent::KeyRelease;
      if (held != altHeld_) {
        altHeld_ = held;
        menuBar_.update();
      }
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
      if (object == &menuBar_) menuBar_.update();
    }
    const bool handled = QProxyStyle::eventFilter(object, event);
    // Once the menu bar has handled its key (Enter, Escape), the keyboard goes back.
    if (object == &menuBar_ && event->type() == QEvent::KeyPress && before_ != nullptr) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
          key == Qt::Key_Space)
        QTimer::singleShot(0, this, [this] {
          if (before_ != nullptr && menuBar_.hasFocus()) before_->setFocus(Qt::MenuBarFocusReason);
          before_ = nullptr;
        });
    }
    return handled;
  }

 private:
  QMenuBar& menuBar_;
  bool altHeld_ = false;
  QPointer<QWidget> before_;  // where the keyboard was before F10
};

// The top-level window of a form: an optional menu bar over a client area of the designed size.
class TFormWindow : public QWidget {
  Q_OBJECT  // its own class name, by which screen readers' interfaces are made (AccessibleForm)

      public : TFormWindow(TForm& form, const TFormDesc& desc)
      : QWidget(nullptr, FlagsOf(desc)),
        form_(form),
        dialog_(!desc.Minimize),
        client_(new QWidget(this)),
        clientWidth_(desc.ClientWidth),
        clientHeight_(desc.ClientHeight),
        sizeable_(desc.Sizeable) {
    setWindowTitle(ToQString(desc.Caption));
    setFont(ToQFont(desc.Font));
    if (!IsSystemColor(desc.Color)) {
      QPalette palette = this->palette();
      palette.setColor(QPalette::Window, ToQColor(desc.Color));
      setPalette(palette);
    }
    if (!desc.Menu.empty()) {
      menuBar_ = new QMenuBar(this);
      menuBar_->setNativeMenuBar(false);
      auto* style = new TMenuBarStyle(*menuBar_);
      style->setParent(menuBar_);
      menuBar_->setStyle(style);
      // F10 puts the keyboard on the menu bar, as Alt does.
      auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
      QObject::connect(f10, &QShortcut::activated, style, &TMenuBarStyle::TakeKeyboard);
    }
    move(desc.Left, desc.Top);
    Relayout();
  }

  QWidget* Client() const { return client_; }
  bool Dialog() const { return dialog_; }

  TForm& Form() const { return form_; }

  // Shows the window modal and runs events until it closes. Over the main window it is
  // transient for it, so the window manager keeps the two together, and modal to it alone: the
  // tray icon still takes its double click, which brings both back from wherever they went.
  void RunModal() {
    QEventLoop loop;
    if (TFormWindow* main = MainWindow(); main != nullptr && main != this) {
      winId();  // the native windows must exist to be linked
      main->winId();
      windowHandle()->setTransientParent(main->windowHandle());
      setWindowModality(Qt::WindowModal);
    } else {
      setWindowModality(Qt::ApplicationModal);
    }
    modalLoop_ = &loop;
    show();
    raise();
    activateWindow();
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    setWindowModality(Qt::NonModal);
  }
  QMenuBar* MenuBar() const { return menuBar_; }

  // Puts the menu bar on top and the client area below it, and fixes the window's size.
  void Relayout() {
    const int menuHeight = menuBar_ != nullptr ? menuBar_->sizeHint().height() : 0;
    if (menuBar_ != nullptr) menuBar_->setGeometry(0, 0, clientWidth_, menuHeight);
    client_->setGeometry(0, menuHeight, clientWidth_, clientHeight_);
    if (sizeable_)
      resize(clientWidth_, menuHeight + clientHeight_);
    else
      setFixedSize(clientWidth_, menuHeight + clientHeight_);
  }

  // The window of the program's main form, if it has one yet.
  static TFormWindow* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = dynamic_cast<TFormWindow*>(widget);
          window != nullptr && &window->Form() == Application->MainForm())
        return window;
    return nullptr;
  }

  // A modal window that got minimised anyway (by the window manager, or with the main window
  // hidden into the tray) comes back with the main window.
  static void RestoreModal() {
    auto* modal = dynamic_cast<TFormWindow*>(QApplication::activeModalWidget());
    if (modal == nullptr || modal->modalLoop_ == nullptr) return;
    if (modal->isMinimized() || !modal->isVisible()) modal->showNormal();
    modal->raise();
    modal->activateWindow();
  }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) form_.Activate();
    if (this == MainWindow() && !isMinimized() && isVisible() &&
        (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange))
      QTimer::singleShot(0, this, &TFormWindow::RestoreModal);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
      QTimer::singleShot(0, this, [this] { form_.Minimized(); });
    QWidget::changeEvent(event);
  }

  // Escape closes a modal window, as it closes a dialog on Windows.
  void keyPressEvent(QKeyEvent* event) override {
    if (modalLoop_ != nullptr && event->key() == Qt::Key_Escape &&
        event->modifiers() == Qt::NoModifier) {
      close();
      return;
    }
    QWidget::keyPressEvent(event);
  }

  void closeEvent(QCloseEvent* event) override {
    event->accept();
    if (modalLoop_ != nullptr) modalLoop_->quit();
    if (&form_ == Application->MainForm()) Application->Terminate();
  }

 private:
  TForm& form_;
  bool dialog_;
  QWidget* client_;
  QMenuBar* menuBar_ = nullptr;
  QEventLoop* modalLoop_ = nullptr;
  int clientWidth_;
  int clientHeight_;
  bool sizeable_;
};

// Screen readers see a form as a window, or a dialog for one that cannot be minimised, titled
// with its caption (a plain QWidget would be an unnamed "filler").
QAccessibleInterface* AccessibleForm(const QString& /*key*/, QObject* object) {
  auto* window = qobject_cast<TFormWindow*>(object);
  if (window == nullptr) return nullptr;
  return new QAccessibleWidget(window,
                               window->Dialog() ? QAccessible::Dialog : QAccessible::Window);
}

// Installed before the first form's window is made: the interface Qt makes for an object is
// kept for the object's life, and Qt 6.8 asks for one while the window is being made (as its
// title is set), which without this factory would be a plain widget's, a "filler".
TFormWindow* NewFormWindow(TForm& form, const TFormDesc& desc) {
  static const bool installed = [] {
    QAccessible::installFactory(AccessibleForm);
    return true;
  }();
  (void)installed;
  return new TFormWindow(form, desc);
}

class TQtForm : public TFormPeer {
 public:
  TQtForm(TForm& form, const TFormDesc& desc) : window_(NewFormWindow(form, desc)) {}
  ~TQtForm() override { delete window_; }

  std::unique_ptr<TControlPeer> CreateControl(TControl& control,
                                              const TComponentDesc& desc) override {
    return CreateQtControl(control, desc, window_->Client());
  }

  std::unique_ptr<TMenuItemPeer> CreateMenuItem(TMenuItem& item,
                                                const TComponentDesc& desc) override {
    auto peer = CreateQtMenuItem(item, desc, window_->MenuBar());
    window_->Relayout();
    return peer;
  }

  void SetTabOrder(const std::vector<TControlPeer*>& order) override {
    QWidget* previous = nullptr;
    QWidget* first = nullptr;
    for (TControlPeer* peer : order) {
      const auto* qtPeer = dynamic_cast<const TQtWidgetPeer*>(peer);
      QWidget* widget = qtPeer != nullptr ? qtPeer->QtWidget() : nullptr;
      if (widget == nullptr || !(widget->focusPolicy() & Qt::TabFocus)) continue;
      if (previous != nullptr) QWidget::setTabOrder(previous, widget);
      previous = widget;
      if (first == nullptr && widget->isEnabled()) first = widget;
    }
    if (first != nullptr) first->setFocus(Qt::OtherFocusReason);
  }

  void SetLabelFor(TControlPeer& label, TControlPeer& control) override {
    auto* labelWidget = qobject_cast<QLabel*>(QtWidgetOf(label));
    if (labelWidget != nullptr) labelWidget->setBuddy(QtWidgetOf(control));
  }

  std::string Caption() const override { return FromQString(window_->windowTitle()); }
  int ClientWidth() const override { return window_->Client()->width(); }
  int ClientHeight() const override { return window_->Client()->height(); }
  void Show() override {
    // A Wayland window cannot bring itself forward, and one the compositor put away (sway's
    // scratchpad) stays away; shown again, as a new window, it comes on the screen in front.
    if (window_->isVisible() && !window_->isActiveWindow() &&
        QGuiApplication::platformName() == QLatin1String("wayland"))
      window_->hide();
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
    if (window_ == TFormWindow::MainWindow()) TFormWindow::RestoreModal();
  }
  void Hide() override { window_->hide(); }
  void ShowModal() override { window_->RunModal(); }
  void Close() override { window_->close(); }
  bool Visible() const override { return window_->isVisible(); }
  void Announce(const std::string& text) override {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(window_, ToQString(text));
    QAccessible::updateAccessibility(&event);
#else
    // No announcements before Qt 6.8: the news becomes the description of what has the focus,
    // whose change a screen reader reads out.
    QWidget* focused = window_->focusWidget() != nullptr ? window_->focusWidget() : window_;
    focused->setAccessibleDescription(ToQString(text));
#endif
  }

 private:
  static QWidget* QtWidgetOf(TControlPeer& peer) {
    const auto* qtPeer = dynamic_cast<const TQtWidgetPeer*>(&peer);
    return qtPeer != nullptr ? qtPeer->QtWidget() : nullptr;
  }

  TFormWindow* window_;
};

}  // namespace

std::unique_ptr<TFormPeer> CreateFormPeer(TForm& form, const TFormDesc& desc) {
  return std::make_unique<TQtForm>(form, desc);
}

#include "QtForm.moc"
