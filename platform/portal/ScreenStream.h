#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Desktop.h"
#include "platform/portal/StreamGeometry.h"

// Raised when the compositor or PipeWire ended the stream before its first picture came.
class EStreamEnded : public EScreenError {
 public:
  using EScreenError::EScreenError;
};

// One PipeWire video stream of the screen, kept running and serviced on a thread of its own for
// as long as it lives: the compositor's buffers are taken as they come and given back at once
// (only the newest picture is kept), so neither the compositor nor other programs' streams ever
// wait on this one. The compositor sends a picture whenever what the stream shows changes, and
// none while it stays the same; the newest picture is therefore the screen as it is now, up to
// the one frame the compositor takes to paint a change and hand it over. Throws EScreenError
// when PipeWire refuses the stream.
class TScreenStream {
 public:
  // Connects to `node` over the PipeWire connection `fd` (taken over, closed on every path) and
  // waits up to `firstPicture` for the stream to start and bring its first picture. Throws
  // EStreamEnded when the stream ended first, EScreenError with the reason when it does not
  // start or brings no picture in time.
  TScreenStream(int fd, std::uint32_t node, std::chrono::milliseconds firstPicture);
  ~TScreenStream();
  TScreenStream(const TScreenStream&) = delete;
  TScreenStream& operator=(const TScreenStream&) = delete;

  // The newest picture, held still while this object lives: the stream's thread keeps taking
  // the compositor's buffers meanwhile but hands in no newer picture. Keep it for the length of
  // one read.
  class TNewest {
   public:
    ~TNewest();
    TNewest(const TNewest&) = delete;
    TNewest& operator=(const TNewest&) = delete;
    // The picture (valid while this object lives).
    const TFrameView& Frame() const { return frame_; }
    // Where the stream's cursor metadata last put the cursor, in frame pixels; nothing when the
    // cursor is not on this monitor.
    std::optional<TPoint> CursorPixel() const { return cursor_; }
    // How many pictures the stream has brought, this one included, and when this one came.
    std::uint64_t Sequence() const { return sequence_; }
    std::chrono::steady_clock::time_point Arrived() const { return arrived_; }

   private:
    friend class TScreenStream;
    explicit TNewest(TScreenStream& stream);
    TScreenStream& stream_;
    TFrameView frame_;
    std::optional<TPoint> cursor_;
    std::uint64_t sequence_ = 0;
    std::chrono::steady_clock::time_point arrived_;
  };

  // The newest picture, once everything the compositor had sent before this call is taken in
  // (that takes the stream's thread a moment at most; this call does not wait for the
  // compositor). Throws EScreenError with the reason when the stream has ended or has no
  // picture.
  TNewest Newest();
  // The size of the stream's frames in pixels, as agreed with the compositor.
  TPoint FrameSize() const;
  // Whether the stream has ended (the compositor or PipeWire closed it), and why.
  bool Ended() const;
  std::string EndReason() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
