#!/usr/bin/env python3
# Run over a build folder: scripts/check-symbols.py build
"""Global names given two definitions: a symbol (mangled, so that the
variants of a constructor or destructor stay apart) defined with different
sizes in the programs and test binaries, and strong symbols defined in two
static libraries. Prints nothing but the counts when there are none, and
exits with 1 when there are any."""
import os, subprocess, sys, collections
root = sys.argv[1]
bins = []
for d in ("suite", "tests"):
    for dp, dn, fn in os.walk(os.path.join(root, d)):
        for f in fn:
            p = os.path.join(dp, f)
            if os.access(p, os.X_OK) and open(p, 'rb').read(4) == b'\x7fELF':
                bins.append(p)
sizes = collections.defaultdict(lambda: collections.defaultdict(set))
for b in bins:
    out = subprocess.run(["nm", "-S", "--defined-only", b], capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) != 4 or parts[2] not in "TDBR" or parts[3] == "main": continue
        sizes[parts[3]][parts[1]].add(os.path.relpath(b, root))
libs = []
for dp, dn, fn in os.walk(root):
    for f in fn:
        if f.endswith(".a") and "_fuzz" not in f: libs.append(os.path.join(dp, f))
strong = collections.defaultdict(set)
for l in libs:
    out = subprocess.run(["nm", "--defined-only", l], capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "TDBR": strong[parts[2]].add(os.path.relpath(l, root))
def demangle(names):
    if not names: return []
    return subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True).stdout.splitlines()
bad = [n for n, s in sizes.items() if len(s) > 1 and not n.startswith(("_ZNSt", "_ZSt", "_ZNKSt", "_ZN9__gnu", "_ZN7testing", "_ZNK7testing"))]
dup = [n for n, s in strong.items() if len(s) > 1]
print(f"{len(bins)} binaries, {len(libs)} libraries: {len(bad)} names of two sizes, {len(dup)} strong names in two libraries")
for n, d in zip(bad, demangle(bad)):
    print("  size:", d, {k: sorted(v)[0] for k, v in sizes[n].items()})
for n, d in zip(dup, demangle(dup)):
    print("  libs:", d, sorted(strong[n]))
sys.exit(1 if bad or dup else 0)
