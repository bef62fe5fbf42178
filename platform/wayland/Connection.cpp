#include "platform/wayland/Connection.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Desktop.h"

namespace {

using std::chrono::milliseconds;
using TClock = std::chrono::steady_clock;

// OutputGeometry casts the protocol's number straight to TTransform, so the two numberings must
// agree.
static_assert(static_cast<int>(TTransform::Flipped270) == WL_OUTPUT_TRANSFORM_FLIPPED_270);

// Versions this code speaks; a compositor with less is met at its own.
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kOutputVersion = 2;
constexpr std::uint32_t kSeatVersion = 5;
constexpr std::uint32_t kXdgOutputVersion = 2;
constexpr std::uint32_t kScreenCopyVersion = 3;
constexpr std::uint32_t kLayerShellVersion = 3;

// How long a start-up question may take before the compositor counts as hung.
constexpr milliseconds kStartTimeout{2000};

// Binding a higher version than the one offered is a protocol error, which ends the connection,
// hence the smaller of the two: 3 offered and 4 wanted binds 3, 6 offered binds 4. `T` must be the
// type that `interface` describes, as the cast is unchecked.
template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
        std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

void OutputGeometry(void* data, wl_output* /*output*/, std::int32_t /*x*/, std::int32_t /*y*/,
                    std::int32_t /*mmWidth*/, std::int32_t /*mmHeight*/, std::int32_t /*subpixel*/,
                    const char* /*make*/, const char* /*model*/, std::int32_t transform) {
  // The mask keeps the value within the protocol's eight transforms, 0 to 7.
  static_cast<TOutput*>(data)->place.transform = static_cast<TTransform>(transform & 7);
}
void OutputMode(void* data, wl_output* /*output*/, std::uint32_t flags, std::int32_t width,
                std::int32_t height, std::int32_t /*refresh*/) {
  // An output may also announce modes it is not using; those must not overwrite the current size.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto& place = static_cast<TOutput*>(data)->place;
  place.modeWidth = width;
  place.modeHeight = height;
}
// libwayland aborts when an event arrives whose listener entry is null, so events of no use here
// still get an empty function.
void OutputDone(void* /*data*/, wl_output* /*output*/) {}
void OutputScale(void* /*data*/, wl_output* /*output*/, std::int32_t /*factor*/) {}
void OutputName(void* /*data*/, wl_output* /*output*/, const char* /*name*/) {}
void OutputDescription(void* /*data*/, wl_output* /*output*/, const char* /*description*/) {}
const wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDone,
                                            OutputScale,    OutputName, OutputDescription};

// Position and size are in the desktop's logical layout, whereas OutputMode gets hardware pixels:
// a monitor 3840 pixels wide at scale 2 has a width of 1920 here.
void XdgPosition(void* data, zxdg_output_v1* /*xdg*/, std::int32_t x, std::int32_t y) {
  static_cast<TOutput*>(data)->place.position = TPoint{x, y};
}
void XdgSize(void* data, zxdg_output_v1* /*xdg*/, std::int32_t width, std::int32_t height) {
  auto& place = static_cast<TOutput*>(data)->place;
  place.width = width;
  place.height = height;
}
void XdgDone(void* /*data*/, zxdg_output_v1* /*xdg*/) {}
void XdgName(void* /*data*/, zxdg_output_v1* /*xdg*/, const char* /*name*/) {}
void XdgDescription(void* /*data*/, zxdg_output_v1* /*xdg*/, const char* /*description*/) {}
const zxdg_output_v1_listener kXdgOutputListener = {XdgPosition, XdgSize, XdgDone, XdgName,
                                                    XdgDescription};

void SeatName(void* /*data*/, wl_seat* /*seat*/, const char* /*name*/) {}

void PointerLeave(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*serial*/,
                  wl_surface* /*surface*/) {}
void PointerAxis(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*time*/,
                 std::uint32_t /*axis*/, wl_fixed_t /*value*/) {}
void PointerFrame(void* /*data*/, wl_pointer* /*pointer*/) {}
void PointerAxisSource(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*source*/) {}
void PointerAxisStop(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*time*/,
                     std::uint32_t /*axis*/) {}
void PointerAxisDiscrete(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*axis*/,
                         std::int32_t /*discrete*/) {}
void PointerAxisValue120(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*axis*/,
                         std::int32_t /*value120*/) {}

// The keyboard's layout is of no use here (keys are known by their evdev codes): its file goes
// back at once.
void KeyboardKeymap(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*format*/,
                    std::int32_t fd, std::uint32_t /*size*/) {
  close(fd);
}
void KeyboardEnter(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
                   wl_surface* /*surface*/, wl_array* /*keys*/) {}
void KeyboardLeave(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
                   wl_surface* /*surface*/) {}
