# shellcheck shell=bash disable=SC2034
# Shared by scripts/setup and scripts/test (sourced, not run).
# Finds the repository, the five interpreters, cmake and the generator, and
# configures build trees so that a re-run reuses them.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"
CORE_DIR="$BUILD/core"
SANITIZE_DIR="$BUILD/sanitize"
FUSED_DIR="$BUILD/fused"
FUZZ_DIR="$BUILD/fuzz"
PY_VERSIONS=(3.8 3.9 3.10 3.11 3.12)
JOBS="$(nproc 2>/dev/null || echo 2)"

# The compiler cache is keyed on paths relative to the repository, so a fresh
# clone in another folder (as CI makes) reuses what an earlier build compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"

say() { printf '\n==> %s\n' "$*"; }
die() {
  printf 'ERROR: %s\n' "$*" >&2
  exit 1
}

# pyenv may be on PATH, under $PYENV_ROOT or in its default home.
find_pyenv() {
  local c
  for c in "$(command -v pyenv 2>/dev/null || true)" \
    "${PYENV_ROOT:+$PYENV_ROOT/bin/pyenv}" "$HOME/.pyenv/bin/pyenv"; do
    if [[ -n "$c" && -x "$c" ]]; then
      printf '%s\n' "$c"
      return 0
    fi
  done
  return 1
}

# Prints the interpreter for version $1 (e.g. 3.8), or fails with a reason.
python_for() {
  local ver="$1" pyenv prefix py got
  pyenv="$(find_pyenv)" || {
    echo "pyenv not found (looked on PATH, in \$PYENV_ROOT and ~/.pyenv)" >&2
    return 1
  }
  prefix="$("$pyenv" prefix "$ver" 2>/dev/null)" || {
    echo "no Python $ver: 'pyenv prefix $ver' failed" >&2
    return 1
  }
  # pyenv prefix may list several prefixes separated by ':'; take the first.
  prefix="${prefix%%:*}"
  for py in "$prefix/bin/python$ver" "$prefix/bin/python3" "$prefix/bin/python"; do
    [[ -x "$py" ]] && break
  done
  [[ -x "$py" ]] || {
    echo "no python executable under $prefix" >&2
    return 1
  }
  got="$("$py" -c 'import sys; print("%d.%d" % sys.version_info[:2])' 2>/dev/null)" || got="?"
  [[ "$got" == "$ver" ]] || {
    echo "$py is Python $got, not $ver" >&2
    return 1
  }
  printf '%s\n' "$py"
}

# CMake 3.18+ (for aliases of imported targets). Takes the first working one on
# PATH and resolves pyenv shims to the real binary, so a build tree keeps one
# cmake whatever the current pyenv version is.
find_cmake() {
  local c out ver
  local script
  script="$(mktemp)"
  printf 'message("${CMAKE_COMMAND}|${CMAKE_CTEST_COMMAND}|${CMAKE_VERSION}")\n' >"$script"
  while IFS= read -r c; do
    out="$("$c" -P "$script" 2>&1)" || continue
    ver="${out##*|}"
    if printf '%s\n%s\n' 3.18 "$ver" | sort -V -C; then
      CMAKE="${out%%|*}"
      CTEST="${out#*|}"
      CTEST="${CTEST%|*}"
      rm -f "$script"
      return 0
    fi
  done < <(type -ap cmake)
  rm -f "$script"
  return 1
}

find_generator() {
  local c pyenv candidates=()
  # Ninja from the system first; a pyenv shim runs whichever ninja the current
  # pyenv version has, so it is resolved to the real one and comes last.
  mapfile -t candidates < <(type -ap ninja ninja-build | grep -v '/shims/')
  mapfile -t -O "${#candidates[@]}" candidates < <(type -ap ninja ninja-build | grep '/shims/')
  for c in "${candidates[@]}"; do
    if [[ "$c" == */shims/* ]]; then
      pyenv="$(find_pyenv)" && c="$("$pyenv" which "${c##*/}" 2>/dev/null)" || continue
    fi
    if "$c" --version >/dev/null 2>&1; then
      GENERATOR=(-G Ninja "-DCMAKE_MAKE_PROGRAM=$(readlink -f "$c")")
      return 0
    fi
  done
  GENERATOR=(-G "Unix Makefiles")
}

init_tools() {
  find_cmake || die "no CMake 3.18 or newer found (run scripts/setup)"
  find_generator
}

# The C++ compiler that build tree arguments $@ ask for (g++ unless one names
# CMAKE_CXX_COMPILER), as a full path.
wanted_compiler() {
  local a cxx=g++
  for a in "$@"; do
    [[ "$a" == -DCMAKE_CXX_COMPILER=* ]] && cxx="${a#*=}"
  done
  command -v "$cxx" || printf '%s\n' "$cxx"
}

# Configures build tree $1 with the remaining arguments, warnings as errors.
# A tree made for another source folder, with another generator or with
# another compiler is started afresh.
configure() {
  local dir="$1"
  shift
  local cache="$dir/CMakeCache.txt" cxx
  cxx="$(wanted_compiler "$@")"
  if [[ -f "$cache" ]]; then
    local home gen was
    home="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")"
    gen="$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache")"
    was="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")"
    if [[ "$home" != "$ROOT" || "$gen" != "${GENERATOR[1]}" ||
      "$(readlink -f "$was")" != "$(readlink -f "$cxx")" ]]; then
      echo "stale build tree $dir (made for '$home' with '$gen' and '$was'): starting afresh"
      rm -rf "$dir"
    fi
  fi
  # A tree keeps the compiler it was made with; naming it again, by another
  # path, would make CMake throw the cache away.
  local a args=()
  [[ -f "$cache" ]] || args=(-DCMAKE_CXX_COMPILER="$cxx")
  for a in "$@"; do
    [[ "$a" == -DCMAKE_CXX_COMPILER=* ]] || args+=("$a")
  done
  "$CMAKE" -S "$ROOT" -B "$dir" "${GENERATOR[@]}" -DKELVRA_WARNINGS_AS_ERRORS=ON "${args[@]}"
}

build() {
  "$CMAKE" --build "$1" -j"$JOBS"
}

# The module file that a build tree for version $2 made, or nothing.
module_in() {
  local dir="$1" tag="${2//./}"
  compgen -G "$dir/_kelvra.cpython-${tag}*.so" | head -n 1 || true
}
