#include "platform/wayland/ScreenCopy.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "platform/Desktop.h"
#include "platform/PixelLayouts.h"
#include "platform/PointText.h"
#include "platform/wayland/OutputGeometry.h"

namespace {

// The compositor copies on its next frame; a minute fraction of this is the usual wait. Under
// the shortest period of the watch, so that a check whose copy never comes says so before the
// next check begins.
constexpr std::chrono::milliseconds kCopyTimeout{900};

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

// The bytes of one pixel in the buffer the compositor described; throws when it cannot be read.
int PixelBytesOf(const TFrame& frame, const std::string& where) {
  if (frame.failed) throw EScreenError(where + ": the compositor refused to copy it");
  if (!frame.readable)
    throw EScreenError(where + ": the compositor copies the screen in pixel format " +
                       Hex(frame.otherFormat) + ", which Kolorwart cannot read");
  const int bytes = frame.layout->bytes;
  if (frame.width <= 0 || frame.height <= 0 || frame.stride < frame.width * bytes)
    throw EScreenError(where + ": the compositor asked for a buffer of " +
                       std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                       " pixels, " + std::to_string(frame.stride) + " bytes a row");
  return bytes;
}

// A buffer for the frame: `buffer` itself when it fits, else a new one.
void Fit(std::unique_ptr<TShmBuffer>& buffer, wl_shm* shm, const TFrame& frame) {
  if (buffer && buffer->Fits(frame.layout->shm, frame.width, frame.height, frame.stride)) return;
  buffer.reset();
  buffer =
      std::make_unique<TShmBuffer>(shm, frame.layout->shm, frame.width, frame.height, frame.stride);
}

// How long an output whose way of laying regions could not be told is read the larger way
// before the way is looked for again (a screen of one colour tells nothing).
constexpr std::chrono::seconds kLearnAgain{10};

// The point's colour in the copied buffer: the device pixel the output shows at `at`.
TColorRef CopiedPixel(const TFrame& frame, const TShmBuffer& buffer, const TOutputPlace& place,
                      const TCopyRegion& region, TPoint at, TRegionTurn turn) {
  const int bytes = frame.layout->bytes;
  const TPoint pixel =
      PixelInCopy(place, region, at, (frame.flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0,
                  frame.width, frame.height, turn);
  return DecodePixel(*frame.layout, buffer.Bytes() +
                                        static_cast<std::ptrdiff_t>(pixel.Y) * frame.stride +
                                        static_cast<std::ptrdiff_t>(pixel.X) * bytes);
}

// Asks for a copy of `region` of `output`, the part that holds the point; its events go to
// `frame`.
TProxy<zwlr_screencopy_frame_v1> AskCopy(TConnection& connection, const TOutput& output,
                                         const TCopyRegion& region, TFrame& frame) {
  frame.version = connection.ScreenCopyVersion();
  TProxy<zwlr_screencopy_frame_v1> proxy(
      region.whole ? zwlr_screencopy_manager_v1_capture_output(connection.ScreenCopy(), 0,
                                                               output.output.get())
                   : zwlr_screencopy_manager_v1_capture_output_region(
                         connection.ScreenCopy(), 0, output.output.get(), region.at.X, region.at.Y,
                         region.width, region.height));
  zwlr_screencopy_frame_v1_add_listener(proxy.get(), &kFrameListener, &frame);
  return proxy;
}

}  // namespace

// A read that goes on while the event loop runs: asked for, then the copy sent once the
// compositor has described the buffer it wants, then the colour once the copy is ready.
class TScreenCopy::TRead : public TDesktop::TPendingRead {
 public:
  TRead(TScreenCopy& owner, TPoint at, const TOutput& output, TRegionTurn turn,
        TDesktop::TPixelDone done)
      : owner_(owner),
        at_(at),
        place_(output.place),
        turn_(turn),
        region_(CopyRegionOf(place_, at, turn)),
        proxy_(AskCopy(owner.connection_, output, region_, frame_)),
        done_(std::move(done)) {}
  ~TRead() override {
    if (owner_.reading_ == this) owner_.reading_ = nullptr;
  }
  TRead(const TRead&) = delete;
  TRead& operator=(const TRead&) = delete;

