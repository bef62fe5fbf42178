#!/usr/bin/env python3
"""pattern.py W H FILE.png: a picture in which every pixel differs from its neighbours and from
the pixel mirrored or turned onto it: pixel x,y is red 7x, green 5y, blue 3(x xor y), mod 256."""
import struct
import sys
import zlib


def color(x, y):
    return bytes(((7 * x) & 255, (5 * y) & 255, (3 * (x ^ y)) & 255))


def main():
    width, height, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows += color(x, y)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(bytes(rows), 1)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
