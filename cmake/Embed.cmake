# Writes OUTPUT, a C++ source that holds the files INPUTS (a ;-list) as byte arrays and finds
# them by their names without extension through FindResourceData.
set(arrays "")
set(lookups "")
set(index 0)
foreach(input IN LISTS INPUTS)
  get_filename_component(name "${input}" NAME_WE)
  file(READ "${input}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char kData${index}[] = {${bytes}};\n")
  string(APPEND lookups "  if (name == \"${name}\") return std::as_bytes(std::span(kData${index}));\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from resources/ by cmake/Embed.cmake.
#include \"widgets/Resources.h\"

namespace {
${arrays}}  // namespace

std::span<const std::byte> FindResourceData(std::string_view name) {
${lookups}  return {};
}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
