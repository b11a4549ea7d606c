#!/usr/bin/env python3
"""What an Emacspeak-protocol log asked to be said: the text of each q, tts_say
and l command, one a line, with the harness's "=== step" marks kept."""
import re
import sys

SAY = re.compile(r'^(?:q|tts_say|l|tts_say_letter)\s+\{(.*)\}\s*$|^(?:q|tts_say)\s+(.*)$')


def said(lines):
    for line in lines:
        line = line.rstrip('\n')
        if line.startswith('=== '):
            yield line
            continue
        match = SAY.match(line)
        if match:
            text = match.group(1) if match.group(1) is not None else match.group(2)
            text = re.sub(r'\[\*\]|\[_+\]|\[:[^\]]*\]', ' ', text).strip()
            if text:
                yield text


if __name__ == '__main__':
    with open(sys.argv[1], encoding='utf-8', errors='replace') as log:
        for text in said(log):
            print(text)
