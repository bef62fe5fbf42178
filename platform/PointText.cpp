/*
 * Words a point in one place, PointText; both error texts end with what it returns.
 */
#include "platform/PointText.h"

std::string PointText(TPoint at) {
  return "X=" + std::to_string(at.X) + " , Y=" + std::to_string(at.Y);
}

std::string CannotReadPixelText(TPoint at) {
  return "Cannot read the screen pixel at " + PointText(at);
}

std::string CannotClickText(TPoint at) {
  return "Cannot click at " + PointText(at);
}
