#include "platform/portal/ScreenStream.h"

#include <linux/dma-buf.h>
#include <pipewire/pipewire.h>
#include <pipewire/thread-loop.h>
#include <poll.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/utils/result.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/Desktop.h"
#include "platform/portal/PictureWait.h"

namespace {

using TClock = std::chrono::steady_clock;

// The most pictures a second the stream asks of the compositor.
constexpr int kMostPicturesPerSecond =
    static_cast<int>(std::chrono::milliseconds(std::chrono::seconds(1)) / kPictureInterval);

void InitPipeWire() {
  static std::once_flag once;
  std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

// Room for the cursor's metadata with a bitmap of w x h pixels.
constexpr int CursorMetaSize(int w, int h) {
  // Four bytes per bitmap pixel: 64 x 64 adds 16384 bytes to the two headers.
  return static_cast<int>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + w * h * 4;
}

}  // namespace

struct TScreenStream::TImpl {
  pw_thread_loop* thread = nullptr;
  pw_context* context = nullptr;
  pw_core* core = nullptr;
  pw_stream* stream = nullptr;
  spa_hook coreListener{};
  spa_hook streamListener{};
  // PipeWire keeps pointers to these tables and hooks, so they live here as long as the stream
  // does, not on the constructor's stack.
  pw_core_events coreEvents{};
  pw_stream_events streamEvents{};

  // Everything below is the stream thread's, read by others only under the thread's lock.
  const TPixelLayout* layout = nullptr;
  // Zero until FormatChanged has run; ViewOf and ReadCursor measure buffers and positions against
  // them.
  int width = 0;
  int height = 0;
  // Tells the constructor which reason to give when no picture came: no format agreed, or a format
  // but nothing painted.
  bool negotiated = false;

  // A dma-buf we mapped ourselves (PipeWire maps the other kinds of memory).
  struct TMapping {
    void* address = nullptr;
    std::size_t size = 0;
    int fd = -1;
  };

  pw_buffer* held = nullptr;  // the buffer of the newest picture, given back for a newer one
  TMapping heldMapping;
  // Points into the memory of `held` or `heldMapping`, so it must be reset before either is let
  // go.
  std::optional<TFrameView> frame;
  std::optional<TPoint> cursor;
  std::uint64_t sequence = 0;  // pictures taken so far
  TClock::time_point arrived;

  bool ended = false;
  std::string endReason;

  TImpl() = default;
  TImpl(const TImpl&) = delete;
  TImpl& operator=(const TImpl&) = delete;
  // Stops the thread first, then gives everything back, also when the stream's constructor
  // failed half-way.
  ~TImpl() {
    if (thread != nullptr) pw_thread_loop_stop(thread);
    if (stream != nullptr) {
      GiveBack();
      pw_stream_disconnect(stream);
      pw_stream_destroy(stream);
    }
    // Taken down in the reverse order of creation, since each object is built on the one before;
    // the loop goes last because the context runs on it.
    if (core != nullptr) pw_core_disconnect(core);
    if (context != nullptr) pw_context_destroy(context);
    if (thread != nullptr) pw_thread_loop_destroy(thread);
  }

  void Lock() { pw_thread_loop_lock(thread); }
  void Unlock() { pw_thread_loop_unlock(thread); }

  // The first reason wins: an error that is followed by a disconnect keeps the error's words. The
  // signal wakes a constructor still waiting for its first picture.
  void End(std::string reason) {
    if (ended) return;
    ended = true;
    endReason = std::move(reason);
    pw_thread_loop_signal(thread, false);
  }

  // Whether the stream's loop has something to handle that its thread has not yet taken in.
  bool LoopHasWork() const {
    // The loop's descriptor is readable while events are pending. With a timeout of 0 this only
    // looks, and a failing poll counts as no work.
    pollfd ready{pw_loop_get_fd(pw_thread_loop_get_loop(thread)), POLLIN, 0};
    return poll(&ready, 1, 0) > 0;
  }

  static void Unmap(TMapping& mapping) {
    if (mapping.address == nullptr) return;
    // Ends the CPU read that ViewOf began, which must come before the address is gone. The
    // descriptor belongs to the PipeWire buffer and stays open; clearing the mapping makes a
    // second call do nothing.
    dma_buf_sync sync{DMA_BUF_SYNC_END | DMA_BUF_SYNC_READ};
    ioctl(mapping.fd, DMA_BUF_IOCTL_SYNC, &sync);
    munmap(mapping.address, mapping.size);
    mapping = TMapping{};
  }

