#pragma once

#include <X11/Xlib.h>

#include <array>
#include <vector>

#include "platform/ScreenTypes.h"

// The colour a pixel value of the screen's default visual stands for, as the server's own
// XQueryColors reports it, each channel taken to 8 bits (full intensity is 255).
// TrueColor visuals of any depth and byte order are decoded from per-channel tables read once;
// every other visual (PseudoColor, StaticColor, GrayScale, StaticGray, DirectColor) asks the
// root window's colormap at each call, since its cells may change.
class TX11Colours {
 public:
  explicit TX11Colours(Display* display);

  // The colour of `pixel`. Talks to the server for colormapped visuals: call it inside an
  // error trap, and check the trap before using the result.
  TColorRef Of(unsigned long pixel) const;

 private:
  struct TChannel {
    unsigned long mask = 0;
    int shift = 0;
    std::vector<unsigned char> levels;  // 8-bit intensity of each value of the channel
  };

  Display* display_;
  Colormap colormap_;
  bool decomposed_;                   // TrueColor: the pixel holds the channels themselves
  std::array<TChannel, 3> channels_;  // red, green, blue
};
