#pragma once

#include <functional>
#include <memory>

// The program's one running instance for the user on this display (on Windows, in this
// session): the first start holds the place for as long as it lives; a later start asks it to
// come forward and ends.
class TInstancePlace {
 public:
  TInstancePlace() = default;
  TInstancePlace(const TInstancePlace&) = delete;
  TInstancePlace& operator=(const TInstancePlace&) = delete;
  virtual ~TInstancePlace() = default;
};

// Takes the place, calling `comeForward` from the event loop whenever a later start asks for
// it. When another instance holds it already, asks that one to come forward and returns none.
// Where no place can be had (no runtime folder, say), returns one that holds nothing: the
// program then runs as it would without.
std::unique_ptr<TInstancePlace> TakeInstancePlace(std::function<void()> comeForward);
