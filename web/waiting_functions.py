"""Writes the names of the functions that may be on the stack while the module waits.

Asyncify instruments only the functions it is given (ASYNCIFY_ONLY), and a
function left out traps when a wait comes through it. This reads the module
as the optimizer hands it to Asyncify (a link of the same objects with the
same options, its function names kept) and follows its calls back from the
imports that suspend: the page's calls that the module waits in (named in
a JSON list), EM_ASYNC_JS functions and emscripten's own suspending calls. A call through an invoke_* import (how a call in a try
block goes out to the loader and back) reaches the function whose table
slot it is given, when that is a constant; an indirect call, or an invoke_*
call given a pointer it computed, may reach any function of its signature
whose slot the program holds as a number (a constant it keeps, a word of
its data). The whole-program analysis of Asyncify takes every invoke_* and
indirect call for one that may suspend, which would instrument most of the
program.

Usage: waiting_functions.py list PROBE.wasm PROBE.js OUTPUT.txt [WAITING.json]
       waiting_functions.py link PROBE.wasm MODULE.wasm -- LINK-COMMAND...
The first writes OUTPUT with one function name a line (emscripten's
response-file form for ASYNCIFY_ONLY); the second runs the module's link and
fails it when the module is not the probe's (see checked_link).
"""
import fnmatch
import json
import os
import re
import subprocess
import sys

# Imports that suspend the module: EM_ASYNC_JS functions carry the prefix.
SUSPENDING = ['__asyncjs__*', 'emscripten_sleep', 'emscripten_wget', 'emscripten_wget_data',
              'emscripten_idb_*', 'emscripten_scan_registers', 'emscripten_lazy_load_code',
              'emscripten_fiber_swap', 'SDL_Delay', '_emval_await', '_dlopen_js']
VALUE_TYPES = {0x7F: 'i32', 0x7E: 'i64', 0x7D: 'f32', 0x7C: 'f64', 0x7B: 'v128', 0x70: 'funcref',
               0x6F: 'externref'}
INVOKE_LETTERS = {'i': 'i32', 'j': 'i64', 'f': 'f32', 'd': 'f64'}


class Reader:
    def __init__(self, data, at=0, end=None):
        self.data = data
        self.at = at
        self.end = len(data) if end is None else end

    def byte(self):
        value = self.data[self.at]
        self.at += 1
        return value

    def uleb(self, signed=False):
        result = shift = 0
        while True:
            value = self.byte()
            result |= (value & 0x7F) << shift
            shift += 7
            if value < 0x80:
                return result - (1 << shift) if signed and value & 0x40 else result

    def sleb(self):
        return self.uleb(signed=True)

    def bytes(self, count):
        value = self.data[self.at:self.at + count]
        self.at += count
        return value

    def name(self):
        return self.bytes(self.uleb()).decode('utf-8')

    def vector(self, read):
        return [read() for _ in range(self.uleb())]


def limits(reader):
    flags = reader.byte()
    reader.uleb()
    if flags & 1:
        reader.uleb()


# How many operands the plain instructions take from the stack and how many
# they leave: (first opcode, last opcode, taken, left). A value taken by a
# number's operation (arithmetic, a comparison, a conversion) or as a memory
# address is not a function pointer kept; a value stored, passed or returned
# may be.
PLAIN = [(0x00, 0x01, 0, 0), (0x1A, 0x1A, 1, 0), (0x20, 0x20, 0, 1), (0x21, 0x21, 1, 0),
         (0x22, 0x22, 1, 1), (0x23, 0x23, 0, 1), (0x24, 0x24, 1, 0), (0x25, 0x25, 1, 1),
         (0x26, 0x26, 2, 0), (0x3F, 0x3F, 0, 1), (0x42, 0x44, 0, 1), (0xD0, 0xD0, 0, 1),
         (0xD1, 0xD1, 1, 1), (0xD2, 0xD2, 0, 1)]
STACK_EFFECT = {op: (taken, left) for first, last, taken, left in PLAIN
                for op in range(first, last + 1)}
