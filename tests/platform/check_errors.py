#!/usr/bin/env python3
"""A core throws only the errors of platform/notify/UserError.h.

    check_errors.py SOURCE_ROOT

Looks through the sources of the core folders (comments left out) for a
`throw std::...` of anything but std::logic_error, which stays for a broken
invariant of the code itself, for a throw of a bare text or number, and for a
class that derives from a standard exception outside UserError.h. Names each
one it finds and fails; says nothing and succeeds when there is none. First
checks itself on a small tree that breaks each rule.
"""
import pathlib
import re
import sys
import tempfile

CORE_FOLDERS = [
    "data", "platform", "instrument", "transfer/kinds", "transfer/link", "transfer/common",
    "hammerlink/link", "convert/core", "report/core", "curve/core", "rebound/excel",
]
TYPED_ERRORS = "platform/notify/UserError.h"
SOURCE_SUFFIXES = {".cpp", ".h"}

STD_THROW = re.compile(r"\bthrow\s+std::(\w+)")
BARE_THROW = re.compile(r"\bthrow\s+(?:\"|'|-?\d)")
STD_BASE = re.compile(r"\b(?:class|struct)\s+(\w+)[^;{]*?:[^;{]*?\bstd::(\w*(?:error|exception)|bad_\w+)\b")


def blank(text):
    """Blanks that keep the line breaks of `text`."""
    return re.sub(r"[^\n]", " ", text)


def code_only(text):
    """The text with its comments and the insides of its string and character
    literals blanked out; lines stay where they were."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i)
            delimiter = ")" + text[i + 2:open_paren] + '"'
            end = text.find(delimiter, open_paren)
            end = n if end < 0 else end + len(delimiter)
            out.append('R"' + blank(text[i + 2:end - 1]) + '"')
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + blank(text[i + 1:j]) + text[j:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def problems(root):
    found = []
    for folder in CORE_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            name = path.relative_to(root).as_posix()
            code = code_only(path.read_text(encoding="utf-8", errors="replace"))
            line_of = lambda at: code.count("\n", 0, at) + 1
            for m in STD_THROW.finditer(code):
                if m.group(1) != "logic_error":
                    found.append(f"{name}:{line_of(m.start())}: throws std::{m.group(1)}")
            for m in BARE_THROW.finditer(code):
                found.append(f"{name}:{line_of(m.start())}: throws a bare value")
            if name != TYPED_ERRORS:
                for m in STD_BASE.finditer(code):
                    found.append(f"{name}:{line_of(m.start())}: {m.group(1)} derives from std::{m.group(2)}")
    return found


def self_test():
    """The rules find what breaks them and nothing in code that keeps them."""
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        (root / "data").mkdir()
        (root / "platform/notify").mkdir(parents=True)
        (root / "platform/notify/UserError.h").write_text("class UserError : public std::runtime_error {};\n")
        (root / "data/Kept.cpp").write_text(
            "// throw std::runtime_error(\"in a comment\");\n"
            "/* class Old : public std::runtime_error */\n"
            "const char* k = \"throw std::out_of_range\";\n"
            "void F() { throw plat::InputFailure(\"x\"); }\n"
            "void G() { throw std::logic_error(\"the table's own index\"); }\n"
            "class Typed : public plat::FileFailure {};\n")
        (root / "data/Broken.h").write_text(
            "#include <stdexcept>\n"
            "class Own : public std::runtime_error {\n"
            "};\n"
            "inline void F() { throw std::runtime_error(\"bad\"); }\n"
            "struct Other final\n    : std::exception {};\n"
            "inline void G() { throw 42; }\n")
        got = problems(root)
        wanted = [
            "data/Broken.h:4: throws std::runtime_error",
            "data/Broken.h:7: throws a bare value",
            "data/Broken.h:2: Own derives from std::runtime_error",
            "data/Broken.h:5: Other derives from std::exception",
        ]
        if got != wanted:
            sys.exit("check_errors.py does not check what it should:\n  found " + "\n  found ".join(got or ["nothing"]))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    self_test()
    found = problems(pathlib.Path(sys.argv[1]))
    if found:
        print("A core throws only the errors of " + TYPED_ERRORS + " (std::logic_error for a broken invariant):")
        for line in found:
            print("  " + line)
        sys.exit(1)


if __name__ == "__main__":
    main()
