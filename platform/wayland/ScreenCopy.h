#pragma once

#include <memory>

#include "platform/Desktop.h"
#include "platform/posix/EventLoop.h"
#include "platform/wayland/Connection.h"
#include "platform/wayland/ShmBuffer.h"

// Reads single screen pixels with wlr-screencopy: the compositor copies a region of one logical
// pixel into a small shared buffer, which is kept from one read to the next. It copies at its
// next frame, so a read either waits for that in its call (Pixel) or goes on while the
// program's event loop handles the connection (Start, Service).
class TScreenCopy {
 public:
  explicit TScreenCopy(TConnection& connection);
  ~TScreenCopy();
  TScreenCopy(const TScreenCopy&) = delete;
  TScreenCopy& operator=(const TScreenCopy&) = delete;

  // The colour at `at`, a point of the layout. Throws EScreenError when no output shows it or
  // the compositor does not copy it.
  TColorRef Pixel(TPoint at);

  // Asks for the colour at `at` and returns at once; `done` gets it, or the error, from Service
  // or from the event loop when the compositor has not copied it in time. One read goes on at a
  // time: a new one gives up the one before. Throws EScreenError when no output shows `at`.
  std::unique_ptr<TDesktop::TPendingRead> Start(TPoint at, TDesktop::TPixelDone done);
  // Handles what the compositor has sent, without waiting, and ends the read under way when
  // that finished it. Errors go to that read. Returns false once the connection is broken.
  bool Service();
  // Whether a read started with Start is under way.
  bool Reading() const { return reading_ != nullptr; }

 private:
  class TRead;
  TConnection& connection_;
  std::unique_ptr<TShmBuffer> buffer_;      // for the reads that wait in their call
  std::unique_ptr<TShmBuffer> readBuffer_;  // for the reads that go on meanwhile
  TRead* reading_ = nullptr;                // the read under way, if any
};
