// The page's modules joined into its one script by web/bundle.py.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import vm from 'node:vm';

const web = fileURLToPath(new URL('../../../web/', import.meta.url));

// The page's script linked from `entry`: {status, script, error}.
function link(entry) {
  try {
    const script = execFileSync('python3', ['-c', 'import sys, bundle; sys.stdout.write(bundle.link(sys.argv[1]))', entry],
      { cwd: web, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    return { status: 0, script };
  } catch (error) {
    return { status: error.status, error: error.stderr };
  }
}

test('the page\'s modules join into one script, each once, its imports before it', () => {
  const { status, script } = link(path.join(web, 'page', 'page.mjs'));
  assert.equal(status, 0);
  new vm.Script(script);  // throws on a syntax error
  const order = [...script.matchAll(/^const (module_\w+) = /gm)].map((match) => match[1]);
  assert.equal(new Set(order).size, order.length);
  assert.equal(order.at(-1), 'module_page');
  assert.ok(order.indexOf('module_text') < order.indexOf('module_keys'));
  assert.doesNotMatch(script, /^\s*\/\/ (?!web\/page\/)/m);  // no comment lines left
});

test('a module outside the plain form, or a name not exported, fails the link', () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'ponder-bundle-'));
  try {
    for (const [main, other, wanted] of [
      ["import { b } from './other.mjs';\n", 'export const a = 1;\n', /other\.mjs does not export b/],
      ["import { a } from './other.mjs';\n", 'export { a };\n', /plain imports and exports: export \{ a \}/],
      ["import * as other from './other.mjs';\n", 'export const a = 1;\n', /plain imports and exports: import \*/],
      ["import { a } from './other.mjs';\n", "import { b } from './main.mjs';\nexport const a = 1;\n", /import each other/],
      ["const a = `one\n// two\nthree`;\n", '', /main\.mjs:1: .* template literal on one line/],
    ]) {
      writeFileSync(path.join(folder, 'main.mjs'), main);
      writeFileSync(path.join(folder, 'other.mjs'), other);
      const { status, error } = link(path.join(folder, 'main.mjs'));
      assert.notEqual(status, 0, main);
      assert.match(error, wanted);
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('the page carries its style sheet and head script inline, each once', () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'ponder-bundle-'));
  const run = (html) => {
    writeFileSync(path.join(folder, 'index.html'), html);
    writeFileSync(path.join(folder, 'style.css'), '/* a comment */\n.a,\n.b > p {\n  color: #fff;\n  margin: 0 auto;\n}\n');
    writeFileSync(path.join(folder, 'head.mjs'), 'window.started = true;\n');
    try {
      execFileSync('python3', [path.join(web, 'bundle.py'), 'page', ...['index.html', 'style.css', 'head.mjs', 'out.html']
        .map((name) => path.join(folder, name))], { stdio: ['ignore', 'pipe', 'pipe'] });
      return { page: readFileSync(path.join(folder, 'out.html'), 'utf8') };
    } catch (error) {
      return { error: error.stderr.toString() };
    }
  };
  const STYLE = '<link rel="stylesheet" href="ponder.css">';
  const HEAD = '<script src="head.js"></script>';
  try {
    const { page } = run(`<head>\n${STYLE}\n${HEAD}\n</head>\n`);
    assert.match(page, /^<head>\n<style>\.a,\.b>p\{color:#fff;margin:0 auto\}<\/style>\n<script>\n/);
    assert.match(page, /window\.started = true;\n[^]*<\/script>\n<\/head>\n$/);
    const script = /<script>\n([^]*)<\/script>/.exec(page)[1];
    const context = { window: {} };
    vm.runInNewContext(script, context);
    assert.equal(context.window.started, true);
    for (const html of [`${HEAD}\n`, `${STYLE}\n${STYLE}\n${HEAD}\n`])
      assert.match(run(html).error, /names its style sheet and head script once each/);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
