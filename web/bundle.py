"""Writes the page's script and the page itself, as the site serves them.

The script (ponder.js) is emscripten's loader followed by the page's own
script, which starts the module once its compile, begun in the page's head,
is done. The module (ponder.wasm) is served as its own file, so that it
compiles as it streams in and its bytes travel uncompressed by base64.

The page (index.html) carries its style sheet and the script of its head
(web/page/head.mjs, which starts the module's download and compile) inline,
in place of the two lines that name them in the source: the first paint
waits for neither.

The page's script is its ES modules (web/page/*.mjs) joined: each module, its
imports first, becomes a function that returns its exports, and its lines
that hold only a comment are left out. The modules keep to a plain form that
this checks: imports only as `import { a, b } from './name.mjs';`, exports
only as `export` before a declaration, template literals on one line.

Usage: bundle.py script LOADER.js ENTRY.mjs OUTPUT.js
       bundle.py page INDEX.html STYLE.css HEAD.mjs OUTPUT.html
"""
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


def script(loader, entry, output):
    with open(loader, encoding='utf-8') as file:
        loader_text = file.read()
    page_text = link(entry)
    with open(output, 'w', encoding='utf-8') as file:
        file.write("// ponder for the browser, written at build time by web/bundle.py: emscripten's\n"
                   '// loader for ponder.wasm, and web/page/*.mjs.\n')
        file.write(loader_text.strip('\n') + '\n')
        file.write(page_text)


def minified_style(text):
    """The style sheet without its comments and the blanks nothing needs."""
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    text = re.sub(r'\s+', ' ', text)
    text = re.sub(r' ?([{};,>]) ?', r'\1', text)
    text = re.sub(r': ', ':', text)
    return text.replace(';}', '}').strip()


STYLE_LINE = '<link rel="stylesheet" href="ponder.css">'
HEAD_LINE = '<script src="head.js"></script>'


def page(index, style, head, output):
    with open(index, encoding='utf-8') as file:
        html = file.read()
    with open(style, encoding='utf-8') as file:
        style_text = minified_style(file.read())
    head_text = link(head)
    for line in (STYLE_LINE, HEAD_LINE):
        if html.count(line) != 1:
            sys.exit(f'{index}: the page names its style sheet and head script once each: {line}')
    for text in (style_text, head_text):
        if re.search(r'</(style|script)', text, re.I):
            sys.exit(f'{index}: an inlined part would end its element early')
    html = html.replace(STYLE_LINE, '<style>' + style_text + '</style>')
    html = html.replace(HEAD_LINE, '<script>\n' + head_text + '</script>')
    with open(output, 'w', encoding='utf-8') as file:
        file.write(html)


if __name__ == '__main__':
    commands = {'script': (script, 3), 'page': (page, 4)}
    if len(sys.argv) < 2 or sys.argv[1] not in commands or len(sys.argv) != 2 + commands[sys.argv[1]][1]:
        sys.exit(__doc__.strip())
    commands[sys.argv[1]][0](*sys.argv[2:])
