#!/usr/bin/env bash
# How the scripts prepare a build folder, on small trees of the test's own.
#   build_test.sh configure | lock | shared BUILD_DIR
# configure: scripts/configure.sh runs CMake only when something changed, and
#   a batch that CMake writes again unchanged keeps its time, so ninja has no
#   compile to do.
# lock: a second build of a folder waits for the first (scripts/build-lock.sh).
# shared: no compile of the project's build names the clone's folder in a
#   definition (ccache makes only paths in options relative), so a clone at
#   another path takes every object from the cache.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
case_name=${1:?case}

scratch=$(mktemp -d /tmp/qb-build-test.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

configure_case() {
  local tree=$scratch/tree
  local build=$tree/build
  mkdir -p "$tree/scripts" "$tree/lib"
  cp "$root/scripts/configure.sh" "$tree/scripts/"
  cat >"$tree/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(Fixture LANGUAGES CXX)
option(QB_UNITY "batches" OFF)
set(CMAKE_UNITY_BUILD ${QB_UNITY})
add_library(fixture STATIC lib/a.cpp lib/b.cpp)
EOF
  echo 'int a() { return 1; }' >"$tree/lib/a.cpp"
  echo 'int b() { return 2; }' >"$tree/lib/b.cpp"

  configure() {
    bash "$tree/scripts/configure.sh" "$build" "$@" >"$scratch/out" 2>&1 ||
      fail "configure.sh failed: $(cat "$scratch/out")"
  }
  ran_cmake() { grep -q '^Configuring build: ' "$scratch/out"; }
  compiles() { ninja -C "$build" -n | grep -c 'Building CXX' || true; }

  configure
  ran_cmake || fail "a new folder was not configured: $(cat "$scratch/out")"
  local batch
  batch=$(find "$build" -path '*/Unity/unity_*' -type f)
  [[ -n "$batch" ]] || fail "no batch"
  [[ $(grep -c '^#include "\.\./\.\./\.\./\.\./lib/[ab]\.cpp"$' "$batch") -eq 2 ]] ||
    fail "the batch does not name its sources relative to itself: $(cat "$batch")"
  ninja -C "$build" >/dev/null
  # An old time shows any rewrite, however quick.
  touch -d '2000-01-01' "$batch"
  local old
  old=$(stat -c %Y "$batch")

  configure
  ! ran_cmake || fail "CMake ran with nothing changed"
  grep -q '^Build folder build is configured: nothing changed since\.$' "$scratch/out" ||
    fail "not said: $(cat "$scratch/out")"

  # Each change runs CMake again; the batch stays as it was.
  local change
  for change in edit options folder; do
    case $change in
      edit) echo '# a comment' >>"$tree/CMakeLists.txt"; configure ;;
      options) configure -DQB_FIXTURE_OPTION=ON ;;
      folder) mkdir -p "$tree/more" && echo '# none' >"$tree/more/CMakeLists.txt"
              configure -DQB_FIXTURE_OPTION=ON ;;
    esac
    ran_cmake || fail "$change: CMake did not run: $(cat "$scratch/out")"
    [[ $(stat -c %Y "$batch") == "$old" ]] || fail "$change: the unchanged batch got a new time"
    [[ $(compiles) -eq 0 ]] || fail "$change: ninja would compile: $(ninja -C "$build" -n)"
  done

  # A new source changes the batch: it is written, relative again.
  sed -i 's|lib/b.cpp)|lib/b.cpp lib/c.cpp)|' "$tree/CMakeLists.txt"
  echo 'int c() { return 3; }' >"$tree/lib/c.cpp"
  configure -DQB_FIXTURE_OPTION=ON
  grep -q '^#include "\.\./\.\./\.\./\.\./lib/c\.cpp"$' "$batch" || fail "new source: $(cat "$batch")"
  [[ $(compiles) -eq 1 ]] || fail "new source: not one compile: $(ninja -C "$build" -n)"
}

lock_case() {
  local folder=$scratch/build
  mkdir -p "$folder"
  exec 7>"$folder/.qb-build.lock"
  flock 7
  # shellcheck disable=SC2016 # expanded by the inner shell
  bash -c 'source "$1/scripts/build-lock.sh"; lock_build "$2"; echo locked' _ "$root" "$folder" \
    >"$scratch/second" 2>&1 7>&- &
  local second=$! waited=false
  for _ in $(seq 600); do
    grep -q '^Another build runs in .*: waiting for it to end' "$scratch/second" && { waited=true; break; }
    kill -0 "$second" 2>/dev/null || break
    sleep 0.1
  done
  $waited || fail "the second did not say it waits: $(cat "$scratch/second")"
  ! grep -q locked "$scratch/second" || fail "the second took the lock the first holds"
  exec 7>&-
  wait "$second" || fail "the second failed: $(cat "$scratch/second")"
  [[ $(tail -n 2 "$scratch/second") == $'The other build has ended; going on.\nlocked' ]] ||
    fail "after the first: $(cat "$scratch/second")"
}

shared_case() {
  local build=${1:?build folder}
  local named
  named=$(grep -F -e "$root" -e "$build" "$build/build.ninja" | grep -E '^\s+DEFINES = ' || true)
  [[ -z "$named" ]] || fail "compiles that name the clone's folder (qb_define_path_from_programs): $named"
}

case "$case_name" in
  configure) configure_case ;;
  lock) lock_case ;;
  shared) shared_case "${2:-}" ;;
  *) fail "unknown case $case_name" ;;
esac
echo "passed: $case_name"
