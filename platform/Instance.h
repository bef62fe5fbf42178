#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The program's one running instance for the user on this display (on Windows, in this
// session): the first start holds the place for as long as it lives; a later start, or a
// command from the command line, reaches it through the place.

// What can be asked of the running instance.
enum class TInstanceCommand { Show, Start, Stop, Toggle, Capture };

// The commands' words, on the channel and on the command line (after "--").
inline constexpr struct {
  TInstanceCommand Command;
  const char* Word;
} kInstanceCommands[] = {{TInstanceCommand::Show, "show"},
                         {TInstanceCommand::Start, "start"},
                         {TInstanceCommand::Stop, "stop"},
                         {TInstanceCommand::Toggle, "toggle"},
                         {TInstanceCommand::Capture, "capture"}};

inline const char* CommandWord(TInstanceCommand command) {
  for (const auto& known : kInstanceCommands)
    if (known.Command == command) return known.Word;
  return "";
}

inline std::optional<TInstanceCommand> CommandFromWord(std::string_view word) {
  for (const auto& known : kInstanceCommands)
    if (word == known.Word) return known.Command;
  return std::nullopt;
}

// Carries out a command in the running instance: nothing when done, or the reason it was
// refused.
using TCommandHandler = std::function<std::optional<std::string>(TInstanceCommand)>;

class TInstancePlace {
 public:
  TInstancePlace() = default;
  TInstancePlace(const TInstancePlace&) = delete;
  TInstancePlace& operator=(const TInstancePlace&) = delete;
  virtual ~TInstancePlace() = default;
};

// Takes the place, calling `carryOut` from the event loop for every command that comes. When
// another instance holds it already, asks that one to come forward and returns none. Where no
// place can be had, or what holds it cannot be trusted or does not answer, says why on the
// standard error output and returns one that holds nothing: the program then runs as it would
// without.
std::unique_ptr<TInstancePlace> TakeInstancePlace(TCommandHandler carryOut);

// What became of a command sent from the command line.
struct TCommandSent {
  enum class TResult { Done, Refused, NoneRunning } Result;
  std::string Reason;  // why it was refused, or why no instance could be reached
};

// Sends `command` to the running instance of this user and display and waits for its answer.
TCommandSent SendToRunningInstance(TInstanceCommand command);
