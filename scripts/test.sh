#!/usr/bin/env bash
# Installs what is missing, builds, starts a private database cluster, loads the
# reference databases as templates and runs every test with ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

build=${QB_BUILD_DIR:-$root/build}
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

pgdir=$(mktemp -d /tmp/qb-pg.XXXXXX)
port=$((20000 + RANDOM % 20000))
while (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; do port=$((port + 1)); done
cleanup() { bash "$root/scripts/pg.sh" stop "$pgdir"; rm -rf "$pgdir"; }
trap cleanup EXIT
bash scripts/pg.sh start "$pgdir" "$port" --throwaway
bash scripts/db.sh templates 127.0.0.1 "$port"

export QB_PGHOST=127.0.0.1 QB_PGPORT=$port QB_PGSOCKET=$pgdir QB_PGUSER=postgres
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/qb-run.XXXXXX)}
chmod 700 "$XDG_RUNTIME_DIR"

status=0
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300 "$@" || status=$?
# The demo as a newcomer starts it (as root in CI), up to the console's login window.
if [[ $# -eq 0 ]]; then
  QB_BUILD_DIR="$build" bash scripts/demo.sh --check || status=1
fi
exit $status
