#pragma once

#include <cstdio>
#include <optional>

// The program's options: --version and --help print and end the program; any other argument is
// refused. Returns the exit status when the program is to end here, nothing when the window is
// to open.
std::optional<int> ReadCommandLine(int argc, const char* const* argv, std::FILE* out,
                                   std::FILE* err);
