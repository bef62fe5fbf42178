#pragma once

#include <string>

#include "platform/ScreenTypes.h"

// The program's words for a point, as the label shows it: "X=640 , Y=480".
std::string PointText(TPoint at);
// "Cannot read the screen pixel at X=.. , Y=..": the pixel at `at` could not be read.
std::string CannotReadPixelText(TPoint at);
// "Cannot click at X=.. , Y=..": the click at `at` could not be injected.
std::string CannotClickText(TPoint at);
