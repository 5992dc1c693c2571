#!/usr/bin/env python3
"""Draws the program's icon: a clock face, 32 x 32 at 256 colours.

Writes resources/hourvane.ico. Run again only to change the picture.
"""
import math
import struct
import sys

SIZE = 32
palette = [(0, 0, 0)] * 256
colors = {
    "clear": 0,
    "rim": 1,
    "face": 2,
    "hand": 3,
    "second": 4,
    "tick": 5,
    "shade": 6,
}
palette[1] = (32, 64, 160)    # rim, blue
palette[2] = (250, 250, 240)  # face
palette[3] = (20, 20, 20)     # hour and minute hands
palette[4] = (220, 30, 30)    # second hand, red as the counter
palette[5] = (90, 90, 90)     # hour ticks
palette[6] = (200, 210, 230)  # face shading

pixels = [[colors["clear"]] * SIZE for _ in range(SIZE)]
mask = [[1] * SIZE for _ in range(SIZE)]
cx = cy = 15.5
for y in range(SIZE):
    for x in range(SIZE):
        d = math.hypot(x - cx, y - cy)
        if d <= 15.5:
            mask[y][x] = 0
            if d > 13.0:
                pixels[y][x] = colors["rim"]
            elif d > 12.0:
                pixels[y][x] = colors["shade"]
            else:
                pixels[y][x] = colors["face"]


def line(angle_deg, length, color, width=1.0):
    a = math.radians(angle_deg - 90)
    steps = int(length * 4)
    for i in range(steps + 1):
        t = i / 4.0
        px = cx + math.cos(a) * t
        py = cy + math.sin(a) * t
        for oy in range(-1, 2):
            for ox in range(-1, 2):
                qx, qy = int(round(px + ox * width / 2)), int(round(py + oy * width / 2))
                if 0 <= qx < SIZE and 0 <= qy < SIZE and math.hypot(qx - px, qy - py) <= width / 1.5 + 0.3:
                    pixels[qy][qx] = color


for h in range(12):
    a = math.radians(h * 30 - 90)
    for r in (10.5, 11.5):
        x, y = int(round(cx + math.cos(a) * r)), int(round(cy + math.sin(a) * r))
        pixels[y][x] = colors["tick"]
line(300, 7.0, colors["hand"], 2.0)   # hour hand at ten
line(60, 10.0, colors["hand"], 1.4)   # minute hand at ten past
line(180, 11.0, colors["second"], 0.8)

# ICO: one BMP entry, 8 bits per pixel, XOR rows then AND mask, bottom-up.
header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0, 0, 0, 0, 256, 0)
pal = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in palette)
xor = b"".join(bytes(pixels[y]) for y in reversed(range(SIZE)))
and_rows = b""
for y in reversed(range(SIZE)):
    bits = 0
    for x in range(SIZE):
        bits = (bits << 1) | mask[y][x]
    and_rows += struct.pack(">I", bits)
image = header + pal + xor + and_rows
icondir = struct.pack("<HHH", 0, 1, 1)
entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 6 + 16)
out = sys.argv[1] if len(sys.argv) > 1 else "resources/hourvane.ico"
with open(out, "wb") as f:
    f.write(icondir + entry + image)