  // The order matters: once the buffer is queued the compositor may paint into it again, so the
  // view and the mapping go first.
  void GiveBack() {
    frame.reset();
    Unmap(heldMapping);
    if (held != nullptr) pw_stream_queue_buffer(stream, held);
    held = nullptr;
  }

  // The frame in `buffer` when it holds a whole picture in a layout we read; a dma-buf is
  // mapped into `mapping`.
  std::optional<TFrameView> ViewOf(pw_buffer* buffer, TMapping& mapping) const {
    spa_buffer* spa = buffer->buffer;
    if (spa->n_datas < 1 || !layout) return std::nullopt;
    spa_data& data = spa->datas[0];
    if (data.chunk == nullptr || data.chunk->size == 0 ||
        (data.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) != 0)
      return std::nullopt;  // a buffer with only the cursor's metadata
    auto* header = static_cast<spa_meta_header*>(
        spa_buffer_find_meta_data(spa, SPA_META_Header, sizeof(spa_meta_header)));
    if (header != nullptr && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED) != 0)
      return std::nullopt;
    const auto* base = static_cast<const std::uint8_t*>(data.data);
    if (base == nullptr && data.type == SPA_DATA_DmaBuf) {
      // mmap takes only page-aligned offsets, so the mapping starts at 0 and includes `mapoffset`,
      // which is added to the address afterwards.
      const std::size_t size = data.maxsize + data.mapoffset;
      void* address = mmap(nullptr, size, PROT_READ, MAP_SHARED, static_cast<int>(data.fd), 0);
      if (address == MAP_FAILED) return std::nullopt;
      // Recorded before the later checks, so that Process can unmap it when one of them turns the
      // buffer down.
      mapping = TMapping{address, size, static_cast<int>(data.fd)};
      // Brackets the CPU's reading of memory the GPU wrote; the matching end is in Unmap.
      dma_buf_sync sync{DMA_BUF_SYNC_START | DMA_BUF_SYNC_READ};
      ioctl(mapping.fd, DMA_BUF_IOCTL_SYNC, &sync);
      base = static_cast<const std::uint8_t*>(address) + data.mapoffset;
    }
    if (base == nullptr) return std::nullopt;
    const std::ptrdiff_t stride =
        data.chunk->stride != 0 ? data.chunk->stride : static_cast<std::ptrdiff_t>(width) * 4;
    const std::size_t offset = data.chunk->offset;
    // The last row counts without its padding. For 1920 x 1080 with a stride of 8192 that is 8192
    // * 1079 + 7680 = 8846848 bytes, where 1080 full strides would ask for 8847360 and could
    // reject a buffer that ends with its last pixel.
    const std::size_t needed =
        static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1) +
        static_cast<std::size_t>(width) * 4;
    // The stride is tested first: a negative one would have wrapped in `needed`, and it is
    // rejected here before the sum matters.
    if (stride < static_cast<std::ptrdiff_t>(width) * 4 || offset + needed > data.maxsize)
      return std::nullopt;
    return TFrameView{base + offset, width, height, stride, layout};
  }

  void ReadCursor(pw_buffer* buffer) {
    auto* meta = static_cast<spa_meta_cursor*>(
        spa_buffer_find_meta_data(buffer->buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)));
    if (meta == nullptr) return;
    if (!spa_meta_cursor_is_valid(meta)) {  // the compositor says the cursor left the monitor
      cursor.reset();
      return;
    }
    cursor = TPoint{meta->position.x, meta->position.y};
    // A position outside the picture counts as no cursor: at a width of 1920, x = 1919 is kept and
    // x = 1920 is dropped.
    if (cursor->X < 0 || cursor->Y < 0 || cursor->X >= width || cursor->Y >= height) cursor.reset();
  }

  // Keeps the newest whole picture and gives every other buffer straight back.
  void Process() {
    // Empties the queue in one go. With a picture, a cursor-only buffer and another picture
    // waiting, the first is held, the second goes straight back, the first goes back when the
    // third is taken, and `sequence` has grown by 2.
    while (pw_buffer* buffer = pw_stream_dequeue_buffer(stream)) {
      // Read before the picture is judged, because a buffer without a picture can still carry a
      // newer cursor position.
      ReadCursor(buffer);
      TMapping mapping;
      const std::optional<TFrameView> view = ViewOf(buffer, mapping);
      if (!view) {
        Unmap(mapping);
        pw_stream_queue_buffer(stream, buffer);
        continue;
      }
      GiveBack();
      held = buffer;
      heldMapping = mapping;
      frame = view;
      ++sequence;
      arrived = TClock::now();
    }
    pw_thread_loop_signal(thread, false);
  }

  void FormatChanged(const spa_pod* param) {
    spa_video_info_raw info{};
    if (spa_format_video_raw_parse(param, &info) < 0) {
      End("the screen stream offered a format that cannot be read");
      return;
    }
    // The held picture was laid out in the old format, so it goes before the size and layout
    // change.
    GiveBack();
    layout = SpaPixelLayout(info.format);
    width = static_cast<int>(info.size.width);
    height = static_cast<int>(info.size.height);
    if (!layout || width <= 0 || height <= 0) {
      End("the screen stream offered a format that cannot be read");
      return;
    }
    negotiated = true;

    // The built parameters lie inside this storage, so it has to last until the call that hands
    // them over.
    std::uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
    const spa_pod* params[3];
    // A bit for each kind of memory that ViewOf can read: the first two arrive mapped, a dma-buf
    // may have to be mapped there.
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd) |
                                 (1 << SPA_DATA_DmaBuf))));
    params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
        SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size,
        SPA_POD_Int(static_cast<int>(sizeof(spa_meta_header)))));
    // Without this request buffers would carry no cursor metadata. The range states a preferred
    // bitmap of 64 x 64 and accepts 1 x 1 up to 1024 x 1024.
    params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
        SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
        SPA_POD_CHOICE_RANGE_Int(CursorMetaSize(64, 64), CursorMetaSize(1, 1),
                                 CursorMetaSize(1024, 1024))));
    pw_stream_update_params(stream, params, 3);
  }
};

