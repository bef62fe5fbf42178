#include "platform/wayland/PointerOverlay.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Desktop.h"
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

}  // namespace

TPointerSpot TPointerOverlay::Locate() {
  connection_.DispatchPending();
  if (connection_.Pointer() == nullptr)
    throw EScreenError("Cannot read the cursor position: the compositor's seat has no pointer");

  TOverlays search(connection_);
  auto& overlays = search.list;
  for (const auto& output : connection_.Outputs()) {
    auto overlay = std::make_unique<TOverlay>();
    overlay->origin = output->place.position;
    overlay->surface.reset(wl_compositor_create_surface(connection_.Compositor()));
    overlay->layer.reset(zwlr_layer_shell_v1_get_layer_surface(
        connection_.LayerShell(), overlay->surface.get(), output->output.get(),
        ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "kolorwart-pointer"));
    zwlr_layer_surface_v1_add_listener(overlay->layer.get(), &kLayerListener, overlay.get());
    zwlr_layer_surface_v1_set_anchor(overlay->layer.get(), ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                               ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                               ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                               ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(overlay->layer.get(), 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(overlay->layer.get(), -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(overlay->layer.get(), 0);
    wl_surface_commit(overlay->surface.get());
    overlays.push_back(std::move(overlay));
  }
  if (overlays.empty()) throw EScreenError("Cannot read the cursor position: there is no output");

  connection_.DispatchUntil(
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
    if (connection_.Viewporter() != nullptr) {
      overlay->buffer =
          std::make_unique<TShmBuffer>(connection_.Shm(), WL_SHM_FORMAT_ARGB8888, 1, 1, 4);
      overlay->viewport.reset(
          wp_viewporter_get_viewport(connection_.Viewporter(), overlay->surface.get()));
      wp_viewport_set_destination(overlay->viewport.get(), overlay->width, overlay->height);
    } else {
      overlay->buffer =
          std::make_unique<TShmBuffer>(connection_.Shm(), WL_SHM_FORMAT_ARGB8888, overlay->width,
                                       overlay->height, overlay->width * 4);
    }
    wl_surface_attach(overlay->surface.get(), overlay->buffer->Buffer(), 0, 0);
    wl_surface_damage(overlay->surface.get(), 0, 0, overlay->width, overlay->height);
    wl_surface_commit(overlay->surface.get());
  }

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
  try {
    connection_.DispatchUntil([&found] { return found.has_value(); }, kEnterTimeout,
                              "the pointer's position");
  } catch (const EScreenError& error) {
    throw EScreenError(std::string("Cannot read the cursor position: ") + error.what());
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
