#!/usr/bin/env python3
# Run over a build folder: scripts/check-symbols.py build
# (the tests run it too: ctest -R check_symbols)
"""Global names given two definitions: a symbol (mangled, so that the
variants of a constructor or destructor stay apart) defined with different
sizes in the programs and test binaries, and strong symbols defined in two
static libraries. Prints nothing but the counts when there are none, and
exits with 1 when there are any."""
import collections, concurrent.futures, os, subprocess, sys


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


def main():
    root = sys.argv[1]
    bins = []
    for d in ("suite", "tests"):
        for dp, dn, fn in os.walk(os.path.join(root, d)):
            bins.extend(p for p in (os.path.join(dp, f) for f in fn) if is_elf_program(p))
    libs = []
    for dp, dn, fn in os.walk(root):
        libs.extend(os.path.join(dp, f) for f in fn if f.endswith(".a") and "_fuzz" not in f)

    sizes = collections.defaultdict(lambda: collections.defaultdict(set))
    strong = collections.defaultdict(set)
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        jobs = [pool.submit(nm, ["-S", "--defined-only"], b) for b in bins]
        lib_jobs = [pool.submit(nm, ["--defined-only"], l) for l in libs]
        for job in jobs:
            b, out = job.result()
            for line in out.splitlines():
                parts = line.split()
                if len(parts) != 4 or parts[2] not in "TDBR" or parts[3] == "main":
                    continue
                sizes[parts[3]][parts[1]].add(os.path.relpath(b, root))
        for job in lib_jobs:
            l, out = job.result()
            for line in out.splitlines():
                parts = line.split()
                if len(parts) == 3 and parts[1] in "TDBR":
                    strong[parts[2]].add(os.path.relpath(l, root))

    def demangle(names):
        if not names:
            return []
        return subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True).stdout.splitlines()

    library_prefixes = ("_ZNSt", "_ZSt", "_ZNKSt", "_ZN9__gnu", "_ZN7testing", "_ZNK7testing")
    bad = [n for n, s in sizes.items() if len(s) > 1 and not n.startswith(library_prefixes)]
    dup = [n for n, s in strong.items() if len(s) > 1]
    print(f"{len(bins)} binaries, {len(libs)} libraries: {len(bad)} names of two sizes, "
          f"{len(dup)} strong names in two libraries")
    for n, d in zip(bad, demangle(bad)):
        print("  size:", d, {k: sorted(v)[0] for k, v in sizes[n].items()})
    for n, d in zip(dup, demangle(dup)):
        print("  libs:", d, sorted(strong[n]))
    return 1 if bad or dup else 0


if __name__ == "__main__":
    sys.exit(main())
