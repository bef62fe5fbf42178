/*
 * Creates the native child windows behind a form's controls, and the items of its menu bar. The
 * factory functions at the end pick a class by the kind of component; its constructor makes the
 * window with no size, hands it to the shared base and finishes with Layout, which sets the font
 * and then calls Place. Calling Layout again with another dpi repeats this from the designed
 * measures, which are kept in 96-dpi units, while the windows themselves work in pixels.
 * Notifications come in through Command and go on to the program's control or menu item.
 */
#include "widgets/win32/Win32Controls.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "widgets/Controls.h"
#include "widgets/Menus.h"

namespace {

const wchar_t* const kPanelClass = L"KolorwartPanel";

// A panel paints a raised bevel filled with its colour, which its window keeps.
LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT r;
    GetClientRect(window, &r);
    // SetColor of the panel's peer stores the colour in the window's user data, so painting needs
    // no pointer to the peer.
    const TBrushHandle brush(
        CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA))));
    FillRect(dc, &r, brush.get());
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    EndPaint(window, &paint);
    return 0;
  }
  // Saying that the background is already erased avoids flicker, as WM_PAINT fills the whole
  // client area anyway.
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterPanelClass() {
  // The static runs the registration once for the whole process, since registering the same class
  // name again would fail; later panels only check the kept result.
  static const bool registered = [] {
    WNDCLASSEXW panel{};
    panel.cbSize = sizeof panel;
    panel.lpfnWndProc = PanelProc;
    panel.hInstance = GetModuleHandleW(nullptr);
    panel.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    panel.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    panel.lpszClassName = kPanelClass;
    return RegisterClassExW(&panel) != 0;
  }();
  if (!registered) ThrowLastError("Cannot register the panels' window class");
}

