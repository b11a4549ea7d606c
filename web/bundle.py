"""Writes the page's script and the page itself, as the site serves them; the
bundling and minifying are esbuild's (Debian's package esbuild).

The script (ponder.js) is emscripten's loader followed by the page's own
script, which starts the module once its compile, begun in the page's head,
is done: its ES modules (web/page/*.mjs) bundled from ENTRY into one
function. Both are minified. The module (ponder.wasm) is served as its own
file, so that it compiles as it streams in and its bytes travel
uncompressed by base64.

The page (index.html) carries its style sheet and the script of its head
(web/page/head.mjs, which starts the module's download and compile), both
minified, inline in place of the two lines that name them in the source:
the first paint waits for neither.

Usage: bundle.py script ESBUILD LOADER.js ENTRY.mjs OUTPUT.js
       bundle.py page ESBUILD INDEX.html STYLE.css HEAD.mjs OUTPUT.html
"""
import subprocess
import sys


def esbuild(command, *arguments, given=None):
    """esbuild's output for `arguments` (a file, or `given` on its input)."""
    done = subprocess.run([command, *arguments, '--minify', '--log-level=warning'],
                          input=given, capture_output=True, text=True, encoding='utf-8')
    sys.stderr.write(done.stderr)
    if done.returncode != 0:
        sys.exit(f'bundle.py: {command} {" ".join(arguments)} failed ({done.returncode})')
    return done.stdout


def bundled(command, entry):
    """The module `entry` and every one it imports, as one script."""
    return esbuild(command, entry, '--bundle', '--format=iife')


def script(command, loader, entry, output):
    with open(loader, encoding='utf-8') as file:
        loader_text = esbuild(command, '--loader=js', given=file.read())
    with open(output, 'w', encoding='utf-8') as file:
        file.write("// ponder for the browser: emscripten's loader for ponder.wasm, and web/page/*.mjs.\n")
        file.write(loader_text + bundled(command, entry))


STYLE_LINE = '<link rel="stylesheet" href="ponder.css">'
HEAD_LINE = '<script src="head.js"></script>'


def page(command, index, style, head, output):
    with open(index, encoding='utf-8') as file:
        html = file.read()
    style_text = esbuild(command, style).strip()
    head_text = bundled(command, head).strip()
    for line in (STYLE_LINE, HEAD_LINE):
        if html.count(line) != 1:
            sys.exit(f'{index}: the page names its style sheet and head script once each: {line}')
    for text in (style_text, head_text):
        if '</style' in text.lower() or '</script' in text.lower():
            sys.exit(f'{index}: an inlined part would end its element early')
    html = html.replace(STYLE_LINE, '<style>' + style_text + '</style>')
    html = html.replace(HEAD_LINE, '<script>' + head_text + '</script>')
    with open(output, 'w', encoding='utf-8') as file:
        file.write(html)


if __name__ == '__main__':
    commands = {'script': (script, 4), 'page': (page, 5)}
    if len(sys.argv) < 2 or sys.argv[1] not in commands or len(sys.argv) != 2 + commands[sys.argv[1]][1]:
        sys.exit(__doc__.strip())
    commands[sys.argv[1]][0](*sys.argv[2:])
