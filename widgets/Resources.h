#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// The bytes of a picture built into the program, by its name; empty when there is none.
std::span<const std::byte> FindResourceData(std::string_view name);
