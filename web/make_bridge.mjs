// Writes the two sides of the module's calls to its page from one table
// (web/bridge.json): the C++ declarations, and emscripten's JavaScript
// library that defines them, each calling Module.ponderPage, the page's
// PageBridge (web/page/bridge.mjs). Fails when a call names a method the
// PageBridge lacks, or the PageBridge has a method no call names, so that
// neither side can drift from the other; the link fails on a call the C++
// makes that the table lacks.
//
// Usage: node make_bridge.mjs TABLE.json HEADER.h LIBRARY.js ASYNC.json
// ASYNC.json lists the calls the module waits in, for -sASYNCIFY_IMPORTS.

import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import { PageBridge } from './page/bridge.mjs';

const DECLARATION = /^(\w[\w\s*]*?)\s*\b(\w+)\((.*)\)$/;

// {returns, name, parameters: [{type, name}]} of a C declaration.
export function parseDeclaration(text) {
  const parts = DECLARATION.exec(text.trim());
  if (!parts) throw new Error(`not a C declaration: ${text}`);
  const [, returns, name, list] = parts;
  const parameters = list.trim() === '' ? [] : list.split(',').map((parameter) => {
    const named = /^(.*?)\s*\b(\w+)$/.exec(parameter.trim());
    if (!named || !named[1]) throw new Error(`a parameter of ${name} has no type and name: ${parameter}`);
    return { type: named[1], name: named[2] };
  });
  return { returns, name, parameters };
}

// The page methods that `expression` calls.
export function pageMethods(expression) {
  return [...expression.matchAll(/Module\.ponderPage\.(\w+)/g)].map((match) => match[1]);
}

// The header, the library and the async list for `table`; throws on a call
// that does not match the PageBridge `bridge`.
export function makeBridge(table, bridge = PageBridge) {
  const calls = table.calls.map((call) => ({ ...call, ...parseDeclaration(call.c) }));
  const problems = [];
  const names = new Set();
  const called = new Set();
  for (const call of calls) {
    if (names.has(call.name)) problems.push(`${call.name} is declared twice`);
    names.add(call.name);
    const methods = pageMethods(call.js);
    if (!methods.length) problems.push(`${call.name} calls no method of the page`);
    for (const method of methods) {
      called.add(method);
      if (typeof bridge.prototype[method] !== 'function')
        problems.push(`${call.name} calls Module.ponderPage.${method}, which PageBridge lacks`);
    }
  }
  for (const method of Object.getOwnPropertyNames(bridge.prototype)) {
    if (method !== 'constructor' && !called.has(method))
      problems.push(`PageBridge.${method} is called by no call of the table`);
  }
  if (problems.length) throw new Error(problems.join('\n'));

  const comment = (text, indent = '') => {
    const lines = [];
    let line = indent + '//';
    for (const word of text.split(' ')) {
      if (line.length + 1 + word.length > 100) {
        lines.push(line);
        line = indent + '//';
      }
      line += ' ' + word;
    }
    return [...lines, line].join('\n') + '\n';
  };
  let header = '#pragma once\n' +
    comment('The module\'s calls to its page, written at build time by web/make_bridge.mjs from ' +
      'web/bridge.json, which says what each does; the page answers them in web/page/bridge.mjs.') +
    '\nextern "C" {\n';
  let library = '// The module\'s calls to its page, written at build time by web/make_bridge.mjs\n' +
    '// from web/bridge.json: each calls the page\'s PageBridge (web/page/bridge.mjs).\n' +
    'mergeInto(LibraryManager.library, {\n';
  for (const call of calls) {
    const parameters = call.parameters.map((parameter) => parameter.name).join(', ');
    header += '\n' + comment(call.about) + `${call.c};\n`;
    let body = call.js;
    if (call.async) body = `Asyncify.handleAsync(() => ${body})`;
    if (call.returns !== 'void' || call.async) body = 'return ' + body;
    library += `  ${call.name}: function(${parameters}) {\n    ${body};\n  },\n`;
  }
  header += '\n}  // extern "C"\n';
  library += '});\n';
  const waiting = calls.filter((call) => call.async).map((call) => call.name);
  return { header, library, waiting };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [tablePath, headerPath, libraryPath, asyncPath] = process.argv.slice(2);
  if (!asyncPath) {
    console.error('usage: node make_bridge.mjs TABLE.json HEADER.h LIBRARY.js ASYNC.json');
    process.exit(2);
  }
  try {
    const { header, library, waiting } = makeBridge(JSON.parse(readFileSync(tablePath, 'utf8')));
    writeFileSync(headerPath, header);
    writeFileSync(libraryPath, library);
    writeFileSync(asyncPath, JSON.stringify(waiting) + '\n');
  } catch (error) {
    console.error(`${tablePath}: ${error.message}`);
    process.exit(1);
  }
}
