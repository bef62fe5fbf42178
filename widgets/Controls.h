#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/Classes.h"
#include "widgets/FormDesc.h"

class TControlPeer;
class TFormPeer;
class TTimerPeer;

// What clicked a control: a key (Enter, Space), a program, or the mouse on the control itself.
enum class TClickSource { Keyboard, Mouse };

// A control on a form: a thin handle on the toolkit object behind it.
class TControl : public TComponent {
 public:
  TControl(const TComponentDesc& desc, TFormPeer& form);
  ~TControl() override;

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool Focused() const;
  void SetFocus();
  TRect BoundsRect() const;
  std::string Hint() const;
  int TabOrder() const { return tabOrder_; }

  // Acts as a click by the user: runs OnClick through the application's dispatch point.
  void Click(TClickSource source = TClickSource::Keyboard);
  TNotifyEvent OnClick;
  // While OnClick runs: whether the mouse clicked the control (rather than a key or a program).
  bool ClickedWithMouse() const { return clickedWithMouse_; }

 private:
  friend class TForm;  // chains the peers in tab order
  std::unique_ptr<TControlPeer> peer_;
  bool enabled_;
  TColor color_;
  int tabOrder_;
  bool clickedWithMouse_ = false;
};

class TLabel : public TControl {
  using TControl::TControl;
};

class TButton : public TControl {
  using TControl::TControl;
};

// A button with room for a glyph.
class TBitBtn : public TButton {
  using TButton::TButton;
};

class TPanel : public TControl {
  using TControl::TControl;
};

// A field for a whole number between MinValue and MaxValue, with up and down arrows.
class TSpinEdit : public TControl {
 public:
  TSpinEdit(const TComponentDesc& desc, TFormPeer& form);
  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }
  // The text read as a whole number, within MinValue and MaxValue (see SpinValueFromText).
  int Value() const;
  void SetValue(int value);

 private:
  int min_;
  int max_;
};

// Reads a spin field's text leniently: surrounding spaces are ignored, a sign is allowed; text
// that is not a decimal integer gives `min`, and a number outside min..max (however long) gives
// the nearer bound.
int SpinValueFromText(std::string_view text, int min, int max);

// Text of many lines.
class TMemo : public TControl {
 public:
  // Holds desc.Lines.
  TMemo(const TComponentDesc& desc, TFormPeer& form);
  std::vector<std::string> Lines() const;
};

// A periodic timer: while enabled, raises OnTimer every Interval milliseconds, the first time one
// full interval after it was enabled.
class TTimer : public TComponent {
 public:
  explicit TTimer(const TComponentDesc& desc);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  // Throws when the window system has no timer to give; the timer then stays disabled.
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned intervalMs);

  // Runs OnTimer through the application's dispatch point, as a tick does.
  void Timer();
  TNotifyEvent OnTimer;

 private:
  void Update();
  std::unique_ptr<TTimerPeer> peer_;
  bool enabled_;
  unsigned interval_;
};
