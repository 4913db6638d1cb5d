#!/usr/bin/env bash
# Installs what is missing, builds, starts a private database cluster with the
# demo data (kept under the user's data folder and reused), and starts the console.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh
build=${QB_BUILD_DIR:-$root/build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

data=${XDG_DATA_HOME:-$HOME/.local/share}/QuellborneAdmin
port=${QB_DEMO_PORT:-55432}
mkdir -p "$data"
bash scripts/pg.sh start "$data/pg" "$port"
bash scripts/db.sh demo 127.0.0.1 "$port"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display found: run it under a virtual one with 'xvfb-run -a bash scripts/demo.sh'." >&2
  exit 1
fi
exec "$build/bin/QuellborneAdmin"
