#!/usr/bin/env python3
"""Checks for pattern.sh, on its session folder (the outputs as placed, grim's shot of each).
  pattern-check.py pictures SESSION   each output of a whole scale shows its picture (pattern.py)
  pattern-check.py points SESSION     reads "X Y rrggbb" lines: each is the colour grim's shot
                                      shows at the first device pixel of that logical point
Prints what differs and exits 1 when anything does."""
import os
import sys


def load_pattern():
    """pattern.py, which lies beside this file."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import pattern
    return pattern


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


def outputs(session):
    placed = []
    with open(os.path.join(session, "placed")) as f:
        for line in f:
            name, x, y, w, h, scale = line.split()
            shot = read_ppm(os.path.join(session, name + ".ppm"))
            placed.append((name, int(x), int(y), int(w), int(h), float(scale), shot))
    return placed


def pixel(shot, x, y):
    width, _, data = shot
    at = (y * width + x) * 3
    return data[at:at + 3].hex()


def pictures(session):
    color = load_pattern().color
    bad = []
    for name, _, _, _, _, scale, shot in outputs(session):
        if scale != int(scale):
            continue  # the picture is resampled onto a fractional scale
        width, height, _ = shot
        samples = [(x, y) for x in (0, width - 1) for y in (0, height - 1)]
        samples += [((97 * i) % width, (61 * i) % height) for i in range(400)]
        for x, y in samples:
            if pixel(shot, x, y) != color(x, y).hex():
                bad.append(f"{name} {x},{y}: {pixel(shot, x, y)}, not {color(x, y).hex()}")
    print("\n".join(bad[:10]))
    return not bad


def points(session):
    placed = outputs(session)
    bad = []
    count = 0
    for line in sys.stdin:
        x, y, got = line.split()
        x, y = int(x), int(y)
        count += 1
        for name, ox, oy, w, h, scale, shot in placed:
            if ox <= x < ox + w and oy <= y < oy + h:
                dx, dy = int((x - ox) * scale), int((y - oy) * scale)
                want = pixel(shot, dx, dy)
                if got != want:
                    bad.append(f"{name} at {x},{y} (device pixel {dx},{dy}): read {got}, "
                               f"grim shows {want}")
                break
        else:
            bad.append(f"{x},{y} is on no output")
    if bad:
        print("\n".join(bad))
    return count > 0 and not bad


if __name__ == "__main__":
    check = {"pictures": pictures, "points": points}[sys.argv[1]]
    sys.exit(0 if check(sys.argv[2]) else 1)
