// The tray's icons: they show their pictures as they are, on any background, and leave no pixel
// fully transparent (wine's tray would cut the icon's X window to the picture's outline at every
// frame).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

#include "widgets/win32/Win32Tray.h"

namespace {

constexpr int kSide = 16;
constexpr std::size_t kPixels = std::size_t{kSide} * kSide;

// A disc of changing colours on transparent corners, as the animation's frames are.
TImage Disc() {
  TImage image{kSide, kSide, {}};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int dx = 2 * x + 1 - kSide;
      const int dy = 2 * y + 1 - kSide;
      const auto rgb = static_cast<std::uint32_t>((x * 16) << 16 | (y * 16) << 8 | 0x40);
      image.Pixels.push_back(dx * dx + dy * dy < kSide * kSide ? 0xFF000000u | rgb : 0);
    }
  return image;
}

BITMAPINFO TopDown32() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kSide;
  info.bmiHeader.biHeight = -kSide;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The icon's colours with their alpha, as the system gives them back to whoever shows it.
std::vector<std::uint32_t> ColourBits(HICON icon) {
  ICONINFO parts{};
  if (GetIconInfo(icon, &parts) == FALSE) return {};
  const TBitmapHandle colour(parts.hbmColor);
  const TBitmapHandle mask(parts.hbmMask);
  std::vector<std::uint32_t> bits(kPixels);
  BITMAPINFO info = TopDown32();
  const HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, colour.get(), 0, kSide, bits.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return rows == kSide ? bits : std::vector<std::uint32_t>{};
}

// `icon` drawn as a notification area draws it, over `background` (0xRRGGBB).
std::vector<std::uint32_t> DrawnOver(HICON icon, std::uint32_t background) {
  BITMAPINFO info = TopDown32();
  void* bits = nullptr;
  const TBitmapHandle canvas(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const std::unique_ptr<std::remove_pointer_t<HDC>, decltype(&DeleteDC)> dc(
      CreateCompatibleDC(nullptr), &DeleteDC);
  if (!canvas || !dc) return {};
  auto* pixels = static_cast<std::uint32_t*>(bits);
  std::fill(pixels, pixels + kPixels, background);
  const HGDIOBJ before = SelectObject(dc.get(), canvas.get());
  DrawIconEx(dc.get(), 0, 0, icon, kSide, kSide, 0, nullptr, DI_NORMAL);
  GdiFlush();
  SelectObject(dc.get(), before);
  std::vector<std::uint32_t> drawn(pixels, pixels + kPixels);
  for (std::uint32_t& pixel : drawn) pixel &= 0xFFFFFF;
  return drawn;
}

bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 1)
      return false;
  return true;
}

TEST(Win32TrayIconTest, NoPixelIsLeftFullyTransparent) {
  const TIconHandle icon = MakeTrayIcon(Disc());
  const std::vector<std::uint32_t> bits = ColourBits(icon.get());
  ASSERT_EQ(bits.size(), kPixels);
  for (std::size_t i = 0; i < bits.size(); ++i)
    ASSERT_NE(bits[i] >> 24, 0u) << "pixel " << i % kSide << "," << i / kSide;
}

// The picture's pixels exactly; around it, the background as it was, give or take one step.
TEST(Win32TrayIconTest, ItShowsThePictureOnAnyBackground) {
  const TImage disc = Disc();
  const TIconHandle icon = MakeTrayIcon(disc);
  for (const std::uint32_t background : {0xFFFFFFu, 0x000000u, 0x808080u, 0x2050C0u}) {
    SCOPED_TRACE(testing::Message() << "background " << std::hex << background);
    const std::vector<std::uint32_t> drawn = DrawnOver(icon.get(), background);
    ASSERT_EQ(drawn.size(), disc.Pixels.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const std::uint32_t picture = disc.Pixels[i];
      if ((picture >> 24) != 0)
        ASSERT_EQ(drawn[i], picture & 0xFFFFFF) << "pixel " << i % kSide << "," << i / kSide;
      else
        ASSERT_TRUE(Near(drawn[i], background))
            << "pixel " << i % kSide << "," << i / kSide << " drawn " << std::hex << drawn[i];
    }
  }
}

}  // namespace
