#pragma once

#include <memory>

#include "widgets/Peers.h"
#include "widgets/win32/Win32Support.h"

// What a form's WM_COMMAND notifications reach, by its id: a control or a menu item.
class TWin32Commanded {
 public:
  virtual ~TWin32Commanded() = default;
  // A WM_COMMAND notification `code` for this id arrived at the form.
  virtual void Command(WORD code) = 0;
};

// What the Win32 form asks of its control peers beyond TControlPeer.
class TWin32ControlPeer : public TControlPeer, public TWin32Commanded {
 public:
  // The window that takes the focus and the tab position.
  virtual HWND Window() const = 0;
  // Places the control and sets its font for a screen of `dpi`; `formFont` is the form's font
  // for that screen, which the control keeps using until the next Layout.
  virtual void Layout(UINT dpi, HFONT formFont) = 0;
};

// The form's side of its controls: where they go and how they reach it.
struct TWin32FormParts {
  HWND form = nullptr;
  HMENU menu = nullptr;
  HWND tooltip = nullptr;
  HFONT font = nullptr;  // the form's, for the screen of `dpi`
  UINT dpi = USER_DEFAULT_SCREEN_DPI;
};

std::unique_ptr<TWin32ControlPeer> CreateWin32Control(TControl& control, const TComponentDesc& desc,
                                                      const TWin32FormParts& parts, WORD id);

// A menu item in the form's menu bar, reached by WM_COMMAND with `id`.
class TWin32MenuItemPeer : public TMenuItemPeer, public TWin32Commanded {};
std::unique_ptr<TWin32MenuItemPeer> CreateWin32MenuItem(TMenuItem& item, const TComponentDesc& desc,
                                                        const TWin32FormParts& parts, WORD id);
