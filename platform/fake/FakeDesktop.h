#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Desktop.h"

// A scripted desktop for tests: a screen of one background colour with pixels painted on it,
// a cursor that is wherever the test puts it, and points that cannot be read. It counts the
// screen devices it hands out and takes back, and records what was done with the mouse
// ("move 10,20", "left down", "left up"). A pick runs until the test ends it as the platform
// would: with the point clicked, or with none (Esc, a right click, the time run out).
class TFakeDesktop : public TDesktop {
 public:
  TColorRef Background = 0;
  TPoint Cursor;
  int ScreenDCsTaken = 0;
  int ScreenDCsReturned = 0;
  std::vector<std::string> MouseActions;
  bool ButtonHeld = false;  // the user holds a mouse button down
  // Reads for checks end only when the test calls EndReads, as a compositor copies the screen
  // at its next frame.
  bool ReadsLater = false;

  void Paint(TPoint at, TColorRef color) { pixels_[Key(at)] = color; }
  void MakeUnreadable(TPoint at) { unreadable_.insert(Key(at)); }
  void MakeReadable(TPoint at) { unreadable_.erase(Key(at)); }

  TPoint CursorPos() override { return Cursor; }
  std::unique_ptr<TScreenDC> GetScreenDC() override;
  void SetCursorPos(TPoint at) override;
  void PressLeftButton() override { MouseActions.emplace_back("left down"); }
  void ReleaseLeftButton() override { MouseActions.emplace_back("left up"); }
  bool MouseButtonHeld() override { return ButtonHeld; }
  std::optional<TPoint> PointerPos() override { return Cursor; }

  std::unique_ptr<TPendingRead> ReadPixel(TPoint at, TPixelDone done) override;
  // Ends the reads under way, each with the screen as it is now; returns how many there were.
  int EndReads();
  void StartPick(std::chrono::milliseconds timeout, TPickDone done) override;

  std::string RefusePick;  // when set, a pick cannot start and says this
  // The time the running pick was given; none when no pick runs.
  std::optional<std::chrono::milliseconds> PickTimeout;
  // Ends the running pick, reporting `picked` as the platform's event loop would.
  void EndPick(std::optional<TPoint> picked);
  // Ends the running pick with an error, as a click the platform cannot take does.
  void EndPickWithError(const std::string& message);

  TColorRef PixelAt(TPoint at) const;

 private:
  static std::pair<int, int> Key(TPoint at) { return {at.X, at.Y}; }
  std::map<std::pair<int, int>, TColorRef> pixels_;
  std::set<std::pair<int, int>> unreadable_;
  class TRead;
  std::set<TRead*> reads_;  // under way
  TPickDone pickDone_;
};
