#include "widgets/win32/Win32Support.h"  // windows.h first

#include <commctrl.h>

#include <map>
#include <vector>

#include "widgets/Forms.h"
#include "widgets/win32/Win32Controls.h"
#include "widgets/win32/Win32Support.h"

namespace {

const wchar_t* const kFormClass = L"KolorwartForm";

// Posted to a form when it has been minimised, so that the form learns of it after the
// minimising is over.
constexpr UINT WM_KOLORWART_MINIMIZED = WM_APP + 1;

class TWin32Form;

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void RegisterFormClass() {
  static const bool registered = [] {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = FormProc;
    form.hInstance = instance;
    form.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    form.hIconSm = form.hIcon;
    form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    form.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    form.lpszClassName = kFormClass;
    return RegisterClassExW(&form) != 0;
  }();
  if (!registered) ThrowLastError("Cannot register the forms' window class");
}

DWORD StyleOf(const TFormDesc& desc) {
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
  if (desc.SystemMenu) style |= WS_SYSMENU;
  if (desc.Minimize) style |= WS_MINIMIZEBOX;
  if (desc.Maximize) style |= WS_MAXIMIZEBOX;
  if (desc.Sizeable) style |= WS_THICKFRAME;
  return style;
}

class TWin32Form : public TFormPeer {
 public:
  TWin32Form(TForm& form, const TFormDesc& desc)
      : form_(form),
        fontDesc_(desc.Font),
        clientWidth_(desc.ClientWidth),
        clientHeight_(desc.ClientHeight),
        style_(StyleOf(desc)),
        exStyle_(WS_EX_CONTROLPARENT | (desc.SystemMenu ? 0 : WS_EX_DLGMODALFRAME)) {
    RegisterFormClass();
    // The main form's other windows belong to it: they stay above it and go with it.
    const HWND owner = Application->MainForm() != nullptr ? MainFormWindow() : nullptr;
    HMENU menu = desc.Menu.empty() ? nullptr : CreateMenu();
    window_.reset(CreateWindowExW(exStyle_, kFormClass, Widen(desc.Caption).c_str(), style_,
                                  desc.Left, desc.Top, desc.ClientWidth, desc.ClientHeight, owner,
                                  menu, GetModuleHandleW(nullptr), this));
    if (!window_) {
      if (menu != nullptr) DestroyMenu(menu);
      ThrowLastError("Cannot create the window " + desc.Caption);
    }
    Forms().push_back(this);
    // Sized for the screen it opened on, which the window knows only now.
    dpi_ = DpiOf(window_.get());
    font_ = MakeFont(fontDesc_, dpi_);
    const RECT outer = OuterRect(dpi_);
    SetWindowPos(window_.get(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetIcons();
    tooltip_.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_.get(),
                                   nullptr, GetModuleHandleW(nullptr), nullptr));
    if (tooltip_) SendMessageW(tooltip_.get(), TTM_SETMAXTIPWIDTH, 0, Scale(400, dpi_));
  }

  ~TWin32Form() override {
    std::erase(Forms(), this);
    tooltip_.reset();
    if (window_) SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
    window_.reset();
  }

  std::unique_ptr<TControlPeer> CreateControl(TControl& control,
                                              const TComponentDesc& desc) override {
    const WORD id = nextId_++;
    auto peer = CreateWin32Control(control, desc, Parts(), id);
    controls_[id] = peer.get();
    commands_[id] = peer.get();
    return peer;
  }

  std::unique_ptr<TMenuItemPeer> CreateMenuItem(TMenuItem& item,
                                                const TComponentDesc& desc) override {
    const WORD id = nextId_++;
    auto peer = CreateWin32MenuItem(item, desc, Parts(), id);
    commands_[id] = peer.get();
    return peer;
  }

