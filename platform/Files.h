#pragma once

#include <cstddef>
#include <span>
#include <string>

// Creates `path` or writes `bytes` into it as a dump file must be written:
// - A plain file with no other names, in a folder that can take a new file, is replaced in one
//   step: the new content is written to a temporary file in the same folder, given the old
//   file's mode and owner, and renamed over `path`, so `path` holds either its old content or
//   the whole new one.
// - Anything else that exists (a device, a pipe with a reader, a file with hard links, a file
//   in a folder that cannot be written, a file mounted over its name) is written in place, as
//   an ordinary create-and-truncate would; a pipe with no reader is refused, not waited on.
// Where `path` is a symbolic link, what it names is written and the link stays; a link that
// names nothing is refused, and so is a folder. Returns false when the bytes could not be
// written; a refused or failed replace leaves `path` and its folder as they were.
bool WriteWholeFile(const std::string& path, std::span<const std::byte> bytes);

// Where each captured pixel is dumped: "myfile.bmp" in the user's home folder on Linux
// ($HOME, or the password database's home when HOME is unset or empty).
std::string DumpFilePath();