void KeyboardModifiers(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
                       std::uint32_t /*depressed*/, std::uint32_t /*latched*/,
                       std::uint32_t /*locked*/, std::uint32_t /*group*/) {}
void KeyboardRepeat(void* /*data*/, wl_keyboard* /*keyboard*/, std::int32_t /*rate*/,
                    std::int32_t /*delay*/) {}

// `data` is the flag on Roundtrip's stack, so the callback must not outlive that call.
void SyncDone(void* data, wl_callback* /*callback*/, std::uint32_t /*serial*/) {
  *static_cast<bool*>(data) = true;
}
const wl_callback_listener kSyncListener = {SyncDone};

}  // namespace

TConnection::TConnection() : display_(wl_display_connect(nullptr)) {
  if (!display_) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    throw EScreenError(std::string("Cannot connect to the Wayland compositor at ") +
                       (name != nullptr && *name != '\0' ? name : "wayland-0") + ": " +
                       std::strerror(errno));
  }
  registry_.reset(wl_display_get_registry(display_.get()));
  // libwayland keeps the pointer to a listener rather than a copy, so the table has to be static.
  static const wl_registry_listener listener = {Global, GlobalRemove};
  wl_registry_add_listener(registry_.get(), &listener, this);
  Roundtrip("its list of globals");
  // Only asks about outputs not asked about yet; the answers come during the round trip that
  // follows.
  for (auto& output : outputs_) Describe(*output);
  Roundtrip("the layout of its outputs");
}

// Runs during the first round trip and again whenever the compositor adds a global later. Globals
// come in no fixed order, so no branch may count on another having run. Interfaces not named here
// are ignored.
void TConnection::Global(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t version) {
  auto* self = static_cast<TConnection*>(data);
  const std::string_view which(interface);
  if (which == wl_compositor_interface.name) {
    self->compositor_.reset(
        Bind<wl_compositor>(registry, name, wl_compositor_interface, version, kCompositorVersion));
  } else if (which == wl_shm_interface.name) {
    self->shm_.reset(Bind<wl_shm>(registry, name, wl_shm_interface, version, 1));
  } else if (which == wl_seat_interface.name && !self->seat_) {
    // Only the first seat is used; the condition above leaves further ones unbound, so the pointer
    // and keyboard belong to one seat.
    self->seat_.reset(Bind<wl_seat>(registry, name, wl_seat_interface, version, kSeatVersion));
    static const wl_seat_listener seatListener = {SeatCapabilities, SeatName};
    wl_seat_add_listener(self->seat_.get(), &seatListener, self);
  } else if (which == wl_output_interface.name) {
    self->AddOutput(name, version);
  } else if (which == wp_viewporter_interface.name) {
    self->viewporter_.reset(
        Bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1));
  } else if (which == zxdg_output_manager_v1_interface.name) {
    self->xdgOutputs_.reset(Bind<zxdg_output_manager_v1>(
        registry, name, zxdg_output_manager_v1_interface, version, kXdgOutputVersion));
    // Outputs announced before this manager could not be described when they were added.
    for (auto& output : self->outputs_)
      if (!output->xdg) self->Describe(*output);
  } else if (which == zwlr_screencopy_manager_v1_interface.name) {
    // The version actually bound is kept because a request newer than it would be a protocol
    // error. The layer shell below does the same.
    self->screencopyVersion_ = std::min(version, kScreenCopyVersion);
    self->screencopy_.reset(Bind<zwlr_screencopy_manager_v1>(
        registry, name, zwlr_screencopy_manager_v1_interface, version, kScreenCopyVersion));
  } else if (which == zwlr_virtual_pointer_manager_v1_interface.name) {
    self->virtualPointers_.reset(Bind<zwlr_virtual_pointer_manager_v1>(
        registry, name, zwlr_virtual_pointer_manager_v1_interface, version, 1));
  } else if (which == zwlr_layer_shell_v1_interface.name) {
    self->layerShellVersion_ = std::min(version, kLayerShellVersion);
    self->layerShell_.reset(Bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface,
                                                      version, kLayerShellVersion));
  }
}

// Only outputs are dropped; the number of another global matches nothing. Erasing destroys the
// TOutput, so a pointer got from OutputAt may dangle after events have been dispatched.
void TConnection::GlobalRemove(void* data, wl_registry* /*registry*/, std::uint32_t name) {
  auto& outputs = static_cast<TConnection*>(data)->outputs_;
  std::erase_if(outputs, [name](const auto& output) { return output->name == name; });
}

