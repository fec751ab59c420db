#!/usr/bin/env python3
"""A core throws only the errors of platform/notify/UserError.h.

    check_errors.py CORE_LIST

CORE_LIST is written by the build (suite_core_list in cmake/Suite.cmake): the
source root, then each core library with its include folders and sources. The
check reads those sources and every header of the source tree they include as
C++ tokens (comments, text and character literals, digit separators and line
splices are no tokens to it) and finds
  - a throw of a standard type other than std::logic_error, which stays for a
    broken invariant of the code itself, however the name is spelled: std::X,
    ::std::X, std :: X, or through a using-declaration, a using-directive, a
    namespace alias, a type alias or a macro;
  - a throw of a literal, of a pointer (throw new), or of a variable or
    parameter declared as a standard type or a text;
  - a class that derives from a standard exception, outside UserError.h.
Names each one it finds and fails; says nothing and succeeds when there is
none. First checks itself on a small tree that breaks each rule.
"""
import collections
import os
import pathlib
import re
import sys
import tempfile

TYPED_ERRORS = "platform/notify/UserError.h"
ALLOWED_STD_THROW = ("std", "logic_error")

TOKEN = re.compile(r"""
    (?P<nl>\n)
  | (?P<splice>\\\r?\n)
  | (?P<ws>[ \t\r\f\v]+)
  | (?P<comment>//(?:[^\n\\]|\\.|\\\n)*|/\*.*?(?:\*/|\Z))
  | (?P<raw>(?:u8|[uUL])?R"(?P<delim>[^()\\\s"]{0,16})\(.*?\)(?P=delim)")
  | (?P<str>(?:u8|[uUL])?"(?:[^"\\\n]|\\.)*")
  | (?P<chr>(?:u8|[uUL])?'(?:[^'\\\n]|\\.)*')
  | (?P<num>\.?[0-9](?:[eEpP][+-]|'[0-9A-Za-z_]|[0-9A-Za-z_.])*)
  | (?P<id>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<punct>::|.)
""", re.VERBOSE | re.DOTALL)

# The standard's exception classes and texts, for the names a using-directive
# brings in unqualified.
STD_EXCEPTIONS = {
    "exception", "bad_exception", "nested_exception", "logic_error", "invalid_argument", "domain_error",
    "length_error", "out_of_range", "future_error", "runtime_error", "range_error", "overflow_error",
    "underflow_error", "regex_error", "system_error", "ios_base", "failure", "filesystem_error",
    "format_error", "tx_exception", "bad_alloc", "bad_array_new_length", "bad_cast", "bad_typeid",
    "bad_any_cast", "bad_optional_access", "bad_variant_access", "bad_function_call", "bad_weak_ptr",
    "bad_expected_access",
}
STD_TEXTS = {"string", "string_view", "basic_string", "basic_string_view", "wstring", "u8string",
             "u16string", "u32string", "wstring_view", "u8string_view"}
CHARACTERS = {"char", "wchar_t", "char8_t", "char16_t", "char32_t"}
# Words before a name that make no declaration of it.
NOT_TYPES = {"return", "throw", "co_return", "co_yield", "case", "goto", "new", "delete", "sizeof", "else",
             "do", "typename", "using", "namespace", "class", "struct", "enum", "union", "operator"}
DECLARATOR = {"const", "volatile", "&", "&&", "*", "static", "constexpr", "inline", "thread_local", "mutable"}
SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".inc", ".ipp", ".tpp"}

Token = collections.namedtuple("Token", "kind text line start end")


