#!/usr/bin/env bash
# The demo's second half (scripts/demo.sh builds, then runs this): starts the
# private database cluster with the demo data, or joins it when another
# console of this user runs on it, registers the scrambler, writes the
# user's settings and runs the console of BUILD_DIR. The cluster stops when
# the last console using it exits.
#   demo-console.sh BUILD_DIR [--check]
# --check starts the console offscreen up to its login window (demo.sh
# --check gives it a scratch home and port).
# QB_DEMO_PORT: the cluster's port (55432); a port another program holds
# stops the demo with a sentence saying so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
check=false
[[ "${2:-}" == --check ]] && check=true
cd "$root"

source scripts/demo-checks.sh
source scripts/stamp.sh
source scripts/interrupt.sh
watch_interrupts
$check || demo_display || exit 1
port=$(demo_port) || exit 2
data=${XDG_DATA_HOME:-$HOME/.local/share}/QuellborneAdmin
pg="$data/pg"
stamps="$data/stamps"
role=qb_demo
mkdir -p "$data/consoles"

# The consoles on the cluster, one file each named by its process id; a file
# whose process is gone is an earlier console that ended without leaving.
# Starting (up to the settings written), joining and leaving hold the lock,
# so two consoles never both think they are the last, and a second start
# joins only once the first has set everything up.
exec 9>"$data/consoles.lock"
live_consoles() {
  local file pid count=0
  for file in "$data/consoles"/*; do
    [[ -e "$file" ]] || continue
    pid=${file##*/}
    if [[ "$pid" != "$$" ]] && kill -0 "$pid" 2>/dev/null; then
      count=$((count + 1))
    elif [[ "$pid" != "$$" ]]; then
      rm -f "$file"
    fi
  done
  echo "$count"
}
leave() {
  [[ -n "$runtime" ]] && rm -rf "$runtime"
  flock 9
  rm -f "$data/consoles/$$"
  if [[ $(live_consoles) -eq 0 ]]; then
    bash "$root/scripts/pg.sh" stop "$pg" 9>&-
  fi
  flock -u 9
}

if ! flock -n 9; then
  echo "Another demo start is setting up the demo database: waiting for it, then using it too."
  flock 9
fi
shared=false runtime=""
running=$(bash scripts/pg.sh port "$pg" 2>/dev/null || true)
if [[ -n "$running" && $(live_consoles) -gt 0 ]]; then
  shared=true
  if [[ "$running" != "$port" ]]; then
    echo "The demo database runs on port $running for another console; this one uses it too."
  fi
  port=$running
elif ! demo_port_usable "$port" "$pg"; then
  exit 1
fi
touch "$data/consoles/$$"
trap 'status=$?; leave; exit "$(interrupt_status $status)"' EXIT
if ! $shared; then
  bash scripts/pg.sh start "$pg" "$port" --login "$role" --tls 9>&-
fi
socket=$(readlink -f "$pg")