  void TimeOutWith(std::unique_ptr<TLoopWatch> timeout) { timeout_ = std::move(timeout); }

  // Goes on as far as the compositor's events allow. Throws EScreenError when the copy fails.
  void Step() {
    if (ended_) return;
    const std::string where = CannotReadPixelText(at_);
    if (!copySent_ && frame_.described) {
      PixelBytesOf(frame_, where);
      Fit(owner_.readBuffer_, owner_.connection_.Shm(), frame_);
      zwlr_screencopy_frame_v1_copy(proxy_.get(), owner_.readBuffer_->Buffer());
      copySent_ = true;
    }
    if (copySent_ && frame_.failed)
      throw EScreenError(where + ": the compositor could not copy it");
    if (copySent_ && frame_.ready) {
      owner_.bytesCopied_ += static_cast<std::uint64_t>(frame_.stride) * frame_.height;
      End(TPixelRead(CopiedPixel(frame_, *owner_.readBuffer_, place_, region_, at_, turn_)));
    }
  }

  void Fail(std::exception_ptr error) {
    if (!ended_) End(TPixelRead(std::move(error)));
  }
  bool Ended() const { return ended_; }

  // Hands the result to `done`, once. The read may be destroyed by then.
  void Finish() {
    if (!result_) return;
    const TDesktop::TPixelDone done = std::exchange(done_, nullptr);
    const TPixelRead result = *result_;
    timeout_.reset();
    if (done) done(result);
  }

 private:
  void End(TPixelRead result) {
    ended_ = true;
    result_ = std::move(result);
    proxy_.reset();  // the compositor writes into the buffer no more
  }