class Parsed:
    """One file as tokens: the code (a macro's body counts as code), the
    headers it includes, and the aliases it declares."""

    def __init__(self, text):
        self.tokens, self.includes, self.aliases = [], [], {}
        self.uses_std = False
        line, line_start, directive = 1, True, None
        for m in TOKEN.finditer(text):
            kind = m.lastgroup
            if kind in ("nl", "splice", "comment", "ws"):
                line += m.group().count("\n")
                if kind == "nl":
                    line_start = True
                    if directive is not None:
                        self._directive(directive)
                        directive = None
                continue
            token = Token("str" if kind == "raw" else kind, m.group(), line, m.start(), m.end())
            line += m.group().count("\n")
            if line_start and token.text == "#":
                directive = []
            elif directive is not None:
                directive.append(token)
            else:
                self.tokens.append(token)
            line_start = False
        if directive is not None:
            self._directive(directive)
        self._aliases()

    def _directive(self, tokens):
        if not tokens:
            return
        word, rest = tokens[0].text, tokens[1:]
        if word == "include" and rest:
            if rest[0].kind == "str":
                self.includes.append((True, rest[0].text.strip('"')))
            elif rest[0].text == "<":
                self.includes.append((False, "".join(t.text for t in rest[1:]).rstrip(">")))
        elif word == "define" and rest and rest[0].kind == "id":
            body = rest[1:]
            if body and body[0].text == "(" and body[0].start == rest[0].end:
                self.tokens.extend(body)  # a function-like macro: its body is code
                return
            name, end = qualified(body, 0)
            if name and end == len(body):
                self.aliases[rest[0].text] = name
            self.tokens.extend(body)

    def _aliases(self):
        t = self.tokens
        for i, tok in enumerate(t):
            if tok.text == "using" and i + 1 < len(t):
                if t[i + 1].text == "namespace":
                    name, _ = qualified(t, i + 2)
                    if name and name[0] == "std":
                        self.uses_std = True
                elif i + 2 < len(t) and t[i + 1].kind == "id" and t[i + 2].text == "=":
                    name, _ = qualified(t, _skip_cv(t, i + 3))
                    if name:
                        self.aliases[t[i + 1].text] = name
                else:
                    name, end = qualified(t, i + 1)
                    if len(name) > 1 and name[-1] != name[-2] and end < len(t) and t[end].text == ";":
                        self.aliases[name[-1]] = name
            elif tok.text == "typedef":
                name, end = qualified(t, _skip_cv(t, i + 1))
                if name and end + 1 < len(t) and t[end].kind == "id" and t[end + 1].text == ";":
                    self.aliases[t[end].text] = name
            elif tok.text == "namespace" and i + 3 < len(t) and t[i + 1].kind == "id" and t[i + 2].text == "=":
                name, _ = qualified(t, i + 3)
                if name:
                    self.aliases[t[i + 1].text] = name


def _skip_cv(t, i):
    while i < len(t) and t[i].text in ("const", "volatile", "typename"):
        i += 1
    return i


def qualified(t, i):
    """The name spelled from token i (`::`-separated identifiers, a leading
    `::` allowed) as a list of its parts, and the index after it; template
    arguments after the last part are skipped."""
    parts = []
    if i < len(t) and t[i].text == "::":
        i += 1
    while i < len(t) and t[i].kind == "id":
        parts.append(t[i].text)
        i += 1
        if i < len(t) and t[i].text == "<" and parts[-1] not in NOT_TYPES:
            depth, j = 0, i
            while j < len(t):
                depth += {"<": 1, ">": -1}.get(t[j].text, 0)
                if depth == 0 or t[j].text in (";", "{", "}"):
                    break
                j += 1
            if j < len(t) and t[j].text == ">":
                i = j + 1
        if i + 1 < len(t) and t[i].text == "::" and t[i + 1].kind == "id":
            i += 1
        else:
            break
    return parts, i


class Scope:
    """The aliases a file sees: its own and those of the headers it
    includes."""

    def __init__(self, parsed_files):
        self.aliases, self.uses_std = {}, False
        for p in parsed_files:
            self.aliases.update(p.aliases)
            self.uses_std = self.uses_std or p.uses_std

    def resolve(self, parts):
        seen = set()
        while parts and parts[0] in self.aliases and parts[0] not in seen:
            seen.add(parts[0])
            parts = self.aliases[parts[0]] + parts[1:]
        if len(parts) == 1 and self.uses_std and parts[0] in STD_EXCEPTIONS | STD_TEXTS:
            parts = ["std"] + parts
        return parts


def is_std(parts):
    return len(parts) > 1 and parts[0] == "std"


def is_std_exception(parts):
    return is_std(parts) and re.fullmatch(r"exception|\w*_error|failure|bad_\w+|\w*_exception", parts[-1])


