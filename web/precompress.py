"""Writes a .gz and a .br copy beside each named file, for hosts that send a
kept compressed copy (web/serve.py does). The .br copies are written by
Debian's brotli command.

Usage: precompress.py FILE...
"""
import gzip
import shutil
import subprocess
import sys


def main(files):
    brotli = shutil.which('brotli')
    if not brotli:
        sys.exit('precompress.py: the brotli command is missing (Debian\'s package brotli; make web-deps installs it)')
    for name in files:
        with open(name, 'rb') as file:
            data = file.read()
        # mtime 0: the same file gives the same bytes in every build.
        with open(name + '.gz', 'wb') as file:
            file.write(gzip.compress(data, compresslevel=9, mtime=0))
        subprocess.run([brotli, '--force', '--quality=11', '--output=' + name + '.br', name], check=True)


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip())
    main(sys.argv[1:])
