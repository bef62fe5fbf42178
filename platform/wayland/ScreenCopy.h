#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/Desktop.h"
#include "platform/posix/EventLoop.h"
#include "platform/wayland/Connection.h"
#include "platform/wayland/OutputGeometry.h"
#include "platform/wayland/ShmBuffer.h"

// Reads single screen pixels with wlr-screencopy: the compositor copies a region of one logical
// pixel into a small shared buffer, which is kept from one read to the next. On an output
// turned a quarter, the first read there learns how the compositor lays a region on it (a copy
// of the whole output and one of a small probe, compared); until that is known the region is
// the larger one that reads right either way. It copies at its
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
  // The bytes of every copy received so far, for the benchmarks and tests.
  std::uint64_t BytesCopied() const { return bytesCopied_; }

 private:
  class TRead;
  // How the compositor lays a region on `output`, learned at the first read there (and again
  // a while later when it could not be told).
  TRegionTurn TurnOn(const TOutput& output);
  TRegionTurn LearnTurn(const TOutput& output);
  // A copy of `region` of `output`, waited for in the call.
  TCopiedPicture CopyNow(const TOutput& output, const TCopyRegion& region);

  struct TLearned {
    TOutputPlace place;  // as the output was when learned: a change means learning again
    TRegionTurn turn = TRegionTurn::Unknown;
    std::chrono::steady_clock::time_point tried;
  };
  std::map<std::uint32_t, TLearned> turns_;  // by the output's registry name
  std::uint64_t bytesCopied_ = 0;
  TConnection& connection_;
  std::unique_ptr<TShmBuffer> buffer_;      // for the reads that wait in their call
  std::unique_ptr<TShmBuffer> readBuffer_;  // for the reads that go on meanwhile
  TRead* reading_ = nullptr;                // the read under way, if any
};
