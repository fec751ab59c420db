#!/usr/bin/env python3
"""No program of the suite holds a test double.

    check_test_doubles.py SUITE_DIR WITNESS

Every executable under SUITE_DIR (the program folder) is read with nm; a
definition of a name of a test double (plat::ScriptedPrompts) fails the
check. WITNESS is a test binary that links the double: the check fails too
when nm finds it there, so that a renamed class or an unreadable symbol table
cannot let the check pass unseen."""
import os
import subprocess
import sys

DOUBLES = ("plat::ScriptedPrompts",)


def is_elf(path):
    try:
        if not os.access(path, os.X_OK) or not os.path.isfile(path):
            return False
        with open(path, "rb") as f:
            return f.read(4) == b"\x7fELF"
    except OSError:
        return False


def doubles_in(path):
    out = subprocess.run(["nm", "-C", "--defined-only", path], capture_output=True, text=True, check=True).stdout
    return sorted({line.split(" ", 2)[-1] for line in out.splitlines() if any(d in line for d in DOUBLES)})


def main():
    suite, witness = sys.argv[1], sys.argv[2]
    if not doubles_in(witness):
        print(f"{witness} links the test doubles, yet nm finds none of {', '.join(DOUBLES)} in it")
        return 1
    programs = [os.path.join(dp, f) for dp, _, fn in os.walk(suite) for f in fn if is_elf(os.path.join(dp, f))]
    if not programs:
        print(f"no programs under {suite}")
        return 1
    bad = 0
    for p in sorted(programs):
        found = doubles_in(p)
        if found:
            bad += 1
            print(f"{os.path.relpath(p, suite)}: {len(found)} names of test doubles, such as {min(found, key=len)}")
    print(f"{len(programs)} programs, {bad} with test doubles")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