NUMERIC = {op: 1 for op in [0x45, 0x50, 0x67, 0x68, 0x69, 0x79, 0x7A, 0x7B,
                            *range(0x8B, 0x92), *range(0x99, 0xA0), *range(0xA7, 0xC5)]}
NUMERIC.update({op: 2 for op in range(0x46, 0xA7) if op not in NUMERIC})
# The 0xFC operations (saturating truncation, bulk memory, tables): the LEB
# numbers that follow each, and their stack effect. Their operands are
# numbers, addresses, sizes and indices, never a pointer kept.
FC = {**{op: (0, 1, 1) for op in range(8)}, 8: (2, 3, 0), 9: (1, 0, 0), 10: (2, 3, 0),
      11: (1, 3, 0), 12: (2, 3, 0), 13: (1, 0, 0), 14: (2, 3, 0), 15: (1, 2, 1), 16: (1, 0, 1),
      17: (1, 3, 0)}


class Body:
    """Walks a function's instructions with a model of the operand stack that
    knows which values are i32 constants, so that the function pointer an
    invoke_* call is given is known when it is a constant."""

    def __init__(self, module, reader):
        self.module = module
        self.reader = reader
        self.stack = []
        self.frames = []  # (stack height at entry, results, reachable before, parameters)
        self.reachable = True
        self.calls = []  # ('call', function) or ('indirect', signature)
        self.constants = []  # i32 constants taken other than as an invoke's pointer

    def pop(self, count, kept=True):
        """Takes `count` operands; `kept` when they may be pointers kept."""
        floor = self.frames[-1][0] if self.frames else 0
        for _ in range(count):
            value = self.stack.pop() if len(self.stack) > floor else None
            if kept and value is not None:
                self.constants.append(value)

    def push(self, count):
        self.stack += [None] * count

    def block_type(self):
        code = self.reader.data[self.reader.at]
        if code == 0x40:
            self.reader.at += 1
            return (), ()
        if code in VALUE_TYPES:
            self.reader.at += 1
            return (), (VALUE_TYPES[code],)
        return self.module.types[self.reader.sleb()]

    def enter(self, block):
        params, results = block
        self.pop(len(params))
        self.frames.append((len(self.stack), len(results), self.reachable, len(params)))
        self.push(len(params))

    def unreachable(self):
        floor = self.frames[-1][0] if self.frames else 0
        self.constants += [value for value in self.stack[floor:] if value is not None]
        del self.stack[floor:]
        self.reachable = False

    def call(self, function, indirect_type=None):
        module = self.module
        if indirect_type is not None:
            params, results = module.types[indirect_type]
            self.pop(1)
            self.calls.append(('indirect', (params, results)))
        else:
            params, results = module.signature(function)
            field = module.imports.get(function, '')
            if field.startswith('invoke_') and self.reachable and \
                    len(self.stack) - len(params) >= (self.frames[-1][0] if self.frames else 0):
                pointer = self.stack[len(self.stack) - len(params)]
                if pointer is not None:  # a known function: the call is direct
                    del self.stack[len(self.stack) - len(params)]
                    params = params[1:]
                    if pointer in module.table_slots:
                        self.calls.append(('call', module.table_slots[pointer]))
                else:
                    self.calls.append(('indirect', invoke_target(field)))
            else:
                self.calls.append(('call', function))
        self.pop(len(params))
        self.push(len(results))

    def walk(self):
        reader = self.reader
        while reader.at < reader.end:
            op = reader.byte()
            if op in STACK_EFFECT:
                if op == 0xD2:  # a reference, which the table may be given
                    self.module.referenced.add(reader.uleb())
                elif op in (0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26):
                    reader.uleb()
                elif op in (0x3F, 0xD0):
                    reader.at += 1
                elif op == 0x42:
                    reader.sleb()
                elif op == 0x43:
                    reader.at += 4
                elif op == 0x44:
                    reader.at += 8
                taken, left = STACK_EFFECT[op]
                self.pop(taken)
                self.push(left)
                if op == 0x00:
                    self.unreachable()
            elif op in NUMERIC:
                self.pop(NUMERIC[op], kept=False)
                self.push(1)
            elif 0x28 <= op <= 0x3E:  # loads and stores: the address, then any value
                reader.uleb()
                reader.uleb()
                if op >= 0x36:
                    self.pop(1)
                self.pop(1, kept=False)
                self.push(1 if op < 0x36 else 0)
            elif op == 0x40:  # memory.grow
                reader.at += 1
                self.pop(1, kept=False)
                self.push(1)
            elif op in (0x1B, 0x1C):  # select: two values, then the condition
                if op == 0x1C:
                    reader.bytes(reader.uleb())
                self.pop(1, kept=False)
                self.pop(2)
                self.push(1)
            elif op == 0x41:
                value = reader.sleb()
                self.stack.append(value)
            elif op in (0x02, 0x03):
                self.enter(self.block_type())
            elif op == 0x04:
                block = self.block_type()
                self.pop(1, kept=False)
                self.enter(block)
            elif op in (0x05, 0x0B):  # else, end
                if not self.frames:
                    return
                floor, results, reachable, params = self.frames[-1]
                self.pop(len(self.stack) - floor)
                if op == 0x05:
                    self.push(params)
                    self.reachable = reachable
                else:
                    self.frames.pop()
                    self.push(results)
                    self.reachable = reachable
            elif op == 0x0C:
                reader.uleb()
                self.unreachable()
            elif op == 0x0D:
                reader.uleb()
                self.pop(1, kept=False)
            elif op == 0x0E:
                for _ in range(reader.uleb() + 1):
                    reader.uleb()
                self.pop(1, kept=False)
                self.unreachable()
            elif op == 0x0F:
                self.unreachable()
            elif op in (0x10, 0x12):  # call, return_call
                self.call(reader.uleb())
                if op == 0x12:
                    self.unreachable()
            elif op in (0x11, 0x13):  # call_indirect, return_call_indirect
                self.call(None, reader.uleb())
                reader.uleb()
                if op == 0x13:
                    self.unreachable()
            elif op == 0xFC:
                sub = reader.uleb()
                if sub not in FC:
                    raise ValueError(f'unknown instruction 0xFC {sub} at byte {reader.at}')
                numbers, taken, left = FC[sub]
                for _ in range(numbers):
                    reader.uleb()
                self.pop(taken, kept=False)
                self.push(left)
            else:
                raise ValueError(f'unknown instruction 0x{op:02X} at byte {reader.at - 1}')


