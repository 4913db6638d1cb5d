#!/usr/bin/env bash
# Installs what is missing, builds the console, starts a private database
# cluster with the demo data (kept under the user's data folder and reused),
# and runs the console; the cluster stops when the console exits.
#
#   bash scripts/demo.sh            the console on the display
#   bash scripts/demo.sh --check    the same steps in folders of their own
#                                   (a fresh build folder, a scratch home),
#                                   the console offscreen up to its login
#                                   window; exits 0 when it got there and
#                                   leaves nothing behind
#
# It builds in build-demo (QB_BUILD_DIR picks another), configured as the test
# command configures its own (scripts/configure.sh), so after a test run the
# compiles come from ccache.
#
# The cluster is durable and admits only its owner: the console logs in as
# the role qb_demo (no superuser) with a password made anew at every start and
# stored scrambled in the user's settings, and the web database is reached
# through the cluster's private socket folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

check=false
case "${1:-}" in
  --check) check=true ;;
  "") ;;
  *) echo "usage: demo.sh [--check]" >&2; exit 2 ;;
esac

bash scripts/setup.sh
if $check; then
  # Inside the checkout, so ccache finds the same relative paths as other builds.
  build=$root/build-demo-check
  rm -rf "$build"
  trap 'rm -rf "$build"' EXIT
else
  build=${QB_BUILD_DIR:-$root/build-demo}
fi
bash scripts/configure.sh "$build"
# Only what the demo runs: the console, the scrambler, the registration and settings tools.
cmake --build "$build" -j "${QB_JOBS:-$(nproc)}" --target QuellborneAdmin Maskweave regsvr qb-settings

port=${QB_DEMO_PORT:-55432}
if $check; then
  # A fresh home of its own: nothing of the user's demo or settings is touched.
  scratch=$(mktemp -d /tmp/qb-demo-check.XXXXXX)
  export XDG_DATA_HOME="$scratch/share" QUELLBORNE_REGISTRY="$scratch/settings"
  export XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  port=$((20000 + RANDOM % 20000))
  while (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; do port=$((port + 1)); done
fi
data=${XDG_DATA_HOME:-$HOME/.local/share}/QuellborneAdmin
pg="$data/pg"
role=qb_demo
mkdir -p "$data"

stop_cluster() { bash "$root/scripts/pg.sh" stop "$pg"; }
if $check; then
  trap 'bash "$root/scripts/pg.sh" remove "$pg"; rm -rf "$scratch" "$build"' EXIT
else
  trap stop_cluster EXIT
fi

bash scripts/pg.sh start "$pg" "$port" --login "$role"
socket=$(readlink -f "$pg")
bash scripts/db.sh demo "$socket" "$port"
# The demo's one Charting database is on this cluster.
bash scripts/db.sh common "$socket" "$port" ChartingDatabases "127.0.0.1,$port"
password=$(head -c 64 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)
printf '%s\n' "$password" | bash scripts/db.sh login "$socket" "$port" "$role"

# The scrambler component, registered for this user: the console creates it by
# its class id at start-up.
"$build/bin/regsvr" /s /n /i:user "$build/lib/libMaskweave.so"

# The console's settings (the user's registry hive under the config folder):
# the demo databases with the password scrambled; broadcasts stay on loopback.
settings="$build/bin/qb-settings"
server="Provider=SQLOLEDB;Data Source=127.0.0.1,$port;User Id=$role"
for item in ProductionDB:qb_trading ReplicationDB:qb_trading HistoricDB:qb_backoffice \
            CorpActionsDB:qb_corpactions WebDB:qb_webperms; do
  printf '%s\n' "$password" | "$settings" --password "${item%%:*}" "$server;Initial Catalog=${item#*:}"
done
"$settings" ChartingDBName qb_charting
"$settings" ChartingDBUsername "$role"
printf '%s\n' "$password" | "$settings" --scramble ChartingDBPassword
"$settings" BroadcastAddress 127.0.0.1

if $check; then
  "$build/bin/QuellborneAdmin" --check
  echo "Demo check passed: cluster, demo rows and the console up to its login window."
  exit 0
fi

echo "Demo logins: ADMIN / Demo#2026 (every right), SUPER / Super#2026."
echo "Firm limits, the kill switch and a firm's users: Firm Account Management (firm QBPS is"
echo "killable but kept out of the limits); the audit log: Administrator Accounts > View Audit Logs."
echo "Send Messages: traders, offices, firms, logged-on QB front ends or the categories"
echo "Equities desk and Futures desk, and the server change on the fly; Logoff Users and Who's"
echo "Logged On Now?: every demo trader but FRANK is logged on (HEIDI through a remote front end);"
echo "Server Management: the Quote, Executor and Chart settings with moves and messages; Server"
echo "Hosts: the hosts of qs1/qs2.local, ex1/ex2.local and ch1/ch2.local with their traders;"
echo "System Maint: the five executor checks on demo rows."
echo "Current Positions: stocks and MSFT options of every office by trader, office or symbol"
echo "(OUTSIDER's rows stay hidden), copied, printed and moved between traders."
echo "Reports > Trader > Trades: Break and Move on checked trades (CAROL's two option legs"
echo "refuse to move); Tickets or Pending Orders: Cancel and Kill (no executor listens, and"
echo "ERIN's open order has none), Copy Data and Print."
echo "Create Users (User Management > Create Users): new ids copied from ALICE or BOB, with their"
echo "comm rates, admin rebates, servers and the six QB settings categories of the demo keys."
echo "New User Wizard (User Management > New User Wizard): one new id, e.g. office New York Main,"
echo "account fields from ALICE, each kind of settings from ALICE or BOB (or all from one of them)."
echo "Reports > Violations > One Share and Margin Calls: today's demo rows (OUTX1's one-share trade"
echo "is of no office; ALICE's account has two calls apart); Reports > Trader > Commissions (or"
echo "Commissions F7) for ALICE over the last weeks, ECN Fees and Commissions2; User Management >"
echo "ALICE or BOB > Adjust Fees > View Open Rebates: open and prior rebates, Delete."
echo "Reports > Futures > Charges (ALICE: today and tomorrow), Aggregated Liquidity (F5, ALICE),"
echo "Overnight Positions by Trader (ALICE: matching, doubled, mismatched and case-differing accounts)"
echo "or by Stock (IBM), Violations > Errors/Violations Open Positions and Overnight Shorts (F10)."
echo "Reports > Trader > Clearing (ALICE: today's clearing records from 3:00 AM to 8:00 PM, blank"
echo "where the clearing data has none; BOB's are his own, ZED is refused)."
echo "The demo database stops when the console exits (or: bash scripts/pg.sh stop '$pg')."
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display found: run it under a virtual one with 'xvfb-run -a bash scripts/demo.sh'." >&2
  exit 1
fi
"$build/bin/QuellborneAdmin"
