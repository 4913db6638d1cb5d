#!/usr/bin/env bash
# The one test command (CI runs it): installs what is missing, checks the
# format of the files the change touches, builds with warnings as errors,
# starts a private database cluster, loads the reference databases as
# templates and runs every test with ctest. Prints how long each step took.
#   bash scripts/test.sh [--sanitize] [ctest arguments, e.g. -R Account]
# --sanitize builds in build-sanitize with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the tests there.
# QB_BUILD_DIR picks the build folder, QB_JOBS the number of parallel jobs;
# ccache is used when installed (CCACHE_DISABLE=1 to build without it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

sanitize=OFF
if [[ "${1:-}" == --sanitize ]]; then
  sanitize=ON
  shift
fi

started=$(date +%s)
step_start=$started
timings=()
step_done() {
  local now
  now=$(date +%s)
  timings+=("$(printf '%-9s %4ds' "$1" $((now - step_start)))")
  step_start=$now
}
report() {
  local now
  now=$(date +%s)
  echo "---- time (${jobs:-?} jobs)"
  printf '%s\n' "${timings[@]}"
  printf '%-9s %4ds\n' total $((now - started))
}

bash scripts/setup.sh
bash scripts/format.sh --check
step_done setup

if [[ $sanitize == ON ]]; then
  build=${QB_BUILD_DIR:-$root/build-sanitize}
else
  build=${QB_BUILD_DIR:-$root/build}
fi
jobs=${QB_JOBS:-$(nproc)}
# Line tables are all the debug information a test run needs (backtraces and
# sanitizer reports); a build folder of your own keeps full debug information.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_WERROR=ON \
  -DQB_DEBUG_INFO=lines -DQB_UNITY=ON -DQB_SANITIZE=$sanitize >/dev/null
trap report EXIT
if ! cmake --build "$build" -j "$jobs"; then
  step_done build
  exit 1
fi
step_done build

pgdir=$(mktemp -d /tmp/qb-pg.XXXXXX)
port=$((20000 + RANDOM % 20000))
while (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; do port=$((port + 1)); done
cleanup() {
  bash "$root/scripts/pg.sh" stop "$pgdir"
  rm -rf "$pgdir"
  report
}
trap cleanup EXIT
bash scripts/pg.sh start "$pgdir" "$port" --throwaway
bash scripts/db.sh templates 127.0.0.1 "$port"
step_done database

export QB_PGHOST=127.0.0.1 QB_PGPORT=$port QB_PGSOCKET=$pgdir QB_PGUSER=postgres
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/qb-run.XXXXXX)}
chmod 700 "$XDG_RUNTIME_DIR"
if [[ $sanitize == ON ]]; then
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi

status=0
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300 "$@" || status=$?
step_done tests
# The demo as a newcomer starts it (as root in CI), up to the console's login window.
if [[ $# -eq 0 && $sanitize == OFF ]]; then
  QB_BUILD_DIR="$build" bash scripts/demo.sh --check || status=1
fi
step_done demo
exit $status
