#pragma once

// The platform's own connection to the Wayland compositor: the globals it needs and the outputs
// with their places in the layout. Only platform/wayland includes this header.

#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ScreenTypes.h"
#include "platform/wayland/OutputGeometry.h"
#include "viewporter-client.h"
#include "wlr-screencopy-unstable-v1-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"
// The layer shell's C header names a parameter "namespace".
#define namespace layer_namespace  // NOLINT(cppcoreguidelines-macro-usage)
#include "wlr-layer-shell-unstable-v1-client.h"
#undef namespace

// How a compositor object of type T is given back: its protocol's destructor.
template <typename T>
struct TDestroy;
template <typename T>
using TProxy = std::unique_ptr<T, TDestroy<T>>;

// NOLINTBEGIN(bugprone-macro-parentheses): T names a type in a template argument
#define KOLORWART_DESTROY(T, destroy)                   \
  template <>                                           \
  struct TDestroy<T> {                                  \
    void operator()(T* proxy) const { destroy(proxy); } \
  };
// NOLINTEND(bugprone-macro-parentheses)
KOLORWART_DESTROY(wl_display, wl_display_disconnect)
KOLORWART_DESTROY(wl_registry, wl_registry_destroy)
KOLORWART_DESTROY(wl_compositor, wl_compositor_destroy)
KOLORWART_DESTROY(wl_shm, wl_shm_destroy)
KOLORWART_DESTROY(wl_seat, wl_seat_destroy)
KOLORWART_DESTROY(wl_output, wl_output_destroy)
KOLORWART_DESTROY(wl_surface, wl_surface_destroy)
KOLORWART_DESTROY(wl_buffer, wl_buffer_destroy)
KOLORWART_DESTROY(wp_viewporter, wp_viewporter_destroy)
KOLORWART_DESTROY(wp_viewport, wp_viewport_destroy)
KOLORWART_DESTROY(zxdg_output_manager_v1, zxdg_output_manager_v1_destroy)
KOLORWART_DESTROY(zxdg_output_v1, zxdg_output_v1_destroy)
KOLORWART_DESTROY(zwlr_screencopy_manager_v1, zwlr_screencopy_manager_v1_destroy)
KOLORWART_DESTROY(zwlr_screencopy_frame_v1, zwlr_screencopy_frame_v1_destroy)
KOLORWART_DESTROY(zwlr_virtual_pointer_manager_v1, zwlr_virtual_pointer_manager_v1_destroy)
KOLORWART_DESTROY(zwlr_virtual_pointer_v1, zwlr_virtual_pointer_v1_destroy)
KOLORWART_DESTROY(zwlr_layer_surface_v1, zwlr_layer_surface_v1_destroy)
#undef KOLORWART_DESTROY

// Requests that came with a later version are sent only to objects of that version; older
// objects are only forgotten.
inline bool ProxyVersionAtLeast(void* proxy, std::uint32_t version) {
  return wl_proxy_get_version(static_cast<wl_proxy*>(proxy)) >= version;
}
template <>
struct TDestroy<wl_pointer> {
  void operator()(wl_pointer* pointer) const {
    if (ProxyVersionAtLeast(pointer, WL_POINTER_RELEASE_SINCE_VERSION))
      wl_pointer_release(pointer);
    else
      wl_pointer_destroy(pointer);
  }
};
template <>
struct TDestroy<wl_keyboard> {
  void operator()(wl_keyboard* keyboard) const {
    if (ProxyVersionAtLeast(keyboard, WL_KEYBOARD_RELEASE_SINCE_VERSION))
      wl_keyboard_release(keyboard);
    else
      wl_keyboard_destroy(keyboard);
  }
};
template <>
struct TDestroy<zwlr_layer_shell_v1> {
  void operator()(zwlr_layer_shell_v1* shell) const {
    if (ProxyVersionAtLeast(shell, ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION))
      zwlr_layer_shell_v1_destroy(shell);
    else
      wl_proxy_destroy(reinterpret_cast<wl_proxy*>(shell));
  }
};

// One output (monitor) and its place in the layout (see OutputGeometry.h).
struct TOutput {
  std::uint32_t name = 0;  // the registry's name of the global
  TProxy<wl_output> output;
  TProxy<zxdg_output_v1> xdg;
  TOutputPlace place;
};

