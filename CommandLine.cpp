/*
 * Turns the program's arguments into one of three outcomes, and a command into an exit status.
 * ReadCommandLine acts on a single argument: it prints the help or version text itself and yields
 * a status, or hands back a command without sending it. The caller then passes that command to
 * SendCommand, which maps the running instance's answer to 0, 3 or 1. Output goes to the streams
 * the caller supplies.
 */
#include "CommandLine.h"

#include <string>
#include <string_view>

#include "resources/Version.h"

namespace {

#ifdef _WIN32
constexpr const char* kDumpFile = "d:\\myfile.bmp";
constexpr const char* kPlatform = "";
#else
constexpr const char* kDumpFile = "$HOME/myfile.bmp";
constexpr const char* kPlatform =
    "\nEnvironment:\n"
    "  KOLORWART_PLATFORM  x11, wayland or portal: the platform to use instead of the one\n"
    "                      chosen from the session\n";
#endif

void PrintHelp(std::FILE* out) {
  // The two %s take the arguments in order, so kPlatform must stay before kDumpFile.
  std::fprintf(out,
               "Usage: kolorwart [--help | --version | COMMAND]\n"
               "Clicks a spot on the screen whenever it shows a chosen colour. Without options it\n"
               "opens its window.\n"
               "\n"
               "  --help     print this text and end\n"
               "  --version  print the version and end\n"
               "\n"
               "Commands, to the Kolorwart running on this display:\n"
               "  --start    start watching (after a capture)\n"
               "  --stop     stop watching\n"
               "  --toggle   start or stop, as the Start button would\n"
               "  --show     bring the window forward\n"
               "  --capture  capture the point under the pointer and its colour, as Enter would\n"
               "Exit status: 0 done, 3 refused (the reason on standard error), 1 none runs,\n"
               "2 a wrong argument.\n"
               "%s"
               "\n"
               "Every capture writes the captured pixel to %s (a 1 x 1 BMP).\n",
               kPlatform, kDumpFile);
}

}  // namespace

TCommandLine ReadCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  if (argc < 2) return std::monostate{};
  const std::string_view option = argv[1];
  if (argc == 2 && option == "--version") {
    std::fprintf(out, "%s %s\n", KOLORWART_DESCRIPTION, KOLORWART_VERSION);
    // The 0 becomes the variant's int, which ends the program; monostate would open the window
    // instead.
    return 0;
  }
  if (argc == 2 && option == "--help") {
    PrintHelp(out);
    return 0;
  }
  // The prefix test also guarantees two characters, without which substr(2) would throw, as for an
  // empty argument.
  const std::optional<TInstanceCommand> command =
      option.substr(0, 2) == "--" ? CommandFromWord(option.substr(2)) : std::nullopt;
  if (argc == 2 && command) return *command;
  const bool known = option == "--version" || option == "--help" || command;
  // A known option gets here only when more arguments follow, so argv[2] exists: "--stop now"
  // reports 'now', while "stop" reports itself.
  const std::string_view wrong = known ? argv[2] : option;
  std::fprintf(err, "kolorwart: unknown option '%.*s'\nTry 'kolorwart --help'.\n",
               static_cast<int>(wrong.size()), wrong.data());
  return 2;
}

int SendCommand(TInstanceCommand command, std::FILE* err) {
  const TCommandSent sent = SendToRunningInstance(command);
  switch (sent.Result) {
    case TCommandSent::TResult::Done:
      return 0;
    case TCommandSent::TResult::Refused:
      std::fprintf(err, "%s\n", sent.Reason.c_str());
      return 3;
    // Leaves the switch for the message and status 1 below.
    case TCommandSent::TResult::NoneRunning:
      break;
  }
  std::fprintf(err, "kolorwart: --%s: %s\n", CommandWord(command), sent.Reason.c_str());
  return 1;
}
