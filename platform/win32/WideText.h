#pragma once

#include <string>

// UTF-8 (the program's strings) to UTF-16 (the Windows API's) and back.
std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);
