#!/usr/bin/env python3
"""scripts/check-symbols.py finds two bodies of one inline function.

    check_symbols_test.py CHECK CXX [FLAGS...]

Builds two static libraries with the given compiler and flags, each with its
own `Row` whose inline `Row::Sum` differs (a program linking both would call
one body from both), and expects the check to fail naming `Row::Sum` in both
files; then the same two libraries sharing one header for `Row`, which it
must pass.
"""
import pathlib
import subprocess
import sys
import tempfile

# Each library's Row, and a function that calls Row::Sum through its address,
# so that every compiler at every optimisation emits the inline body.
ROW_A = "struct Row {\n  int a, b;\n  int Sum() const { return a + b; }\n};\n"
ROW_B = "struct Row {\n  int a, b, c, d;\n  int Sum() const { return a + b + c + d; }\n};\n"
USER = ("{include}\n"
        "int (Row::*volatile {name}Sum)() const = &Row::Sum;\n"
        "int {name}(const Row& row) {{ return (row.*{name}Sum)(); }}\n")


def run_check(check, cxx, flags, folder, first, second):
    """Builds liba.a from `first` and libb.a from `second` in `folder` and
    runs the check over it."""
    for name, text in (("a", first), ("b", second)):
        source = folder / f"{name}.cpp"
        source.write_text(text)
        subprocess.run([cxx, *flags, "-c", str(source), "-o", str(folder / f"{name}.o")], check=True)
        subprocess.run(["ar", "rcs", str(folder / f"lib{name}.a"), str(folder / f"{name}.o")], check=True)
    return subprocess.run([sys.executable, check, str(folder)], capture_output=True, text=True)


def main():
    check, cxx, flags = sys.argv[1], sys.argv[2], sys.argv[3:]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        clash = pathlib.Path(tmp) / "clash"
        clash.mkdir()
        result = run_check(check, cxx, flags, clash,
                           USER.format(include=ROW_A, name="SumA"), USER.format(include=ROW_B, name="SumB"))
        files = [line for line in result.stdout.splitlines() if "Row::Sum" in line]
        if result.returncode != 1 or not files or "a.cpp" not in files[0] or "b.cpp" not in files[0]:
            failures.append("two bodies of Row::Sum pass:\n" + result.stdout + result.stderr)

        shared = pathlib.Path(tmp) / "shared"
        shared.mkdir()
        (shared / "Row.h").write_text("#pragma once\n" + ROW_B)
        result = run_check(check, cxx, flags, shared,
                           USER.format(include='#include "Row.h"', name="SumA"),
                           USER.format(include='#include "Row.h"', name="SumB"))
        if result.returncode != 0:
            failures.append("one body of Row::Sum from one header fails:\n" + result.stdout + result.stderr)
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