  void SetTabOrder(const std::vector<TControlPeer*>& order) override {
    HWND previous = HWND_TOP;
    for (TControlPeer* peer : order) {
      const auto* win32Peer = dynamic_cast<const TWin32ControlPeer*>(peer);
      const HWND window = win32Peer != nullptr ? win32Peer->Window() : nullptr;
      if (window == nullptr || (GetWindowLongW(window, GWL_STYLE) & WS_TABSTOP) == 0) continue;
      SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      previous = window;
      if (first_ == nullptr && IsWindowEnabled(window)) first_ = window;
    }
  }

  // Screen readers name a field by the static text just before it in z-order, which is also
  // the tab order: the label goes right before its control.
  void SetLabelFor(TControlPeer& label, TControlPeer& control) override {
    const auto* labelPeer = dynamic_cast<const TWin32ControlPeer*>(&label);
    const auto* controlPeer = dynamic_cast<const TWin32ControlPeer*>(&control);
    if (labelPeer == nullptr || controlPeer == nullptr) return;
    const HWND before = GetWindow(controlPeer->Window(), GW_HWNDPREV);
    if (before == labelPeer->Window()) return;
    SetWindowPos(labelPeer->Window(), before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  std::string Caption() const override {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window_.get())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window_.get(), text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
  }
  int ClientWidth() const override { return Unscale(ClientRect().right, dpi_); }
  int ClientHeight() const override { return Unscale(ClientRect().bottom, dpi_); }

  void Show() override {
    ShowWindow(window_.get(), IsIconic(window_.get()) ? SW_RESTORE : SW_SHOWNORMAL);
    SetForegroundWindow(window_.get());
    FocusInside();
  }
  void Hide() override { ShowWindow(window_.get(), SW_HIDE); }
  bool Visible() const override { return IsWindowVisible(window_.get()) != FALSE; }

  void ShowModal() override {
    // Every other window of the program takes no input until this one closes.
    std::vector<HWND> disabled;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND other, LPARAM list) -> BOOL {
          auto* windows = reinterpret_cast<std::vector<HWND>*>(list);
          if (IsWindowVisible(other) && IsWindowEnabled(other)) windows->push_back(other);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&disabled));
    for (const HWND other : disabled) EnableWindow(other, FALSE);
    modalDone_ = false;
    inModal_ = true;
    Show();
    RunMessageLoop(&modalDone_);
    inModal_ = false;
    for (const HWND other : disabled) EnableWindow(other, TRUE);
    ShowWindow(window_.get(), SW_HIDE);
    if (!disabled.empty()) SetForegroundWindow(disabled.front());
  }

