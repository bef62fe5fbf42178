#pragma once

// What the Linux platforms ask of the program's event loop, for what comes later than the call
// that started it (a pick's click, a screen copy the compositor makes at its next frame).
// Provided once, where the platform meets the toolkit (platform/linux/QtEventLoop.cpp).

#include <chrono>
#include <functional>
#include <memory>

// Something the event loop watches for a platform. It stops watching when destroyed, which may
// happen from within its own call.
class TLoopWatch {
 public:
  TLoopWatch() = default;
  TLoopWatch(const TLoopWatch&) = delete;
  TLoopWatch& operator=(const TLoopWatch&) = delete;
  virtual ~TLoopWatch() = default;
};

// Calls `ready` from the event loop whenever the file descriptor `fd` has something to read.
std::unique_ptr<TLoopWatch> WatchReadable(int fd, std::function<void()> ready);
// Calls `due` once from the event loop, `delay` from now.
std::unique_ptr<TLoopWatch> CallLater(std::chrono::milliseconds delay, std::function<void()> due);
