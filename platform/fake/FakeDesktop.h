#pragma once

#include <map>
#include <set>
#include <utility>

#include "platform/Desktop.h"

// A scripted desktop for tests: a screen of one background colour with pixels painted on it,
// a cursor that is wherever the test puts it, and points that cannot be read. It counts the
// screen devices it hands out and takes back.
class TFakeDesktop : public TDesktop {
 public:
  TColorRef Background = 0;
  TPoint Cursor;
  int ScreenDCsTaken = 0;
  int ScreenDCsReturned = 0;

  void Paint(TPoint at, TColorRef color) { pixels_[Key(at)] = color; }
  void MakeUnreadable(TPoint at) { unreadable_.insert(Key(at)); }

  TPoint CursorPos() override { return Cursor; }
  std::unique_ptr<TScreenDC> GetScreenDC() override;

  TColorRef PixelAt(TPoint at) const;

 private:
  static std::pair<int, int> Key(TPoint at) { return {at.X, at.Y}; }
  std::map<std::pair<int, int>, TColorRef> pixels_;
  std::set<std::pair<int, int>> unreadable_;
};
