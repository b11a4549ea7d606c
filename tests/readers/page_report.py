#!/usr/bin/env python3
"""What Orca said and showed of the pages that page_readers.mjs drove:
  page_report.py SPEECH_LOG ORCA_DEBUG_LOG NOTES_FOLDER
For each run (a browser and a page) and each of its steps: every text spoken,
when it began after the step, and whether it ran to its end or was cut; the
braille lines shown meanwhile and the one left at the step's end. Then the
cuts and repeats, and for each reply the time from Enter to its answer's
burst in the page (the program's own pause) and from that burst to the first
word spoken of it (the reader's part)."""
import json
import os
import re
import sys
import time

MARK = re.compile(r'^=== (\d+\.\d+) (.*)$')
SPEECH = re.compile(r'^(\d+\.\d+) (start|done) (\d+) ?(.*)$')
BRAILLE = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - BRAILLE LINE:\s+'(.*)'$")
VISIBLE = re.compile(r"^[\d:.]+ -\s+VISIBLE:\s+'(.*)', cursor=(\d+)$")
RUN = re.compile(r'^(\w+) opens the (\w+) page')


def words(text):
    return re.findall(r"[a-z0-9']+", text.lower())


def read_speech(path):
    """The marks, and the texts spoken: [start, text, done or None]."""
    marks, texts, by_id = [], [], {}
    with open(path, encoding='utf-8', errors='replace') as log:
        for line in log:
            line = line.rstrip('\n')
            mark = MARK.match(line)
            if mark:
                marks.append((float(mark.group(1)), mark.group(2)))
                continue
            said = SPEECH.match(line)
            if not said:
                continue
            at, what, pid, text = float(said.group(1)), said.group(2), said.group(3), said.group(4)
            if what == 'start':
                by_id[pid] = [at, text, None]
                texts.append(by_id[pid])
            elif pid in by_id:
                by_id[pid][2] = at
    return marks, texts


def read_braille(path, day_start):
    """The braille lines: [(epoch, line, visible, cursor)]."""
    lines = []
    if not os.path.exists(path):
        return lines
    with open(path, encoding='utf-8', errors='replace') as log:
        pending = None
        for line in log:
            line = line.rstrip('\n')
            shown = BRAILLE.match(line)
            if shown:
                h, m, s = int(shown.group(1)), int(shown.group(2)), float(shown.group(3))
                pending = (day_start + h * 3600 + m * 60 + s, shown.group(4))
                continue
            visible = VISIBLE.match(line)
            if visible and pending:
                lines.append((pending[0], pending[1], visible.group(1), int(visible.group(2))))
                pending = None
    return lines


def main():
    speech_path, debug_path, folder = sys.argv[1:4]
    marks, texts = read_speech(speech_path)
    if not marks:
        print('no marks in', speech_path)
        return
    first = marks[0][0]
    local = time.localtime(first)
    day_start = time.mktime((local.tm_year, local.tm_mon, local.tm_mday, 0, 0, 0, 0, 0, -1))
    braille = read_braille(debug_path, day_start)
    runs = [(index, RUN.match(what)) for index, (at, what) in enumerate(marks) if RUN.match(what)]
    for number, (index, run) in enumerate(runs):
        engine, page = run.group(1), run.group(2)
        end = runs[number + 1][0] if number + 1 < len(runs) else len(marks)
        run_marks = marks[index:end]
        run_end = marks[end][0] if end < len(marks) else float('inf')
        print(f'\n======== {engine}: the {page} page ========')
        heard = {}
        cuts, repeats = [], []
        for step, (at, what) in enumerate(run_marks):
            until = run_marks[step + 1][0] if step + 1 < len(run_marks) else run_end
            print(f'\n--- {what}')
            for start, text, done in texts:
                if not at <= start < until:
                    continue
                if done is None:
                    later = [s for s, _, _ in texts if s > start]
                    stop = later[0] if later else start
                    state = f'CUT after {stop - start:.2f} s'
                    if len(words(text)) > 1:
                        cuts.append((what, text))
                else:
                    state = f'whole, {done - start:.2f} s'
                print(f'  +{start - at:6.2f} s  [{state}]  {text}')
                key = ' '.join(words(text))
                if len(words(text)) > 2 and key in heard:
                    repeats.append((what, text))
                heard[key] = True
            shown = [b for b in braille if at <= b[0] < until]
            distinct = []
            for b in shown:
                if b[1] not in [d[1] for d in distinct]:
                    distinct.append(b)
            for b in distinct[:12]:
                print(f'  braille +{b[0] - at:6.2f} s: {b[1]!r}  (cursor {b[3]})')
            if len(distinct) > 12:
                print(f'  braille: {len(distinct) - 12} more lines')
            if shown:
                print(f'  braille at the end of the step: {shown[-1][1]!r}  (cursor {shown[-1][3]})')
        print(f'\n{engine}, {page}: {len(cuts)} texts of several words cut, {len(repeats)} repeated')
        for what, text in cuts:
            print(f'  cut ({what}): {text}')
        for what, text in repeats:
            print(f'  repeated ({what}): {text}')
        notes_path = os.path.join(folder, f'orca-page-{engine}-{page}.json')
        if not os.path.exists(notes_path):
            continue
        with open(notes_path) as notes_file:
            notes = [(at / 1000, what) for at, what in json.load(notes_file)]
        print(f'\n{engine}, {page}: Enter to the answer (s): in the page | the reader | in all')
        for position, (at, what) in enumerate(notes):
            # Enter in the reply field; not Enter on a button.
            if what != 'key Enter keys':
                continue
            burst = next(((t, w) for t, w in notes[position + 1:] if w.startswith('burst ')), None)
            if not burst:
                continue
            first_words = words(burst[1][len('burst '):])[:3]
            spoken = next((s for s, text, _ in texts
                           if s >= burst[0] - 0.05 and words(text)[:3] == first_words), None)
            page_part = burst[0] - at
            reader = f'{spoken - burst[0]:6.2f}' if spoken else '  none'
            total = f'{spoken - at:6.2f}' if spoken else '  none'
            print(f'  {page_part:6.2f} | {reader} | {total}   {burst[1][6:70]}')


if __name__ == '__main__':
    main()