void TConnection::SeatCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
  auto* self = static_cast<TConnection*>(data);
  if ((capabilities & WL_SEAT_CAPABILITY_POINTER) == 0) {
    self->pointer_.reset();
  } else if (!self->pointer_) {
    self->pointer_.reset(wl_seat_get_pointer(seat));
    // Each event by name: newer headers add events (axis_relative_direction, of seat version 9)
    // that the seat bound here, of version 5, never sends; they stay empty.
    static const wl_pointer_listener pointerListener = [] {
      wl_pointer_listener listener{};
      listener.enter = PointerEnter;
      listener.leave = PointerLeave;
      listener.motion = PointerMotion;
      listener.button = PointerButton;
      listener.axis = PointerAxis;
      listener.frame = PointerFrame;
      listener.axis_source = PointerAxisSource;
      listener.axis_stop = PointerAxisStop;
      listener.axis_discrete = PointerAxisDiscrete;
      listener.axis_value120 = PointerAxisValue120;
      return listener;
    }();
    wl_pointer_add_listener(self->pointer_.get(), &pointerListener, self);
  }
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) == 0) {
    self->keyboard_.reset();
  } else if (!self->keyboard_) {
    self->keyboard_.reset(wl_seat_get_keyboard(seat));
    static const wl_keyboard_listener keyboardListener = {
        KeyboardKeymap, KeyboardEnter, KeyboardLeave, Key, KeyboardModifiers, KeyboardRepeat};
    wl_keyboard_add_listener(self->keyboard_.get(), &keyboardListener, self);
  }
}

// Coordinates are relative to the surface and stay in Wayland's 24.8 fixed point: 2560 means 10.0.
// With no handler set the event is dropped, as in the other input callbacks.
void TConnection::PointerMotion(void* data, wl_pointer* /*pointer*/, std::uint32_t /*time*/,
                                wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<TConnection*>(data);
  if (self->OnPointerMotion) self->OnPointerMotion(x, y);
}

