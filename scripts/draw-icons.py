#!/usr/bin/env python3
"""Draws the program's icon: the scalable SVG and the PNG sizes a desktop's launchers use.

The icon is a card file drawer with a card and its yellow tab standing in it, drawn on a grid
of 32 units; 64, 128 and 256 px are that drawing at two, four and eight pixels a unit, and at
32 px it gives the same pixels as the hand-drawn nadarimu-32.png. A unit of 0.75 or 1.5 px
would blur or thicken its outlines unevenly, so 24 px is drawn here pixel by pixel after the
same design and 48 px doubles it. The 16 and 32 px files were drawn by hand (16 px simplified)
and are left as they are.

Run from the project's root: python3 scripts/draw-icons.py
"""
import struct
import zlib
from pathlib import Path

GRID = 32
BLACK = (0x00, 0x00, 0x00)
COLOURS = {
    "black": BLACK,
    "yellow": (0xFF, 0xFF, 0x00),
    "silver": (0xC0, 0xC0, 0xC0),
    "white": (0xFF, 0xFF, 0xFF),
    "maroon": (0x80, 0x00, 0x00),
    "navy": (0x00, 0x00, 0x80),
    "olive": (0x80, 0x80, 0x00),
    "grey": (0x80, 0x80, 0x80),
}

# Back to front: (left, top, right, bottom) in grid units, fill, outlined in black or not.
SHAPES = [
    ((11, 3, 28, 20), "silver", True),  # the card behind, its foot hidden in the drawer
    ((4, 6, 26, 20), "white", True),  # the front card
    ((4, 2, 12, 8), "yellow", True),  # its tab
    ((7, 11, 11, 12), "maroon", False),  # the name line
    ((11, 11, 22, 12), "navy", False),
    ((7, 14, 22, 15), "navy", False),
    ((7, 17, 22, 18), "navy", False),
    ((1, 18, 31, 31), "olive", True),  # the drawer
    ((2, 19, 30, 20), "yellow", False),  # light on its top edge
    ((12, 22, 20, 26), "grey", True),  # its handle
]

# b black, y yellow, s silver, w white, m maroon, n navy, o olive, g grey, . transparent
PIXELS_24 = """
........................
...bbbbbb...............
...byyyybbbbbbbbbbbbb...
...byyyybsssssssssssb...
...byyyybbbbbbbbbbbsb...
...bbbbbbwwwwwwwwwbsb...
...bwwwwwwwwwwwwwwbsb...
...bwmmmnnnnnnnnwwbsb...
...bwwwwwwwwwwwwwwbsb...
...bwnnnnnnnnnnnwwbsb...
...bwwwwwwwwwwwwwwbsb...
...bwnnnnnnnnnnnwwbsb...
...bwwwwwwwwwwwwwwbsb...
.bbbbbbbbbbbbbbbbbbbbbb.
.byyyyyyyyyyyyyyyyyyyyb.
.boooooooooooooooooooob.
.booooooobbbbbbooooooob.
.booooooobggggbooooooob.
.booooooobggggbooooooob.
.booooooobbbbbbooooooob.
.boooooooooooooooooooob.
.boooooooooooooooooooob.
.bbbbbbbbbbbbbbbbbbbbbb.
........................
"""
LETTERS = {"b": "black", "y": "yellow", "s": "silver", "w": "white", "m": "maroon", "n": "navy",
           "o": "olive", "g": "grey"}

SCALED_SIZES = [64, 128, 256]


def snap(value, scale):
    return int(value * scale + 0.5)


def raster(size):
    scale = size / GRID
    border = max(1, snap(1, scale))
    pixels = [[None] * size for _ in range(size)]

    def fill(x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(size, y1)):
            for x in range(max(0, x0), min(size, x1)):
                pixels[y][x] = colour

    for (left, top, right, bottom), colour, outlined in SHAPES:
        x0, y0, x1, y1 = (snap(v, scale) for v in (left, top, right, bottom))
        x1, y1 = max(x1, x0 + 1), max(y1, y0 + 1)  # thin lines stay visible when small
        if outlined:
            fill(x0, y0, x1, y1, BLACK)
            fill(x0 + border, y0 + border, x1 - border, y1 - border, COLOURS[colour])
        else:
            fill(x0, y0, x1, y1, COLOURS[colour])
    return pixels


def drawn_24():
    rows = PIXELS_24.split()
    assert len(rows) == 24 and all(len(row) == 24 for row in rows), "the 24 px drawing is not 24 by 24"
    return [[COLOURS[LETTERS[c]] if c != "." else None for c in row] for row in rows]


def doubled(pixels):
    return [[p for p in row for _ in (0, 1)] for row in pixels for _ in (0, 1)]


def png(pixels):
    """An indexed-colour PNG; index 0 is transparent."""
    palette = [None] + list(COLOURS.values())
    rows = b"".join(b"\0" + bytes(palette.index(p) for p in row) for row in pixels)
    size = len(pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", bytes([0, 0, 0]) + b"".join(bytes(c) for c in palette[1:]))
            + chunk(b"tRNS", b"\0")
            + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def svg():
    # An outline of one unit is drawn half inside and half outside the path, so it is inset by half.
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32"'
             ' shape-rendering="crispEdges">',
             "  <title>ナダリム</title>"]
    for (left, top, right, bottom), colour, outlined in SHAPES:
        hexcolour = "#%02x%02x%02x" % COLOURS[colour]
        if outlined:
            lines.append(f'  <rect x="{left + 0.5}" y="{top + 0.5}" width="{right - left - 1}"'
                         f' height="{bottom - top - 1}" fill="{hexcolour}" stroke="#000000" stroke-width="1"/>')
        else:
            lines.append(f'  <rect x="{left}" y="{top}" width="{right - left}" height="{bottom - top}"'
                         f' fill="{hexcolour}"/>')
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    icons = Path(__file__).resolve().parent.parent / "app" / "icons"
    (icons / "nadarimu.svg").write_text(svg(), encoding="utf-8")
    for size in SCALED_SIZES:
        (icons / f"nadarimu-{size}.png").write_bytes(png(raster(size)))
    (icons / "nadarimu-24.png").write_bytes(png(drawn_24()))
    (icons / "nadarimu-48.png").write_bytes(png(doubled(drawn_24())))


if __name__ == "__main__":
    main()