class TConnection {
 public:
  // Connects to the compositor of WAYLAND_DISPLAY and learns its globals and outputs. Throws
  // EScreenError when there is no compositor to connect to.
  TConnection();
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;
  ~TConnection() = default;  // the outputs and globals go first, the connection last

  // The wlroots protocols this compositor lacks, by name; empty when it has all three.
  std::vector<std::string> MissingProtocols() const;

  // Handles what the compositor has sent meanwhile (outputs come and go) without waiting.
  void DispatchPending();
  // Sends what was asked and handles events until `done()` holds. Throws EScreenError when the
  // connection breaks or `timeout` passes first; `what` names the wait in that message.
  void DispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                     const std::string& what);
  // Sends what was asked, without waiting for an answer. Throws when the connection is broken.
  void Flush();
  // Whether the connection still works (no protocol error, the compositor still there).
  bool Open() const { return wl_display_get_error(display_.get()) == 0; }

  // The output showing `at`, or null.
  const TOutput* OutputAt(TPoint at) const;
  const std::vector<std::unique_ptr<TOutput>>& Outputs() const { return outputs_; }
  // The places of the outputs whose size is known.
  std::vector<TOutputPlace> Places() const;
  TLayout Layout() const { return LayoutOf(Places()); }

  wl_display* Display() const { return display_.get(); }
  wl_compositor* Compositor() const { return compositor_.get(); }
  wl_shm* Shm() const { return shm_.get(); }
  wl_seat* Seat() const { return seat_.get(); }
  // The seat's pointer, once the seat has one (a mouse, a touchpad, a virtual pointer).
  wl_pointer* Pointer() const { return pointer_.get(); }
  // Called with the event's serial, the surface the pointer enters and the position in it,
  // while set.
  std::function<void(std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t)> OnPointerEnter;
  // Called while set: the pointer moving over one of our surfaces (the position in it), a
  // button of the pointer pressed or released there (its serial, its evdev code), and a key
  // (its evdev code) pressed or released while one of our surfaces has the keyboard.
  std::function<void(wl_fixed_t, wl_fixed_t)> OnPointerMotion;
  std::function<void(std::uint32_t, std::uint32_t, bool)> OnPointerButton;
  std::function<void(std::uint32_t, bool)> OnKey;
  wp_viewporter* Viewporter() const { return viewporter_.get(); }
  zwlr_screencopy_manager_v1* ScreenCopy() const { return screencopy_.get(); }
  std::uint32_t ScreenCopyVersion() const { return screencopyVersion_; }
  zwlr_virtual_pointer_manager_v1* VirtualPointers() const { return virtualPointers_.get(); }
  zwlr_layer_shell_v1* LayerShell() const { return layerShell_.get(); }
  std::uint32_t LayerShellVersion() const { return layerShellVersion_; }

 private:
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
  void AddOutput(std::uint32_t name, std::uint32_t version);
  static void SeatCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
  static void PointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial,
                           wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
  static void PointerMotion(void* data, wl_pointer* pointer, std::uint32_t time, wl_fixed_t x,
                            wl_fixed_t y);
  static void PointerButton(void* data, wl_pointer* pointer, std::uint32_t serial,
                            std::uint32_t time, std::uint32_t button, std::uint32_t state);
  static void Key(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
                  std::uint32_t key, std::uint32_t state);
  void Describe(TOutput& output);
  // Waits until the compositor has handled everything sent so far.
  void Roundtrip(const std::string& what);
  [[noreturn]] void Broken() const;

  TProxy<wl_display> display_;
  TProxy<wl_registry> registry_;
  TProxy<wl_compositor> compositor_;
  TProxy<wl_shm> shm_;
  TProxy<wl_seat> seat_;
  TProxy<wl_pointer> pointer_;
  TProxy<wl_keyboard> keyboard_;
  TProxy<wp_viewporter> viewporter_;
  TProxy<zxdg_output_manager_v1> xdgOutputs_;
  TProxy<zwlr_screencopy_manager_v1> screencopy_;
  TProxy<zwlr_virtual_pointer_manager_v1> virtualPointers_;
  TProxy<zwlr_layer_shell_v1> layerShell_;
  std::uint32_t screencopyVersion_ = 0;
  std::uint32_t layerShellVersion_ = 0;
  std::vector<std::unique_ptr<TOutput>> outputs_;
};