def declared_kind(t, at, scope):
    """What the declaration that ends in the name at token `at` declares:
    "a std::X", "a text", "" for anything else, None when it is no
    declaration."""
    if at + 1 >= len(t) or t[at + 1].text not in ("=", "(", "{", ";", ",", ")", "[", ":"):
        return None
    i, pointer = at - 1, False
    while i >= 0 and t[i].text in DECLARATOR:
        pointer = pointer or t[i].text == "*"
        i -= 1
    if i < 0 or t[i].kind != "id" or t[i].text in NOT_TYPES:
        return None
    if t[i].text in CHARACTERS:
        return "a text" if pointer or t[at + 1].text == "[" else ""
    if t[i].text == "auto":
        if t[at + 1].text == "=" and at + 2 < len(t):
            if t[at + 2].kind == "str":
                return "a text"
            name = scope.resolve(qualified(t, at + 2)[0])
            if is_std_exception(name) or (is_std(name) and name[-1] in STD_TEXTS):
                return "a text" if name[-1] in STD_TEXTS else "a " + "::".join(name)
        return ""
    start = i
    while start >= 2 and t[start - 1].text == "::" and t[start - 2].kind == "id":
        start -= 2
    if start >= 1 and t[start - 1].text == "::":
        start -= 1
    name = scope.resolve(qualified(t, start)[0])
    if pointer:
        return "a pointer"
    if is_std(name) and name[-1] in STD_TEXTS:
        return "a text"
    return "a " + "::".join(name) if is_std(name) else ""


def thrown_variable_kind(t, at, name, scope, headers):
    """The kind of the variable `name` thrown at token `at`: its nearest
    declaration before the throw, else one in the headers the file includes."""
    for i in range(at - 1, -1, -1):
        if t[i].text == name:
            kind = declared_kind(t, i, scope)
            if kind is not None:
                return kind
    for p in headers:
        for i, tok in enumerate(p.tokens):
            if tok.text == name:
                kind = declared_kind(p.tokens, i, scope)
                if kind is not None:
                    return kind
    return ""


def throw_problems(t, scope, headers):
    for at, tok in enumerate(t):
        if tok.text != "throw":
            continue
        i = at + 1
        while i < len(t) and t[i].text == "(":
            i += 1
        if i >= len(t):
            continue
        first = t[i]
        if first.kind in ("str", "chr", "num") or first.text in ("nullptr", "true", "false") or (
                first.text in ("-", "+", "!", "~") and i + 1 < len(t) and t[i + 1].kind in ("num", "chr")):
            yield tok.line, "throws a bare value"
            continue
        if first.text == "new":
            yield tok.line, "throws a pointer"
            continue
        spelled, end = qualified(t, i)
        if not spelled:
            continue
        name = scope.resolve(spelled)
        if name in (["std", "move"], ["std", "forward"]) and end < len(t) and t[end].text == "(":
            spelled, end = qualified(t, end + 1)
            name = scope.resolve(spelled)
            if len(spelled) == 1 and end < len(t) and t[end].text == ")":
                kind = thrown_variable_kind(t, at, spelled[0], scope, headers)
                if kind:
                    yield tok.line, f"throws {spelled[0]}, {kind}"
            continue
        if is_std(name) and tuple(name) != ALLOWED_STD_THROW:
            yield tok.line, "throws " + "::".join(name)
        elif len(spelled) == 1 and end < len(t) and t[end].text in (";", ")", ",", ":"):
            kind = thrown_variable_kind(t, at, spelled[0], scope, headers)
            if kind:
                yield tok.line, f"throws {spelled[0]}, {kind}"


def base_problems(t, scope):
    for at, tok in enumerate(t):
        if tok.text not in ("class", "struct") or (at > 0 and t[at - 1].text == "enum"):
            continue
        i, name = at + 1, None
        while i < len(t) and t[i].text not in (":", "{", ";", "(", ")", ",", ">", "=", "<"):
            if t[i].kind == "id" and t[i].text not in ("final", "alignas"):
                name = t[i].text
            i += 1
        if name is None or i >= len(t) or t[i].text != ":":
            continue
        i += 1
        while i < len(t) and t[i].text != "{" and t[i].text != ";":
            while i < len(t) and t[i].text in ("public", "protected", "private", "virtual"):
                i += 1
            base, i = qualified(t, i)
            base = scope.resolve(base)
            if is_std_exception(base):
                yield tok.line, f"{name} derives from " + "::".join(base)
            while i < len(t) and t[i].text not in (",", "{", ";"):
                i += 1
            if i < len(t) and t[i].text == ",":
                i += 1


def read_core_list(path):
    """The source root, the build folder (its generated files are not read) and
    the libraries: name -> {"include": folders, "source": files}."""
    folders, libraries, current = {}, {}, None
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        word, _, value = line.partition(" ")
        if word in ("root", "build"):
            folders[word] = pathlib.Path(value)
        elif word == "library":
            current = libraries.setdefault(value, {"include": [], "source": []})
        elif word in ("include", "source") and value and current is not None:
            current[word].append(pathlib.Path(value))
    return folders.get("root"), folders.get("build"), libraries