def constant(reader):
    """The value of a constant expression (an i32 constant or a function
    reference), or None."""
    op = reader.byte()
    value = None
    if op in (0x41, 0x42):
        value = reader.sleb()
    elif op in (0x23, 0xD2):
        reader.uleb()
    elif op == 0xD0:
        reader.at += 1
    elif op in (0x43, 0x44):
        reader.at += 4 if op == 0x43 else 8
    if reader.byte() != 0x0B:
        raise ValueError(f'a constant expression of more than one instruction at byte {reader.at}')
    return value if op == 0x41 else None


class Module:
    """`loader_names` maps the import fields to their names, for a module whose
    import fields the optimizer shortened."""

    def __init__(self, data, loader_names=None):
        self.loader_names = loader_names or {}
        if data[:8] != b'\0asm\1\0\0\0':
            raise ValueError('not a WebAssembly module')
        self.types = []  # (params, results)
        self.functions = []  # the type of every function, imports first
        self.imports = {}  # function: its import's field name
        self.names = {}
        self.table_slots = {}  # table slot: function
        self.calls = {}  # function: [('call', function) or ('indirect', signature)]
        # Numbers the program may hold as a function pointer: the i32 constants
        # of its code and globals and the words of its data.
        self.numbers = set()
        self.referenced = set()  # functions the code takes a reference to
        reader = Reader(data, 8)
        while reader.at < len(data):
            section = reader.byte()
            size = reader.uleb()
            body = Reader(data, reader.at, reader.at + size)
            reader.at += size
            getattr(self, f'section_{section}', lambda _: None)(body)

    def section_0(self, reader):  # custom: the function names
        if reader.name() != 'name':
            return
        while reader.at < reader.end:
            kind = reader.byte()
            size = reader.uleb()
            end = reader.at + size
            if kind == 1:
                for _ in range(reader.uleb()):
                    function = reader.uleb()
                    self.names[function] = reader.name()
            reader.at = end

    def section_1(self, reader):
        def one_type():
            if reader.byte() != 0x60:
                raise ValueError('a type that is not a function type')
            params = tuple(VALUE_TYPES[code] for code in reader.vector(reader.byte))
            return params, tuple(VALUE_TYPES[code] for code in reader.vector(reader.byte))
        self.types = reader.vector(one_type)

    def section_2(self, reader):
        for _ in range(reader.uleb()):
            reader.name()
            field = reader.name()
            kind = reader.byte()
            if kind == 0:
                self.imports[len(self.functions)] = self.loader_names.get(field, field)
                self.functions.append(reader.uleb())
            elif kind == 1:
                reader.byte()
                limits(reader)
            elif kind == 2:
                limits(reader)
            elif kind == 3:
                reader.bytes(2)
            else:
                raise ValueError(f'an import of unknown kind {kind}')

    def section_3(self, reader):
        self.first_defined = len(self.functions)
        self.functions += reader.vector(reader.uleb)

    def section_6(self, reader):  # globals
        for _ in range(reader.uleb()):
            reader.bytes(2)
            self.numbers.add(constant(reader))

    def section_9(self, reader):  # the table's elements
        for _ in range(reader.uleb()):
            flags = reader.uleb()
            if flags & 2 and not flags & 1:
                reader.uleb()  # table index
            offset = None if flags & 1 else constant(reader)
            if flags & 3:
                reader.byte()  # element kind or reference type
            if flags & 4:
                raise ValueError('table elements given as expressions')
            functions = reader.vector(reader.uleb)
            if offset is None:
                raise ValueError('table elements with no constant offset')
            for slot, function in enumerate(functions, offset):
                self.table_slots[slot] = function

    def section_10(self, reader):
        for number in range(reader.uleb()):
            size = reader.uleb()
            end = reader.at + size
            for _ in range(reader.uleb()):  # the locals
                reader.uleb()
                reader.byte()
            body = Body(self, Reader(reader.data, reader.at, end))
            body.walk()
            self.calls[self.first_defined + number] = body.calls
            self.numbers.update(body.constants)
            reader.at = end

    def section_11(self, reader):  # data: its aligned words (every word, when placed later)
        for _ in range(reader.uleb()):
            flags = reader.uleb()
            if flags == 2:
                reader.uleb()
            address = None if flags == 1 else constant(reader)
            data = reader.bytes(reader.uleb())
            step = 1 if address is None else 4
            first = 0 if address is None else -address % 4
            self.numbers.update(int.from_bytes(data[at:at + 4], 'little')
                                for at in range(first, len(data) - 3, step))

    def signature(self, function):
        return self.types[self.functions[function]]


