"""Writes the one script the page loads: the module, the loader, the page.

The WebAssembly module goes first, as base64 text in window.ponderModuleText,
then emscripten's loader, then the page's own script, which compiles the
module and starts it. Coming as one deferred script, all three arrive
together and run in one go, before the browser's first layout of the page:
nothing is left for the page to fetch or wait for once it is parsed.

The page's script is its ES modules (web/page/*.mjs) joined: each module, its
imports first, becomes a function that returns its exports, and its lines
that hold only a comment are left out. The modules keep to a plain form that
this checks: imports only as `import { a, b } from './name.mjs';`, exports
only as `export` before a declaration, template literals on one line.

Usage: bundle.py MODULE.wasm LOADER.js ENTRY.mjs OUTPUT.js
"""
import base64
import os
import re
import sys

IMPORT = re.compile(r"^import \{([^}]*)\} from '\./([\w-]+\.mjs)';\n", re.M)
EXPORT = re.compile(r'^export ((?:async )?(?:function\*?|class|const) *([\w$]+))', re.M)
OTHER = re.compile(r'^(import|export)\b.*', re.M)


def link(entry):
    """The page's script: the module `entry` and every one it imports."""
    folder = os.path.dirname(entry)
    order = []  # (name, text), each module after the ones it imports
    exports = {}
    visiting = []

    def visit(name):
        if name in exports:
            return
        if name in visiting:
            sys.exit(f'{entry}: the modules import each other: {" -> ".join(visiting + [name])}')
        visiting.append(name)
        with open(os.path.join(folder, name), encoding='utf-8') as file:
            text = file.read()
        imports = []
        for match in IMPORT.finditer(text):
            dependency = match.group(2)
            visit(dependency)
            for item in match.group(1).split(','):
                item = item.split()
                if not item:
                    continue
                if item[0] not in exports[dependency]:
                    sys.exit(f'{name}: {dependency} does not export {item[0]}')
                imports.append((dependency, item[0], item[-1]))
        text = IMPORT.sub('', text)
        names = [match.group(2) for match in EXPORT.finditer(text)]
        text = EXPORT.sub(r'\1', text)
        stray = OTHER.search(text)
        if stray:
            sys.exit(f'{name}: the page\'s modules keep to plain imports and exports: {stray.group(0)}')
        # Their comments are for the sources' readers: the page is served
        # without the lines that hold only a comment, or nothing. A template
        # literal over several lines could hold such a line, so none may.
        lines = []
        for number, line in enumerate(text.split('\n'), 1):
            if not line.strip() or line.lstrip().startswith('//'):
                continue
            if line.count('`') % 2:
                sys.exit(f'{name}:{number}: the page\'s modules keep each template literal on one line')
            lines.append(line)
        text = '\n'.join(lines)
        visiting.pop()
        exports[name] = names
        order.append((name, imports, text))

    visit(os.path.basename(entry))
    parts = ["(() => {\n'use strict';\n"]
    for name, imports, text in order:
        variable = 'module_' + re.sub(r'\W', '_', name[:-len('.mjs')])
        parts.append(f'// web/page/{name}\nconst {variable} = (() => {{\n')
        for dependency, exported, local in imports:
            source = 'module_' + re.sub(r'\W', '_', dependency[:-len('.mjs')])
            parts.append(f'const {local} = {source}.{exported};\n')
        parts.append(text.strip('\n') + '\n')
        if exports[name]:
            parts.append('return { ' + ', '.join(exports[name]) + ' };\n')
        parts.append('})();\n')
    parts.append('})();\n')
    return ''.join(parts)


def main(module, loader, entry, output):
    with open(module, 'rb') as file:
        text = base64.b64encode(file.read()).decode('ascii')
    with open(loader, encoding='utf-8') as file:
        loader_text = file.read()
    page_text = link(entry)
    with open(output, 'w', encoding='utf-8') as file:
        file.write('// ponder for the browser, written at build time by web/bundle.py: its\n'
                   "// WebAssembly module in base64, emscripten's loader, and web/page/*.mjs.\n")
        file.write("window.ponderModuleText = '" + text + "';\n")
        file.write(loader_text.rstrip('\n') + '\n')
        file.write(page_text)


if __name__ == '__main__':
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip())
    main(*sys.argv[1:])
