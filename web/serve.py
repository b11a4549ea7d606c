"""Serves a built site from 127.0.0.1 as a static host that keeps compressed
copies would: a file's .br or .gz copy beside it is sent in its place to a
browser that accepts that encoding, with the file's own type.

Usage: serve.py [--port PORT] FOLDER   (port 0, the default, takes a free one)
"""
import argparse
import errno
import functools
import http.server
import os
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.css': 'text/css; charset=utf-8',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
}
# The encodings kept beside a file, the smaller first.
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split('?', 1)[0].endswith('/'):
                return super().send_head()  # redirects to the folder's address
            path = os.path.join(path, 'index.html')
        kind = TYPES.get(os.path.splitext(path)[1])
        if kind is None or not os.path.isfile(path):
            return super().send_head()
        accepted = {part.split(';')[0].strip() for part in self.headers.get('Accept-Encoding', '').split(',')}
        sent, encoding = path, None
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                sent, encoding = path + suffix, name
                break
        file = open(sent, 'rb')
        self.send_response(200)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(os.fstat(file.fileno()).st_size))
        if encoding:
            self.send_header('Content-Encoding', encoding)
        # Each visit asks again: a new build is seen at once, and the page's
        # worker keeps the copies for use offline.
        self.send_header('Cache-Control', 'no-cache')
        self.send_header('Vary', 'Accept-Encoding')
        self.end_headers()
        return file

    def log_message(self, format, *args):
        pass


def port_number(text):
    if not text.isdigit() or int(text) > 65535:
        raise argparse.ArgumentTypeError(f'{text!r} is not a port number (0 to 65535)')
    return int(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--port', type=port_number, default=0)
    parser.add_argument('folder')
    options = parser.parse_args()
    handler = functools.partial(Handler, directory=options.folder)
    try:
        server = http.server.ThreadingHTTPServer(('127.0.0.1', options.port), handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            sys.exit(f'serve.py: port {options.port} is taken by another program: choose another, '
                     f'as in make web-serve WEB_PORT={options.port + 1 if options.port < 65535 else 8000}')
        sys.exit(f'serve.py: cannot serve on port {options.port}: {error.strerror}')
    with server:
        port = server.server_address[1]
        print(f'ponder is served at http://127.0.0.1:{port}/ (port {port}; Ctrl-C stops the server)',
              flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            sys.exit(0)


if __name__ == '__main__':
    main()
