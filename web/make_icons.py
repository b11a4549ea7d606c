#!/usr/bin/env python3
"""Draws ponder's icons as PNG files into the folder given, from icon.svg
itself (a dark screen with the reply prompt's dash and a cursor), so that the
two never drift apart; without any imaging library."""

import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib

SVG = '{http://www.w3.org/2000/svg}'


def colour(text):
    """#rgb or #rrggbb as an (r, g, b) tuple."""
    digits = text[1:] if text.startswith('#') else ''
    if len(digits) == 3:
        digits = ''.join(d * 2 for d in digits)
    if len(digits) != 6:
        raise ValueError(f'fill {text!r} is not #rgb or #rrggbb')
    return tuple(int(digits[i:i + 2], 16) for i in (0, 2, 4))


def shapes(path):
    """The SVG's rectangles as (left, top, right, bottom, colour) on its
    512-unit grid, later ones on top. Anything else drawn in it is refused,
    so that a PNG never leaves out what the SVG shows."""
    root = ElementTree.parse(path).getroot()
    if root.get('viewBox') != '0 0 512 512':
        raise ValueError(f'{path}: the viewBox is not 0 0 512 512')
    found = []
    for element in root:
        if element.tag == SVG + 'title':
            continue
        if element.tag != SVG + 'rect' or set(element.keys()) - {'x', 'y', 'width', 'height',
                                                                'fill'}:
            raise ValueError(f'{path}: only plain <rect> elements are drawn, not '
                             f'{ElementTree.tostring(element).decode().strip()}')
        left, top = float(element.get('x', 0)), float(element.get('y', 0))
        found.append((left, top, left + float(element.get('width')),
                      top + float(element.get('height')), colour(element.get('fill'))))
    return found


def png(size, rectangles):
    background = (0, 0, 0)
    rows = []
    for row in range(size):
        y = (row + 0.5) * 512 / size
        line = bytearray([0])
        for column in range(size):
            x = (column + 0.5) * 512 / size
            pixel = background
            for left, top, right, bottom, fill in rectangles:
                if left <= x < right and top <= y < bottom:
                    pixel = fill
            line.extend(pixel)
        rows.append(bytes(line))

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
            chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: make_icons.py ICON.svg FOLDER')
    try:
        rectangles = shapes(sys.argv[1])
    except (OSError, ValueError, ElementTree.ParseError) as error:
        sys.exit(f'make_icons.py: {error}')
    for size in (192, 512):
        with open(f'{sys.argv[2]}/icon-{size}.png', 'wb') as out:
            out.write(png(size, rectangles))


if __name__ == '__main__':
    main()
