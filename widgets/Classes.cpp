/*
 * Words error messages: names the file that failed, adds a closing full stop.
 */
#include "widgets/Classes.h"

EFCreateError::EFCreateError(const std::string& fileName)
    : Exception("Cannot create file " + fileName) {}

std::string MessageWithFullStop(std::string message) {
  // "Saved" gains a stop, while "Saved." and "Stop!" do not; the cast ranks bytes above 127 after
  // '.', not as negatives.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}
