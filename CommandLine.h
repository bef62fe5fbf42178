#pragma once

#include <cstdio>
#include <optional>
#include <variant>

#include "platform/Instance.h"

// What the command line asks for: the exit status when the program is to end at once (--help,
// --version, a wrong argument), a command for the running instance (--start, --stop, ...), or
// nothing when the window is to open.
using TCommandLine = std::variant<std::monostate, int, TInstanceCommand>;
TCommandLine ReadCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// Sends a command to the running instance and returns the exit status: 0 when it was carried
// out, 3 when the instance refused it (its reason on `err`), 1 when none runs (one line on
// `err`).
int SendCommand(TInstanceCommand command, std::FILE* err);