// The buffer has one place more than the text for the terminating null that GetWindowTextW writes,
// and is then cut to the count it copied: "abc" takes 4 places and ends with 3. An empty window
// text gives an empty string.
std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Where `window` is inside its parent, in pixels.
RECT PlaceOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  // The rectangle is converted from screen coordinates as two points, its top left and bottom
  // right corners, hence the count of 2.
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The parts every windowed control shares. It keeps its place and font as designed, in 96-dpi
// units, and lays itself out again from them for each screen it comes to.
class TWindowPeer : public TWin32ControlPeer {
 public:
  // Takes ownership of a window the derived class has just created; a null handle throws. Layout
  // is left to the derived constructors, because a virtual call from here would not reach their
  // overrides or the members they use.
  TWindowPeer(HWND window, const TComponentDesc& desc, const TWin32FormParts& parts)
      : window_(window),
        hint_(desc.Hint),
        place_{desc.Left, desc.Top, desc.Left + desc.Width, desc.Top + desc.Height},
        ownFont_(desc.ParentFont ? std::optional<TFontDesc>() : desc.Font) {
    if (window == nullptr) ThrowLastError("Cannot create the control " + desc.Name);
    if (!hint_.empty() && parts.tooltip != nullptr) {
      std::wstring text = Widen(hint_);
      TOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      // The first flag says that uId is a window handle, not a number; the second lets the tooltip
      // watch that window's mouse messages by itself, with nothing to relay from the form.
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = parts.form;
      tool.uId = reinterpret_cast<UINT_PTR>(window);
      tool.lpszText = text.data();
      SendMessageW(parts.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    EnableWindow(window, desc.Enabled ? TRUE : FALSE);
  }

  HWND Window() const override { return window_.get(); }
  void Command(WORD /*code*/) override {}
  void Layout(UINT dpi, HFONT formFont) override {
    // Set before anything is placed, because overrides of Place read it through Dpi().
    dpi_ = dpi;
    HFONT font = formFont;
    if (ownFont_) {
      TFontHandle made = MakeFont(*ownFont_, dpi);
      font = made.get();
      SendMessageW(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
      font_ = std::move(made);  // the old one only now, once the control has let go of it
    } else {
      SendMessageW(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    Place(RECT{Scale(place_.Left, dpi), Scale(place_.Top, dpi), Scale(place_.Right, dpi),
               Scale(place_.Bottom, dpi)});
  }
  std::string Text() const override { return Narrow(WindowText(window_.get())); }
  void SetText(const std::string& text) override {
    SetWindowTextW(window_.get(), Widen(text).c_str());
  }
  void SetEnabled(bool enabled) override { EnableWindow(window_.get(), enabled ? TRUE : FALSE); }
  void SetColor(TColor /*color*/) override {}
  void SetFocus() override { ::SetFocus(window_.get()); }
  bool Focused() const override { return GetFocus() == window_.get(); }
  // Measured from the real window, not taken from the designed place, so a label that has fitted
  // itself to its text reports the fitted size.
  TRect BoundsRect() const override { return Designed(PlaceOf(window_.get())); }
  std::string Hint() const override { return hint_; }

 protected:
  // Puts the control on `r`, in the form's pixels.
  virtual void Place(const RECT& r) {
    SetWindowPos(window_.get(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // `r` in the form's pixels as 96-dpi units.
  TRect Designed(const RECT& r) const {
    return TRect{Unscale(r.left, dpi_), Unscale(r.top, dpi_), Unscale(r.right, dpi_),
                 Unscale(r.bottom, dpi_)};
  }
  UINT Dpi() const { return dpi_; }

  TWindowHandle window_;

 private:
  std::string hint_;
  // Holds edges, not sizes: Left 10 and Width 75 give Right 85. It stays as designed, so repeated
  // changes of dpi add up no rounding errors.
  TRect place_;
  // Empty when the control uses the form's font, which Layout is then given by its caller.
  std::optional<TFontDesc> ownFont_;
  TFontHandle font_;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
};

// For a child window the menu parameter carries its identifier, the number that WM_COMMAND reports
// back. Size and position stay zero until the first Layout.
HWND MakeWindow(const wchar_t* windowClass, DWORD style, DWORD exStyle, const TComponentDesc& desc,
                const TWin32FormParts& parts, WORD id) {
  return CreateWindowExW(exStyle, windowClass, Widen(desc.Caption).c_str(),
                         WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parts.form,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

class TLabelPeer : public TWindowPeer {
 public:
  TLabelPeer(const TComponentDesc& desc, const TWin32FormParts& parts, WORD id)
      : TWindowPeer(MakeWindow(WC_STATICW, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, desc, parts, id),
                    desc, parts),
        autoSize_(desc.AutoSize) {
    Layout(parts.dpi, parts.font);
  }
  void Layout(UINT dpi, HFONT formFont) override {
    // The base class puts the label back to its designed size and sets the font, so fitting has to
    // come after it.
    TWindowPeer::Layout(dpi, formFont);
    Fit();
  }
  void SetText(const std::string& text) override {
    TWindowPeer::SetText(text);
    Fit();
  }

 private:
  // Sizes the label to its text, as an autosized label does.
  void Fit() {
    if (!autoSize_) return;
    const std::wstring text = WindowText(window_.get());
    HDC dc = GetDC(window_.get());
    if (dc == nullptr) return;
    // A fresh device context holds the system font, so the label's own font is selected for
    // measuring, and the old one put back before the context is released.
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window_.get(), WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window_.get(), dc);
    // The width comes from the text but the height from the font, so an empty label gets width 0
    // and still keeps the height of one line.
    SetWindowPos(window_.get(), nullptr, 0, 0, size.cx, metrics.tmHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(GetParent(window_.get()), nullptr, TRUE);
  }
  bool autoSize_;
};

// A push button. It tells a click of the mouse from one of a key: a button control reports the
// mouse's click while it handles the left button's release, and a key's click otherwise. (Enter
// clicks it with BM_CLICK, which plays a press and a release of the left button to it: those
// are not the mouse's.)
class TButtonPeer : public TWindowPeer {
 public:
  TButtonPeer(TControl& control, const TComponentDesc& desc, const TWin32FormParts& parts, WORD id)
      : TWindowPeer(MakeWindow(WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0, desc, parts, id), desc,
                    parts),
        control_(control) {
    // The subclass keeps this object's address as its reference data, which is why the peer can be
    // neither copied nor moved.
    if (!SetWindowSubclass(window_.get(), WatchMouse, 0, reinterpret_cast<DWORD_PTR>(this)))
      ThrowLastError("Cannot watch the mouse on the control " + desc.Name);
    Layout(parts.dpi, parts.font);
  }
  // Runs while the window still exists, as the base class destroys it afterwards; messages sent
  // during that destruction no longer reach a peer that is half gone.
  ~TButtonPeer() override { RemoveWindowSubclass(window_.get(), WatchMouse, 0); }
  TButtonPeer(const TButtonPeer&) = delete;
  TButtonPeer& operator=(const TButtonPeer&) = delete;

  void Command(WORD code) override {
    // The button sends BN_CLICKED from within its own message handling, so the flag set by
    // WatchMouse still holds here.
    if (code == BN_CLICKED)
      control_.Click(mouseRelease_ ? TClickSource::Mouse : TClickSource::Keyboard);
  }

 private:
  static LRESULT CALLBACK WatchMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR /*id*/, DWORD_PTR self) {
    auto* peer = reinterpret_cast<TButtonPeer*>(self);
    if (message == BM_CLICK) {
      // The press and release played by BM_CLICK come back through this procedure before
      // DefSubclassProc returns. With this flag up, that release passes on without setting
      // mouseRelease_, and the click counts as the keyboard's.
      peer->keyClick_ = true;
      const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
      peer->keyClick_ = false;
      return result;
    }
    if (message != WM_LBUTTONUP || peer->keyClick_)
      return DefSubclassProc(window, message, wParam, lParam);
    peer->mouseRelease_ = true;
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    peer->mouseRelease_ = false;
    return result;
  }

  TControl& control_;
  bool mouseRelease_ = false;
  bool keyClick_ = false;
};

// The panel's colour lives with its window, where its painting finds it.
class TPanelPeer : public TWindowPeer {
 public:
  // The comma operator registers the class before the window is created from it, all within the
  // base class's initializer, which runs ahead of the constructor's body.
  TPanelPeer(const TComponentDesc& desc, const TWin32FormParts& parts, WORD id)
      : TWindowPeer((RegisterPanelClass(), MakeWindow(kPanelClass, 0, 0, desc, parts, id)), desc,
                    parts) {
    SetColor(desc.Color);
    Layout(parts.dpi, parts.font);
  }
  // A panel reports no text and ignores any it is given, as its painting draws none.
  std::string Text() const override { return {}; }
  void SetText(const std::string& /*text*/) override {}
  void SetColor(TColor color) override {
    SetWindowLongPtrW(window_.get(), GWLP_USERDATA, static_cast<LONG_PTR>(ToColorRef(color)));
    InvalidateRect(window_.get(), nullptr, TRUE);
  }
};

// An edit field with up and down arrows; the arrows are a second window at its right end,
// inside the designed width, narrow enough that the field shows five digits.
class TSpinPeer : public TWindowPeer {
 public:
  TSpinPeer(const TComponentDesc& desc, const TWin32FormParts& parts, WORD id)
      : TWindowPeer(MakeWindow(WC_EDITW, ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
                               desc, parts, id),
                    desc, parts),
        min_(desc.MinValue),
        max_(desc.MaxValue) {
    // The arrows write their number into the field themselves, without thousands separators, and
    // the up and down keys work them too. No alignment style is given, so Place has to position
    // them.
    arrows_.reset(
        CreateWindowExW(0, UPDOWN_CLASSW, L"",
                        WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_NOTHOUSANDS | UDS_SETBUDDYINT,
                        0, 0, 0, 0, parts.form, nullptr, GetModuleHandleW(nullptr), nullptr));
    if (!arrows_) ThrowLastError("Cannot create the arrows of " + desc.Name);
    SendMessageW(arrows_.get(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(window_.get()), 0);
    SendMessageW(arrows_.get(), UDM_SETRANGE32, static_cast<WPARAM>(min_),
                 static_cast<LPARAM>(max_));
    EnableWindow(arrows_.get(), desc.Enabled ? TRUE : FALSE);
    // Comes last because Place moves both windows, so the arrows must exist by now.
    Layout(parts.dpi, parts.font);
  }
  // Destroys the arrows before the base class destroys the field they are tied to.
  ~TSpinPeer() override { arrows_.reset(); }

  void SetEnabled(bool enabled) override {
    TWindowPeer::SetEnabled(enabled);
    EnableWindow(arrows_.get(), enabled ? TRUE : FALSE);
  }
  // Joins the field and its arrows back into the designed width: at 96 dpi, Left 10 and Width 60
  // put the field on 10 to 59 and the arrows on 59 to 70, and this reports 10 to 70.
  TRect BoundsRect() const override {
    RECT whole = PlaceOf(window_.get());
    whole.right = std::max(whole.right, PlaceOf(arrows_.get()).right);
    return Designed(whole);
  }
  // Leaving the field brings its text within the bounds.
  void Command(WORD code) override {
    // Until the focus leaves, Text() returns whatever was typed, even outside the bounds. With
    // bounds of 1 to 100, "250" then becomes "100"; text that already matches is not set again.
    if (code != EN_KILLFOCUS) return;
    const std::string text = Text();
    const std::string bounded = std::to_string(SpinValueFromText(text, min_, max_));
    if (text != bounded) SetText(bounded);
  }

 protected:
  void Place(const RECT& r) override {
    const int arrows = Scale(kArrowsWidth, Dpi());
    SetWindowPos(window_.get(), nullptr, r.left, r.top, r.right - r.left - arrows, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(arrows_.get(), nullptr, r.right - arrows, r.top, arrows, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Without inner margins, the whole of the narrowed field is left for digits. Layout has set
    // the font by the time this runs.
    SendMessageW(window_.get(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
  }

 private:
  static constexpr int kArrowsWidth = 11;  // 96-dpi units
  int min_;
  int max_;
  TWindowHandle arrows_;
};

class TMemoPeer : public TWindowPeer {
 public:
  TMemoPeer(const TComponentDesc& desc, const TWin32FormParts& parts, WORD id)
      : TWindowPeer(MakeWindow(WC_EDITW, ES_MULTILINE | ES_READONLY | WS_TABSTOP, WS_EX_CLIENTEDGE,
                               desc, parts, id),
                    desc, parts) {
    Layout(parts.dpi, parts.font);
  }
  // Undoes the line ends that SetText writes by dropping each carriage return, so callers see
  // plain "\n".
  std::string Text() const override {
    std::string text = TWindowPeer::Text();
    std::string lines;
    for (const char c : text)
      if (c != '\r') lines += c;
    return lines;
  }
  // An edit control breaks lines only at "\r\n", so "a\nb" is stored as "a\r\nb". The text is
  // expected to come with "\n" alone.
  void SetText(const std::string& text) override {
    std::string crlf;
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    TWindowPeer::SetText(crlf);
  }
};

class TWin32MenuItem : public TWin32MenuItemPeer {
 public:
  TWin32MenuItem(TMenuItem& item, const TComponentDesc& desc, const TWin32FormParts& parts, WORD id)
      : item_(item), form_(parts.form), menu_(parts.menu), id_(id), text_(desc.Caption) {
    if (menu_ == nullptr) throw std::logic_error(desc.Name + " has no menu bar to go on");
    AppendMenuW(menu_, MF_STRING, id_, Widen(text_).c_str());
    SetEnabled(desc.Enabled);
    // A change to a menu bar shows only once the bar is redrawn, so this follows both the adding
    // and the enabling of the item.
    DrawMenuBar(form_);
  }
  void Command(WORD /*code*/) override { item_.Click(); }
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override {
    text_ = text;
    // The id is passed twice: the first finds the item, the second is the id it has afterwards,
    // kept the same so that its commands still arrive.
    ModifyMenuW(menu_, id_, MF_BYCOMMAND | MF_STRING, id_, Widen(text_).c_str());
    DrawMenuBar(form_);
  }
  void SetEnabled(bool enabled) override {
    EnableMenuItem(menu_, id_, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
  }

 private:
  TMenuItem& item_;
  HWND form_;
  HMENU menu_;
  WORD id_;
  std::string text_;
};

}  // namespace

std::unique_ptr<TWin32ControlPeer> CreateWin32Control(TControl& control, const TComponentDesc& desc,
                                                      const TWin32FormParts& parts, WORD id) {
  switch (desc.Kind) {
    case TComponentKind::Label:
      return std::make_unique<TLabelPeer>(desc, parts, id);
    case TComponentKind::Button:
    case TComponentKind::BitBtn:
      return std::make_unique<TButtonPeer>(control, desc, parts, id);
    case TComponentKind::Panel:
      return std::make_unique<TPanelPeer>(desc, parts, id);
    case TComponentKind::SpinEdit:
      return std::make_unique<TSpinPeer>(desc, parts, id);
    case TComponentKind::Memo:
      return std::make_unique<TMemoPeer>(desc, parts, id);
    // These kinds have no window of their own and end at the throw below. Menu items are made by
    // CreateWin32MenuItem instead.
    case TComponentKind::MenuItem:
    case TComponentKind::Timer:
    case TComponentKind::MainMenu:
    case TComponentKind::ImageList:
    case TComponentKind::TrayIcon:
      break;
  }
  throw std::logic_error(desc.Name + " is not a control");
}

std::unique_ptr<TWin32MenuItemPeer> CreateWin32MenuItem(TMenuItem& item, const TComponentDesc& desc,
                                                        const TWin32FormParts& parts, WORD id) {
  return std::make_unique<TWin32MenuItem>(item, desc, parts, id);
}
