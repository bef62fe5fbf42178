// The screen probe on a wlroots compositor through the program's own code, side by side with a
// bare wlr-screencopy round trip written here and with grim, a tool that reads the screen the
// same way, run as a whole command. Runs in a private headless sway: bench/wayland.sh.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "forms/Unit1.h"
#include "platform/Desktop.h"
#include "platform/wayland/WaylandDesktop.h"
#include "wlr-screencopy-unstable-v1-client.h"

// Times three ways of reading one screen pixel at the same point. main puts the Wayland desktop in
// place, makes the one-pixel bitmap and fills in the target before any benchmark runs: the
// program's probe throws without the bitmap, and all three take their coordinates from the target.
// The first two do their set-up before the timed loop, so they measure repeated reads, while the
// third pays for a whole process on each iteration.
extern char** environ;

namespace {

// The point read: the middle of the only output, which shows its background colour.
TPoint target{};

// The least a client can do to read one pixel: one frame of one logical pixel into a buffer
// made once, read back when the compositor says it is ready.
class TBareScreenCopy {
 public:
  TBareScreenCopy() : display_(wl_display_connect(nullptr)) {
    if (display_ == nullptr) throw std::runtime_error("no Wayland compositor");
    wl_registry* registry = wl_display_get_registry(display_);
    // Static because libwayland keeps the pointer to the listener instead of copying it.
    static const wl_registry_listener listener = {Global, [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry, &listener, this);
    // Blocks until the compositor has answered, so Global has seen the announced globals before
    // the null checks below.
    wl_display_roundtrip(display_);
    wl_registry_destroy(registry);
    if (shm_ == nullptr || output_ == nullptr || manager_ == nullptr)
      throw std::runtime_error("the compositor lacks wl_shm, wl_output or wlr-screencopy");
  }
  TBareScreenCopy(const TBareScreenCopy&) = delete;
  TBareScreenCopy& operator=(const TBareScreenCopy&) = delete;
  // The buffer and its mapping exist only once Pixel has run, hence the null checks. The
  // connection goes last because the other proxies belong to it.
  ~TBareScreenCopy() {
    if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
    if (memory_ != nullptr) munmap(memory_, size_);
    zwlr_screencopy_manager_v1_destroy(manager_);
    wl_output_destroy(output_);
    wl_shm_destroy(shm_);
    wl_display_disconnect(display_);
  }

  // Asks for a frame, waits for its description, requests the copy and waits again until it is
  // ready, dispatching events on the calling thread meanwhile.
  std::uint32_t Pixel(int x, int y) {
    TFrame frame;
    // The 0 leaves the mouse cursor out of the picture.
    zwlr_screencopy_frame_v1* proxy =
        zwlr_screencopy_manager_v1_capture_output_region(manager_, 0, output_, x, y, 1, 1);
    // The entries follow the protocol's event order: buffer, flags, ready, failed, damage,
    // linux_dmabuf, buffer_done. Swapping two would attach a handler to the wrong event.
    static const zwlr_screencopy_frame_v1_listener listener = {
        [](void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width, uint32_t height,
           uint32_t stride) {
          auto* frame = static_cast<TFrame*>(data);
          frame->format = format;
          frame->width = width;
          frame->height = height;
          frame->stride = stride;
        },
        [](void*, zwlr_screencopy_frame_v1*, uint32_t) {},
        [](void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
          static_cast<TFrame*>(data)->ready = true;
        },
        [](void* data, zwlr_screencopy_frame_v1*) { static_cast<TFrame*>(data)->failed = true; },
        [](void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {},
        [](void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {},
        [](void* data, zwlr_screencopy_frame_v1*) { static_cast<TFrame*>(data)->described = true; },
    };
    // The handlers write into the local frame, so the proxy must be destroyed before this method
    // ends. Events are delivered only while dispatching, so none is missed before this call.
    zwlr_screencopy_frame_v1_add_listener(proxy, &listener, &frame);
    while (!frame.described && !frame.failed) wl_display_dispatch(display_);
    if (buffer_ == nullptr) MakeBuffer(frame);
    if (!frame.failed) zwlr_screencopy_frame_v1_copy(proxy, buffer_);
    while (!frame.ready && !frame.failed) wl_display_dispatch(display_);
    // Comes before the throw, so a failed frame leaves no proxy behind that points at the dead
    // local.
    zwlr_screencopy_frame_v1_destroy(proxy);
    if (frame.failed) throw std::runtime_error("the compositor did not copy the pixel");
    // The first four bytes as the compositor laid them out, with no conversion to a TColorRef;
    // good for timing, not for comparing with the program's colour.
    return *static_cast<const std::uint32_t*>(memory_);
  }

 private:
  struct TFrame {
    uint32_t format = 0, width = 0, height = 0, stride = 0;
    bool described = false, ready = false, failed = false;
  };

  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version) {
    auto* self = static_cast<TBareScreenCopy*>(data);
    const std::string which = interface;
    if (which == wl_shm_interface.name)
      self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (which == wl_output_interface.name && self->output_ == nullptr)
      self->output_ =
          static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    else if (which == zwlr_screencopy_manager_v1_interface.name)
      self->manager_ = static_cast<zwlr_screencopy_manager_v1*>(wl_registry_bind(
          registry, name, &zwlr_screencopy_manager_v1_interface, version < 3 ? version : 3));
  }

  // Runs for the first frame only; later frames reuse the buffer and so must keep its size, stride
  // and format.
  void MakeBuffer(const TFrame& frame) {
    // Stride is bytes per row: a stride of 4 and a height of 1 give 4 bytes.
    size_ = static_cast<std::size_t>(frame.stride) * frame.height;
    const int fd = memfd_create("bench", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size_)) != 0)
      throw std::runtime_error("no shared memory");
    // Shared, so that what the compositor writes shows up through memory_.
    memory_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<int32_t>(size_));
    buffer_ = wl_shm_pool_create_buffer(pool, 0, static_cast<int32_t>(frame.width),
                                        static_cast<int32_t>(frame.height),
                                        static_cast<int32_t>(frame.stride), frame.format);
    // The buffer keeps the pool's memory alive, and the mapping outlasts the descriptor closed
    // next.
    wl_shm_pool_destroy(pool);
    close(fd);
  }

