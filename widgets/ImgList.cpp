/*
 * Decodes uncompressed BMP bytes into opaque pictures and cuts a strip of them into frames of one
 * size. The list's constructor finds strip and mask by name, reads both with ReadBmp and makes the
 * mask's marked pixels transparent. File reads go through LE, whose bounds check turns data that
 * ends early into an Exception.
 */
#include "widgets/ImgList.h"

#include <string>

#include "widgets/Resources.h"

namespace {

std::uint32_t LE(std::span<const std::byte> bytes, std::size_t at, int size) {
  if (at + static_cast<std::size_t>(size) > bytes.size())
    throw Exception("The picture is cut short");
  std::uint32_t value = 0;
  // Starts at the last byte, the highest one: 36 00 00 00 in hex gives 54.
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

}  // namespace

TImage ReadBmp(std::span<const std::byte> bytes) {
  // The two headers take 14 + 40 bytes, so the field reads below stay in range. An unknown
  // resource name gives empty bytes and also ends here.
  if (bytes.size() < 54 || bytes[0] != std::byte{'B'} || bytes[1] != std::byte{'M'})
    throw Exception("The picture is not a BMP");
  const std::uint32_t offset = LE(bytes, 10, 4);
  const std::uint32_t header = LE(bytes, 14, 4);
  const auto width = static_cast<std::int32_t>(LE(bytes, 18, 4));
  const auto rawHeight = static_cast<std::int32_t>(LE(bytes, 22, 4));
  const std::uint32_t bits = LE(bytes, 28, 2);
  const std::uint32_t compression = LE(bytes, 30, 4);
  const bool topDown = rawHeight < 0;
  const std::int32_t height = topDown ? -rawHeight : rawHeight;
  if (header < 40 || compression != 0 || width <= 0 || height <= 0 || width > 4096 ||
      height > 4096 ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
    throw Exception("The BMP is of a kind the program does not read");

  const std::size_t palette = 14 + header;
  // Rows are padded to whole groups of 32 bits: 10 pixels of 24 bits need 30 bytes and take 32.
  const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  TImage image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
  for (std::int32_t y = 0; y < height; ++y) {
    const std::size_t row =
        offset + rowBytes * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint32_t rgb = 0;
      const auto ux = static_cast<std::size_t>(x);
      if (bits == 16) {
        const std::uint32_t v = LE(bytes, row + ux * 2, 2);
        // Repeats the top bits at the bottom so that the full range is reached: 31 becomes 255, 16
        // becomes 132.
        const auto five = [](std::uint32_t c) { return (c << 3) | (c >> 2); };
        rgb = (five((v >> 10) & 31) << 16) | (five((v >> 5) & 31) << 8) | five(v & 31);
      } else if (bits >= 24) {
        // Three bytes are read even at 32 bits, so the fourth never reaches the picture.
        rgb = LE(bytes, row + ux * (bits / 8), 3);
      } else {
        const std::uint32_t perByte = 8 / bits;
        const std::uint32_t byte = LE(bytes, row + ux / perByte, 1);
        // The leftmost pixel sits in the highest bits: at 4 bits, pixel 0 is shifted by 4 and
        // pixel 1 by 0.
        const std::uint32_t shift = (perByte - 1 - static_cast<std::uint32_t>(ux % perByte)) * bits;
        const std::uint32_t index = (byte >> shift) & ((1u << bits) - 1);
        rgb = LE(bytes, palette + std::size_t{index} * 4, 3);
      }
      image.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + ux] =
          0xFF000000u | rgb;
    }
  }
  return image;
}

TImageList::TImageList(const TComponentDesc& desc)
    : TComponent(desc.Name), width_(desc.Width), height_(desc.Height) {
  const TImage strip = ReadBmp(FindResourceData(desc.Picture));
  const TImage mask = ReadBmp(FindResourceData(desc.Picture + "Mask"));
  if (width_ <= 0 || height_ <= 0 || mask.Width != strip.Width || mask.Height != strip.Height)
    throw Exception("The pictures of " + desc.Name + " do not fit together");
  // Leftovers narrower or lower than a frame are skipped: a strip 70 wide gives four frames of 16
  // in a row.
  for (int top = 0; top + height_ <= strip.Height; top += height_) {
    for (int left = 0; left + width_ <= strip.Width; left += width_) {
      TImage image{width_, height_, {}};
      // The mask's alpha is cut off before the test, since ReadBmp sets it on black pixels too.
      for (int y = top; y < top + height_; ++y)
        for (int x = left; x < left + width_; ++x)
          image.Pixels.push_back((mask.At(x, y) & 0xFFFFFF) != 0 ? 0 : strip.At(x, y));
      images_.push_back(std::move(image));
    }
  }
}