  TScreenCopy& owner_;
  TPoint at_;
  TOutputPlace place_;
  TRegionTurn turn_;
  TCopyRegion region_;
  TFrame frame_;
  TProxy<zwlr_screencopy_frame_v1> proxy_;
  TDesktop::TPixelDone done_;
  std::unique_ptr<TLoopWatch> timeout_;
  bool copySent_ = false;
  bool ended_ = false;
  std::optional<TPixelRead> result_;
};

TScreenCopy::TScreenCopy(TConnection& connection) : connection_(connection) {}

TScreenCopy::~TScreenCopy() = default;

std::unique_ptr<TDesktop::TPendingRead> TScreenCopy::Start(TPoint at, TDesktop::TPixelDone done) {
  connection_.DispatchPending();
  const TOutput* output = connection_.OutputAt(at);
  if (output == nullptr) throw EScreenError(CannotReadPixelText(at));
  auto read = std::make_unique<TRead>(*this, at, *output, TurnOn(*output), std::move(done));
  TRead* started = read.get();
  started->TimeOutWith(CallLater(kCopyTimeout, [this, started, at] {
    started->Fail(std::make_exception_ptr(
        EScreenError("The Wayland compositor did not send the screen pixel at " + PointText(at) +
                     " within " + std::to_string(kCopyTimeout.count()) + " ms")));
    if (reading_ == started) reading_ = nullptr;
    started->Finish();
  }));
  reading_ = started;
  connection_.Flush();
  return read;
}

bool TScreenCopy::Service() {
  bool open = true;
  try {
    connection_.DispatchPending();
    if (reading_ != nullptr) reading_->Step();
    connection_.Flush();
  } catch (const EScreenError&) {
    if (reading_ != nullptr) reading_->Fail(std::current_exception());
    open = connection_.Open();
  }
  if (reading_ != nullptr && reading_->Ended()) std::exchange(reading_, nullptr)->Finish();
  return open;
}

TColorRef TScreenCopy::Pixel(TPoint at) {
  connection_.DispatchPending();
  const TOutput* output = connection_.OutputAt(at);
  if (output == nullptr) throw EScreenError(CannotReadPixelText(at));
  const TOutputPlace place = output->place;
  const TRegionTurn turn = TurnOn(*output);
  const TCopyRegion region = CopyRegionOf(place, at, turn);

  TFrame frame;
  const TProxy<zwlr_screencopy_frame_v1> proxy = AskCopy(connection_, *output, region, frame);
  const std::string where = CannotReadPixelText(at);
  connection_.DispatchUntil([&frame] { return frame.described; }, kCopyTimeout,
                            "the size of the screen copy for the pixel at " + PointText(at));
  PixelBytesOf(frame, where);
  Fit(buffer_, connection_.Shm(), frame);
  zwlr_screencopy_frame_v1_copy(proxy.get(), buffer_->Buffer());
  connection_.DispatchUntil([&frame] { return frame.ready || frame.failed; }, kCopyTimeout,
                            "the screen pixel at " + PointText(at));
  if (frame.failed) throw EScreenError(where + ": the compositor could not copy it");
  bytesCopied_ += static_cast<std::uint64_t>(frame.stride) * frame.height;
  return CopiedPixel(frame, *buffer_, place, region, at, turn);
}

TRegionTurn TScreenCopy::TurnOn(const TOutput& output) {
  if (!TurnMatters(output.place)) return TRegionTurn::ByInverse;
  const auto now = std::chrono::steady_clock::now();
  auto found = turns_.find(output.name);
  const bool same = found != turns_.end() &&
                    found->second.place.transform == output.place.transform &&
                    found->second.place.width == output.place.width &&
                    found->second.place.height == output.place.height &&
                    found->second.place.modeWidth == output.place.modeWidth &&
                    found->second.place.modeHeight == output.place.modeHeight;
  if (same &&
      (found->second.turn != TRegionTurn::Unknown || now - found->second.tried < kLearnAgain))
    return found->second.turn;
  const TRegionTurn turn = LearnTurn(output);
  turns_[output.name] = {output.place, turn, now};
  return turn;
}

// The whole output, then the probe; what cannot be copied leaves the way unknown, and the read
// that follows says what failed.
TRegionTurn TScreenCopy::LearnTurn(const TOutput& output) {
  try {
    const TCopiedPicture whole = CopyNow(output, {{0, 0}, 0, 0, true});
    const std::optional<TCopyRegion> probe = ProbeRegion(output.place, whole);
    if (!probe) return TRegionTurn::Unknown;
    return TurnOfCopy(output.place, whole, *probe, CopyNow(output, *probe));
  } catch (const EScreenError&) {
    return TRegionTurn::Unknown;
  }
}

TCopiedPicture TScreenCopy::CopyNow(const TOutput& output, const TCopyRegion& region) {
  TFrame frame;
  const TProxy<zwlr_screencopy_frame_v1> proxy = AskCopy(connection_, output, region, frame);
  const std::string where = "Cannot copy the screen";
  connection_.DispatchUntil([&frame] { return frame.described; }, kCopyTimeout,
                            "the size of a screen copy");
  const int bytes = PixelBytesOf(frame, where);
  TShmBuffer buffer(connection_.Shm(), frame.layout->shm, frame.width, frame.height, frame.stride);
  zwlr_screencopy_frame_v1_copy(proxy.get(), buffer.Buffer());
  connection_.DispatchUntil([&frame] { return frame.ready || frame.failed; }, kCopyTimeout,
                            "a screen copy");
  if (frame.failed) throw EScreenError(where + ": the compositor could not copy it");
  bytesCopied_ += static_cast<std::uint64_t>(frame.stride) * frame.height;
  TCopiedPicture picture;
  picture.width = frame.width;
  picture.height = frame.height;
  picture.yInverted = (frame.flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
  picture.pixels.reserve(static_cast<std::size_t>(frame.width) * frame.height);
  for (std::int32_t y = 0; y < frame.height; ++y)
    for (std::int32_t x = 0; x < frame.width; ++x)
      picture.pixels.push_back(DecodePixel(
          *frame.layout, buffer.Bytes() + static_cast<std::ptrdiff_t>(y) * frame.stride +
                             static_cast<std::ptrdiff_t>(x) * bytes));
  return picture;
}
