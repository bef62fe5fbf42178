#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "widgets/Classes.h"
#include "widgets/FormDesc.h"

// A picture with transparency: 0xAARRGGBB per pixel, rows top-down.
struct TImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
  std::uint32_t At(int x, int y) const {
    return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                  static_cast<std::size_t>(x)];
  }
};

// Reads a Windows BMP of 1, 4, 8, 16 (5-5-5), 24 or 32 bits per pixel into an opaque picture.
// Throws Exception when the bytes are not such a BMP.
TImage ReadBmp(std::span<const std::byte> bytes);

// Pictures of one size, cut from a strip in reading order.
class TImageList : public TComponent {
 public:
  // Loads the strip named by desc.Picture, with its mask desc.Picture + "Mask" (white where
  // transparent), from the pictures built into the program; pictures are Width x Height.
  explicit TImageList(const TComponentDesc& desc);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return static_cast<int>(images_.size()); }
  const TImage& Image(int index) const { return images_.at(static_cast<std::size_t>(index)); }

 private:
  int width_;
  int height_;
  std::vector<TImage> images_;
};