  void Close() override { SendMessageW(window_.get(), WM_CLOSE, 0, 0); }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
          const HWND focus = GetFocus();
          if (focus != nullptr && IsChild(window_.get(), focus)) lastFocus_ = focus;
        } else {
          FocusInside();
          form_.Activate();
        }
        return 0;
      case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) PostMessageW(window_.get(), WM_KOLORWART_MINIMIZED, 0, 0);
        break;
      case WM_KOLORWART_MINIMIZED:
        if (IsIconic(window_.get())) form_.Minimized();
        return 0;
      case WM_DPICHANGED:  // moved to a screen of another scale
        Rescale(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
      case WM_COMMAND: {
        if (LOWORD(wParam) == IDCANCEL && inModal_) {  // Esc closes a modal form
          Close();
          return 0;
        }
        const auto found = commands_.find(LOWORD(wParam));
        if (found != commands_.end()) found->second->Command(HIWORD(wParam));
        return 0;
      }
      case WM_CTLCOLORSTATIC:  // labels on the face colour of the form
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      case WM_CLOSE:
        if (inModal_) {
          modalDone_ = true;
          PostMessageW(window_.get(), WM_NULL, 0, 0);  // wakes the modal loop
        } else if (&form_ == Application->MainForm()) {
          Application->Terminate();
        } else {
          ShowWindow(window_.get(), SW_HIDE);
        }
        return 0;
      default:
        break;
    }
    return DefWindowProcW(window_.get(), message, wParam, lParam);
  }

  HWND Window() const { return window_.get(); }
  bool IsMainForm() const { return &form_ == Application->MainForm(); }

  // The forms that are open, in the order they were made.
  static std::vector<TWin32Form*>& Forms() {
    static std::vector<TWin32Form*> forms;
    return forms;
  }

 private:
  // What a new control or menu item needs of the form.
  TWin32FormParts Parts() const {
    return {window_.get(), GetMenu(window_.get()), tooltip_.get(), font_.get(), dpi_};
  }

  // The window's rectangle around its designed client area at `dpi`, at the designed place.
  RECT OuterRect(UINT dpi) const {
    RECT outer{0, 0, Scale(clientWidth_, dpi), Scale(clientHeight_, dpi)};
    AdjustWindowRectExForDpi(&outer, style_, GetMenu(window_.get()) != nullptr, exStyle_, dpi);
    return outer;
  }

  // Lays the window out again for a screen of `dpi`: its size around the scaled client area,
  // at the top-left corner the system suggests, then each control and font made anew.
  void Rescale(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    TFontHandle font = MakeFont(fontDesc_, dpi_);
    const RECT outer = OuterRect(dpi_);
    SetWindowPos(window_.get(), nullptr, suggested.left, suggested.top, outer.right - outer.left,
                 outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
    for (const auto& [id, control] : controls_) control->Layout(dpi_, font.get());
    font_ = std::move(font);  // the old font only now, once no control uses it
    SetIcons();
    InvalidateRect(window_.get(), nullptr, TRUE);
  }

  // The caption's and the taskbar's icons, at the sizes the system asks for at this scale.
  void SetIcons() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto load = [&](int width, int height) {
      return TIconHandle(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                       GetSystemMetricsForDpi(width, dpi_),
                                                       GetSystemMetricsForDpi(height, dpi_), 0)));
    };
    TIconHandle small = load(SM_CXSMICON, SM_CYSMICON);
    TIconHandle big = load(SM_CXICON, SM_CYICON);
    SendMessageW(window_.get(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    SendMessageW(window_.get(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
    smallIcon_ = std::move(small);
    bigIcon_ = std::move(big);
  }

  RECT ClientRect() const {
    RECT r{};
    GetClientRect(window_.get(), &r);
    return r;
  }
  // Gives the focus back to the control that had it, or to the first one in the tab order.
  void FocusInside() {
    const HWND focus = GetFocus();
    if (focus != nullptr && IsChild(window_.get(), focus)) return;
    if (lastFocus_ != nullptr && IsWindow(lastFocus_) && IsWindowEnabled(lastFocus_))
      SetFocus(lastFocus_);
    else if (first_ != nullptr)
      SetFocus(first_);
  }

  TForm& form_;
  TFontDesc fontDesc_;
  int clientWidth_;
  int clientHeight_;
  DWORD style_;
  DWORD exStyle_;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
  TFontHandle font_;
  TIconHandle smallIcon_;
  TIconHandle bigIcon_;
  TWindowHandle window_;
  TWindowHandle tooltip_;
  std::map<WORD, TWin32ControlPeer*> controls_;  // laid out again at a change of scale
  std::map<WORD, TWin32Commanded*> commands_;    // controls and menu items, by their id
  WORD nextId_ = 100;
  HWND first_ = nullptr;
  HWND lastFocus_ = nullptr;
  bool inModal_ = false;
  bool modalDone_ = false;
};

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TWin32Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TWin32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr || form->Window() != window)
    return DefWindowProcW(window, message, wParam, lParam);
  return form->Handle(message, wParam, lParam);
}

}  // namespace

HWND MainFormWindow() {
  for (const TWin32Form* form : TWin32Form::Forms())
    if (form->IsMainForm()) return form->Window();
  return nullptr;
}

std::unique_ptr<TFormPeer> CreateFormPeer(TForm& form, const TFormDesc& desc) {
  return std::make_unique<TWin32Form>(form, desc);
}
