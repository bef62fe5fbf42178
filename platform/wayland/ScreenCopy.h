#pragma once

#include <memory>

#include "platform/wayland/Connection.h"
#include "platform/wayland/ShmBuffer.h"

// Reads single screen pixels with wlr-screencopy: the compositor copies a region of one logical
// pixel into a small shared buffer, which is kept from one read to the next.
class TScreenCopy {
 public:
  explicit TScreenCopy(TConnection& connection) : connection_(connection) {}

  // The colour at `at`, a point of the layout. Throws EScreenError when no output shows it or
  // the compositor does not copy it.
  TColorRef Pixel(TPoint at);

 private:
  TConnection& connection_;
  std::unique_ptr<TShmBuffer> buffer_;
};
