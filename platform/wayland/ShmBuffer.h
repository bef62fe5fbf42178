#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wayland/Connection.h"

// A buffer in memory shared with the compositor: `height` rows of `stride` bytes in `format`
// (a wl_shm format), readable here while the compositor writes into it or reads from it.
class TShmBuffer {
 public:
  TShmBuffer(wl_shm* shm, std::uint32_t format, std::int32_t width, std::int32_t height,
             std::int32_t stride);
  TShmBuffer(const TShmBuffer&) = delete;
  TShmBuffer& operator=(const TShmBuffer&) = delete;
  ~TShmBuffer();

  wl_buffer* Buffer() const { return buffer_.get(); }
  const std::uint8_t* Bytes() const { return static_cast<const std::uint8_t*>(memory_); }
  std::uint8_t* Bytes() { return static_cast<std::uint8_t*>(memory_); }
  bool Fits(std::uint32_t format, std::int32_t width, std::int32_t height,
            std::int32_t stride) const {
    return format == format_ && width == width_ && height == height_ && stride == stride_;
  }

 private:
  std::uint32_t format_;
  std::int32_t width_;
  std::int32_t height_;
  std::int32_t stride_;
  std::size_t size_;
  void* memory_ = nullptr;
  TProxy<wl_buffer> buffer_;
};
