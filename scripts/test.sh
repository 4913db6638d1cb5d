#!/usr/bin/env bash
# The one test command (CI runs it): installs what is missing, checks the
# format of the files the change touches and that no window runs SQL itself
# (scripts/layers.sh), builds with warnings as errors, compiles the changed
# sources by themselves as a plain build would, starts a private database
# cluster, loads the reference databases as templates, runs every test with
# ctest and then the demo check as a newcomer runs it. Prints how long each
# step took.
#   bash scripts/test.sh [--sanitize] [ctest arguments, e.g. -R Account]
# --sanitize builds in build-sanitize with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the tests there. With ctest arguments,
# or with --sanitize, the plain-build check and the demo check are left out.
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
# The whole run: also the plain-build check and the demo check.
whole=false
[[ $# -eq 0 && $sanitize == OFF ]] && whole=true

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

# What the run leaves behind goes at its end: the cluster, the temporary
# folders, the build log.
pgdir="" runtime="" buildlog="" dbpid="" cachelog=""
cleanup() {
  # Stopped by Ctrl-C, the loading of the templates (which ignores it) goes too.
  if [[ -n "$dbpid" ]]; then
    interrupted && pkill -P "$dbpid" 2>/dev/null
    wait "$dbpid" 2>/dev/null || true
  fi
  if [[ -n "$pgdir" ]]; then
    bash "$root/scripts/pg.sh" stop "$pgdir"
    rm -rf "$pgdir" "$pgdir.log"
  fi
  [[ -n "$runtime" ]] && rm -rf "$runtime"
  rm -f "$buildlog" "$cachelog"
  report
}
source scripts/interrupt.sh
watch_interrupts
trap 'status=$?; cleanup; exit "$(interrupt_status $status)"' EXIT

# One line on the compiles of the build: how many came from the cache.
cache_summary() {  # ccache's stats log: per compile a "# source" line, then its counters
  [[ -s "$1" ]] || return 0
  awk '/^# / { calls++ } $1 == "direct_cache_hit" { direct++ }
       $1 == "preprocessed_cache_hit" { pre++ }
       END { printf "ccache: %d of %d compiles came from the cache (%d direct, %d preprocessed), %d compiled\n",
                    direct + pre, calls, direct, pre, calls - direct - pre }' "$1"
}

source scripts/build-lock.sh
echo "Test command: checks the packages, the format of the changed files and the layers, then" \
     "builds, runs the tests$($whole && echo ", the plain-build check and the demo check" || true) and says" \
     "how long each step took."
echo "Checking the packages."
bash scripts/setup.sh
echo "Checking the format of the files the change touches and that no window runs SQL."
bash scripts/format.sh --check
bash scripts/layers.sh
step_done setup

if [[ $sanitize == ON ]]; then
  build=${QB_BUILD_DIR:-$root/build-sanitize}
else
  build=${QB_BUILD_DIR:-$root/build}
fi
jobs=${QB_JOBS:-$(nproc)}

# The cluster starts and takes the templates while the build runs.
pgdir=$(mktemp -d /tmp/qb-pg.XXXXXX)
port=$(bash scripts/pg.sh free-port)
dblog="$pgdir.log"
(bash scripts/pg.sh start "$pgdir" "$port" --throwaway &&
  bash scripts/db.sh templates 127.0.0.1 "$port") >"$dblog" 2>&1 &
dbpid=$!

# The demo's options (scripts/configure.sh) and warnings as errors. A
# compile the cache answers shows its warnings again without failing, so the
# log is read for them too.
lock_build "$build"
bash scripts/configure.sh "$build" -DQB_WERROR=ON -DQB_SANITIZE=$sanitize
buildlog=$(mktemp /tmp/qb-build.XXXXXX)
# What this build's compiles took from ccache (its own log, whatever else
# uses the cache meanwhile).
cachelog=$(mktemp /tmp/qb-ccache.XXXXXX)
status=0
echo "Building in ${build#"$root"/} with $jobs jobs ([done/all seconds]); the database cluster" \
     "loads its templates meanwhile."
if [[ ! -f "$build/.ninja_log" ]]; then
  echo "A first build (about 420 steps) takes up to an hour without a compiler cache, longer on" \
       "2 cores or a busy machine, a few minutes when ccache holds its compiles."
fi
CCACHE_STATSLOG=$cachelog NINJA_STATUS=${NINJA_STATUS:-"[%f/%t %es] "} \
  cmake --build "$build" -j "$jobs" 2>&1 | tee "$buildlog" || status=$?
unlock_build
interrupted && exit 130
if [[ $status -eq 0 ]] && grep -q ': warning: ' "$buildlog"; then
  echo "The build gave warnings (above); the test command takes none." >&2
  status=1
fi
cache_summary "$cachelog"
step_done build
if [[ $status -ne 0 ]]; then
  exit 1
fi

if $whole; then
  QB_JOBS=$jobs bash scripts/alone.sh "$build"
  step_done plain
fi

dbstatus=0
wait "$dbpid" || dbstatus=$?
dbpid=""
if [[ $dbstatus -ne 0 ]]; then
  cat "$dblog" >&2
  rm -f "$dblog"
  exit 1
fi
rm -f "$dblog"
step_done database

export QB_PGHOST=127.0.0.1 QB_PGPORT=$port QB_PGSOCKET=$pgdir QB_PGUSER=postgres
export QT_QPA_PLATFORM=offscreen
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  runtime=$(mktemp -d /tmp/qb-run.XXXXXX)
  export XDG_RUNTIME_DIR=$runtime
fi
chmod 700 "$XDG_RUNTIME_DIR"
if [[ $sanitize == ON ]]; then
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi

status=0
echo "Running the tests."
stoppable ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300 "$@" || status=$?
interrupted && exit 130
step_done tests
# The demo as a newcomer starts it (as root in CI), up to the console's login
# window: its own build folder, configured afresh.
if $whole; then
  QB_JOBS=$jobs bash scripts/demo.sh --check || status=1
  interrupted && exit 130
  step_done demo
fi
exit $status