void TConnection::PointerButton(void* data, wl_pointer* /*pointer*/, std::uint32_t serial,
                                std::uint32_t /*time*/, std::uint32_t button, std::uint32_t state) {
  auto* self = static_cast<TConnection*>(data);
  if (self->OnPointerButton)
    self->OnPointerButton(serial, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
}

void TConnection::Key(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/,
                      std::uint32_t /*time*/, std::uint32_t key, std::uint32_t state) {
  auto* self = static_cast<TConnection*>(data);
  if (self->OnKey) self->OnKey(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}

// The serial is handed on because setting the cursor image requires that of the pointer's enter
// event. `surface` can be null when it was destroyed while the event was on its way.
void TConnection::PointerEnter(void* data, wl_pointer* /*pointer*/, std::uint32_t serial,
                               wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<TConnection*>(data);
  if (self->OnPointerEnter) self->OnPointerEnter(serial, surface, x, y);
}

void TConnection::AddOutput(std::uint32_t name, std::uint32_t version) {
  // The listener holds this object's address. Being on the heap, it stays put when outputs_ grows
  // and moves its pointers.
  auto output = std::make_unique<TOutput>();
  output->name = name;
  output->output.reset(
      Bind<wl_output>(registry_.get(), name, wl_output_interface, version, kOutputVersion));
  wl_output_add_listener(output->output.get(), &kOutputListener, output.get());
  // An output that comes later is described at once; the first ones once all globals are known.
  if (xdgOutputs_) Describe(*output);
  outputs_.push_back(std::move(output));
}

// Does nothing without the manager or when the output was already asked about, so it can be called
// from several places. The answer arrives in XdgPosition and XdgSize at a later dispatch, not
// before this returns.
void TConnection::Describe(TOutput& output) {
  if (!xdgOutputs_ || output.xdg) return;
  output.xdg.reset(zxdg_output_manager_v1_get_xdg_output(xdgOutputs_.get(), output.output.get()));
  zxdg_output_v1_add_listener(output.xdg.get(), &kXdgOutputListener, &output);
}

// An empty result means that everything required is there. The viewporter is not reported when
// absent, and the three core interfaces share one entry, even if just one of them is missing.
std::vector<std::string> TConnection::MissingProtocols() const {
  std::vector<std::string> missing;
  if (!screencopy_) missing.emplace_back(zwlr_screencopy_manager_v1_interface.name);
  if (!virtualPointers_) missing.emplace_back(zwlr_virtual_pointer_manager_v1_interface.name);
  if (!layerShell_) missing.emplace_back(zwlr_layer_shell_v1_interface.name);
  if (!xdgOutputs_) missing.emplace_back(zxdg_output_manager_v1_interface.name);
  if (!compositor_ || !shm_ || !seat_) missing.emplace_back("wl_compositor, wl_shm and wl_seat");
  return missing;
}

// The compositor handles requests in order, so its answer to the sync comes after the events
// caused by earlier requests. Unlike wl_display_roundtrip, this gives up after kStartTimeout;
// `what` completes the error message.
void TConnection::Roundtrip(const std::string& what) {
  bool done = false;
  wl_callback* callback = wl_display_sync(display_.get());
  wl_callback_add_listener(callback, &kSyncListener, &done);
  try {
    DispatchUntil([&done] { return done; }, kStartTimeout, what);
  } catch (...) {
    // A late answer would otherwise write to `done` after the stack frame is gone.
    wl_callback_destroy(callback);
    throw;
  }
  wl_callback_destroy(callback);
}

// Takes in what has already arrived and returns without waiting. It sends nothing: requests made
// by handlers stay queued until a flush.
void TConnection::DispatchPending() {
  wl_display* display = display_.get();
  // Preparing to read fails while events are queued, so they are dispatched first. Once it
  // succeeds, exactly one read or cancel must follow.
  while (wl_display_prepare_read(display) != 0)
    if (wl_display_dispatch_pending(display) < 0) Broken();
  pollfd fd{wl_display_get_fd(display), POLLIN, 0};
  if (poll(&fd, 1, 0) > 0) {
    if (wl_display_read_events(display) < 0) Broken();
  } else {
    wl_display_cancel_read(display);
  }
  if (wl_display_dispatch_pending(display) < 0) Broken();
}

// Sends the queued requests. When the socket is full it waits for room and carries on with the
// rest. Each wait gets the full 2000 ms, so the limit applies to a standstill and not to the whole
// flush.
void TConnection::Flush() {
  wl_display* display = display_.get();
  while (wl_display_flush(display) < 0) {
    if (errno != EAGAIN) Broken();
    pollfd fd{wl_display_get_fd(display), POLLOUT, 0};
    if (poll(&fd, 1, static_cast<int>(kStartTimeout.count())) <= 0)
      throw EScreenError("The Wayland compositor takes no more requests");
  }
}

// Handlers run inside this call, and `done` is checked between dispatches. The deadline is set
// once, so a steady flow of unrelated events does not extend it.
void TConnection::DispatchUntil(const std::function<bool()>& done, milliseconds timeout,
                                const std::string& what) {
  wl_display* display = display_.get();
  const auto deadline = TClock::now() + timeout;
  // Events read earlier may already satisfy `done`, with nothing more to come on the socket.
  if (wl_display_dispatch_pending(display) < 0) Broken();
  while (!done()) {
    while (wl_display_prepare_read(display) != 0)
      if (wl_display_dispatch_pending(display) < 0) Broken();
    // The dispatching just above may have met the condition; polling now could wait for an event
    // that never comes.
    if (done()) {
      wl_display_cancel_read(display);
      return;
    }
    // The compositor can only answer what it has received, so requests go out before the wait. On
    // EAGAIN the unsent rest stays queued for the next pass.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      Broken();
    }
    // The cast cuts off fractions, so one is added: 0.4 ms left polls for 1 ms instead of timing
    // out early, while 1.5 ms past the deadline gives 0 and no poll.
    const auto left =
        std::chrono::duration_cast<milliseconds>(deadline - TClock::now()).count() + 1;
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    const int ready = left > 0 ? poll(&fd, 1, static_cast<int>(left)) : 0;
    if (ready <= 0) {
      wl_display_cancel_read(display);
      // A signal cut the wait short; the next pass prepares the read anew and polls for the time
      // that remains.
      if (ready < 0 && errno == EINTR) continue;
      throw EScreenError("The Wayland compositor did not send " + what + " within " +
                         std::to_string(timeout.count()) + " ms");
    }
    // A failed read also ends the prepared state, so no cancel is needed here.
    if (wl_display_read_events(display) < 0) Broken();
    if (wl_display_dispatch_pending(display) < 0) Broken();
  }
}

// Throws on both paths, and callers rely on it not returning. EPROTO means the compositor rejected
// a request; the code then has meaning only together with the interface, so the message gives
// both.
void TConnection::Broken() const {
  const int error = wl_display_get_error(display_.get());
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display_.get(), &interface, &id);
    throw EScreenError("The Wayland compositor refused a request of Kolorwart's (" +
                       std::string(interface != nullptr ? interface->name : "?") + " error " +
                       std::to_string(code) + ")");
  }
  // When the display has recorded no error of its own, errno from the failed call gives the
  // reason.
  throw EScreenError("The connection to the Wayland compositor is broken: " +
                     std::string(std::strerror(error != 0 ? error : errno)));
}

// Returns the first match, or null when `at` is on no output. The connection keeps ownership of
// the result.
const TOutput* TConnection::OutputAt(TPoint at) const {
  for (const auto& output : outputs_)
    if (output->place.Contains(at)) return output.get();
  return nullptr;
}

// The places are copies and stay valid when an output goes. Outputs without a positive logical
// size, such as those whose xdg answer has not come, are left out.
std::vector<TOutputPlace> TConnection::Places() const {
  std::vector<TOutputPlace> places;
  for (const auto& output : outputs_)
    if (output->place.width > 0 && output->place.height > 0) places.push_back(output->place);
  return places;
}
