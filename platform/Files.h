#pragma once

#include <cstddef>
#include <span>
#include <string>

// Creates `path` or replaces it with `bytes` in one step: the new content is written to a
// temporary file in the same folder and renamed over `path`, so `path` holds either its old
// content or the whole new one. Where `path` is a symbolic link, the file it names is replaced
// and the link stays; a link that names nothing is refused. Returns false, leaving `path` and
// the folder as they were, when that cannot be done.
bool WriteWholeFile(const std::string& path, std::span<const std::byte> bytes);

// Where each captured pixel is dumped: "myfile.bmp" in the user's home folder on Linux
// ($HOME, or the password database's home when HOME is unset or empty).
std::string DumpFilePath();
