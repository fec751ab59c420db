# Sourced by scripts/build.sh and scripts/test-sanitized.sh.
#
# suite_configure BUILD [CMAKE ARGS...]: configures BUILD with Ninja, the
# suite's compilers (clang where installed, else gcc) and the arguments. A
# build folder configured with just these is left as it is (the build reruns
# cmake itself where the lists changed). One configured with other compilers
# or another generator is configured afresh, so that what depends on the
# compiler (the fuzz targets need clang) follows it; one where a -DNAME=VALUE
# argument differs from its cache is configured again with the arguments.
# CMAKE_C_COMPILER_LAUNCHER and CMAKE_CXX_COMPILER_LAUNCHER (ccache) are taken
# from the environment, as cmake does on a first configure; where the
# environment names none, a fresh configure keeps the old build's.
suite_configure() {
  local build=$1
  shift
  local root cc=gcc cxx=g++
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  if command -v clang++ >/dev/null 2>&1; then cc=clang cxx=clang++; fi
  local cache=$build/CMakeCache.txt
  local args=(-S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@")
  if [ -f "$cache" ]; then
    local old_cxx
    old_cxx=$(_suite_cached "$cache" CMAKE_CXX_COMPILER)
    if ! _suite_same_program "$(_suite_cached "$cache" CMAKE_C_COMPILER)" "$cc" ||
       ! _suite_same_program "$old_cxx" "$cxx" || [ "$(_suite_cached "$cache" CMAKE_GENERATOR)" != Ninja ]; then
      echo "Configuring $build afresh: it was configured with ${old_cxx:-no compiler}, the suite builds with $(command -v "$cxx")"
      args=(--fresh "${args[@]}")
      local lang launcher
      for lang in C CXX; do
        launcher=CMAKE_${lang}_COMPILER_LAUNCHER
        if [ -z "${!launcher:-}" ] && [ -n "$(_suite_cached "$cache" "$launcher")" ]; then
          args+=("-D$launcher=$(_suite_cached "$cache" "$launcher")")
        fi
      done
    elif [ -f "$build/build.ninja" ] && _suite_cache_holds "$cache" "$@"; then
      return 0
    fi
  fi
  cmake "${args[@]}"
}

# The value of a variable in a CMakeCache.txt.
_suite_cached() {
  sed -n "/^$2:[A-Z]*=/{s/^[^=]*=//p;q;}" "$1"
}

# Whether the cache holds each -DNAME[:TYPE]=VALUE of the arguments.
_suite_cache_holds() {
  local cache=$1 arg name
  shift
  for arg in "$@"; do
    case $arg in -D*=*) ;; *) continue ;; esac
    name=${arg#-D}
    name=${name%%=*}
    name=${name%%:*}
    [ "$(_suite_cached "$cache" "$name")" = "${arg#*=}" ] || return 1
  done
}

# Whether two names (paths or commands) are one program.
_suite_same_program() {
  local a b
  a=$(command -v "$1" 2>/dev/null) && b=$(command -v "$2" 2>/dev/null) &&
    [ "$(readlink -f "$a")" = "$(readlink -f "$b")" ]
}
