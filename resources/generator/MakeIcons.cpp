// Draws the program's pictures and writes them into resources/:
//   TrayFrames.bmp      the 16 tray frames, 16 x 16 each, as one 64 x 64 strip of four rows of
//                       four (frame 0 at the top left), 15-bit colour
//   TrayFramesMask.bmp  their 1-bit transparency mask (1: transparent)
//   Kolorwart.ico       the application icon: the designed 32 x 32, 16-colour picture, and the
//                       same scaled to 16 and 24 (32 bits with alpha), 48 and 256 pixels (PNG)
//   Kolorwart.png       the same picture for Linux desktops
//   icons/N/kolorwart.png  the emblem smoothly drawn at N x N (16, 32, 48, 256) for the
//                       desktop's icon theme (hicolor)
// Every frame shows a green disc with a yellow hand from its centre to its rim and a darker
// olive trace just behind the hand's tip; frame by frame the hand turns clockwise a sixteenth
// of a turn, pointing up in frame 0, right in frame 4, down in 8 and left in 12.
//
// Usage: make_icons OUTPUT_FOLDER

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct TRgba {
  std::uint8_t r = 0, g = 0, b = 0;
  bool opaque = false;
};

constexpr TRgba kTransparent{};
constexpr TRgba kGreen{0, 168, 0, true};
constexpr TRgba kDarkGreen{0, 96, 0, true};
constexpr TRgba kYellow{255, 255, 0, true};
constexpr TRgba kOlive{128, 128, 0, true};
constexpr TRgba kBlack{0, 0, 0, true};

// A square picture, rows top-down.
struct TPicture {
  int size;
  std::vector<TRgba> pixels;
  explicit TPicture(int side)
      : size(side), pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side)) {}
  TRgba& At(int x, int y) {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                  static_cast<std::size_t>(x)];
  }
};

// Distance from (px, py) to the segment from (ax, ay) to (bx, by).
double ToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The hand's direction in frame `frame`, in radians clockwise from straight up.
double HandAngle(int frame) {
  return frame * 2 * std::numbers::pi / 16;
}

TPicture TrayFrame(int frame) {
  TPicture picture(16);
  const double c = 8.0;  // centre, between pixels 7 and 8
  const double rim = 7.6;
  const double hand = HandAngle(frame);
  const double tipX = c + std::sin(hand) * (rim - 1.0);
  const double tipY = c - std::cos(hand) * (rim - 1.0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const double px = x + 0.5;
      const double py = y + 0.5;
      const double r = std::hypot(px - c, py - c);
      TRgba& pixel = picture.At(x, y);
      if (r > rim) {
        pixel = kTransparent;
        continue;
      }
      pixel = r > rim - 1.0 ? kDarkGreen : kGreen;
      // The trace: the outer ring up to a sixteenth of a turn behind the hand.
      double behind = hand - std::atan2(px - c, c - py);
      behind = std::remainder(behind, 2 * std::numbers::pi);
      if (r > rim - 3.2 && r <= rim - 0.6 && behind > 0.05 &&
          behind < 2 * std::numbers::pi / 16 + 0.15)
        pixel = kOlive;
      if (ToSegment(px, py, c, c, tipX, tipY) < 0.85) pixel = kYellow;
    }
  }
  return picture;
}

// A yellow emblem of three blades around a hub, outlined in black.
TPicture AppIcon() {
  TPicture picture(32);
  const double c = 16.0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const double px = x + 0.5 - c;
      const double py = y + 0.5 - c;
      const double r = std::hypot(px, py);
      const double a = std::atan2(px, -py);  // clockwise from up
      // Each blade widens towards the rim: inside it when the angle to its axis is small.
      bool inside = false;
      for (int blade = 0; blade < 3; ++blade) {
        const double axis = blade * 2 * std::numbers::pi / 3;
        const double off = std::abs(std::remainder(a - axis, 2 * std::numbers::pi));
        if (r < 15.0 && off < 0.25 + r / 28.0) inside = true;
      }
      const bool hub = r < 4.5;
      const bool edge = !inside && !hub && r < 15.8;
      TRgba pixel = kTransparent;
      if (inside || hub) pixel = kYellow;
      if (hub && r > 3.5) pixel = kBlack;
      if (edge) {
        // Outline: a transparent pixel next to a blade becomes black.
        for (int dy = -1; dy <= 1 && !pixel.opaque; ++dy)
          for (int dx = -1; dx <= 1 && !pixel.opaque; ++dx) {
            const double qx = px + dx;
            const double qy = py + dy;
            const double qr = std::hypot(qx, qy);
            const double qa = std::atan2(qx, -qy);
            for (int blade = 0; blade < 3; ++blade) {
              const double axis = blade * 2 * std::numbers::pi / 3;
              const double off = std::abs(std::remainder(qa - axis, 2 * std::numbers::pi));
              if (qr < 15.0 && off < 0.25 + qr / 28.0) pixel = kBlack;
            }
          }
      }
      picture.At(x, y) = pixel;
    }
  }
  return picture;
}

