#pragma once

#include <chrono>
#include <functional>
#include <memory>

// The program's event loop as a platform sees it, given by whoever runs the loop (on Linux, the
// Qt glue): a platform that would otherwise wait for its window system watches its connection
// here instead, so that the window answers the user meanwhile.
class TEventLoop {
 public:
  virtual ~TEventLoop() = default;

  // A watch or a timer; destroying it stops it, and its callback is never called again.
  class TWatch {
   public:
    virtual ~TWatch() = default;
  };
  // Calls `readable` from the loop whenever `fd` has something to read.
  virtual std::unique_ptr<TWatch> WhenReadable(int fd, std::function<void()> readable) = 0;
  // Calls `due` from the loop once, `delay` from now.
  virtual std::unique_ptr<TWatch> After(std::chrono::milliseconds delay,
                                        std::function<void()> due) = 0;
};
