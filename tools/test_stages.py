#!/usr/bin/env python3
"""Runs make test's stages one after another, each quietly into a log of its
own, and ends with one table: what each stage ran, passed, failed and
skipped (with the reasons), and how long it took. A stage that fails has its
log printed whole, and the stages after it are not run.

Usage: test_stages.py [STAGE...]   (the stages named, in their order; all
when none is named)
"""

import html
import json
import os
import platform
import re
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LOGS = os.path.join(ROOT, "build-logs")
JOBS = str(os.cpu_count() or 2)

def no_x87():
    """Why the x87 stage cannot run here, or None: only x86 has the unit."""
    machine = platform.machine()
    if re.fullmatch(r"x86_64|amd64|i[3-6]86", machine):
        return None
    return f"{machine} has no x87 arithmetic"


def preset_folder(name):
    """The build folder CMakePresets.json gives the configure preset `name`."""
    with open(os.path.join(ROOT, "CMakePresets.json")) as presets:
        for preset in json.load(presets)["configurePresets"]:
            if preset["name"] == name:
                return os.path.relpath(preset["binaryDir"].replace("${sourceDir}", ROOT), ROOT)
    raise KeyError(f"CMakePresets.json has no configure preset {name}")


def workflow(name):
    """A preset's workflow as a stage's command, and the JUnit report its tests leave."""
    return ["cmake", "--workflow", "--preset", name], os.path.join(preset_folder(name), "junit.xml")


# name, what it is, its command, the JUnit report it leaves (or None)
STAGES = [
    ("native", "GCC: every test",
     *workflow("native")),
    ("x87", "GCC with x87 arithmetic: the in-memory tests",
     *workflow("x87")),
    ("sanitize", "clang, ASan and UBSan: every test, short fuzz runs",
     *workflow("sanitize")),
    ("posix", "GCC without Linux's extras: every test",
     *workflow("posix")),
    ("libcxx", "clang and libc++: the programs' output against native",
     ["sh", "-c", f"cmake --workflow --preset libcxx && sh tests/portable/same_as.sh "
      f"{preset_folder('libcxx')} {preset_folder('native')}"],
     None),
    ("package", "Debian package: contents, manual pages, lintian, built twice",
     ["make", "--no-print-directory", "package-check", "PONDER_DEPS_DONE=1"], None),
    ("web-unit", "the page's modules in Node",
     ["make", "--no-print-directory", "web-unit-test", "PONDER_DEPS_DONE=1"],
     os.path.join(preset_folder("web"), "unit-junit.xml")),
    ("web", "the page in Chromium and Firefox",
     ["make", "--no-print-directory", "web-test", "PONDER_DEPS_DONE=1"],
     os.path.join(preset_folder("web"), "junit.xml")),
]


def junit_counts(path):
    """(ran, failed, skipped reasons) from a JUnit report of CTest or Node."""
    tree = ElementTree.parse(path)
    ran = failed = 0
    skipped = []
    for case in tree.iter("testcase"):
        ran += 1
        # Node's reporter escapes its names twice.
        name = html.unescape(case.get("name", "?"))
        skip = case.find("skipped")
        if case.get("status") in ("notrun", "disabled") or skip is not None:
            reason = skip.get("message", "") if skip is not None else ""
            if not reason or reason == "SKIP_REGULAR_EXPRESSION_MATCHED":
                # GoogleTest writes its reason after "Skipped" in the output.
                out = case.findtext("system-out") or ""
                found = re.search(r"Skipped\n(.+)", out)
                reason = found.group(1).strip() if found else "no reason given"
            skipped.append((name, html.unescape(reason)))
        elif case.find("failure") is not None or case.get("status") == "fail":
            failed += 1
    return ran, failed, skipped


def duration(seconds):
    minutes, seconds = divmod(int(round(seconds)), 60)
    return f"{minutes}m{seconds:02d}s" if minutes else f"{seconds}s"


def folder_size(path):
    total = 0
    for folder, _, files in os.walk(path):
        for name in files:
            try:
                total += os.lstat(os.path.join(folder, name)).st_size
            except OSError:
                pass
    return total


def main(names):
    unknown = [n for n in names if n not in [s[0] for s in STAGES]]
    if unknown:
        print(f"test_stages: no stage {unknown[0]}; the stages: " + ", ".join(s[0] for s in STAGES),
              file=sys.stderr)
        return 2
    stages = [s for s in STAGES if not names or s[0] in names]
    os.makedirs(LOGS, exist_ok=True)
    env = dict(os.environ, CMAKE_BUILD_PARALLEL_LEVEL=JOBS, CTEST_PARALLEL_LEVEL=JOBS,
               PONDER_DEPS_DONE="1")
    rows = []
    skips = []
    failed_stage = None
    for name, what, command, report in stages:
        log = os.path.join(LOGS, name + ".log")
        cannot = no_x87() if name == "x87" else None
        if cannot:
            rows.append((name, what, "-", "-", "-", "-", "not run"))
            skips.append((name, "the whole stage", cannot))
            continue
        if report and os.path.exists(os.path.join(ROOT, report)):
            os.remove(os.path.join(ROOT, report))
        print(f"{name}: {what} ...", flush=True)
        began = time.monotonic()
        with open(log, "w") as out:
            status = subprocess.call(command, cwd=ROOT, env=env, stdout=out,
                                     stderr=subprocess.STDOUT)
        took = time.monotonic() - began
        ran = failed = "-"
        skipped = []
        if report and os.path.exists(os.path.join(ROOT, report)):
            ran, failed, skipped = junit_counts(os.path.join(ROOT, report))
        elif status == 0:
            ran, failed = 1, 0
        if status != 0 and failed in ("-", 0):
            failed = "stage"
        passed = ran - failed - len(skipped) if isinstance(failed, int) else "-"
        rows.append((name, what, ran, passed, failed, len(skipped), duration(took)))
        skips += [(name, test, reason) for test, reason in skipped]
        if status != 0:
            failed_stage = (name, log, status)
            break
    for name, what, _, _ in STAGES[len(rows):] if not names else []:
        rows.append((name, what, "-", "-", "-", "-", "not run"))

    if failed_stage:
        name, log, status = failed_stage
        print(f"\n== {name} failed (status {status}); its log, {os.path.relpath(log, ROOT)}:\n")
        with open(log, errors="replace") as out:
            sys.stdout.write(out.read())
    print()
    header = ("stage", "what", "ran", "passed", "failed", "skipped", "time")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    for row in [header] + rows:
        print("  ".join(str(c).ljust(w) if i < 2 else str(c).rjust(w)
                        for i, (c, w) in enumerate(zip(row, widths))).rstrip())
    for stage, test, reason in skips:
        print(f"skipped in {stage}: {test}: {reason}")
    folders = sorted(f for f in os.listdir(ROOT)
                     if re.fullmatch(r"build(-.+)?", f) and os.path.isdir(os.path.join(ROOT, f)))
    size = sum(folder_size(os.path.join(ROOT, f)) for f in folders)
    print(f"\nlogs in build-logs/; the build folders ({', '.join(folders)}) hold "
          f"{size // 1_000_000} MB: `make clean` removes them")
    print("make test: " + ("FAILED in " + failed_stage[0] if failed_stage else "passed"))
    return 1 if failed_stage else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
