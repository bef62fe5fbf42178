#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/portal/StreamGeometry.h"

// One PipeWire video stream of the screen, read on the program's own thread: its loop runs only
// while a call here waits for something, so between calls the stream costs nothing but the
// frame it keeps. Throws EScreenError when PipeWire refuses it.
class TScreenStream {
 public:
  // How the stream behaves between probes.
  enum class TMode {
    PausedBetweenProbes,  // the compositor stops sending frames until the next probe asks
    AlwaysRunning,        // frames keep coming; they are taken from the Qt event loop
  };

  // Connects to `node` over the PipeWire connection `fd` (taken over, closed on every path).
  TScreenStream(int fd, std::uint32_t node, TMode mode = TMode::PausedBetweenProbes);
  ~TScreenStream();
  TScreenStream(const TScreenStream&) = delete;
  TScreenStream& operator=(const TScreenStream&) = delete;

  // Waits up to `timeout` for a frame the compositor painted after this call began, and keeps
  // it as the current one. Throws EScreenError with the reason when none comes.
  void TakeFreshFrame(std::chrono::milliseconds timeout);
  // The current frame (valid until the next TakeFreshFrame); nothing before the first.
  std::optional<TFrameView> Frame() const;
  // The size of the stream's frames in pixels, as agreed with the compositor.
  TPoint FrameSize() const;
  // Where the stream's cursor metadata last put the cursor, in frame pixels; nothing when the
  // cursor is not on this monitor.
  std::optional<TPoint> CursorPixel() const;
  // Whether the stream has ended (the compositor or PipeWire closed it), and why.
  bool Ended() const;
  std::string EndReason() const;
  // Stops the compositor's frames until the next TakeFreshFrame (in PausedBetweenProbes mode).
  void Rest();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
