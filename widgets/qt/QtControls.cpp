#include "widgets/qt/QtControls.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "widgets/Controls.h"
#include "widgets/Menus.h"
#include "widgets/qt/QtSupport.h"

namespace {

// A push button that Enter (with no Shift, Ctrl or Alt) clicks, as Space does. It tells a click
// of the mouse from one of a key.
class TEnterButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  // While its clicked() is emitted: whether the mouse clicked it.
  bool ClickedWithMouse() const { return mouseRelease_; }

 protected:
  // A mouse button let go over the button is what clicks it with the mouse.
  void mouseReleaseEvent(QMouseEvent* event) override {
    mouseRelease_ = true;
    QPushButton::mouseReleaseEvent(event);
    mouseRelease_ = false;
  }

  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      click();
      event->accept();
      return;
    }
    QPushButton::keyPressEvent(event);
  }

 private:
  bool mouseRelease_ = false;
};

// A spin box that takes any text: it is read leniently and brought within its bounds when the
// field is left (or Enter is pressed in it).
class TLenientSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  QString Text() const { return lineEdit()->text(); }
  void SetText(const QString& text) {
    setValue(valueFromText(text));
    lineEdit()->setText(text);
  }

 protected:
  QValidator::State validate(QString& /*input*/, int& /*pos*/) const override {
    return QValidator::Acceptable;
  }
  int valueFromText(const QString& text) const override {
    return SpinValueFromText(FromQString(text), minimum(), maximum());
  }
};

// The parts every control shares; the text goes through the concrete class.
template <class W>
class TWidgetPeer : public TControlPeer, public TQtWidgetPeer {
 public:
  explicit TWidgetPeer(W* widget) : widget_(widget) {}
  ~TWidgetPeer() override { delete widget_.data(); }

  void SetEnabled(bool enabled) override { widget_->setEnabled(enabled); }
  void SetColor(TColor color) override {
    QPalette palette = widget_->parentWidget()->palette();
    if (!IsSystemColor(color)) palette.setColor(QPalette::Window, ToQColor(color));
    widget_->setPalette(palette);
  }
  void SetFocus() override { widget_->setFocus(Qt::OtherFocusReason); }
  bool Focused() const override { return widget_->hasFocus(); }
  TRect BoundsRect() const override {
    const QRect r = widget_->geometry();
    return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  std::string Hint() const override { return FromQString(widget_->toolTip()); }
  QWidget* QtWidget() const override { return widget_.data(); }

 protected:
  W* Widget() const { return widget_.data(); }

 private:
  QPointer<W> widget_;
};

// A label that sizes itself to its text never runs under the control to its right: where the
// designed face is missing and a wider one stands in, its letters are made smaller until the
// text ends before that control.
class TLabelPeer : public TWidgetPeer<QLabel> {
 public:
  TLabelPeer(QLabel* label, bool autoSize)
      : TWidgetPeer(label), autoSize_(autoSize), designed_(label->font()) {}
  std::string Text() const override { return FromQString(Widget()->text()); }
  void SetText(const std::string& text) override {
    Widget()->setText(ToQString(text));
    if (autoSize_) FitBeforeNeighbour();
  }

 private:
  static constexpr int kSmallestPixels = 7;

  void FitBeforeNeighbour() {
    QLabel* label = Widget();
    label->setFont(designed_);
    label->adjustSize();
    const int room = RoomToTheRight();
    QFont font = designed_;
    while (label->width() > room && font.pixelSize() > kSmallestPixels) {
      font.setPixelSize(font.pixelSize() - 1);
      label->setFont(font);
      label->adjustSize();
    }
  }

  // From the label's left edge to the nearest control on its right that shares its rows.
  int RoomToTheRight() const {
    const QLabel* label = Widget();
    const QRect own = label->geometry();
    int right = label->parentWidget()->width();
    for (const QObject* child : label->parentWidget()->children()) {
      const auto* widget = qobject_cast<const QWidget*>(child);
      if (widget == nullptr || widget == label || widget->isWindow()) continue;
      const QRect other = widget->geometry();
      if (other.left() > own.left() && other.top() < own.bottom() && other.bottom() > own.top())
        right = std::min(right, other.left());
    }
    return right - own.left();
  }

  bool autoSize_;
  QFont designed_;
};

class TButtonPeer : public TWidgetPeer<QPushButton> {
 public:
  using TWidgetPeer::TWidgetPeer;
  std::string Text() const override { return FromQString(Widget()->text()); }
  void SetText(const std::string& text) override { Widget()->setText(ToQString(text)); }
};

// A panel tells screen readers what it is (its hint) and the colour it shows, as #RRGGBB.
class TPanelPeer : public TWidgetPeer<QFrame> {
 public:
  using TWidgetPeer::TWidgetPeer;
  std::string Text() const override { return caption_; }
  void SetText(const std::string& text) override { caption_ = text; }
  void SetColor(TColor color) override {
    TWidgetPeer::SetColor(color);
    const QString shown = Widget()->palette().color(QPalette::Window).name().toUpper();
    const QString hint = Widget()->toolTip();
    Widget()->setAccessibleName(hint.isEmpty() ? shown : hint + " " + shown);
  }

