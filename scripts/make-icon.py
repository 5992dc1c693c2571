#!/usr/bin/env python3
"""Draws the program's icon, a clock face, at the sizes Windows asks for at
100 % to 150 % (16, 20, 24, 32, 40 and 48 pixels), each at 256 colours.

The 32 x 32 image is drawn pixel by pixel, as it always was. The others are
the same picture drawn at their own size: each pixel the average of 8 x 8
samples of it, so the thin hands still show at 16 pixels, and opaque when
half of it or more lies on the face. 256 colours rather than 32-bit alpha:
the same depth as the 32 x 32 image, half the bytes in the executable.

Writes resources/hourvane.ico. Run again only to change the picture.
"""
import math
import struct
import sys

SIZES = (16, 20, 24, 32, 40, 48)
DESIGN = 32

RIM = (32, 64, 160)      # blue
FACE = (250, 250, 240)
HAND = (20, 20, 20)      # hour and minute hands
SECOND = (220, 30, 30)   # red as the counter
TICK = (90, 90, 90)      # hour ticks
SHADE = (200, 210, 230)  # face shading

cx = cy = 15.5  # the centre, in the 32 x 32 image's pixels
# (angle in degrees clockwise from twelve, length, colour, width), in the
# order they are drawn, the second hand on top.
HANDS = [(300, 7.0, HAND, 2.0),     # hour hand at ten
         (60, 10.0, HAND, 1.4),     # minute hand at ten past
         (180, 11.0, SECOND, 0.8)]


def tick_points():
    for h in range(12):
        a = math.radians(h * 30 - 90)
        for r in (10.5, 11.5):
            yield int(round(cx + math.cos(a) * r)), int(round(cy + math.sin(a) * r))


def bmp_entry(size, palette, pixels, mask):
    """One ICO image: BMP header (height doubled for the mask), palette,
    colour rows, then the AND mask's rows, both bottom-up."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, 0, 0, 0, 256, 0)
    palette = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    pal = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in palette)
    xor = b"".join(bytes(pixels[y]) for y in reversed(range(size)))
    mask_bytes = (size + 31) // 32 * 4
    and_rows = b""
    for y in reversed(range(size)):
        bits = 0
        for x in range(size):
            bits = (bits << 1) | mask[y][x]
        and_rows += (bits << (mask_bytes * 8 - size)).to_bytes(mask_bytes, "big")
    return header + pal + xor + and_rows


def image_32():
    """The 32 x 32 image, pixel by pixel."""
    palette = [(0, 0, 0), RIM, FACE, HAND, SECOND, TICK, SHADE]
    clear, rim, face, hand, second, tick, shade = range(7)
    index = {HAND: hand, SECOND: second}
    pixels = [[clear] * DESIGN for _ in range(DESIGN)]
    mask = [[1] * DESIGN for _ in range(DESIGN)]
    for y in range(DESIGN):
        for x in range(DESIGN):
            d = math.hypot(x - cx, y - cy)
            if d <= 15.5:
                mask[y][x] = 0
                if d > 13.0:
                    pixels[y][x] = rim
                elif d > 12.0:
                    pixels[y][x] = shade
                else:
                    pixels[y][x] = face

    def line(angle_deg, length, color, width):
        a = math.radians(angle_deg - 90)
        steps = int(length * 4)
        for i in range(steps + 1):
            t = i / 4.0
            px = cx + math.cos(a) * t
            py = cy + math.sin(a) * t
            for oy in range(-1, 2):
                for ox in range(-1, 2):
                    qx, qy = int(round(px + ox * width / 2)), int(round(py + oy * width / 2))
                    if (0 <= qx < DESIGN and 0 <= qy < DESIGN
                            and math.hypot(qx - px, qy - py) <= width / 1.5 + 0.3):
                        pixels[qy][qx] = color

    for x, y in tick_points():
        pixels[y][x] = tick
    for angle, length, colour, width in HANDS:
        line(angle, length, index[colour], width)
    return bmp_entry(DESIGN, palette, pixels, mask)


def segment_distance(u, v, ox, oy, angle_deg, length):
    a = math.radians(angle_deg - 90)
    dx, dy = math.cos(a), math.sin(a)
    t = max(0.0, min(length, (u - ox) * dx + (v - oy) * dy))
    return math.hypot(u - (ox + dx * t), v - (oy + dy * t))


TICKS = list(tick_points())


def colour_at(u, v, pixel):
    """The picture at a point given in the 32 x 32 image's pixels (pixel k
    centred on k), drawn with pixels of the given width; None off the face."""
    d = math.hypot(u - cx, v - cy)
    if d > 15.5:
        return None
    for angle, length, colour, width in reversed(HANDS):
        # As thick as the 32 x 32 image's hands come out, in whole pixels and
        # at least one, or a small icon's second hand would fade. The centre
        # of an even-sized face falls between pixels: a hand an odd number of
        # pixels wide starts from the pixel below and right of it, so it
        # covers whole pixels instead of halves.
        pixels = max(1, round((width / 1.5 + 0.05) * 2 / pixel))
        shift = pixel / 2 if pixels % 2 else 0.0
        if segment_distance(u, v, cx + shift, cy + shift, angle, length) <= pixels * pixel / 2:
            return colour
    half_tick = max(0.5, pixel * 0.35)
    for tx, ty in TICKS:
        if abs(u - tx) <= half_tick and abs(v - ty) <= half_tick:
            return TICK
    if d > 13.0:
        return RIM
    if d > 12.0:
        return SHADE
    return FACE


def image_at(size, samples=8):
    """The picture drawn at size x size."""
    step = DESIGN / size
    colours = [[None] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            hits = []
            for j in range(samples):
                for i in range(samples):
                    u = (x + (i + 0.5) / samples) * step - 0.5
                    v = (y + (j + 0.5) / samples) * step - 0.5
                    c = colour_at(u, v, step)
                    if c is not None:
                        hits.append(c)
            if len(hits) * 2 >= samples * samples:
                colours[y][x] = tuple(round(sum(c[k] for c in hits) / len(hits)) for k in range(3))
    # Entry 0 is the transparent pixels' colour; the rest are the colours
    # used, made coarser until they fit.
    quantum = 1
    while True:
        def near(c):
            return tuple(min(255, round(ch / quantum) * quantum) for ch in c)
        used = sorted({near(c) for row in colours for c in row if c is not None})
        if len(used) <= 255:
            break
        quantum *= 2
    palette = [(0, 0, 0)] + used
    index = {c: i + 1 for i, c in enumerate(used)}
    pixels = [[0 if c is None else index[near(c)] for c in row] for row in colours]
    mask = [[1 if c is None else 0 for c in row] for row in colours]
    return bmp_entry(size, palette, pixels, mask)


images = [image_32() if size == DESIGN else image_at(size) for size in SIZES]
offset = 6 + 16 * len(images)
directory = struct.pack("<HHH", 0, 1, len(images))
for size, image in zip(SIZES, images):
    directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 8, len(image), offset)
    offset += len(image)
out = sys.argv[1] if len(sys.argv) > 1 else "resources/hourvane.ico"
with open(out, "wb") as f:
    f.write(directory + b"".join(images))
