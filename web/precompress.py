"""Writes a .gz and, where Python has brotli, a .br copy beside each named
file, for hosts that send a kept compressed copy (make web-serve does).

Usage: precompress.py FILE...
"""
import gzip
import sys

try:
    import brotli
except ImportError:  # Debian's python3-brotli; without it only .gz copies
    brotli = None


def main(files):
    for name in files:
        with open(name, 'rb') as file:
            data = file.read()
        # mtime 0: the same file gives the same bytes in every build.
        with open(name + '.gz', 'wb') as file:
            file.write(gzip.compress(data, compresslevel=9, mtime=0))
        if brotli:
            with open(name + '.br', 'wb') as file:
                file.write(brotli.compress(data, quality=11))


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip())
    main(sys.argv[1:])