# The settings the demo writes, as the user's hive holds them now.
registry=${QUELLBORNE_REGISTRY:-}
if [[ -z "$registry" ]]; then
  [[ "${XDG_CONFIG_HOME:-}" == /* ]] && registry=$XDG_CONFIG_HOME/QuellborneAdmin ||
    registry=$HOME/.config/QuellborneAdmin
fi
demo_settings() {
  { grep -aiE "$1" "$registry/HKEY_CURRENT_USER.reg" 2>/dev/null || true; } | sha256sum | cut -c1-16
}
settings_keys='^"(ProductionDB|ReplicationDB|HistoricDB|CorpActionsDB|WebDB|ChartingDB[A-Za-z]*|BroadcastAddress|OATSSubmitterNumber|ReportHeaderFolder)"='

# Each step is redone only when what it did depends on has changed since it
# last passed (a stamp per step under $stamps): the cluster (made anew),
# the database files and scripts, the port, today's date for the demo rows'
# dates, the build for the registration, and the settings themselves.
cluster=$(stat -c '%i %Y' "$socket/data/PG_VERSION")
files=$(cd "$root" && find database -name '*.sql' | sort | xargs cat scripts/db.sh | sha256sum | cut -c1-16)
library="$build/lib/libMaskweave.so"
data_input="$cluster $files $port $(date +%F)"
password_input="$cluster $files $role"
registration_input="$library $(stat -c '%i %Y %s' "$library") $(demo_settings 'libMaskweave')"
settings_input="$port $data tls $(demo_settings "$settings_keys")"

# A console already on the cluster keeps its rows and its password: this one
# reads the settings that console's start wrote.
if $shared; then
  echo "Another demo console uses the demo database: its rows and settings stay as they are."
elif stamp_fresh "$stamps/data" "$data_input" && stamp_fresh "$stamps/password" "$password_input" &&
     stamp_fresh "$stamps/registration" "$registration_input" &&
     stamp_fresh "$stamps/settings" "$settings_input"; then
  echo "The demo database, its login and your settings are as the last start left them today."
else
  if ! stamp_fresh "$stamps/data" "$data_input"; then
    echo "Checking the demo databases and moving their dates to today."
    bash scripts/db.sh demo "$socket" "$port"
    # The demo's one Charting database is on this cluster.
    bash scripts/db.sh common "$socket" "$port" ChartingDatabases "127.0.0.1,$port"
    stamp_write "$stamps/data" "$data_input"
  fi

  # The scrambler component, registered for this user: the console creates it by
  # its class id at start-up.
  if ! stamp_fresh "$stamps/registration" "$registration_input"; then
    "$build/bin/regsvr" /s /n /i:user "$library"
    stamp_write "$stamps/registration" \
      "$library $(stat -c '%i %Y %s' "$library") $(demo_settings 'libMaskweave')"
  fi

  # The login's password, made anew, goes only into the settings (scrambled):
  # either changed, both are written again.
  if ! stamp_fresh "$stamps/password" "$password_input" ||
     ! stamp_fresh "$stamps/settings" "$settings_input"; then
    echo "Setting the demo login's password and writing your settings."
    password=$(head -c 64 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)
    printf '%s\n' "$password" | bash scripts/db.sh login "$socket" "$port" "$role"

    # The console's settings (the user's registry hive under the config folder):
    # the demo databases with the password scrambled; broadcasts stay on loopback.
    # The current database's link is encrypted and its server verified against
    # the cluster's own certificate authority.
    settings="$build/bin/qb-settings"
    server="Provider=SQLOLEDB;Data Source=127.0.0.1,$port;User Id=$role"
    encrypted="Encrypt=yes;sslrootcert=$socket/tls/root.crt"
    for item in ProductionDB:qb_trading ReplicationDB:qb_trading HistoricDB:qb_backoffice \
                CorpActionsDB:qb_corpactions WebDB:qb_webperms; do
      connection="$server;Initial Catalog=${item#*:}"
      [[ ${item%%:*} == ProductionDB ]] && connection+=";$encrypted"
      printf '%s\n' "$password" | "$settings" --password "${item%%:*}" "$connection"
    done
    "$settings" ChartingDBName qb_charting
    "$settings" ChartingDBUsername "$role"
    printf '%s\n' "$password" | "$settings" --scramble ChartingDBPassword
    "$settings" BroadcastAddress 127.0.0.1
    # The editor's Report Header: the firm's (invented) OATS submitter number
    # and the folder its header file goes to.
    "$settings" OATSSubmitterNumber 7301
    "$settings" ReportHeaderFolder "$data/report-headers"
    stamp_write "$stamps/password" "$password_input"
    stamp_write "$stamps/settings" "$port $data tls $(demo_settings "$settings_keys")"
  fi
fi
flock -u 9

# Without a runtime folder of the session (su, runuser, cron) the console's
# mutex and Qt's runtime folder would stay in the temporary folder: this
# console gets one of its own, removed when it exits.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  runtime=$(mktemp -d -t qb-demo-run.XXXXXX)
  export XDG_RUNTIME_DIR=$runtime
fi

if $check; then
  "$build/bin/QuellborneAdmin" --check 9>&-
  exit 0
fi

echo "Demo logins: ADMIN / Demo#2026 (every right), SUPER / Super#2026."
echo "Firm limits, the kill switch and a firm's users: Firm Account Management (firm QBPS is"
echo "killable but kept out of the limits); the audit log: Administrator Accounts > View Audit Logs."
echo "Send Messages: traders, offices, firms, logged-on QB front ends or the categories"
echo "Equities desk and Futures desk, and the server change on the fly; Logoff Users and Who's"
echo "Logged On Now?: every demo trader but FRANK is logged on (HEIDI through a remote front end);"
echo "Server Management: the Quote, Executor and Chart settings with moves and messages; Server"
echo "Hosts: the quote servers 127.0.0.11/12, the executors 127.0.0.1/2 and the chart servers"
echo "127.0.0.21/22 with their traders; System Maint: the five executor checks on demo rows."
echo "Current Positions: stocks and MSFT options of every office by trader, office or symbol"
echo "(OUTSIDER's rows stay hidden), copied, printed and moved between traders."
echo "Reports > Trader > Trades: Break and Move on checked trades (CAROL's two option legs"
echo "refuse to move); Tickets or Pending Orders: Cancel and Kill (no executor listens, and"
echo "ERIN's open order has none), Copy Data and Print."
echo "Create Users (User Management > Create Users): new ids copied from ALICE or BOB, with their"
echo "comm rates, admin rebates, servers and the six QB settings categories of the demo keys."
echo "New User Wizard (User Management > New User Wizard): one new id, e.g. office New York Main,"
echo "account fields from ALICE, each kind of settings from ALICE or BOB (or all from one of them)."
echo "Report Header (User Management): the OATS header file in $data/report-headers."
echo "Reports > Violations > One Share and Margin Calls: today's demo rows (OUTX1's one-share trade"
echo "is of no office; ALICE's account has two calls apart); Reports > Trader > Commissions (or"
echo "Commissions F7) for ALICE over the last weeks, ECN Fees and Commissions2; User Management >"
echo "ALICE or BOB > Adjust Fees > View Open Rebates: open and prior rebates, Delete."
echo "Reports > Futures > Charges (ALICE: today and tomorrow), Aggregated Liquidity (F5, ALICE),"
echo "Overnight Positions by Trader (ALICE: matching, doubled, mismatched and case-differing accounts)"
echo "or by Stock (IBM), Violations > Errors/Violations Open Positions and Overnight Shorts (F10)."
echo "Reports > Trader > Clearing (ALICE: today's clearing records from 3:00 AM to 8:00 PM, blank"
echo "where the clearing data has none; BOB's are his own, ZED is refused)."
echo "The demo database stops when the last console on it exits (or: bash scripts/pg.sh stop '$pg')."
"$build/bin/QuellborneAdmin" 9>&-
