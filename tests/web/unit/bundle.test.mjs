// The page's script and the page itself as web/bundle.py writes them with
// esbuild: the modules bundled and minified after emscripten's loader, and
// the style sheet and head script inlined in the page.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import vm from 'node:vm';

const web = fileURLToPath(new URL('../../../web/', import.meta.url));

// Debian's esbuild, which the build uses (make web-deps installs it).
const esbuild = (process.env.PATH ?? '').split(path.delimiter).map((folder) => path.join(folder, 'esbuild'))
  .find((candidate) => {
    try {
      return statSync(candidate).isFile();
    } catch {
      return false;
    }
  });
const needs = { skip: !esbuild && 'esbuild is not installed (Debian package esbuild)' };

// Runs `bundle.py command` on the files `given` (names, or paths outside),
// the last its output, with `files` written in a fresh folder first:
// {output} or {error}.
function bundle(command, files, given) {
  const folder = mkdtempSync(path.join(tmpdir(), 'ponder-bundle-'));
  try {
    for (const [name, text] of Object.entries(files)) writeFileSync(path.join(folder, name), text);
    const paths = given.map((name) => path.resolve(folder, name));
    try {
      execFileSync('python3', [path.join(web, 'bundle.py'), command, esbuild, ...paths],
        { stdio: ['ignore', 'pipe', 'pipe'] });
      return { output: readFileSync(paths.at(-1), 'utf8') };
    } catch (error) {
      return { error: error.stderr.toString() };
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

test('the script is the loader and the modules it names, bundled and minified', needs, () => {
  const { output } = bundle('script', {
    'loader.js': '// the loader\nvar createPonder = function (settings) {\n  return settings.answer;\n};\n',
    'main.mjs': "import * as other from './other.mjs';\nimport { twice as double } from './other.mjs';\n" +
      '// a comment\nglobalThis.result = createPonder({ answer: double(other.base) }) + `\n// kept\n`;\n',
    'other.mjs': 'const base = 20;\nfunction twice(value) { return value * 2; }\nexport { base, twice };\n',
  }, ['loader.js', 'main.mjs', 'out.js']);
  assert.doesNotMatch(output, /a comment|the loader|settings/);
  const context = {};
  vm.runInNewContext(output, context);
  assert.equal(context.result, '40\n// kept\n');
  assert.equal(typeof context.createPonder, 'function');
});

test("the page's own modules bundle into one script, smaller than their sources", needs, () => {
  const { output, error } = bundle('script', { 'loader.js': 'var createPonder;\n' },
    ['loader.js', path.join(web, 'page', 'page.mjs'), 'out.js']);
  assert.equal(error, undefined);
  new vm.Script(output);  // throws on a syntax error
  const sources = readdirSync(path.join(web, 'page')).filter((name) => name.endsWith('.mjs'))
    .reduce((total, name) => total + statSync(path.join(web, 'page', name)).size, 0);
  assert.ok(output.length < sources * 0.75, `${output.length} of ${sources} bytes`);
});

test('an import that nothing exports fails the bundle, naming it', needs, () => {
  const { error } = bundle('script', { 'loader.js': '', 'main.mjs': "import { b } from './other.mjs';\nb();\n",
    'other.mjs': 'export const a = 1;\n' }, ['loader.js', 'main.mjs', 'out.js']);
  assert.match(error, /No matching export in "[^"]*other\.mjs" for import "b"/);
});

test('the page carries its style sheet and head script inline, each once', needs, () => {
  const STYLE = '<link rel="stylesheet" href="ponder.css">';
  const HEAD = '<script src="head.js"></script>';
  const page = (html) => bundle('page', {
    'index.html': html,
    'style.css': '/* a comment */\n.a,\n.b > p {\n  color: #ffffff;\n  margin: 0 auto;\n}\n',
    'head.mjs': "import { mark } from './mark.mjs';\nwindow.started = mark;\n",
    'mark.mjs': 'export const mark = true;\n',
  }, ['index.html', 'style.css', 'head.mjs', 'out.html']);
  const { output } = page(`<head>\n${STYLE}\n${HEAD}\n</head>\n`);
  assert.match(output, /^<head>\n<style>\.a,\.b>p\{color:#fff;margin:0 auto\}<\/style>\n<script>[^\n]*<\/script>\n<\/head>\n$/);
  const context = { window: {} };
  vm.runInNewContext(/<script>(.*)<\/script>/.exec(output)[1], context);
  assert.equal(context.window.started, true);
  for (const html of [`${HEAD}\n`, `${STYLE}\n${STYLE}\n${HEAD}\n`])
    assert.match(page(html).error, /names its style sheet and head script once each/);
});
