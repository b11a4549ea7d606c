"""Writes the one script the page loads: the module, the loader, the page.

The WebAssembly module goes first, as base64 text in window.ponderModuleText,
then emscripten's loader, then the page's own script, which compiles the
module and starts it. Coming as one deferred script, all three arrive
together and run in one go, before the browser's first layout of the page:
nothing is left for the page to fetch or wait for once it is parsed.

Usage: bundle.py MODULE.wasm LOADER.js PAGE.js OUTPUT.js
"""
import base64
import sys


def main(module, loader, page, output):
    with open(module, 'rb') as file:
        text = base64.b64encode(file.read()).decode('ascii')
    with open(loader, encoding='utf-8') as file:
        loader_text = file.read()
    with open(page, encoding='utf-8') as file:
        page_text = file.read()
    with open(output, 'w', encoding='utf-8') as file:
        file.write('// ponder for the browser, written at build time by web/bundle.py: its\n'
                   "// WebAssembly module in base64, emscripten's loader, and web/page.js.\n")
        file.write("window.ponderModuleText = '" + text + "';\n")
        file.write(loader_text.rstrip('\n') + '\n')
        file.write(page_text)


if __name__ == '__main__':
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip())
    main(*sys.argv[1:])
