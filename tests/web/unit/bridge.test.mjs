// The module's calls to the page: the table that declares them against the
// page's PageBridge, what make_bridge.mjs writes from it, and the bridge's
// own answers.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';

import { makeBridge, parseDeclaration } from '../../../web/make_bridge.mjs';
import { PageBridge, Turns } from '../../../web/page/bridge.mjs';
import { Inbox } from '../../../web/page/keys.mjs';

const table = JSON.parse(readFileSync(new URL('../../../web/bridge.json', import.meta.url), 'utf8'));

describe('make_bridge', () => {
  test('the table and the PageBridge agree, and both sides come from it', () => {
    const { header, library, waiting } = makeBridge(table);
    for (const call of table.calls) {
      assert.ok(header.includes(call.c + ';\n'), call.c);
      assert.ok(library.includes(`  ${parseDeclaration(call.c).name}: function(`), call.c);
    }
    assert.deepEqual(waiting, ['pageClaimListing', 'pageYield', 'pageWait']);
    assert.match(library, /pageWait: function\(milliseconds, forKeys\) \{\n {4}return Asyncify\.handleAsync\(\(\) => Module\.ponderPage\.wait\(/);
    assert.match(library, /pageTell: function\(line, typed\) \{\n {4}Module\.ponderPage\.tell\(/);
    assert.match(library, /pageTakeCommand: function\(\) \{\n {4}return Module\.ponderPage\.takeCommand\(\);/);
  });

  test('a call to a method the PageBridge lacks, or a method no call names, fails', () => {
    const wrong = { calls: [...table.calls, { c: 'void pageFly(int height)', about: '', js: 'Module.ponderPage.fly(height)' }] };
    assert.throws(() => makeBridge(wrong), /pageFly calls Module\.ponderPage\.fly, which PageBridge lacks/);
    const fewer = { calls: table.calls.filter((call) => !call.c.includes('pageTell')) };
    assert.throws(() => makeBridge(fewer), /PageBridge\.tell is called by no call of the table/);
    const twice = { calls: [...table.calls, table.calls[0]] };
    assert.throws(() => makeBridge(twice), /pageDraw is declared twice/);
  });

  test('parseDeclaration reads C declarations', () => {
    assert.deepEqual(parseDeclaration('void pageOptionCopy(const char* name, char* into, int size)'), {
      returns: 'void', name: 'pageOptionCopy',
      parameters: [{ type: 'const char*', name: 'name' }, { type: 'char*', name: 'into' }, { type: 'int', name: 'size' }],
    });
    assert.deepEqual(parseDeclaration('int pageOverdue()'), { returns: 'int', name: 'pageOverdue', parameters: [] });
    assert.throws(() => parseDeclaration('void pageBad(int)'), /no type and name/);
    assert.throws(() => parseDeclaration('pageBad'), /not a C declaration/);
  });
});

describe('PageBridge', () => {
  function bridgeFor(query = '') {
    const said = [];
    const turns = new Turns();
    const inbox = new Inbox({});
    const views = { refused: false, refuse() { this.refused = true; } };
    const controls = { say: (text) => said.push(text) };
    const bridge = new PageBridge({ address: new URLSearchParams(query), inbox, listing: {}, views, controls, turns });
    return { bridge, said, turns, inbox, views };
  }

  test('an option is the last of its name in the address, or null', () => {
    const { bridge, turns } = bridgeFor('?seed=1&seed=7&timebase=');
    assert.equal(bridge.option('seed'), '7');
    assert.equal(bridge.option('timebase'), '');
    assert.equal(bridge.option('other'), null);
    turns.close();
  });

  test('a refused address hides the views and says how to go on', () => {
    const { bridge, said, views, turns } = bridgeFor();
    bridge.refuse('The seed is wrong.');
    assert.ok(views.refused);
    assert.deepEqual(said, ['The seed is wrong. Change the address and load the page again.']);
    turns.close();
  });

  test('the module is overdue a frame after it resumed, and a turn or a wait gives it a new one', async () => {
    const { bridge, inbox, turns } = bridgeFor();
    const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    await pause(10);
    assert.ok(bridge.overdue());
    await bridge.yieldTurn();
    assert.ok(!bridge.overdue());
    await pause(10);
    inbox.pushKey('a');
    await bridge.wait(-1, true);
    assert.ok(!bridge.overdue());
    assert.equal(bridge.takeKey(), 'a');
    turns.close();
  });
});
