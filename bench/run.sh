#!/usr/bin/env bash
# Builds the benchmarks and runs them one after another against a throwaway
# cluster of their own, then prints the machine's load and every benchmark's
# RESULT line together, so that two runs (before and after a change, quiet and
# loaded) compare line by line.
#   bash bench/run.sh [BUILD_DIR] [BENCH ...]   (default: build, every bench_*)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${1:-$root/build}
shift || true
benches=("$@")
[[ ${#benches[@]} -gt 0 ]] ||
  benches=(bench_ado bench_lists bench_traders bench_sessions bench_webperms bench_pnl bench_tradelist
           bench_startup bench_wan bench_audit bench_closes)

bash scripts/setup.sh
[[ -f "$build/CMakeCache.txt" ]] || bash scripts/configure.sh "$build"
cmake --build "$build" -j "${QB_JOBS:-$(nproc)}" --target "${benches[@]}" >/dev/null

pgdir=$(mktemp -d /tmp/qb-bench.XXXXXX)
log=$(mktemp /tmp/qb-bench-log.XXXXXX)
trap 'bash scripts/pg.sh stop "$pgdir"; rm -rf "$pgdir" "$log"' EXIT
port=$(bash scripts/pg.sh free-port)
bash scripts/pg.sh start "$pgdir" "$port" --throwaway
bash scripts/db.sh templates 127.0.0.1 "$port" >/dev/null
export QB_PGHOST=127.0.0.1 QB_PGPORT=$port QB_PGSOCKET=$pgdir QB_PGUSER=postgres
export QT_QPA_PLATFORM=offscreen

echo "load at the start: $(cat /proc/loadavg)"
for b in "${benches[@]}"; do
  echo "== $b"
  "$build/bin/$b" 2>&1 | tee -a "$log" || echo "RESULT $b: failed (exit $?)" | tee -a "$log"
done
echo "== $(git log -1 --format=%h), load at the end: $(cat /proc/loadavg)"
grep '^RESULT ' "$log" || true
