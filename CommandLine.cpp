/*
 * Settles from the arguments alone whether the program ends before its window opens. A known
 * option standing alone prints to out and gives status 0, while anything else prints one error to
 * err and gives 2.
 */
#include "CommandLine.h"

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
  std::fprintf(out,
               "Usage: kolorwart [--help | --version]\n"
               "Clicks a spot on the screen whenever it shows a chosen colour. Without options it\n"
               "opens its window.\n"
               "\n"
               "  --help     print this text and end\n"
               "  --version  print the version and end\n"
               "%s"
               "\n"
               "Every capture writes the captured pixel to %s (a 1 x 1 BMP).\n",
               kPlatform, kDumpFile);
}

}  // namespace

std::optional<int> ReadCommandLine(int argc, const char* const* argv, std::FILE* out,
                                   std::FILE* err) {
  // Covers argc 0 as well, so argv[1] is read only when it exists.
  if (argc < 2) return std::nullopt;
  const std::string_view option = argv[1];
  if (argc == 2 && option == "--version") {
    std::fprintf(out, "%s %s\n", KOLORWART_DESCRIPTION, KOLORWART_VERSION);
    return 0;
  }
  if (argc == 2 && option == "--help") {
    PrintHelp(out);
    return 0;
  }
  // A known option gets this far only when more arguments follow it, so argv[2] exists and is the
  // one to name: "--version x" reports x, while "--foo x" reports --foo.
  const std::string_view wrong = option == "--version" || option == "--help" ? argv[2] : option;
  std::fprintf(err, "kolorwart: unknown option '%.*s'\nTry 'kolorwart --help'.\n",
               static_cast<int>(wrong.size()), wrong.data());
  return 2;
}