// The emblem's colour at (px, py), measured from its centre in units of the 32-pixel icon: the
// three blades and the hub of AppIcon, as a shape rather than pixels, for any size.
TRgba EmblemAt(double px, double py) {
  const auto inBlade = [](double x, double y) {
    const double r = std::hypot(x, y);
    const double a = std::atan2(x, -y);
    for (int blade = 0; blade < 3; ++blade) {
      const double off =
          std::abs(std::remainder(a - blade * 2 * std::numbers::pi / 3, 2 * std::numbers::pi));
      if (r < 15.0 && off < 0.25 + r / 28.0) return true;
    }
    return false;
  };
  const double r = std::hypot(px, py);
  if (r < 4.5) return r > 3.5 ? kBlack : kYellow;
  if (inBlade(px, py)) return kYellow;
  if (r >= 15.8) return kTransparent;
  // The outline: within one unit of a blade.
  for (const double reach : {0.5, 1.0})
    for (int step = 0; step < 24; ++step) {
      const double angle = step * 2 * std::numbers::pi / 24;
      if (inBlade(px + reach * std::cos(angle), py + reach * std::sin(angle))) return kBlack;
    }
  return kTransparent;
}

// The emblem at side x side pixels, each pixel the mean of 8 x 8 samples.
QImage HicolorIcon(int side) {
  constexpr int kSamples = 8;
  QImage image(side, side, QImage::Format_ARGB32);
  const double unit = 32.0 / side;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const TRgba p = EmblemAt((x + (sx + 0.5) / kSamples) * unit - 16.0,
                                   (y + (sy + 0.5) / kSamples) * unit - 16.0);
          if (!p.opaque) continue;
          r += p.r;
          g += p.g;
          b += p.b;
          a += 1;
        }
      const auto channel = [a](double sum) { return static_cast<int>(std::lround(sum / a)); };
      image.setPixel(x, y,
                     a == 0
                         ? qRgba(0, 0, 0, 0)
                         : qRgba(channel(r), channel(g), channel(b),
                                 static_cast<int>(std::lround(255 * a / (kSamples * kSamples)))));
    }
  return image;
}

void PutLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A BMP information header and the rows of a picture, `bits` per pixel (16, 4 or 1), bottom-up,
// each row padded to four bytes. `index` gives a pixel's value at 4 and 1 bits; `height` lets
// an icon double it for its mask.
std::vector<std::uint8_t> Dib(TPicture& picture, int bits, const std::vector<TRgba>& palette,
                              int height, bool withMask) {
  std::vector<std::uint8_t> out;
  const int side = picture.size;
  const int rowBytes = ((side * bits + 31) / 32) * 4;
  const int maskRowBytes = ((side + 31) / 32) * 4;
  PutLE(out, 40, 4);
  PutLE(out, static_cast<std::uint32_t>(side), 4);
  PutLE(out, static_cast<std::uint32_t>(height), 4);
  PutLE(out, 1, 2);
  PutLE(out, static_cast<std::uint32_t>(bits), 2);
  PutLE(out, 0, 4);
  PutLE(out, static_cast<std::uint32_t>(rowBytes * side + (withMask ? maskRowBytes * side : 0)), 4);
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  PutLE(out, static_cast<std::uint32_t>(palette.size()), 4);
  PutLE(out, 0, 4);
  for (const TRgba& entry : palette) {
    out.push_back(entry.b);
    out.push_back(entry.g);
    out.push_back(entry.r);
    out.push_back(0);
  }
  const auto nearest = [&](const TRgba& pixel) {
    int best = 0;
    long bestDistance = 1L << 30;
    for (std::size_t i = 0; i < palette.size(); ++i) {
      const long d = (pixel.r - palette[i].r) * (pixel.r - palette[i].r) +
                     (pixel.g - palette[i].g) * (pixel.g - palette[i].g) +
                     (pixel.b - palette[i].b) * (pixel.b - palette[i].b);
      if (d < bestDistance) {
        bestDistance = d;
        best = static_cast<int>(i);
      }
    }
    return best;
  };
  for (int y = side - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
    for (int x = 0; x < side; ++x) {
      const TRgba pixel = picture.At(x, y).opaque ? picture.At(x, y) : TRgba{};
      if (bits == 16) {
        const auto v = static_cast<std::uint16_t>(((pixel.r >> 3) << 10) | ((pixel.g >> 3) << 5) |
                                                  (pixel.b >> 3));
        const auto at = static_cast<std::size_t>(x) * 2;
        row[at] = static_cast<std::uint8_t>(v);
        row[at + 1] = static_cast<std::uint8_t>(v >> 8);
      } else if (bits == 4) {
        row[static_cast<std::size_t>(x / 2)] |=
            static_cast<std::uint8_t>(nearest(pixel) << (x % 2 == 0 ? 4 : 0));
      } else {  // 1 bit: the mask, 1 where transparent
        if (!picture.At(x, y).opaque)
          row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  if (withMask) {
    for (int y = side - 1; y >= 0; --y) {
      std::vector<std::uint8_t> row(static_cast<std::size_t>(maskRowBytes));
      for (int x = 0; x < side; ++x)
        if (!picture.At(x, y).opaque)
          row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      out.insert(out.end(), row.begin(), row.end());
    }
  }
  return out;
}

std::vector<std::uint8_t> BmpFile(std::vector<std::uint8_t> dib, int paletteEntries) {
  std::vector<std::uint8_t> out = {'B', 'M'};
  PutLE(out, static_cast<std::uint32_t>(14 + dib.size()), 4);
  PutLE(out, 0, 4);
  PutLE(out, static_cast<std::uint32_t>(14 + 40 + paletteEntries * 4), 4);
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

// One image of an icon file: its bytes (a DIB with its mask, or a PNG file) and what the icon
// directory says of it.
struct TIcoImage {
  int side;
  int colours;  // palette entries; 0 when there is no palette
  int bits;
  std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> IcoFile(const std::vector<TIcoImage>& images) {
  std::vector<std::uint8_t> out;
  PutLE(out, 0, 2);  // reserved
  PutLE(out, 1, 2);  // an icon
  PutLE(out, static_cast<std::uint32_t>(images.size()), 2);
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const TIcoImage& image : images) {
    out.push_back(static_cast<std::uint8_t>(image.side >= 256 ? 0 : image.side));  // 0: 256
    out.push_back(static_cast<std::uint8_t>(image.side >= 256 ? 0 : image.side));
    out.push_back(static_cast<std::uint8_t>(image.colours));
    out.push_back(0);
    PutLE(out, 1, 2);  // planes
    PutLE(out, static_cast<std::uint32_t>(image.bits), 2);
    PutLE(out, static_cast<std::uint32_t>(image.bytes.size()), 4);
    PutLE(out, offset, 4);
    offset += static_cast<std::uint32_t>(image.bytes.size());
  }
  for (const TIcoImage& image : images)
    out.insert(out.end(), image.bytes.begin(), image.bytes.end());
  return out;
}

// The designed 32 x 32 picture at `side` pixels, with alpha: each new pixel averages the part
// of the picture it covers (colour weighted by coverage), so whole multiples stay crisp.
QImage IconAt(TPicture& picture, int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  const double step = static_cast<double>(picture.size) / side;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      const double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
      for (int sy = static_cast<int>(y0); sy < y1 && sy < picture.size; ++sy)
        for (int sx = static_cast<int>(x0); sx < x1 && sx < picture.size; ++sx) {
          const double w = (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0)) *
                           (std::min<double>(sy + 1, y1) - std::max<double>(sy, y0));
          const TRgba p = picture.At(sx, sy);
          if (!p.opaque || w <= 0) continue;
          r += p.r * w;
          g += p.g * w;
          b += p.b * w;
          a += w;
        }
      const double cover = a / (step * step);
      image.setPixel(x, y,
                     a > 0
                         ? qRgba(static_cast<int>(r / a + 0.5), static_cast<int>(g / a + 0.5),
                                 static_cast<int>(b / a + 0.5), static_cast<int>(cover * 255 + 0.5))
                         : qRgba(0, 0, 0, 0));
    }
  return image;
}

// A 32-bit icon image: colours with alpha, bottom-up, then the mask of its clear pixels.
TIcoImage IcoDib(const QImage& image) {
  const int side = image.width();
  const int maskRowBytes = ((side + 31) / 32) * 4;
  std::vector<std::uint8_t> out;
  PutLE(out, 40, 4);
  PutLE(out, static_cast<std::uint32_t>(side), 4);
  PutLE(out, static_cast<std::uint32_t>(side * 2), 4);
  PutLE(out, 1, 2);
  PutLE(out, 32, 2);
  PutLE(out, 0, 4);
  PutLE(out, static_cast<std::uint32_t>(side * side * 4 + maskRowBytes * side), 4);
  for (int i = 0; i < 4; ++i) PutLE(out, 0, 4);
  for (int y = side - 1; y >= 0; --y)
    for (int x = 0; x < side; ++x) {
      const QRgb p = image.pixel(x, y);
      out.push_back(static_cast<std::uint8_t>(qBlue(p)));
      out.push_back(static_cast<std::uint8_t>(qGreen(p)));
      out.push_back(static_cast<std::uint8_t>(qRed(p)));
      out.push_back(static_cast<std::uint8_t>(qAlpha(p)));
    }
  for (int y = side - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(maskRowBytes));
    for (int x = 0; x < side; ++x)
      if (qAlpha(image.pixel(x, y)) == 0)
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return TIcoImage{side, 0, 32, out};
}

// A PNG icon image, as large icons are stored.
TIcoImage IcoPng(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return TIcoImage{image.width(), 0, 32, std::vector<std::uint8_t>(png.begin(), png.end())};
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

// The 16 colours of the classic palette.
const std::vector<TRgba> kSixteen = {
    {0, 0, 0, true},       {128, 0, 0, true},   {0, 128, 0, true},   {128, 128, 0, true},
    {0, 0, 128, true},     {128, 0, 128, true}, {0, 128, 128, true}, {192, 192, 192, true},
    {128, 128, 128, true}, {255, 0, 0, true},   {0, 255, 0, true},   {255, 255, 0, true},
    {0, 0, 255, true},     {255, 0, 255, true}, {0, 255, 255, true}, {255, 255, 255, true}};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];

  TPicture strip(64);
  for (int frame = 0; frame < 16; ++frame) {
    TPicture picture = TrayFrame(frame);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        strip.At(frame % 4 * 16 + x, frame / 4 * 16 + y) = picture.At(x, y);
  }
  TPicture icon = AppIcon();
  QImage png(32, 32, QImage::Format_ARGB32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const TRgba p = icon.At(x, y);
      png.setPixel(x, y, p.opaque ? qRgba(p.r, p.g, p.b, 255) : qRgba(0, 0, 0, 0));
    }

  const bool written =
      Write(folder + "/TrayFrames.bmp", BmpFile(Dib(strip, 16, {}, 64, false), 0)) &&
      Write(folder + "/TrayFramesMask.bmp",
            BmpFile(Dib(strip, 1, {{0, 0, 0, true}, {255, 255, 255, true}}, 64, false), 2)) &&
      Write(folder + "/Kolorwart.ico",
            IcoFile({IcoDib(IconAt(icon, 16)), IcoDib(IconAt(icon, 24)),
                     TIcoImage{32, 16, 4, Dib(icon, 4, kSixteen, 64, true)},
                     IcoPng(IconAt(icon, 48)), IcoPng(IconAt(icon, 256))})) &&
      png.save(QString::fromStdString(folder + "/Kolorwart.png"), "PNG");
  bool hicolorWritten = true;
  for (const int side : {16, 32, 48, 256}) {
    const QString dir = QString::fromStdString(folder) + QStringLiteral("/icons/%1").arg(side);
    hicolorWritten = hicolorWritten && QDir().mkpath(dir) &&
                     HicolorIcon(side).save(dir + QStringLiteral("/kolorwart.png"), "PNG");
  }
  if (!written || !hicolorWritten) {
    std::fprintf(stderr, "make_icons: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
