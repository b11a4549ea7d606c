#!/usr/bin/env python3
"""Draws ponder's icons as PNG files into the folder given: the shapes of
icon.svg (a dark screen with the reply prompt's dash and a cursor) on a grid
of 512 units, without any imaging library."""

import struct
import sys
import zlib

BACKGROUND = (0x10, 0x10, 0x10)
SCREEN = (0x00, 0x00, 0x00)
EDGE = (0xAA, 0xAA, 0xAA)
DASH = (0xAA, 0xAA, 0xAA)
CURSOR = (0x55, 0xFF, 0xFF)

# (left, top, right, bottom, colour) on the 512-unit grid, later ones on top;
# the same rectangles as icon.svg.
SHAPES = [
    (48, 96, 464, 416, EDGE),
    (64, 112, 448, 400, SCREEN),
    (112, 248, 176, 272, DASH),
    (208, 296, 272, 320, CURSOR),
]


def pixel(x, y):
    colour = BACKGROUND
    for left, top, right, bottom, fill in SHAPES:
        if left <= x < right and top <= y < bottom:
            colour = fill
    return colour


def png(size):
    rows = []
    for row in range(size):
        y = (row + 0.5) * 512 / size
        line = bytearray([0])
        for column in range(size):
            line.extend(pixel((column + 0.5) * 512 / size, y))
        rows.append(bytes(line))

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
            chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: make_icons.py FOLDER')
    for size in (192, 512):
        with open(f'{sys.argv[1]}/icon-{size}.png', 'wb') as out:
            out.write(png(size))


if __name__ == '__main__':
    main()