TScreenStream::TScreenStream(int fd, std::uint32_t node, std::chrono::milliseconds firstPicture)
    : impl_(std::make_unique<TImpl>()) {
  InitPipeWire();
  TImpl& s = *impl_;
  s.thread = pw_thread_loop_new("kolorwart-screen", nullptr);
  if (s.thread != nullptr)
    s.context = pw_context_new(pw_thread_loop_get_loop(s.thread), nullptr, 0);
  if (s.context == nullptr) {
    close(fd);
    throw EScreenError("Cannot read the screen: PipeWire cannot be set up");
  }
  s.core = pw_context_connect_fd(s.context, fd, nullptr, 0);
  if (s.core == nullptr)
    throw EScreenError("Cannot read the screen: the portal's PipeWire connection refused us");

  s.coreEvents.version = PW_VERSION_CORE_EVENTS;
  s.coreEvents.error = [](void* data, std::uint32_t id, int, int res, const char* message) {
    if (id == PW_ID_CORE && res == -EPIPE)
      static_cast<TImpl*>(data)->End(std::string("PipeWire closed the connection (") +
                                     (message != nullptr ? message : "") + ")");
  };
  pw_core_add_listener(s.core, &s.coreListener, &s.coreEvents, &s);

  s.stream = pw_stream_new(s.core, "Kolorwart",
                           pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                             "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
  if (s.stream == nullptr) throw EScreenError("Cannot read the screen: no PipeWire stream");
  s.streamEvents.version = PW_VERSION_STREAM_EVENTS;
  s.streamEvents.state_changed = [](void* data, pw_stream_state, pw_stream_state state,
                                    const char* error) {
    auto* self = static_cast<TImpl*>(data);
    if (state == PW_STREAM_STATE_ERROR)
      self->End(std::string("the screen stream failed (") + (error != nullptr ? error : "") + ")");
    else if (state == PW_STREAM_STATE_UNCONNECTED)
      self->End("the screen stream was closed");
  };
  s.streamEvents.param_changed = [](void* data, std::uint32_t id, const spa_pod* param) {
    if (id == SPA_PARAM_Format && param != nullptr) static_cast<TImpl*>(data)->FormatChanged(param);
  };
  s.streamEvents.process = [](void* data) { static_cast<TImpl*>(data)->Process(); };
  s.streamEvents.remove_buffer = [](void* data, pw_buffer* buffer) {
    auto* self = static_cast<TImpl*>(data);
    if (buffer != self->held) return;
    // The buffers are going away (the stream is renegotiated or closed): so is the frame.
    self->frame.reset();
    TImpl::Unmap(self->heldMapping);
    self->held = nullptr;
  };
  pw_stream_add_listener(s.stream, &s.streamListener, &s.streamEvents, &s);

  std::uint8_t storage[1024];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
  spa_rectangle defaultSize{1280, 1024};
  spa_rectangle minSize{1, 1};
  spa_rectangle maxSize{16384, 16384};
  spa_fraction defaultRate{0, 1};
  spa_fraction minRate{0, 1};
  spa_fraction maxRate{1000, 1};
  // A check reads one picture a period (a second at the least), so the compositor is asked to
  // send at most kMostPicturesPerSecond: on a screen that changes all the time it then paints a
  // picture for the stream that much less often. After a still moment the compositor sends a
  // change at once; on a busy screen a check waits for the next picture (see PictureWait.h).
  spa_fraction mostPictures{kMostPicturesPerSecond, 1};
  spa_fraction fewestPictures{1, 1};
  const spa_pod* params[1];
  params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
      SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
      SPA_FORMAT_VIDEO_format,
      SPA_POD_CHOICE_ENUM_Id(9, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                             SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_xRGB,
                             SPA_VIDEO_FORMAT_ARGB, SPA_VIDEO_FORMAT_xBGR, SPA_VIDEO_FORMAT_ABGR),
      SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &minSize, &maxSize),
      SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&defaultRate, &minRate, &maxRate),
      SPA_FORMAT_VIDEO_maxFramerate,
      SPA_POD_CHOICE_RANGE_Fraction(&mostPictures, &fewestPictures, &mostPictures)));
  const auto flags =
      static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS);
  if (pw_stream_connect(s.stream, PW_DIRECTION_INPUT, node, flags, params, 1) < 0)
    throw EScreenError("Cannot read the screen: the portal's stream cannot be joined");

  if (pw_thread_loop_start(s.thread) < 0)
    throw EScreenError("Cannot read the screen: the screen stream's thread cannot start");

  s.Lock();
  timespec deadline{};
  pw_thread_loop_get_time(
      s.thread, &deadline,
      std::chrono::duration_cast<std::chrono::nanoseconds>(firstPicture).count());
  while (!s.frame && !s.ended && pw_thread_loop_timed_wait_full(s.thread, &deadline) == 0) {
  }
  const bool started = s.frame.has_value();
  const bool ended = s.ended;
  const std::string reason =
      s.ended        ? s.endReason
      : s.negotiated ? std::string(
                           "the shared screen sent no picture in time: the compositor has not "
                           "painted the monitor for the stream")
                     : std::string("the screen stream did not start");
  s.Unlock();
  if (!started && ended) throw EStreamEnded("Cannot read the screen: " + reason);
  if (!started) throw EScreenError("Cannot read the screen: " + reason);
}

