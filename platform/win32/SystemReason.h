#pragma once

#include <string>

// The system's words for the error `code` (a GetLastError value), without the line break it
// ends them with; empty when the system has none.
std::string SystemReason(unsigned long code);
