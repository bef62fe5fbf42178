/*
 * Asks Windows for the message of an error code and returns it as UTF-8, with the trailing line
 * breaks and spaces trimmed.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/win32/SystemReason.h"
#include "platform/win32/WideText.h"

std::string SystemReason(unsigned long code) {
  wchar_t* reason = nullptr;
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&reason), 0, nullptr);
  // The pointer is still null when no message was found, so there is no buffer to free.
  if (reason == nullptr) return {};
  std::string why = Narrow(reason);
  LocalFree(reason);
  while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == ' '))
    why.pop_back();
  return why;
}
