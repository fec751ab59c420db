#!/usr/bin/env python3
# Run over a build folder: scripts/check-symbols.py build
# (the tests run it too: ctest -R check_symbols)
"""Global names given two definitions: a symbol (mangled, so that the
variants of a constructor or destructor stay apart) defined with different
sizes in the programs and test binaries, strong symbols defined in two static
libraries, and weak symbols (inline functions, inline variables, template
members) that static libraries define from two source files: two different
bodies of one inline function, of which the linker keeps one for every
caller. The files come from the debug information (nm -l), which names the
line of a function's declaration in some objects and of its definition in
others, so only the files are compared. A build without debug information
leaves the weak names unchecked, and one with DWARF 5 line tables alone
(clang's -g1) names wrong files, hence DWARF 4 in the sanitized build.
Prints nothing but the counts when there are none, and exits
with 1 when there are any."""
import collections, concurrent.futures, functools, os, subprocess, sys


def is_elf_program(path):
    # A file may come and go while tests run beside the check: what cannot be
    # read is not a program of the build.
    try:
        if not os.access(path, os.X_OK):
            return False
        with open(path, "rb") as f:
            return f.read(4) == b"\x7fELF"
    except OSError:
        return False


def nm(args, path):
    return path, subprocess.run(["nm", *args, path], capture_output=True, text=True).stdout


def source_root(build):
    """The source folder the build was configured from, or None."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("CMAKE_HOME_DIRECTORY:"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return None


@functools.lru_cache(maxsize=None)
def source_file(path, root):
    """`path` relative to the source root: an object the compiler cache
    brought from another checkout of the sources names that checkout's
    files, which are the same files here."""
    path = os.path.normpath(path)
    if root:
        parts = path.split(os.sep)
        for i in range(1, len(parts)):
            tail = os.path.join(*parts[i:])
            if os.path.isfile(os.path.join(root, tail)):
                return tail
    return path


def main():
    root = sys.argv[1]
    src = source_root(root)
    bins = []
    for d in ("suite", "tests"):
        for dp, dn, fn in os.walk(os.path.join(root, d)):
            bins.extend(p for p in (os.path.join(dp, f) for f in fn) if is_elf_program(p))
    libs = []
    for dp, dn, fn in os.walk(root):
        libs.extend(os.path.join(dp, f) for f in fn if f.endswith(".a") and "_fuzz" not in f)

    sizes = collections.defaultdict(lambda: collections.defaultdict(set))
    strong = collections.defaultdict(set)
    # A weak name: the source files each library defines it from, with a line.
    weak = collections.defaultdict(lambda: collections.defaultdict(set))
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        jobs = [pool.submit(nm, ["-S", "--defined-only"], b) for b in bins]
        lib_jobs = [pool.submit(nm, ["-l", "--defined-only"], l) for l in libs]
        for job in jobs:
            b, out = job.result()
            for line in out.splitlines():
                parts = line.split()
                if len(parts) != 4 or parts[2] not in "TDBR" or parts[3] == "main":
                    continue
                sizes[parts[3]][parts[1]].add(os.path.relpath(b, root))
        for job in lib_jobs:
            l, out = job.result()
            lib = os.path.relpath(l, root)
            for line in out.splitlines():
                symbol, _, place = line.partition("\t")
                parts = symbol.split()
                if len(parts) != 3:
                    continue
                if parts[1] in "TDBR":
                    strong[parts[2]].add(lib)
                elif parts[1] in "WVu" and place and not place.startswith("??"):
                    file, _, number = place.rpartition(":")
                    weak[parts[2]][source_file(file, src)].add(f"{lib} (line {number})")

    def demangle(names):
        if not names:
            return []
        return subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True).stdout.splitlines()

    library_prefixes = ("_ZNSt", "_ZSt", "_ZNKSt", "_ZN9__gnu", "_ZN7testing", "_ZNK7testing")
    bad = [n for n, s in sizes.items() if len(s) > 1 and not n.startswith(library_prefixes)]
    dup = [n for n, s in strong.items() if len(s) > 1]
    odr = [n for n, s in weak.items() if len(s) > 1 and not n.startswith(library_prefixes)]
    print(f"{len(bins)} binaries, {len(libs)} libraries: {len(bad)} names of two sizes, "
          f"{len(dup)} strong names in two libraries, {len(odr)} weak names defined from two files")
    for n, d in zip(bad, demangle(bad)):
        print("  size:", d, {k: sorted(v)[0] for k, v in sizes[n].items()})
    for n, d in zip(dup, demangle(dup)):
        print("  libs:", d, sorted(strong[n]))
    for n, d in zip(odr, demangle(odr)):
        print("  files:", d, {k: sorted(v)[0] for k, v in sorted(weak[n].items())})
    return 1 if bad or dup or odr else 0


if __name__ == "__main__":
    sys.exit(main())
