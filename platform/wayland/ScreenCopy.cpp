#include "platform/wayland/ScreenCopy.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/Desktop.h"
#include "platform/PixelLayouts.h"
#include "platform/PointText.h"
#include "platform/wayland/OutputGeometry.h"

namespace {

// The compositor copies on its next frame; a minute fraction of this is the usual wait.
constexpr std::chrono::milliseconds kCopyTimeout{1000};

// What the compositor said about one copy.
struct TFrame {
  bool offered = false;  // the buffer it wants has been described
  bool readable = false;
  const TPixelLayout* layout = nullptr;
  std::uint32_t otherFormat = 0;  // a format offered that this code cannot read
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t stride = 0;
  std::uint32_t flags = 0;
  bool ready = false;
  bool failed = false;
  bool described = false;  // set on buffer_done (version 3), else with the first buffer
  std::uint32_t version = 1;
};

void Buffer(void* data, zwlr_screencopy_frame_v1* /*frame*/, std::uint32_t format,
            std::uint32_t width, std::uint32_t height, std::uint32_t stride) {
  auto* frame = static_cast<TFrame*>(data);
  frame->offered = true;
  const TPixelLayout* layout = ShmPixelLayout(format);
  if (!frame->readable && layout != nullptr) {
    frame->readable = true;
    frame->layout = layout;
    frame->width = static_cast<std::int32_t>(width);
    frame->height = static_cast<std::int32_t>(height);
    frame->stride = static_cast<std::int32_t>(stride);
  } else if (!frame->readable) {
    frame->otherFormat = format;
  }
  if (frame->version < 3) frame->described = true;
}
void Flags(void* data, zwlr_screencopy_frame_v1* /*frame*/, std::uint32_t flags) {
  static_cast<TFrame*>(data)->flags = flags;
}
void Ready(void* data, zwlr_screencopy_frame_v1* /*frame*/, std::uint32_t /*secondsHigh*/,
           std::uint32_t /*secondsLow*/, std::uint32_t /*nanoseconds*/) {
  static_cast<TFrame*>(data)->ready = true;
}
void Failed(void* data, zwlr_screencopy_frame_v1* /*frame*/) {
  auto* frame = static_cast<TFrame*>(data);
  frame->failed = true;
  frame->described = true;
}
void Damage(void* /*data*/, zwlr_screencopy_frame_v1* /*frame*/, std::uint32_t /*x*/,
            std::uint32_t /*y*/, std::uint32_t /*width*/, std::uint32_t /*height*/) {}
void Dmabuf(void* /*data*/, zwlr_screencopy_frame_v1* /*frame*/, std::uint32_t /*format*/,
            std::uint32_t /*width*/, std::uint32_t /*height*/) {}
void BufferDone(void* data, zwlr_screencopy_frame_v1* /*frame*/) {
  static_cast<TFrame*>(data)->described = true;
}
const zwlr_screencopy_frame_v1_listener kFrameListener = {Buffer, Flags,  Ready,     Failed,
                                                          Damage, Dmabuf, BufferDone};

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", value);
  return text;
}

}  // namespace

TColorRef TScreenCopy::Pixel(TPoint at) {
  connection_.DispatchPending();
  const TOutput* output = connection_.OutputAt(at);
  if (output == nullptr) throw EScreenError(CannotReadPixelText(at));
  const TOutputPlace place = output->place;
  const TCopyRegion region = CopyRegionOf(place, at);

  TFrame frame;
  frame.version = connection_.ScreenCopyVersion();
  TProxy<zwlr_screencopy_frame_v1> proxy(zwlr_screencopy_manager_v1_capture_output_region(
      connection_.ScreenCopy(), 0, output->output.get(), region.at.X, region.at.Y, region.width,
      region.height));
  zwlr_screencopy_frame_v1_add_listener(proxy.get(), &kFrameListener, &frame);
  const std::string where = CannotReadPixelText(at);
  connection_.DispatchUntil([&frame] { return frame.described; }, kCopyTimeout,
                            "the size of the screen copy for the pixel at " + PointText(at));
  if (frame.failed) throw EScreenError(where + ": the compositor refused to copy it");
  if (!frame.readable)
    throw EScreenError(where + ": the compositor copies the screen in pixel format " +
                       Hex(frame.otherFormat) + ", which Kolorwart cannot read");
  const int bytes = frame.layout->bytes;
  if (frame.width <= 0 || frame.height <= 0 || frame.stride < frame.width * bytes)
    throw EScreenError(where + ": the compositor asked for a buffer of " +
                       std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                       " pixels, " + std::to_string(frame.stride) + " bytes a row");

  if (!buffer_ || !buffer_->Fits(frame.layout->shm, frame.width, frame.height, frame.stride)) {
    buffer_.reset();
    buffer_ = std::make_unique<TShmBuffer>(connection_.Shm(), frame.layout->shm, frame.width,
                                           frame.height, frame.stride);
  }
  zwlr_screencopy_frame_v1_copy(proxy.get(), buffer_->Buffer());
  connection_.DispatchUntil([&frame] { return frame.ready || frame.failed; }, kCopyTimeout,
                            "the screen pixel at " + PointText(at));
  if (frame.failed) throw EScreenError(where + ": the compositor could not copy it");

  const TPoint pixel =
      PixelInCopy(place, region, at, (frame.flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0,
                  frame.width, frame.height);
  return DecodePixel(*frame.layout, buffer_->Bytes() +
                                        static_cast<std::ptrdiff_t>(pixel.Y) * frame.stride +
                                        static_cast<std::ptrdiff_t>(pixel.X) * bytes);
}
