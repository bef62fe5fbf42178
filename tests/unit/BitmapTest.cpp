#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/unit/TempDir.h"
#include "tests/unit/UseFakeDesktop.h"
#include "widgets/Graphics.h"

namespace {

std::vector<unsigned char> Bytes(const std::vector<std::byte>& bytes) {
  std::vector<unsigned char> out(bytes.size());
  std::transform(bytes.begin(), bytes.end(), out.begin(),
                 [](std::byte b) { return static_cast<unsigned char>(b); });
  return out;
}

// A 1 x 1, 32-bit Windows BMP of the colour R=0x11, G=0x22, B=0x33.
const std::vector<unsigned char> kOnePixelBmp = {
    'B',  'M',  58,   0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,         // file header
    40,   0,    0,    0, 1, 0, 0, 0, 1, 0, 0,  0, 1, 0, 32, 0,  // size, width, height, planes, bits
    0,    0,    0,    0, 4, 0, 0, 0,                            // no compression, image size
    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0,  // resolution, no colour table
    0x33, 0x22, 0x11, 0};                                       // the pixel: blue, green, red, 0

TEST(BitmapTest, OneScreenPixelSavesAsThe58ByteBmp) {
  UseFakeDesktop().Paint({7, 9}, RGB(0x11, 0x22, 0x33));

  TBitmap bitmap;
  bitmap.SetHeight(1);
  bitmap.SetWidth(1);
  const TScreenCanvas screen;
  bitmap.Canvas().CopyRect({0, 0, 1, 1}, screen, {7, 9, 8, 10});

  EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(Bytes(bitmap.SaveToBytes()), kOnePixelBmp);

  const TTempDir dir;
  const auto file = dir.Path() / "myfile.bmp";
  bitmap.SaveToFile(file.string());
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}), kOnePixelBmp);
}

TEST(BitmapTest, RowsAreStoredBottomUp) {
  TFakeDesktop& desktop = UseFakeDesktop();
  desktop.Paint({0, 0}, RGB(1, 0, 0));  // top row
  desktop.Paint({0, 1}, RGB(2, 0, 0));  // bottom row

  TBitmap bitmap;
  bitmap.SetWidth(1);
  bitmap.SetHeight(2);
  bitmap.Canvas().CopyRect({0, 0, 1, 2}, TScreenCanvas(), {0, 0, 1, 2});

  const auto bytes = Bytes(bitmap.SaveToBytes());
  ASSERT_EQ(bytes.size(), 62u);
  EXPECT_EQ(bytes[54 + 2], 2);  // first stored row is the bottom one
  EXPECT_EQ(bytes[58 + 2], 1);
}

}  // namespace
