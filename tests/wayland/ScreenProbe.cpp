// The Wayland platform's own reading of the screen, for the tests to hold against the
// compositor's picture:
//   wayland_probe X,Y...    prints "X Y rrggbb" for each point of the layout, one a line;
//                           for the word "pointer", the pointer's position "X Y" instead;
//                           on standard error "X Y copied N bytes" for each point read
// Exits 1 (with the reason) when a point cannot be read.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Desktop.h"
#include "platform/wayland/WaylandDesktop.h"

int main(int argc, char** argv) {
  try {
    const auto desktop = CreateWaylandDesktop();
    const auto screen = desktop->GetScreenDC();
    for (int i = 1; i < argc; ++i) {
      if (std::string(argv[i]) == "pointer") {
        const TPoint at = desktop->CursorPos();
        std::printf("%d %d\n", at.X, at.Y);
        continue;
      }
      TPoint at;
      if (std::sscanf(argv[i], "%d,%d", &at.X, &at.Y) != 2) {
        std::fprintf(stderr, "not a point: %s\n", argv[i]);
        return 2;
      }
      const std::uint64_t before = WaylandBytesCopied(*desktop);
      const TColorRef color = screen->CopyPixel(at);
      std::printf("%d %d %02x%02x%02x\n", at.X, at.Y, color & 0xff, (color >> 8) & 0xff,
                  (color >> 16) & 0xff);
      std::fprintf(stderr, "%d %d copied %llu bytes\n", at.X, at.Y,
                   static_cast<unsigned long long>(WaylandBytesCopied(*desktop) - before));
    }
  } catch (const EScreenError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