// Defined here because unique_ptr needs the complete TImpl to delete it.
TScreenStream::~TScreenStream() = default;

TScreenStream::TNewest::TNewest(TScreenStream& stream) : stream_(stream) {
  TImpl& s = *stream.impl_;
  s.Lock();
  // What the compositor sent before this call may still wait in the stream's loop: let the
  // stream's thread take it in (it needs the lock for that) before the newest is read.
  // Bounded: a loop that stays busy (a compositor sending without pause) is not waited out.
  const auto limit = TClock::now() + std::chrono::milliseconds(5);
  // The state is tested again after each sleep, as the stream may have ended or changed while the
  // lock was free.
  while (!s.ended && s.LoopHasWork() && TClock::now() < limit) {
    s.Unlock();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    s.Lock();
  }
  // The frame can be missing although nothing ended, when its buffer was removed and no newer
  // picture has come.
  if (s.ended || !s.frame) {
    const std::string reason = s.ended ? s.endReason : std::string("the screen stream stopped");
    // A constructor that throws gets no destructor call, so the lock must be released here. On
    // success it stays locked until ~TNewest.
    s.Unlock();
    throw EScreenError(reason);
  }
  frame_ = *s.frame;
  cursor_ = s.cursor;
  sequence_ = s.sequence;
  arrived_ = s.arrived;
}

TScreenStream::TNewest::~TNewest() {
  stream_.impl_->Unlock();
}

TScreenStream::TNewest TScreenStream::Newest() {
  // Built directly in the caller's object, with no copy or move, so one lock is matched by one
  // unlock.
  return TNewest(*this);
}

TPoint TScreenStream::FrameSize() const {
  impl_->Lock();
  const TPoint size{impl_->width, impl_->height};
  impl_->Unlock();
  return size;
}

bool TScreenStream::Ended() const {
  impl_->Lock();
  const bool ended = impl_->ended;
  impl_->Unlock();
  return ended;
}

std::string TScreenStream::EndReason() const {
  impl_->Lock();
  // Copied under the lock, as the stream's thread may write it; empty while the stream has not
  // ended.
  std::string reason = impl_->endReason;
  impl_->Unlock();
  return reason;
}
