#!/usr/bin/env python3
"""Draws the program's icon, a clock face, at the sizes Windows asks for at
100 % to 150 % (16, 20, 24, 32, 40 and 48 pixels).

The 32 x 32 image is drawn pixel by pixel at 256 colours, as it always was.
The others are the same picture drawn at their own size: each pixel the
average of 8 x 8 samples of it, so the thin hands still show at 16 pixels,
and opaque when half of it or more lies on the face; at 16 colours, the
picture's own six and the nine blends of them that stand for the most
pixels, each pixel taking the nearest: a quarter of the bytes of 256
colours in the executable, and no 32-bit alpha.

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


def bmp_entry(size, palette, pixels, mask, bits=8):
    """One ICO image at 8 or 4 bits a pixel: BMP header (height doubled for
    the mask), palette, colour rows, then the AND mask's rows, both
    bottom-up, each row a whole number of 4 bytes."""
    colours = 1 << bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, colours, 0)
    palette = list(palette) + [(0, 0, 0)] * (colours - len(palette))
    pal = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in palette)
    row_bytes = (size * bits + 31) // 32 * 4

    def row(values):
        if bits == 4:
            values = list(values) + [0] * (size % 2)
            packed = bytes((values[i] << 4) | values[i + 1] for i in range(0, len(values), 2))
        else:
            packed = bytes(values)
        return packed + b"\0" * (row_bytes - len(packed))
    xor = b"".join(row(pixels[y]) for y in reversed(range(size)))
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
    # Entry 0 is the transparent pixels' colour; then the picture's own
    # colours, and the blends that leave the most error with those so far,
    # one at a time, until 16.
    counts = {}
    for row in colours:
        for c in row:
            if c is not None:
                counts[c] = counts.get(c, 0) + 1

    def distance(a, b):
        return sum((a[k] - b[k]) ** 2 for k in range(3))

    def nearest(c, palette):
        return min(range(len(palette)), key=lambda i: (distance(c, palette[i]), i))
    used = [RIM, FACE, HAND, SECOND, TICK, SHADE]
    while len(used) < 15:
        error = {c: n * min(distance(c, p) for p in used) for c, n in counts.items()}
        worst = max(sorted(error), key=lambda c: error[c])
        if error[worst] == 0:
            break
        used.append(worst)
    palette = [(0, 0, 0)] + used
    index = {c: 1 + nearest(c, used) for c in counts}
    pixels = [[0 if c is None else index[c] for c in row] for row in colours]
    mask = [[1 if c is None else 0 for c in row] for row in colours]
    return bmp_entry(size, palette, pixels, mask, bits=4)


images = [image_32() if size == DESIGN else image_at(size) for size in SIZES]
offset = 6 + 16 * len(images)
directory = struct.pack("<HHH", 0, 1, len(images))
for size, image in zip(SIZES, images):
    bits = struct.unpack_from("<H", image, 14)[0]
    colours = 1 << bits if bits < 8 else 0
    directory += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits, len(image), offset)
    offset += len(image)
out = sys.argv[1] if len(sys.argv) > 1 else "resources/hourvane.ico"
with open(out, "wb") as f:
    f.write(directory + b"".join(images))