 private:
  std::string caption_;
};

class TSpinPeer : public TWidgetPeer<TLenientSpinBox> {
 public:
  using TWidgetPeer::TWidgetPeer;
  std::string Text() const override { return FromQString(Widget()->Text()); }
  void SetText(const std::string& text) override { Widget()->SetText(ToQString(text)); }
};

class TMemoPeer : public TWidgetPeer<QPlainTextEdit> {
 public:
  using TWidgetPeer::TWidgetPeer;
  std::string Text() const override { return FromQString(Widget()->toPlainText()); }
  void SetText(const std::string& text) override { Widget()->setPlainText(ToQString(text)); }
};

// A menu bar item's caption reads as designed; its first letter is its mnemonic (Alt and the
// letter), underlined only while the keyboard is on the menu bar (see QtForm.cpp).
QString WithMnemonic(const std::string& caption) {
  return QStringLiteral("&") + ToQString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}
std::string WithoutMnemonic(QString text) {
  if (text.startsWith(QLatin1Char('&')) && !text.startsWith(QStringLiteral("&&")))
    text.remove(0, 1);
  return FromQString(text.replace(QStringLiteral("&&"), QStringLiteral("&")));
}

class TQtMenuItem : public TMenuItemPeer {
 public:
  explicit TQtMenuItem(QAction* action) : action_(action) {}
  ~TQtMenuItem() override { delete action_.data(); }
  std::string Text() const override { return WithoutMnemonic(action_->text()); }
  void SetText(const std::string& text) override { action_->setText(WithMnemonic(text)); }
  void SetEnabled(bool enabled) override { action_->setEnabled(enabled); }

 private:
  QPointer<QAction> action_;
};

template <class W>
W* Place(W* widget, const TComponentDesc& desc) {
  widget->setGeometry(desc.Left, desc.Top, desc.Width, desc.Height);
  if (!desc.ParentFont) widget->setFont(ToQFont(desc.Font));
  if (!desc.Hint.empty()) widget->setToolTip(ToQString(desc.Hint));
  widget->setEnabled(desc.Enabled);
  return widget;
}

template <class Peer, class W>
std::unique_ptr<TControlPeer> MakePeer(W* widget, const TComponentDesc& desc) {
  auto peer = std::make_unique<Peer>(Place(widget, desc));
  peer->SetText(desc.Caption);
  return peer;
}

std::unique_ptr<TControlPeer> CreateButton(TControl& control, const TComponentDesc& desc,
                                           QWidget* client) {
  auto* button = new TEnterButton(client);
  button->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(button, &QPushButton::clicked, [&control, button] {
    control.Click(button->ClickedWithMouse() ? TClickSource::Mouse : TClickSource::Keyboard);
  });
  return MakePeer<TButtonPeer>(button, desc);
}

std::unique_ptr<TControlPeer> CreatePanel(const TComponentDesc& desc, QWidget* client) {
  auto* panel = new QFrame(client);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(1);
  panel->setAutoFillBackground(true);
  panel->setFocusPolicy(Qt::NoFocus);
  auto peer = MakePeer<TPanelPeer>(panel, desc);
  peer->SetColor(desc.Color);
  return peer;
}

std::unique_ptr<TControlPeer> CreateSpinEdit(const TComponentDesc& desc, QWidget* client) {
  auto* spin = new TLenientSpinBox(client);
  spin->setRange(desc.MinValue, desc.MaxValue);
  // Plain digits in every locale: in Persian, Arabic, Bengali... Qt would write the value in
  // the locale's own digits, which the lenient reading does not take.
  spin->setLocale(QLocale::c());
  spin->setKeyboardTracking(false);
  spin->setFocusPolicy(Qt::StrongFocus);
  return MakePeer<TSpinPeer>(spin, desc);
}

std::unique_ptr<TControlPeer> CreateMemo(const TComponentDesc& desc, QWidget* client) {
  auto* memo = new QPlainTextEdit(client);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setFocusPolicy(Qt::StrongFocus);
  return MakePeer<TMemoPeer>(memo, desc);
}

}  // namespace

std::unique_ptr<TMenuItemPeer> CreateQtMenuItem(TMenuItem& item, const TComponentDesc& desc,
                                                QMenuBar* menuBar) {
  if (menuBar == nullptr) throw std::logic_error(desc.Name + " has no menu bar to go on");
  QAction* action = menuBar->addAction(WithMnemonic(desc.Caption));
  action->setEnabled(desc.Enabled);
  // Run the handler once the menu bar has let go of the click, so a window it opens takes over
  // cleanly.
  QObject::connect(action, &QAction::triggered, action,
                   [&item, action] { QTimer::singleShot(0, action, [&item] { item.Click(); }); });
  return std::make_unique<TQtMenuItem>(action);
}

std::unique_ptr<TControlPeer> CreateQtControl(TControl& control, const TComponentDesc& desc,
                                              QWidget* client) {
  switch (desc.Kind) {
    case TComponentKind::Label: {
      auto* label = new QLabel(client);
      label->setTextFormat(Qt::PlainText);
      label->setFocusPolicy(Qt::NoFocus);
      auto peer = std::make_unique<TLabelPeer>(Place(label, desc), desc.AutoSize);
      peer->SetText(desc.Caption);
      return peer;
    }
    case TComponentKind::Button:
    case TComponentKind::BitBtn:
      return CreateButton(control, desc, client);
    case TComponentKind::Panel:
      return CreatePanel(desc, client);
    case TComponentKind::SpinEdit:
      return CreateSpinEdit(desc, client);
    case TComponentKind::Memo:
      return CreateMemo(desc, client);
    case TComponentKind::MenuItem:
    case TComponentKind::Timer:
    case TComponentKind::MainMenu:
    case TComponentKind::ImageList:
    case TComponentKind::TrayIcon:
      break;
  }
  throw std::logic_error(desc.Name + " is not a control");
}
