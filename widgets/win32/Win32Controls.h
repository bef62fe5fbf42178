#pragma once

#include <memory>

#include "widgets/Peers.h"
#include "widgets/win32/Win32Support.h"

// What the Win32 form asks of its control peers beyond TControlPeer.
class TWin32ControlPeer : public TControlPeer {
 public:
  // The window that takes the focus and the tab position; null for menu items.
  virtual HWND Window() const = 0;
  // A WM_COMMAND notification `code` from this control arrived at the form.
  virtual void Command(WORD code) = 0;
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
