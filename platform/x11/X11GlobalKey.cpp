// The global key on X11: a passive grab of the key on every screen's root window, over a
// connection of its own, read on the program's event loop.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/GlobalKey.h"
#include "platform/posix/EventLoop.h"
#include "platform/x11/X11ErrorTrap.h"

namespace {

constexpr unsigned kModifiers = ControlMask | Mod1Mask | ShiftMask;
// Caps Lock and Num Lock (Mod2 on every usual layout) change nothing about the key.
constexpr unsigned kIgnored[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

struct TDisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

class TX11GlobalKey : public TGlobalKey {
 public:
  TX11GlobalKey(std::unique_ptr<Display, TDisplayCloser> display, KeyCode key,
                std::function<void()> pressed)
      : display_(std::move(display)), key_(key), pressed_(std::move(pressed)) {
    watch_ = WatchReadable(ConnectionNumber(display_.get()), [this] { Read(); });
  }
  ~TX11GlobalKey() override { watch_.reset(); }

 private:
  void Read() {
    while (XPending(display_.get()) > 0) {
      XEvent event;
      XNextEvent(display_.get(), &event);
      if (event.xkey.keycode != key_) continue;
      // A held key repeats its press (without releases, as asked for above): one press counts.
      if (event.type == KeyPress && !held_) pressed_();
      held_ = event.type == KeyPress;
    }
  }

  std::unique_ptr<Display, TDisplayCloser> display_;  // closing it lets go of the grabs
  KeyCode key_;
  bool held_ = false;
  std::function<void()> pressed_;
  std::unique_ptr<TLoopWatch> watch_;
};

}  // namespace

std::unique_ptr<TGlobalKey> TakeGlobalKey(std::function<void()> pressed) {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland != nullptr && *wayland != '\0') return std::make_unique<TGlobalKey>();
  std::unique_ptr<Display, TDisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) return std::make_unique<TGlobalKey>();
  const KeyCode key = XKeysymToKeycode(display.get(), XK_k);
  if (key == 0) {
    std::fprintf(stderr, "kolorwart: the keyboard has no K; %s is not available\n", kGlobalKeyName);
    return std::make_unique<TGlobalKey>();
  }
  // Key repeats would start and stop the watch while the key is held.
  XkbSetDetectableAutoRepeat(display.get(), True, nullptr);
  bool taken = false;
  {
    TX11ErrorTrap trap(display.get());
    for (int screen = 0; screen < ScreenCount(display.get()); ++screen)
      for (const unsigned ignored : kIgnored)
        XGrabKey(display.get(), key, kModifiers | ignored, RootWindow(display.get(), screen), False,
                 GrabModeAsync, GrabModeAsync);
    taken = trap.Failed();
  }
  if (taken) {
    std::fprintf(stderr,
                 "kolorwart: %s is taken by another program; Start and Stop stay on the window, "
                 "the tray icon's menu and kolorwart --toggle\n",
                 kGlobalKeyName);
    return std::make_unique<TGlobalKey>();
  }
  return std::make_unique<TX11GlobalKey>(std::move(display), key, std::move(pressed));
}
