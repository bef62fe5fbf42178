// paint_pattern: gives the X screen's root window a background in which every pixel differs from
// its neighbours, the picture of tests/wayland/pattern.py: pixel x,y is red 7x, green 5y and
// blue 3(x xor y), each mod 256. A read one pixel off, or with two channels swapped, shows
// another colour. Needs a TrueColor root visual (the test sessions' depth 24).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// `value` (0..255) placed in a channel of the visual's pixel by the channel's mask.
unsigned long Channel(unsigned value, unsigned long mask) {
  const int shift = std::countr_zero(mask);
  const int width = std::popcount(mask);
  return (static_cast<unsigned long>(value) >> (8 - width)) << shift;
}

}  // namespace

int main() {
  const std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr),
                                                                   XCloseDisplay);
  if (!display) {
    std::fputs("paint_pattern: cannot open the display\n", stderr);
    return 1;
  }
  Display* d = display.get();
  const int screen = DefaultScreen(d);
  Visual* visual = DefaultVisual(d, screen);
  if (visual->c_class != TrueColor) {
    std::fputs("paint_pattern: the root visual is not TrueColor\n", stderr);
    return 1;
  }
  const int width = DisplayWidth(d, screen);
  const int height = DisplayHeight(d, screen);
  const unsigned depth = static_cast<unsigned>(DefaultDepth(d, screen));
  const Window root = RootWindow(d, screen);

  XImage* image = XCreateImage(d, visual, depth, ZPixmap, 0, nullptr, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 32, 0);
  if (image == nullptr) {
    std::fputs("paint_pattern: cannot make the picture\n", stderr);
    return 1;
  }
  image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) *
                                               static_cast<std::size_t>(height)));
  if (image->data == nullptr) {
    XDestroyImage(image);
    std::fputs("paint_pattern: no memory for the picture\n", stderr);
    return 1;
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      XPutPixel(image, x, y,
                Channel((7U * static_cast<unsigned>(x)) & 255U, visual->red_mask) |
                    Channel((5U * static_cast<unsigned>(y)) & 255U, visual->green_mask) |
                    Channel((3U * static_cast<unsigned>(x ^ y)) & 255U, visual->blue_mask));
  const Pixmap pixmap =
      XCreatePixmap(d, root, static_cast<unsigned>(width), static_cast<unsigned>(height), depth);
  const GC gc = XCreateGC(d, pixmap, 0, nullptr);
  XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
  XFreeGC(d, gc);
  XDestroyImage(image);  // frees the pixels too
  // The root keeps the picture as its background after the pixmap's name is given up.
  XSetWindowBackgroundPixmap(d, root, pixmap);
  XClearWindow(d, root);
  XFreePixmap(d, pixmap);
  XSync(d, False);
  return 0;
}