def invoke_target(field):
    """The signature an invoke_* import calls: invoke_vid(pointer, int, double)
    calls a function (int, double) -> nothing."""
    letters = field[len('invoke_'):]
    results = () if letters[0] == 'v' else (INVOKE_LETTERS[letters[0]],)
    return tuple(INVOKE_LETTERS[letter] for letter in letters[2:]), results


def import_names(loader):
    """The loader's own names for the module's imports, which the optimizer
    may have shortened to a letter or two: {field: name}."""
    found = re.search(r'(?:asmLibraryArg|wasmImports)\s*=\s*\{([^}]*)\}', loader)
    if not found:
        return {}
    def own(name):  # the loader calls a C function _NAME, and its own helpers by name
        plain = name.startswith(('__asyncjs__', 'invoke_')) or not name.startswith('_')
        return name if plain else name[1:]
    return {field: own(name)
            for field, name in re.findall(r'"?([\w$]+)"?\s*:\s*([\w$]+)', found.group(1))}


def waiting(module, suspending_names=()):
    """The defined functions from which a suspending import can be reached:
    one of SUSPENDING or of `suspending_names`."""
    for function, name in module.imports.items():
        kept = module.names.get(function, name)
        if name not in (kept, '__asyncjs__' + kept):
            raise ValueError(f"the module's import {kept} is known only as {name}: "
                             "the loader's names of its imports were not found")
    # An indirect call may reach any function of its signature whose table
    # slot the program holds as a number somewhere, or that it takes a
    # reference to.
    by_signature = {}
    held = {function for slot, function in module.table_slots.items() if slot in module.numbers}
    for function in held | module.referenced:
        by_signature.setdefault(module.signature(function), set()).add(function)
    callees = {}
    for function, calls in module.calls.items():
        reached = set()
        for kind, target in calls:
            reached.update(by_signature.get(target, ()) if kind == 'indirect' else (target,))
        callees[function] = reached
    patterns = [*SUSPENDING, *suspending_names]
    suspending = {function for function, name in module.imports.items()
                  if any(fnmatch.fnmatchcase(name, pattern) for pattern in patterns)}
    if not suspending:
        raise ValueError('the module imports nothing that suspends it: no wait was found')
    found = set(suspending)
    changed = True
    while changed:
        changed = False
        for function, reached in callees.items():
            if function not in found and not reached.isdisjoint(found):
                found.add(function)
                changed = True
    return sorted(found - suspending)