  wl_display* display_;
  wl_shm* shm_ = nullptr;
  wl_output* output_ = nullptr;
  zwlr_screencopy_manager_v1* manager_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  void* memory_ = nullptr;
  std::size_t size_ = 0;
};

// With the bytes each check copied from the compositor, on average.
void Probe_Program(benchmark::State& state) {
  benchmark::DoNotOptimize(ProbeScreenPixel(target));  // the first check on an output learns it
  // Taken after the warm-up probe, so its bytes stay out of the average.
  const std::uint64_t before = WaylandBytesCopied(Desktop());
  for (auto _ : state) benchmark::DoNotOptimize(ProbeScreenPixel(target));
  state.counters["bytes_per_check"] = static_cast<double>(WaylandBytesCopied(Desktop()) - before) /
                                      static_cast<double>(state.iterations());
}
BENCHMARK(Probe_Program)->Unit(benchmark::kMillisecond);

// Connecting is not timed, but the first iteration includes making the buffer.
void Probe_BareScreencopy(benchmark::State& state) {
  TBareScreenCopy bare;
  for (auto _ : state) benchmark::DoNotOptimize(bare.Pixel(target.X, target.Y));
}
BENCHMARK(Probe_BareScreencopy)->Unit(benchmark::kMillisecond);

// grim -g "X,Y 1x1" -t ppm - > /dev/null, the whole command: start, connect, copy, write, end.
void Probe_GrimCommand(benchmark::State& state) {
  // A target of 640, 512 becomes "640,512 1x1".
  const std::string region = std::to_string(target.X) + "," + std::to_string(target.Y) + " 1x1";
  char* argv[] = {const_cast<char*>("grim"),
                  const_cast<char*>("-g"),
                  const_cast<char*>(region.c_str()),
                  const_cast<char*>("-t"),
                  const_cast<char*>("ppm"),
                  const_cast<char*>("/dev/null"),
                  nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "grim", nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("grim cannot be started");
      return;
    }
    int status = 0;
    // Waiting inside the loop makes the time cover grim's whole run and reaps the child before the
    // next one starts.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("grim failed");
      return;
    }
  }
}
BENCHMARK(Probe_GrimCommand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  TMakers makers;
  makers.Desktop = [] { return CreateWaylandDesktop(); };
  Application->SetMakers(makers);
  ProbeBitmap = std::make_unique<TBitmap>();  // as the window's first activation makes it
  ProbeBitmap->SetPixelFormat(TPixelFormat::pf32bit);
  ProbeBitmap->SetHeight(1);
  ProbeBitmap->SetWidth(1);
  const char* at = std::getenv("KOLORWART_BENCH_POINT");  // "X Y"
  // Both numbers must parse: "700 x" sets X to 700 but counts one, so the whole point falls back
  // to 640, 512.
  if (at == nullptr || std::sscanf(at, "%d %d", &target.X, &target.Y) != 2) target = {640, 512};
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The globals are emptied here, while main still runs, rather than during static destruction.
  ProbeBitmap.reset();
  Application->SetMakers({});
  return 0;
}
