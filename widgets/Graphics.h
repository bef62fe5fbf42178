#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ScreenTypes.h"

class TScreenDC;

// A colour of the class library: 0x00BBGGRR like TColorRef, or a system colour (top byte 0x80).
using TColor = std::uint32_t;
constexpr TColor clSilver = 0x00C0C0C0;
constexpr TColor clBtnFace = 0x8000000F;
constexpr bool IsSystemColor(TColor color) {
  return (color & 0xFF000000u) == 0x80000000u;
}

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

enum class TPixelFormat { pf32bit };

class TBitmap;

// Something to read pixels from and copy rectangles into.
class TCanvas {
 public:
  TCanvas() = default;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  virtual ~TCanvas() = default;

  // The colour at (x, y) as 0x00BBGGRR.
  virtual TColorRef Pixel(int x, int y) const = 0;
  // Copies `source` of `from` onto `dest` of this canvas, stretching as needed.
  void CopyRect(const TRect& dest, const TCanvas& from, const TRect& source);

 protected:
  virtual void SetPixel(int x, int y, TColorRef color) = 0;
};

// The canvas of the whole screen, holding the screen's device for as long as it lives.
class TScreenCanvas : public TCanvas {
 public:
  TScreenCanvas();
  ~TScreenCanvas() override;
  TColorRef Pixel(int x, int y) const override;

 protected:
  void SetPixel(int x, int y, TColorRef color) override;

 private:
  std::unique_ptr<TScreenDC> dc_;
};

// An off-screen bitmap kept in the program's own memory, 32 bits per pixel.
class TBitmap {
 public:
  TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  ~TBitmap();

  TPixelFormat PixelFormat() const { return TPixelFormat::pf32bit; }
  void SetPixelFormat(TPixelFormat) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int width);
  void SetHeight(int height);
  TCanvas& Canvas();

  // The bitmap as a Windows BMP file: file header, 40-byte information header, bottom-up rows.
  std::vector<std::byte> SaveToBytes() const;
  // Writes SaveToBytes() to `fileName`, creating it or replacing it whole.
  // Throws EFCreateError when that cannot be done; the old file is then left as it was.
  void SaveToFile(const std::string& fileName) const;

 private:
  class TBitmapCanvas;
  friend class TBitmapCanvas;
  void Resize(int width, int height);

  int width_ = 0;
  int height_ = 0;
  std::vector<TColorRef> pixels_;
  std::unique_ptr<TBitmapCanvas> canvas_;
};
