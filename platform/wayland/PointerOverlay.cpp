#include "platform/wayland/PointerOverlay.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <linux/input-event-codes.h>

#include "platform/Desktop.h"
#include "platform/posix/EventLoop.h"
#include "platform/wayland/PickPointer.h"
#include "platform/wayland/ShmBuffer.h"

namespace {

using std::chrono::milliseconds;

// The compositor answers within a frame or two; this long means it will not.
constexpr milliseconds kConfigureTimeout{1000};
constexpr milliseconds kEnterTimeout{1000};

// The overlay on one output.
struct TOverlay {
  TPoint origin;  // the output's place in the layout
  TProxy<wl_surface> surface;
  TProxy<zwlr_layer_surface_v1> layer;
  TProxy<wp_viewport> viewport;
  std::unique_ptr<TShmBuffer> buffer;
  std::uint32_t serial = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool configured = false;
  bool closed = false;

  // The role goes before the surface, the surface before its buffer.
  ~TOverlay() {
    layer.reset();
    surface.reset();
  }
};

// The overlays of one search. They go, and the compositor is told at once, on every way out:
// an overlay left on the screen would take the user's clicks.
struct TOverlays {
  TConnection& connection;
  std::vector<std::unique_ptr<TOverlay>> list;

  explicit TOverlays(TConnection& owner) : connection(owner) {}
  TOverlays(const TOverlays&) = delete;
  TOverlays& operator=(const TOverlays&) = delete;
  ~TOverlays() {
    connection.OnPointerEnter = nullptr;
    connection.OnPointerMotion = nullptr;
    connection.OnPointerButton = nullptr;
    connection.OnKey = nullptr;
    list.clear();
    wl_display_flush(connection.Display());
  }
};

void Configure(void* data, zwlr_layer_surface_v1* /*layer*/, std::uint32_t serial,
               std::uint32_t width, std::uint32_t height) {
  auto* overlay = static_cast<TOverlay*>(data);
  overlay->serial = serial;
  overlay->width = static_cast<std::int32_t>(width);
  overlay->height = static_cast<std::int32_t>(height);
  overlay->configured = true;
}
void Closed(void* data, zwlr_layer_surface_v1* /*layer*/) {
  static_cast<TOverlay*>(data)->closed = true;
}
const zwlr_layer_surface_v1_listener kLayerListener = {Configure, Closed};

// Lays a fully transparent overlay over every output and waits until the compositor has sized
// them. With `keyboard`, they take the keyboard while they are there.
std::unique_ptr<TOverlays> ShowOverlays(TConnection& connection, bool keyboard) {
  auto search = std::make_unique<TOverlays>(connection);
  auto& overlays = search->list;
  for (const auto& output : connection.Outputs()) {
    auto overlay = std::make_unique<TOverlay>();
    overlay->origin = output->place.position;
    overlay->surface.reset(wl_compositor_create_surface(connection.Compositor()));
    overlay->layer.reset(zwlr_layer_shell_v1_get_layer_surface(
        connection.LayerShell(), overlay->surface.get(), output->output.get(),
        ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "kolorwart-pointer"));
    zwlr_layer_surface_v1_add_listener(overlay->layer.get(), &kLayerListener, overlay.get());
    zwlr_layer_surface_v1_set_anchor(overlay->layer.get(), ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                               ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                               ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                               ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(overlay->layer.get(), 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(overlay->layer.get(), -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(overlay->layer.get(), keyboard ? 1 : 0);
    wl_surface_commit(overlay->surface.get());
    overlays.push_back(std::move(overlay));
  }
  if (overlays.empty()) throw EScreenError("Cannot read the cursor position: there is no output");

  connection.DispatchUntil(
      [&overlays] {
        for (const auto& overlay : overlays)
          if (!overlay->configured && !overlay->closed) return false;
        return true;
      },
      kConfigureTimeout, "the size of the overlay that finds the pointer");

  // Every pixel transparent: a fresh buffer is all zeros, and zero is transparent in ARGB.
  for (auto& overlay : overlays) {
    if (overlay->closed || overlay->width <= 0 || overlay->height <= 0) continue;
    zwlr_layer_surface_v1_ack_configure(overlay->layer.get(), overlay->serial);
    if (connection.Viewporter() != nullptr) {
      overlay->buffer =
          std::make_unique<TShmBuffer>(connection.Shm(), WL_SHM_FORMAT_ARGB8888, 1, 1, 4);
      overlay->viewport.reset(
          wp_viewporter_get_viewport(connection.Viewporter(), overlay->surface.get()));
      wp_viewport_set_destination(overlay->viewport.get(), overlay->width, overlay->height);
    } else {
      overlay->buffer =
          std::make_unique<TShmBuffer>(connection.Shm(), WL_SHM_FORMAT_ARGB8888, overlay->width,
                                       overlay->height, overlay->width * 4);
    }
    wl_surface_attach(overlay->surface.get(), overlay->buffer->Buffer(), 0, 0);
    wl_surface_damage(overlay->surface.get(), 0, 0, overlay->width, overlay->height);
    wl_surface_commit(overlay->surface.get());
  }
  return search;
}

// The pick's pointer: a black cross with a white edge, its hot spot in the middle.
constexpr std::int32_t kCrossSize = 17;
constexpr std::int32_t kCrossHot = kCrossSize / 2;
std::unique_ptr<TShmBuffer> DrawCrosshair(wl_shm* shm) {
  auto image = std::make_unique<TShmBuffer>(shm, WL_SHM_FORMAT_ARGB8888, kCrossSize, kCrossSize,
                                            kCrossSize * 4);
  auto* pixels = reinterpret_cast<std::uint32_t*>(image->Bytes());
  for (std::int32_t y = 0; y < kCrossSize; ++y)
    for (std::int32_t x = 0; x < kCrossSize; ++x) {
      const std::int32_t dx = x > kCrossHot ? x - kCrossHot : kCrossHot - x;
      const std::int32_t dy = y > kCrossHot ? y - kCrossHot : kCrossHot - y;
      const bool line = dx == 0 || dy == 0;
      const bool edge = dx <= 1 || dy <= 1;
      pixels[y * kCrossSize + x] = line ? 0xFF000000u : edge ? 0xFFFFFFFFu : 0u;
    }
  return image;
}

std::int32_t Floor(wl_fixed_t value) {
  return static_cast<std::int32_t>(std::floor(wl_fixed_to_double(value)));
}

}  // namespace

struct TPointerOverlay::TPick {
  std::unique_ptr<TOverlays> overlays;
  std::unique_ptr<TShmBuffer> crosshair;
  TProxy<wl_surface> cursor;
  std::optional<TPickPointer> pointer;
  bool ended = false;
  std::optional<TPoint> picked;
  TPickDone done;
  std::unique_ptr<TLoopWatch> events;
  std::unique_ptr<TLoopWatch> timeout;
  std::unique_ptr<TLoopWatch> report;
  // The colour at the press, read while the button is down, so that it is in when the release
  // picks: a compositor copies at its next frame.
  std::unique_ptr<TDesktop::TPendingRead> pressRead;
  std::optional<TPixelRead> pressColour;

  // The cursor goes before its image, the overlays before the connection's callbacks.
  ~TPick() {
    cursor.reset();
    overlays.reset();
  }
};

TPointerOverlay::TPointerOverlay(TConnection& connection, TScreenCopy& copy,
                                 std::function<void()> stir)
    : connection_(connection), copy_(copy), stir_(std::move(stir)) {}

TPointerOverlay::~TPointerOverlay() = default;

void TPointerOverlay::StartPick(std::chrono::milliseconds timeout, TPickDone done) {
  pick_.reset();
  connection_.DispatchPending();
  if (connection_.Pointer() == nullptr)
    throw EScreenError("Cannot pick a point: the compositor's seat has no pointer");
  auto pick = std::make_unique<TPick>();
  pick->done = std::move(done);
  pick->crosshair = DrawCrosshair(connection_.Shm());
  pick->cursor.reset(wl_compositor_create_surface(connection_.Compositor()));
  wl_surface_attach(pick->cursor.get(), pick->crosshair->Buffer(), 0, 0);
  wl_surface_damage(pick->cursor.get(), 0, 0, kCrossSize, kCrossSize);
  wl_surface_commit(pick->cursor.get());
  pick->overlays = ShowOverlays(connection_, true);

  TPick& p = *pick;
  TPickPointer::TActions actions;
  actions.ShowCrosshair = [this, &p](std::uint32_t serial) {
    wl_pointer_set_cursor(connection_.Pointer(), serial, p.cursor.get(), kCrossHot, kCrossHot);
  };
  // The pixel is read with the pointer's image hidden, as at a capture.
  actions.HideImage = [this](std::uint32_t serial) {
    wl_pointer_set_cursor(connection_.Pointer(), serial, nullptr, 0, 0);
  };
  actions.PressedAt = [this, &p](TPoint at) {
    p.pressColour.reset();
    try {
      // A check's read under way is left alone: this one is read again at the release.
      if (!copy_.Reading())
        p.pressRead = copy_.Start(at, [&p](const TPixelRead& read) { p.pressColour = read; });
    } catch (const EScreenError&) {
      // Read again at the release.
    }
  };
  actions.End = [this](std::optional<TPoint> picked) { EndPick(picked); };
  p.pointer.emplace(std::move(actions));
  connection_.OnPointerEnter = [&p](std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                                    wl_fixed_t y) {
    std::optional<TPoint> origin;
    for (const auto& overlay : p.overlays->list)
      if (surface != nullptr && overlay->surface.get() == surface) origin = overlay->origin;
    p.pointer->Enter(serial, origin, TPoint{Floor(x), Floor(y)});
  };
  connection_.OnPointerMotion = [&p](wl_fixed_t x, wl_fixed_t y) {
    p.pointer->Motion(TPoint{Floor(x), Floor(y)});
  };
  connection_.OnPointerButton = [&p](std::uint32_t serial, std::uint32_t button, bool pressed) {
    p.pointer->Button(serial, button, pressed);
  };
  connection_.OnKey = [this](std::uint32_t key, bool pressed) {
    if (key == KEY_ESC && pressed) EndPick(std::nullopt);
  };
  if (stir_) stir_();  // after the overlays and the callbacks: the enter may come at once
  connection_.Flush();
  p.events = WatchReadable(wl_display_get_fd(connection_.Display()), [this] {
    if (!copy_.Service()) EndPick(std::nullopt);  // the compositor is gone: nothing to pick on
  });
  p.timeout = CallLater(timeout, [this] { EndPick(std::nullopt); });
  pick_ = std::move(pick);
}

// Called while the compositor's events are handled: what follows waits for the event loop.
void TPointerOverlay::EndPick(std::optional<TPoint> picked) {
  if (!pick_ || pick_->ended) return;
  pick_->ended = true;
  pick_->picked = picked;
  pick_->report = CallLater({}, [this] { ReportPick(); });
}

void TPointerOverlay::ReportPick() {
  std::optional<TPointerSpot> spot;
  if (pick_->picked) {
    spot = TPointerSpot{*pick_->picked, std::nullopt};
    // The colour read at the press when it is in; else (the copy slower than the click, or
    // given up for a check's read) it is read now.
    try {
      if (pick_->pressColour) spot->color = pick_->pressColour->Colour();
    } catch (const EScreenError&) {
      // That read failed: the pixel is read again below.
    }
    try {
      if (!spot->color) spot->color = copy_.Pixel(spot->at);
    } catch (const EScreenError&) {
      // The read that follows the pick says what is wrong.
    }
  }
  const TPickDone done = std::move(pick_->done);
  pick_.reset();  // the overlays go, and the compositor is told at once
  if (done) done(spot);
}

TPointerSpot TPointerOverlay::Locate() {
  pick_.reset();
  connection_.DispatchPending();
  if (connection_.Pointer() == nullptr)
    throw EScreenError("Cannot read the cursor position: the compositor's seat has no pointer");

  const std::unique_ptr<TOverlays> search = ShowOverlays(connection_, false);
  auto& overlays = search->list;

  std::optional<TPoint> found;
  std::uint32_t serial = 0;
  connection_.OnPointerEnter = [&](std::uint32_t enterSerial, wl_surface* surface, wl_fixed_t x,
                                   wl_fixed_t y) {
    const auto floor = [](wl_fixed_t value) {
      return static_cast<std::int32_t>(std::floor(wl_fixed_to_double(value)));
    };
    for (const auto& overlay : overlays)
      if (surface != nullptr && overlay->surface.get() == surface) {
        found = TPoint{overlay->origin.X + floor(x), overlay->origin.Y + floor(y)};
        serial = enterSerial;
      }
  };
  if (stir_) stir_();
  try {
    connection_.DispatchUntil([&found] { return found.has_value(); }, kEnterTimeout,
                              "the pointer's position");
  } catch (const EScreenError& error) {
    // The pointer is there, but over a surface above ours: another program's overlay.
    throw EScreenError(std::string("Cannot read the cursor position: ") + error.what() +
                       ". Another program's overlay (a notification, a panel on the overlay "
                       "layer) may be under the pointer: close it or move the pointer off it, "
                       "then capture again");
  }
  TPointerSpot spot{*found, std::nullopt};
  wl_pointer_set_cursor(connection_.Pointer(), serial, nullptr, 0, 0);
  try {
    spot.color = copy_.Pixel(spot.at);
  } catch (const EScreenError&) {
    // The read that follows the capture says what is wrong.
  }
  return spot;
}