def within(path, folder):
    return folder is not None and pathlib.Path(os.path.commonpath([path, folder])) == folder


def problems(core_list):
    root, build, libraries = read_core_list(core_list)
    if root is None or not libraries:
        return [f"{core_list}: names no core library"]
    parsed = {}

    def parse(path):
        if path not in parsed:
            parsed[path] = Parsed(path.read_text(encoding="utf-8", errors="replace"))
        return parsed[path]

    def inside(path):
        return path.suffix in SOURCE_SUFFIXES and path.is_file() and within(path, root) and not within(path, build)

    found, checked = set(), set()
    for library in libraries.values():
        includes = {}  # each file of the library: the files of the tree it includes

        def visit(path):
            if path in includes:
                return
            includes[path] = []
            for quoted, header in parse(path).includes:
                folders = ([path.parent] if quoted else []) + library["include"]
                for folder in folders:
                    candidate = pathlib.Path(os.path.normpath(folder / header))
                    if candidate.is_file():
                        if inside(candidate):
                            includes[path].append(candidate)
                            visit(candidate)
                        break

        for source in library["source"]:
            if inside(source):
                visit(source)
        for path in includes:
            if path in checked:
                continue
            checked.add(path)
            seen, stack = set(), [path]
            while stack:
                for header in includes[stack.pop()]:
                    if header not in seen:
                        seen.add(header)
                        stack.append(header)
            headers = [parse(h) for h in sorted(seen)]
            own = parse(path)
            scope = Scope(headers + [own])
            name = path.relative_to(root).as_posix()
            for line, what in throw_problems(own.tokens, scope, headers):
                found.add((name, line, what))
            if name != TYPED_ERRORS:
                for line, what in base_problems(own.tokens, scope):
                    found.add((name, line, what))
    return [f"{name}:{line}: {what}" for name, line, what in sorted(found)]


