#pragma once

#include <functional>
#include <memory>

// The program's one key that works wherever the keyboard is (Start/Stop while another program
// has the focus): Ctrl+Alt+Shift+K. Three modifiers together are left alone by desktops and
// programs alike, and K, for Kolorwart, is on every Latin keyboard.
inline constexpr const char* kGlobalKeyName = "Ctrl+Alt+Shift+K";

// Holds the key for as long as it lives.
class TGlobalKey {
 public:
  TGlobalKey() = default;
  TGlobalKey(const TGlobalKey&) = delete;
  TGlobalKey& operator=(const TGlobalKey&) = delete;
  virtual ~TGlobalKey() = default;
};

// Takes the key, calling `pressed` from the event loop at each press. Where another program
// holds it already, says so once on the standard error output; where the window system gives
// programs no such key (Wayland), takes nothing. Either way returns something to hold.
std::unique_ptr<TGlobalKey> TakeGlobalKey(std::function<void()> pressed);
