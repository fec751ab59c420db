#!/usr/bin/env python3
"""scripts/configure.sh configures a build folder when, and only when, what
the suite would build with differs from what the folder was configured with;
scripts/test-sanitized.sh gives gcc only flags gcc takes.

    configure_test.py SOURCE_ROOT

Runs the scripts against a cmake that only writes down how it was called.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

STUB_CMAKE = """#!/bin/sh
case "$1" in --build) exit 0 ;; esac
{ printf '%s\\n' "$@"; echo "launcher from the environment: ${CMAKE_CXX_COMPILER_LAUNCHER:-none}"; } >"$CMAKE_LOG"
while [ $# -gt 0 ]; do [ "$1" = -B ] && mkdir -p "$2"; shift; done
"""


def stub(folder, name, text="#!/bin/sh\n"):
    path = folder / name
    path.write_text(text)
    path.chmod(0o755)
    return path


def cache(cc, cxx, generator="Ninja", extra=""):
    return (f"CMAKE_C_COMPILER:FILEPATH={cc}\nCMAKE_CXX_COMPILER:FILEPATH={cxx}\n"
            f"CMAKE_CXX_COMPILER_LAUNCHER:STRING=ccache\nCMAKE_GENERATOR:INTERNAL={generator}\n"
            f"SUITE_SANITIZE:BOOL=OFF\n{extra}")


def main():
    root = pathlib.Path(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        bin_dir = tmp / "bin"
        bin_dir.mkdir()
        stub(bin_dir, "cmake", STUB_CMAKE)
        clang, clangxx = stub(bin_dir, "clang"), stub(bin_dir, "clang++")
        gxx = shutil.which("g++") or "/usr/bin/g++"
        log = tmp / "cmake.log"
        env = dict(os.environ, PATH=f"{bin_dir}:{os.environ['PATH']}", CMAKE_LOG=str(log))
        env.pop("CMAKE_C_COMPILER_LAUNCHER", None)
        env.pop("CMAKE_CXX_COMPILER_LAUNCHER", None)

        # name, the folder's cache (None: a new folder), whether its configure
        # finished (build.ninja), the environment's launcher, the arguments,
        # then the cmake call expected (None: none) as lines it holds and lines it lacks.
        cases = [
            ("a new folder", None, False, None, [],
             (["-G", "Ninja", "-DCMAKE_C_COMPILER=clang", "-DCMAKE_CXX_COMPILER=clang++"], ["--fresh"])),
            ("the same compilers", cache(clang, clangxx), True, None, [], None),
            ("the same compilers and arguments", cache(clang, clangxx), True, None, ["-DSUITE_SANITIZE:BOOL=OFF"], None),
            ("a configure that did not finish", cache(clang, clangxx), False, None, [],
             (["-DCMAKE_CXX_COMPILER=clang++"], ["--fresh"])),
            ("an argument the cache does not hold", cache(clang, clangxx), True, None, ["-DSUITE_SANITIZE=ON"],
             (["-DSUITE_SANITIZE=ON"], ["--fresh"])),
            ("gcc, the launcher kept", cache("/usr/bin/gcc", gxx), True, None, [],
             (["--fresh", "-DCMAKE_CXX_COMPILER=clang++", "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"], [])),
            ("gcc, the launcher from the environment", cache("/usr/bin/gcc", gxx), True, "sccache", [],
             (["--fresh", "launcher from the environment: sccache"], ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"])),
            ("another generator", cache(clang, clangxx, "Unix Makefiles"), True, None, [],
             (["--fresh", "-G", "Ninja"], [])),
        ]
        for number, (name, text, finished, launcher, args, expected) in enumerate(cases):
            build = tmp / f"build{number}"
            if text is not None:
                build.mkdir()
                (build / "CMakeCache.txt").write_text(text)
                if finished:
                    (build / "build.ninja").write_text("")
            log.unlink(missing_ok=True)
            case_env = dict(env, CMAKE_CXX_COMPILER_LAUNCHER=launcher) if launcher else env
            subprocess.run(["bash", "-c", 'source "$0"; suite_configure "$@"', str(root / "scripts/configure.sh"),
                            str(build), *args], env=case_env, check=True, stdout=subprocess.DEVNULL)
            called = log.read_text().splitlines() if log.exists() else None
            if expected is None and called is not None:
                failures.append(f"{name}: configured again:\n  " + " ".join(called))
            elif expected is not None:
                holds, lacks = expected
                if called is None:
                    failures.append(f"{name}: not configured")
                elif any(h not in called for h in holds) or any(l in called for l in lacks):
                    failures.append(f"{name}: configured with\n  " + "\n  ".join(called))

        # The sanitized build on a machine without clang: gcc takes its flags.
        if shutil.which("g++") and shutil.which("gcc"):
            no_clang = tmp / "no-clang"
            no_clang.mkdir()
            stub(no_clang, "cmake", STUB_CMAKE)
            stub(no_clang, "ctest")
            for tool in ("sed", "readlink", "dirname", "nproc", "mkdir", "gcc", "g++"):
                (no_clang / tool).symlink_to(shutil.which(tool))
            log.unlink(missing_ok=True)
            subprocess.run([shutil.which("bash"), str(root / "scripts/test-sanitized.sh")], check=True,
                           env=dict(env, PATH=str(no_clang), SUITE_SANITIZE_BUILD_DIR=str(tmp / "sanitize")),
                           stdout=subprocess.DEVNULL)
            called = log.read_text().splitlines()
            flags = [c.split("=", 1)[1] for c in called if c.startswith("-DCMAKE_CXX_FLAGS_SANITIZE=")]
            source = tmp / "empty.cpp"
            source.write_text("int main() { return 0; }\n")
            if "-DCMAKE_CXX_COMPILER=g++" not in called or not flags:
                failures.append("the sanitized build without clang: configured with\n  " + "\n  ".join(called))
            else:
                compiled = subprocess.run(["g++", *flags[0].split(), "-fsanitize=address,undefined", "-c",
                                           str(source), "-o", str(tmp / "empty.o")], capture_output=True, text=True)
                if compiled.returncode != 0:
                    failures.append(f"gcc refuses the sanitized build's flags {flags[0]}:\n{compiled.stderr}")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
