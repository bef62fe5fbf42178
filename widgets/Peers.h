#pragma once

// What the class library asks of a window toolkit. One backend (widgets/qt, widgets/win32)
// implements these for the build; the forms never see them.

#include <memory>
#include <string>
#include <vector>

#include "widgets/FormDesc.h"
#include "widgets/TrayIcon.h"

class TControl;
class TCoolTrayIcon;
class TForm;
class TMenuItem;
class TTimer;
struct TImage;

// The toolkit's object behind one control.
class TControlPeer {
 public:
  virtual ~TControlPeer() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetColor(TColor color) = 0;
  virtual void SetFocus() = 0;
  virtual bool Focused() const = 0;
  // Position and size inside the form's client area.
  virtual TRect BoundsRect() const = 0;
  // The tooltip as the toolkit holds it; empty when none shows.
  virtual std::string Hint() const = 0;
};

// The toolkit's object behind one menu item.
class TMenuItemPeer {
 public:
  virtual ~TMenuItemPeer() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

// The toolkit's window behind one form.
class TFormPeer {
 public:
  virtual ~TFormPeer() = default;
  // Creates the toolkit object for a control; it reports clicks to `control`.
  virtual std::unique_ptr<TControlPeer> CreateControl(TControl& control,
                                                      const TComponentDesc& desc) = 0;
  // Creates a menu item in the form's menu bar; it reports clicks to `item`.
  virtual std::unique_ptr<TMenuItemPeer> CreateMenuItem(TMenuItem& item,
                                                        const TComponentDesc& desc) = 0;
  // Sets the order in which Tab moves the focus; the first control in it that can take the
  // focus has it when the window opens.
  virtual void SetTabOrder(const std::vector<TControlPeer*>& order) = 0;
  // Makes `label` the name of `control`, as a screen reader tells it.
  virtual void SetLabelFor(TControlPeer& label, TControlPeer& control) = 0;
  virtual std::string Caption() const = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  // Shows the window, restored if it was minimised, in front and focused.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Shows the window modally and returns once it is closed.
  virtual void ShowModal() = 0;
  virtual void Close() = 0;
  virtual bool Visible() const = 0;
  // Tells screen readers `text` now, as news from the window (what a capture took). Nothing
  // where the toolkit cannot.
  virtual void Announce(const std::string& /*text*/) {}
};

// The toolkit's timer behind a TTimer.
class TTimerPeer {
 public:
  virtual ~TTimerPeer() = default;
  // Starts (again, with a fresh period) or stops the timer. Throws when it cannot be started.
  virtual void Set(bool enabled, unsigned intervalMs) = 0;
};

// The toolkit's icon in the notification area. It reports double clicks and the menu's chosen
// lines to its TCoolTrayIcon, and every notification area that comes or goes (HostChanged).
class TTrayPeer {
 public:
  virtual ~TTrayPeer() = default;
  virtual void SetIcon(const TImage& image) = 0;
  virtual void SetHint(const std::string& hint) = 0;
  // The menu's lines, in order; a choice is reported as MenuClick(its index).
  virtual void SetMenu(const std::vector<TTrayMenuItem>& items) = 0;
  virtual void SetVisible(bool visible) = 0;
  // Whether a notification area is there to show the icon now.
  virtual bool Available() const = 0;
};

// The toolkit itself: its event loop and message box.
class TApplicationPeer {
 public:
  virtual ~TApplicationPeer() = default;
  virtual void Run() = 0;
  virtual void Terminate() = 0;
  virtual void ProcessMessages() = 0;
  // A modal box with `caption`, an error icon (or, for `information`, an information icon) and
  // an OK button.
  virtual void ShowError(const std::string& text, const std::string& caption, bool information) = 0;
};

// The toolkit's own objects. Timers and tray icons are made through the application's makers
// (TApplication::MakeTimerPeer, MakeTrayPeer), which tests may replace.
std::unique_ptr<TApplicationPeer> CreateApplicationPeer();
std::unique_ptr<TFormPeer> CreateFormPeer(TForm& form, const TFormDesc& desc);
std::unique_ptr<TTimerPeer> CreateTimerPeer(TTimer& timer);
std::unique_ptr<TTrayPeer> CreateTrayPeer(TCoolTrayIcon& icon);
