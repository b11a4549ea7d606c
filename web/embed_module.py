"""Writes the WebAssembly module as a script that page.js compiles from.

The page loads it as one of its own deferred scripts, so the module is in the
page, in order, when page.js starts: no fetch of its own to wait for.

Usage: embed_module.py MODULE.wasm OUTPUT.js
"""
import base64
import sys


def main(module, output):
    with open(module, 'rb') as file:
        text = base64.b64encode(file.read()).decode('ascii')
    with open(output, 'w', encoding='ascii') as file:
        file.write("// ponder's WebAssembly module in base64, written at build time from ponder.wasm.\n")
        file.write("window.ponderModuleText = '" + text + "';\n")


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    main(sys.argv[1], sys.argv[2])