def write_list(module_path, loader_path, output, suspending_path=None):
    with open(loader_path, encoding='utf-8') as file:
        names = import_names(file.read())
    with open(module_path, 'rb') as file:
        module = Module(file.read(), names)
    suspending_names = []
    if suspending_path is not None:
        with open(suspending_path, encoding='utf-8') as file:
            suspending_names = json.load(file)
    functions = waiting(module, suspending_names)
    unnamed = [function for function in functions if function not in module.names]
    if unnamed:
        raise ValueError(f'functions {unnamed} may wait but have no name to instrument them by')
    # emcc reads '.', '#' and '?' in these names as ' ', '&' and ','; a
    # wildcard stands for each instead, matching the name and maybe others.
    names = sorted(re.sub(r'[.#?]', '*', module.names[function]) for function in functions)
    with open(output, 'w', encoding='utf-8') as file:
        file.write(''.join(name + '\n' for name in names))


def defined_functions(path):
    with open(path, 'rb') as file:
        data = file.read()
    reader = Reader(data, 8)
    while reader.at < len(data):
        section = reader.byte()
        size = reader.uleb()
        if section == 3:
            return reader.uleb()
        reader.at += size
    return 0


def checked_link(probe, module, command):
    """Runs the module's link, failing it when the module is not the probe's
    instrumented: when Asyncify finds a listed name that is not in it, or it
    has another number of functions (the optimizer kept apart a function
    that the probe had inlined, or the reverse)."""
    done = subprocess.run(command, stderr=subprocess.PIPE, text=True)
    sys.stderr.write(done.stderr)
    if done.returncode != 0:
        return done.returncode
    unmatched = [line for line in done.stderr.splitlines()
                 if 'Asyncify onlylist contained a non-' in line]
    counts = defined_functions(probe), defined_functions(module)
    if unmatched or counts[0] != counts[1]:
        sys.stderr.write(f'waiting_functions.py: {module} is not the module the list of waiting '
                         f'functions was found in ({len(unmatched)} names match nothing; '
                         f'{counts[1]} functions, the probe {counts[0]}): a wait would trap\n')
        # Removed, so that the next build links it again rather than keep it.
        outputs = [command[at + 1] for at, word in enumerate(command[:-1]) if word == '-o']
        for path in [module, *outputs]:
            if os.path.exists(path):
                os.remove(path)
        return 1
    return 0


if __name__ == '__main__':
    if len(sys.argv) in (5, 6) and sys.argv[1] == 'list':
        write_list(*sys.argv[2:])
    elif len(sys.argv) > 5 and sys.argv[1] == 'link' and sys.argv[4] == '--':
        sys.exit(checked_link(sys.argv[2], sys.argv[3], sys.argv[5:]))
    else:
        sys.exit(__doc__.strip())
