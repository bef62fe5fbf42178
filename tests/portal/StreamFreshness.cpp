// The portal's screen stream against a picture source of the test's own on the session's real
// PipeWire (run it inside gnome-session.sh: PipeWire, and WirePlumber to link the two). A check
// must read the newest picture the source sent before the check, even when the stream's thread
// has not taken that picture in yet: here each picture is sent while the check before holds the
// stream still, and the next check comes a while after. Thirty pictures, each of another colour.
//   stream_freshness        (exits 0 when every check read the picture sent before it)
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "platform/Desktop.h"
#include "platform/portal/ScreenStream.h"
#include "platform/portal/StreamGeometry.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// A video source as a compositor's screen cast is: it drives its stream, and sends a picture of
// one colour (0x00BBGGRR) when told to, and none otherwise.
class TPictureSource {
 public:
  TPictureSource() {
    loop_ = pw_thread_loop_new("test-source", nullptr);
    context_ = pw_context_new(pw_thread_loop_get_loop(loop_), nullptr, 0);
    core_ = pw_context_connect(context_, nullptr, 0);
    if (core_ == nullptr) Fail("the test's source cannot reach PipeWire");
    stream_ = pw_stream_new(core_, "kolorwart-test-source",
                            pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", nullptr));
    events_.version = PW_VERSION_STREAM_EVENTS;
    events_.param_changed = [](void* data, std::uint32_t id, const spa_pod* param) {
      if (id == SPA_PARAM_Format && param != nullptr)
        static_cast<TPictureSource*>(data)->FormatChosen();
    };
    pw_stream_add_listener(stream_, &listener_, &events_, this);
    std::uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
    spa_rectangle size{kWidth, kHeight};
    spa_fraction rate{0, 1};
    const spa_pod* params[1];
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_Id(SPA_VIDEO_FORMAT_BGRx), SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate)));
    const auto flags =
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS);
    if (pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0)
      Fail("the test's source stream cannot connect");
    pw_thread_loop_start(loop_);
  }
  ~TPictureSource() {
    pw_thread_loop_stop(loop_);
    pw_stream_destroy(stream_);
    pw_core_disconnect(core_);
    pw_context_destroy(context_);
    pw_thread_loop_destroy(loop_);
  }
  TPictureSource(const TPictureSource&) = delete;
  TPictureSource& operator=(const TPictureSource&) = delete;

  // The source's node, once PipeWire has made it.
  std::uint32_t Node() {
    for (int i = 0; i < 500; ++i) {
      pw_thread_loop_lock(loop_);
      const std::uint32_t node = pw_stream_get_node_id(stream_);
      pw_thread_loop_unlock(loop_);
      if (node != SPA_ID_INVALID) return node;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Fail("PipeWire made no node for the test's source within 5 s");
  }

  // Sends one picture of `colour` at once, as a compositor does on damage: it is queued, then
  // the stream's cycle is started. Returns whether it went out (before the program's stream is
  // linked, nothing goes out).
  bool Send(TColorRef colour) {
    pw_thread_loop_lock(loop_);
    const bool sent = Paint(colour);
    pw_stream_trigger_process(stream_);
    pw_thread_loop_unlock(loop_);
    return sent;
  }

  [[noreturn]] static void Fail(const std::string& why) {
    std::fprintf(stderr, "FAIL: %s\n", why.c_str());
    std::exit(1);
  }

 private:
  void FormatChosen() {
    std::uint8_t storage[256];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
    const spa_pod* params[1];
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
        SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
        SPA_PARAM_BUFFERS_size, SPA_POD_Int(kWidth * kHeight * 4), SPA_PARAM_BUFFERS_stride,
        SPA_POD_Int(kWidth * 4), SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
    pw_stream_update_params(stream_, params, 1);
  }

  bool Paint(TColorRef colour) {
    pw_buffer* buffer = pw_stream_dequeue_buffer(stream_);
    if (buffer == nullptr) return false;
    spa_data& data = buffer->buffer->datas[0];
    if (data.data == nullptr || data.maxsize < kWidth * kHeight * 4) {
      pw_stream_queue_buffer(stream_, buffer);
      return false;
    }
    auto* pixel = static_cast<std::uint8_t*>(data.data);
    for (int i = 0; i < kWidth * kHeight; ++i, pixel += 4) {  // BGRx
      pixel[0] = static_cast<std::uint8_t>(colour >> 16);
      pixel[1] = static_cast<std::uint8_t>(colour >> 8);
      pixel[2] = static_cast<std::uint8_t>(colour);
      pixel[3] = 0;
    }
    data.chunk->offset = 0;
    data.chunk->stride = kWidth * 4;
    data.chunk->size = kWidth * kHeight * 4;
    data.chunk->flags = 0;
    pw_stream_queue_buffer(stream_, buffer);
    return true;
  }

  pw_thread_loop* loop_ = nullptr;
  pw_context* context_ = nullptr;
  pw_core* core_ = nullptr;
  pw_stream* stream_ = nullptr;
  spa_hook listener_{};
  pw_stream_events events_{};
};

// A connection to the session's PipeWire, as the portal hands one out.
int PipeWireConnection() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr) TPictureSource::Fail("no XDG_RUNTIME_DIR");
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s/pipewire-0", runtime);
  if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    TPictureSource::Fail(std::string("cannot connect to ") + address.sun_path);
  return fd;
}

}  // namespace

int main() {
  pw_init(nullptr, nullptr);
  TPictureSource source;
  const std::uint32_t node = source.Node();

  // The program's stream waits for its first picture: the source sends until one went out.
  std::atomic<bool> started{false};
  std::thread first([&] {
    while (!started) {
      source.Send(0x000000FF);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  std::optional<TScreenStream> stream;
  try {
    stream.emplace(PipeWireConnection(), node, std::chrono::seconds(5));
  } catch (const EScreenError& error) {
    started = true;
    first.join();
    TPictureSource::Fail(std::string("the program's stream did not start: ") + error.what());
  }
  started = true;
  first.join();

  int stale = 0;
  int checks = 0;
  for (unsigned round = 1; round <= 30; ++round) {
    const TColorRef colour = 0x00102030u + round * 0x00010101u;
    bool sent = false;
    {
      // A check holds the stream still; meanwhile the source sends a new picture.
      const TScreenStream::TNewest before = stream->Newest();
      sent = source.Send(colour);
      if (sent) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!sent) {  // every buffer held by the program's stream: it took none in since
      if (stale == 0) TPictureSource::Fail("the source had no buffer to send");
      break;
    }
    ++checks;
    // The next check, well after the picture was sent.
    const TScreenStream::TNewest newest = stream->Newest();
    const TColorRef read = FramePixel(newest.Frame(), kWidth / 2, kHeight / 2) & 0x00FFFFFFu;
    std::printf("round %u: sent %06x, the check read %06x (picture %llu)\n", round, colour, read,
                static_cast<unsigned long long>(newest.Sequence()));
    if (read != colour) ++stale;
  }
  if (stale > 0)
    TPictureSource::Fail(std::to_string(stale) + " of " + std::to_string(checks) +
                         " checks read a picture older than the newest one sent before them");
  std::printf("PASS\n");
  return 0;
}
