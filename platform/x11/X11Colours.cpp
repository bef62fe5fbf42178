/*
 * Turns pixel values into 8-bit red, green and blue. For a TrueColor visual the constructor asks
 * the server for every value of each channel in one request and keeps the answers as tables, from
 * which Of builds a colour by mask and shift alone. For other visuals no table is made, and Of
 * queries the colormap at each call.
 */
#include "platform/x11/X11Colours.h"

#include <bit>
#include <cstdint>

#include "platform/Desktop.h"
#include "platform/x11/X11ErrorTrap.h"

namespace {

// Keeps the high byte of the 16-bit intensity: 0xFFFF gives 255 and 0x80FF gives 128.
unsigned char EightBits(unsigned short intensity) {
  return static_cast<unsigned char>(intensity >> 8);
}

}  // namespace

TX11Colours::TX11Colours(Display* display)
    : display_(display),
      colormap_(DefaultColormap(display, DefaultScreen(display))),
      decomposed_(DefaultVisual(display, DefaultScreen(display))->c_class == TrueColor) {
  if (!decomposed_) return;
  const Visual* visual = DefaultVisual(display, DefaultScreen(display));
  const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
  std::vector<XColor> cells;
  for (std::size_t c = 0; c < channels_.size(); ++c) {
    TChannel& channel = channels_[c];
    channel.mask = masks[c];
    if (channel.mask == 0) continue;
    channel.shift = std::countr_zero(channel.mask);
    // A red mask of 0xF800 has shift 11 and leaves 0x1F, so the channel has 32 values.
    const unsigned long values = (channel.mask >> channel.shift) + 1;
    for (unsigned long value = 0; value < values; ++value) {
      XColor cell{};
      cell.pixel = value << channel.shift;
      cells.push_back(cell);
    }
  }
  TX11ErrorTrap trap(display_);
  XQueryColors(display_, colormap_, cells.data(), static_cast<int>(cells.size()));
  if (trap.Failed()) throw EScreenError("Cannot read the colours of the screen");
  // The answers stand in the order the cells were added, so `next` runs on across the channels,
  // and this loop must skip empty masks just as the first one does.
  std::size_t next = 0;
  for (std::size_t c = 0; c < channels_.size(); ++c) {
    TChannel& channel = channels_[c];
    if (channel.mask == 0) continue;
    const unsigned long values = (channel.mask >> channel.shift) + 1;
    channel.levels.resize(values);
    for (unsigned long value = 0; value < values; ++value, ++next) {
      const XColor& cell = cells[next];
      const unsigned short intensity = c == 0 ? cell.red : c == 1 ? cell.green : cell.blue;
      channel.levels[value] = EightBits(intensity);
    }
  }
}

TColorRef TX11Colours::Of(unsigned long pixel) const {
  if (decomposed_) {
    TColorRef colour = 0;
    for (std::size_t c = 0; c < channels_.size(); ++c) {
      const TChannel& channel = channels_[c];
      if (channel.levels.empty()) continue;
      // Red lands in bits 0 to 7, green in 8 to 15 and blue in 16 to 23; levels of 255, 128 and 0
      // give 0x0080FF.
      colour |= static_cast<TColorRef>(channel.levels[(pixel & channel.mask) >> channel.shift])
                << (8 * c);
    }
    return colour;
  }
  XColor cell{};
  cell.pixel = pixel;
  TX11ErrorTrap trap(display_);
  XQueryColor(display_, colormap_, &cell);
  if (trap.Failed()) throw EScreenError("Cannot read the colours of the screen");
  return RGB(EightBits(cell.red), EightBits(cell.green), EightBits(cell.blue));
}
