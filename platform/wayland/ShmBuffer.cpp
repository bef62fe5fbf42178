#include "platform/wayland/ShmBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/Desktop.h"
#include "platform/posix/Fd.h"

namespace {

[[noreturn]] void Fail(const char* step) {
  throw EScreenError(std::string("Cannot make a buffer shared with the Wayland compositor (") +
                     step + "): " + std::strerror(errno));
}

}  // namespace

TShmBuffer::TShmBuffer(wl_shm* shm, std::uint32_t format, std::int32_t width, std::int32_t height,
                       std::int32_t stride)
    : format_(format),
      width_(width),
      height_(height),
      stride_(stride),
      size_(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height)) {
  if (width <= 0 || height <= 0 || stride < width) {
    errno = EINVAL;
    Fail("size");
  }
  const TFd fd(memfd_create("kolorwart-shm", MFD_CLOEXEC));
  if (fd.Get() < 0) Fail("memfd_create");
  if (ftruncate(fd.Get(), static_cast<off_t>(size_)) != 0) Fail("ftruncate");
  memory_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd.Get(), 0);
  if (memory_ == MAP_FAILED) {
    memory_ = nullptr;
    Fail("mmap");
  }
  // The compositor gets its own copy of the descriptor when the request is written out; the
  // pool lives on in the compositor for as long as the buffer does.
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd.Get(), static_cast<std::int32_t>(size_));
  buffer_.reset(wl_shm_pool_create_buffer(pool, 0, width, height, stride, format));
  wl_shm_pool_destroy(pool);
}

TShmBuffer::~TShmBuffer() {
  buffer_.reset();
  if (memory_ != nullptr) munmap(memory_, size_);
}