# The self-check: each file is planted in a core library, the problems each
# should give beside it (file, line, text); the files of KEPT give none.
KEPT = {
    "data/Kept.cpp": (
        '#include "Kept.h"\n'
        "// throw std::runtime_error(\"in a comment\");\n"
        "/* class Old : public std::runtime_error\n   throw 1; */\n"
        'const char* k = "throw std::out_of_range";\n'
        "auto r = R\"x(throw std::bad_alloc(); \"quoted\" )x\";\n"
        "char q = '\"'; int big = 1'000'000; double f = 0x1.8p+1; char a = '\\'';\n"
        "void F() { throw plat::InputFailure(\"x\"); }\n"
        "void G() { throw std::logic_error(\"the table's own index\"); }\n"
        "void H(const plat::UserError& e) { if (e.Cause().empty()) throw; throw e.InFile(\"p\"); }\n"
        "void I() { DbError error(\"x\", 1); std::string text = \"y\"; throw error; }\n"
        "void J() { FileError failed(\"z\"); throw std::move(failed); }\n"
        "void K(FileError made) { auto moved = std::move(made); throw moved; }\n"
        "class Typed : public plat::FileFailure {};\n"
        "template <class T, typename U = int> struct Holder : T {};\n"
        "enum class Mode : int { A };\n"
        "fs::path P() { return fs::path(\"x\"); }\n"),
    "data/Kept.h": "#pragma once\n#include <string>\nnamespace fs = std::filesystem;\n",
    "platform/notify/UserError.h": "class UserError : public std::runtime_error {};\n",
    "platform/ui/NotCore.cpp": "void F() { throw std::runtime_error(\"outside the core list\"); }\n",
}
PLANTED = [
    ("data/Plain.h",
     "#include <stdexcept>\n"
     "class Own : public std::runtime_error {\n};\n"
     "inline void F() { throw std::runtime_error(\"bad\"); }\n"
     "struct Other final\n    : std::exception {};\n"
     "inline void G() { throw 42; }\n",
     [(2, "Own derives from std::runtime_error"), (4, "throws std::runtime_error"),
      (5, "Other derives from std::exception"), (7, "throws a bare value")]),
    ("data/Using.cpp",
     "using std::runtime_error;\nvoid F() { throw runtime_error(\"x\"); }\n",
     [(2, "throws std::runtime_error")]),
    ("data/Directive.cpp",
     "using namespace std;\nvoid F() { throw out_of_range(\"x\"); }\n",
     [(2, "throws std::out_of_range")]),
    ("data/Global.cpp",
     "void F() { throw ::std::invalid_argument(\"x\"); }\nvoid G() { throw std :: length_error{\"y\"}; }\n",
     [(1, "throws std::invalid_argument"), (2, "throws std::length_error")]),
    ("data/Aliases.cpp",
     "namespace s = std;\nusing Bad = std::range_error;\ntypedef std::overflow_error Worse;\n"
     "#define FAIL std::underflow_error\n"
     "void F() { throw s::domain_error(\"a\"); }\nvoid G() { throw Bad(\"b\"); }\n"
     "void H() { throw Worse(\"c\"); }\nvoid I() { throw FAIL(\"d\"); }\n",
     [(5, "throws std::domain_error"), (6, "throws std::range_error"),
      (7, "throws std::overflow_error"), (8, "throws std::underflow_error")]),
    ("data/Prebuilt.cpp",
     "static const std::out_of_range kTooFar(\"far\");\nvoid F() { throw kTooFar; }\n"
     "void G() { auto e = std::runtime_error(\"x\"); throw e; }\n"
     "void H(const std::exception& caught) { throw caught; }\n",
     [(2, "throws kTooFar, a std::out_of_range"), (3, "throws e, a std::runtime_error"),
      (4, "throws caught, a std::exception")]),
    ("data/Texts.cpp",
     "void F(int n) { std::string msg = \"bad \" + std::to_string(n); throw msg; }\n"
     "void G() { const char* why = \"x\"; throw why; }\nvoid H() { throw u8\"text\"; }\n"
     "void I() { throw -1; }\nvoid J() { throw new plat::UserError(\"x\"); }\n",
     [(1, "throws msg, a text"), (2, "throws why, a text"), (3, "throws a bare value"),
      (4, "throws a bare value"), (5, "throws a pointer")]),
    ("data/Stream.cpp",
     "#include <ios>\nclass ReadFailure : public std::ios_base::failure {\n};\n",
     [(2, "ReadFailure derives from std::ios_base::failure")]),
    ("data/Header.hpp",
     "inline void F() { throw std::bad_alloc(); }\n",
     [(1, "throws std::bad_alloc")]),
    ("data/Separator.cpp",
     "#include \"Header.hpp\"\nconst int kMany = 1'000; void F() { throw std::runtime_error(\"x\"); }\n"
     "const long kMore = 0x10'00; void G() { throw std::range_error(\"y\"); }\n",
     [(2, "throws std::runtime_error"), (3, "throws std::range_error")]),
    ("data/Splice.cpp",
     "// a comment that runs on \\\nthrow std::runtime_error(\"still the comment\");\n"
     "#define RAISE(x) \\\n  throw std::runtime_error(x)\n",
     [(4, "throws std::runtime_error")]),
]


def self_test():
    """The rules find each planted shape and nothing in code that keeps them."""
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for name, text in list(KEPT.items()) + [(name, text) for name, text, _ in PLANTED]:
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")
        sources = [n for n in KEPT if n.endswith(".cpp") and not n.startswith("platform/ui")]
        sources += [name for name, _, _ in PLANTED if not name.endswith(".hpp")]
        core_list = root / "core-libraries.txt"
        core_list.write_text(f"root {root}\nlibrary data\ninclude {root / 'data'}\n" +
                             "".join(f"source {root / n}\n" for n in sources) +
                             f"library platform_core\ninclude {root / 'platform'}\n"
                             f"source {root / 'platform/notify/UserError.h'}\n", encoding="utf-8")
        got = problems(core_list)
        wanted = sorted(f"{name}:{line}: {what}" for name, _, lines in PLANTED for line, what in lines)
        if got != wanted:
            missed = [w for w in wanted if w not in got]
            extra = [g for g in got if g not in wanted]
            sys.exit("check_errors.py does not check what it should:\n" +
                     "".join(f"  misses {m}\n" for m in missed) + "".join(f"  wrongly finds {e}\n" for e in extra))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    self_test()
    found = problems(sys.argv[1])
    if found:
        print("A core throws only the errors of " + TYPED_ERRORS + " (std::logic_error for a broken invariant):")
        for line in found:
            print("  " + line)
        sys.exit(1)


if __name__ == "__main__":
    main()
