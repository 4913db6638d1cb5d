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

# The scrambler component, registered for this user: the console creates it by
# its class id at start-up.
"$build/bin/regsvr" /s /n /i:user "$build/lib/libMaskweave.so"

# The console's settings (the user's registry hive under the config folder):
# the demo databases, their password items scrambled; broadcasts stay on
# loopback. The cluster trusts loopback, so the password is only a stand-in.
settings="$build/bin/qb-settings"
server="Provider=SQLOLEDB;Data Source=127.0.0.1,$port;User Id=postgres"
password=${QB_DEMO_DB_PASSWORD:-demo}
for item in ProductionDB:qb_trading ReplicationDB:qb_trading HistoricDB:qb_backoffice \
            CorpActionsDB:qb_corpactions; do
  printf '%s\n' "$password" | "$settings" --password "${item%%:*}" "$server;Initial Catalog=${item#*:}"
done
"$settings" WebDB "$server;Initial Catalog=qb_webperms;"
"$settings" ChartingDBName qb_charting
"$settings" ChartingDBUsername postgres
printf '%s\n' "$password" | "$settings" --scramble ChartingDBPassword
"$settings" BroadcastAddress 127.0.0.1
echo "Demo logins: ADMIN / Demo#2026 (every right), SUPER / Super#2026."

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display found: run it under a virtual one with 'xvfb-run -a bash scripts/demo.sh'." >&2
  exit 1
fi
exec "$build/bin/QuellborneAdmin"
