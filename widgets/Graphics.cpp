/*
 * Copies pixels between canvases and turns bitmaps into BMP files. CopyRect reads through the
 * source's Pixel and writes through the target's SetPixel, so the screen can be a source while a
 * bitmap can be either side. A bitmap owns its pixels and the canvas that refers back to them; set
 * both its sizes before drawing, because each size change clears the picture.
 */
#include "widgets/Graphics.h"

#include <algorithm>

#include "platform/Desktop.h"
#include "platform/Files.h"
#include "widgets/Application.h"
#include "widgets/Classes.h"

void TCanvas::CopyRect(const TRect& dest, const TCanvas& from, const TRect& source) {
  // An empty target ends here, which also keeps the divisors below from being zero.
  if (dest.Width() <= 0 || dest.Height() <= 0) return;
  for (int y = dest.Top; y < dest.Bottom; ++y) {
    // Integer division picks the nearest source row at or before the exact place: 10 source rows
    // onto 4 target rows take rows 0, 2, 5 and 7.
    const int sy = source.Top + (y - dest.Top) * source.Height() / dest.Height();
    for (int x = dest.Left; x < dest.Right; ++x) {
      const int sx = source.Left + (x - dest.Left) * source.Width() / dest.Width();
      SetPixel(x, y, from.Pixel(sx, sy));
    }
  }
}

TScreenCanvas::TScreenCanvas() : dc_(Desktop().GetScreenDC()) {}

TScreenCanvas::~TScreenCanvas() = default;

TColorRef TScreenCanvas::Pixel(int x, int y) const {
  // Where the platform's colour comes in, the byte above red, green and blue goes: a screen may
  // fill it (alpha, or what a driver leaves there).
  return dc_->CopyPixel(TPoint{x, y}) & 0x00FFFFFFu;
}

void TScreenCanvas::SetPixel(int /*x*/, int /*y*/, TColorRef /*color*/) {
  // CopyRect onto the screen therefore throws at its first pixel, unless the target is empty.
  throw Exception("Cannot draw on the screen");
}

class TBitmap::TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

  TColorRef Pixel(int x, int y) const override {
    // Outside the bitmap, reads give black and writes are dropped, so CopyRect needs no clipping
    // of its own.
    return Inside(x, y) ? bitmap_.pixels_[Index(x, y)] : 0;
  }

 protected:
  void SetPixel(int x, int y, TColorRef color) override {
    if (Inside(x, y)) bitmap_.pixels_[Index(x, y)] = color;
  }

 private:
  bool Inside(int x, int y) const {
    return x >= 0 && y >= 0 && x < bitmap_.width_ && y < bitmap_.height_;
  }
  std::size_t Index(int x, int y) const {
    // Rows lie one after another from the top: in a bitmap 10 wide, (3, 2) is element 23.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap_.width_) +
           static_cast<std::size_t>(x);
  }
  TBitmap& bitmap_;
};

TBitmap::TBitmap() : canvas_(std::make_unique<TBitmapCanvas>(*this)) {}

TBitmap::~TBitmap() = default;

TCanvas& TBitmap::Canvas() {
  return *canvas_;
}

void TBitmap::SetWidth(int width) {
  // The other side keeps its value, so on a new bitmap a width of 5 holds no pixels until a height
  // of 4 makes it 20.
  Resize(width, height_);
}

void TBitmap::SetHeight(int height) {
  Resize(width_, height);
}

// A new size starts black, as a new bitmap does.
void TBitmap::Resize(int width, int height) {
  if (width < 0 || height < 0) throw Exception("Invalid bitmap size");
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  width_ = width;
  height_ = height;
}

namespace {

void PutLE(std::vector<std::byte>& out, std::uint32_t value, int bytes) {
  // Lowest byte first: 54 in four bytes becomes 36 00 00 00 in hex.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<std::byte> TBitmap::SaveToBytes() const {
  constexpr std::uint32_t kFileHeader = 14;
  constexpr std::uint32_t kInfoHeader = 40;
  const auto imageSize = static_cast<std::uint32_t>(pixels_.size() * 4);
  std::vector<std::byte> out;
  out.reserve(kFileHeader + kInfoHeader + imageSize);
  out.push_back(std::byte{'B'});
  out.push_back(std::byte{'M'});
  PutLE(out, kFileHeader + kInfoHeader + imageSize, 4);  // file size
  PutLE(out, 0, 4);                                      // reserved
  PutLE(out, kFileHeader + kInfoHeader, 4);              // offset of the pixels
  PutLE(out, kInfoHeader, 4);
  PutLE(out, static_cast<std::uint32_t>(width_), 4);
  PutLE(out, static_cast<std::uint32_t>(height_), 4);  // positive: bottom-up rows
  PutLE(out, 1, 2);                                    // planes
  PutLE(out, 32, 2);                                   // bits per pixel
  PutLE(out, 0, 4);                                    // no compression
  PutLE(out, imageSize, 4);
  PutLE(out, 0, 4);  // horizontal resolution
  PutLE(out, 0, 4);  // vertical resolution
  PutLE(out, 0, 4);  // colours used: no colour table
  PutLE(out, 0, 4);  // important colours
  // At four bytes a pixel each row is already a multiple of four bytes, as BMP demands, so no
  // padding is written.
  for (int y = height_ - 1; y >= 0; --y) {
    for (int x = 0; x < width_; ++x) {
      const TColorRef c = canvas_->Pixel(x, y);  // 0x00BBGGRR, stored as B, G, R, 0
      // Red and blue change places: 0x00112233 becomes 0x00332211, which PutLE writes as 11 22 33
      // 00.
      PutLE(out, ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF), 4);
    }
  }
  return out;
}

void TBitmap::SaveToFile(const std::string& fileName) const {
  if (!WriteWholeFile(fileName, SaveToBytes())) throw EFCreateError(fileName);
}
