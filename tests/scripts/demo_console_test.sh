#!/usr/bin/env bash
# The demo's cluster as consoles use it (scripts/demo-console.sh), on a
# scratch home and a port of the test's own, with the consoles of BUILD_DIR
# offscreen at their login window.
#   demo_console_test.sh BUILD_DIR ports | two-consoles | race | second-start
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?build folder}
case_name=${2:?case}

scratch=$(mktemp -d /tmp/qb-demo-test.XXXXXX)
export XDG_DATA_HOME="$scratch/share" QUELLBORNE_REGISTRY="$scratch/settings"
export XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
pg="$XDG_DATA_HOME/QuellborneAdmin/pg"
holder="" consoles=()
finish() {
  [[ -n "$holder" ]] && kill "$holder" 2>/dev/null
  for pid in "${consoles[@]}"; do pkill -P "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  bash "$root/scripts/pg.sh" remove "$pg"
  rm -rf "$scratch"
}
trap finish EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

port=$(bash "$root/scripts/pg.sh" free-port)
export QB_DEMO_PORT=$port

# Runs until it holds the port and says so.
hold_port() {
  perl -MIO::Socket::INET -e '
    my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => $ARGV[0],
                                  Listen => 1, ReuseAddr => 1) or die "cannot listen: $!";
    $| = 1; print "listening\n"; sleep;' "$1"
}

# Waits (up to a minute) until `pid`'s console process runs; prints its id.
console_of() {
  local pid=$1 console=""
  for _ in $(seq 600); do
    console=$(pgrep -P "$pid" -x QuellborneAdmin || true)
    [[ -n "$console" ]] && { echo "$console"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

answers() {  # through the cluster's socket, as the demo's user
  psql -X -qAt -h "$(readlink -f "$pg")" -p "$port" -U postgres -d qb_trading \
    -c "select count(*) > 0 from tblUser" 2>/dev/null
}

refuses_port() {  # port, script, its arguments
  local bad=$1 script=$2 status=0
  shift 2
  QB_DEMO_PORT=$bad bash "$root/scripts/$script" "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
  [[ $status -eq 2 ]] || fail "$script, port '$bad': exit code $status, not 2"
  [[ "$(cat "$scratch/err")" == "QB_DEMO_PORT must be a port number from 1024 to 65535, not '$bad'." ]] ||
    fail "$script, port '$bad': $(cat "$scratch/err")"
  [[ ! -s "$scratch/out" ]] || fail "$script, port '$bad': printed $(cat "$scratch/out")"
}

refuses_start() {  # what, the sentence's pattern
  local status=0
  QB_BUILD_DIR=$scratch/build bash "$root/scripts/demo.sh" >"$scratch/out" 2>"$scratch/err" || status=$?
  [[ $status -eq 1 ]] || fail "$1: exit code $status, not 1"
  [[ $(wc -l <"$scratch/err") -eq 1 ]] && grep -q "$2" "$scratch/err" || fail "$1: $(cat "$scratch/err")"
  [[ ! -s "$scratch/out" ]] || fail "$1: printed $(cat "$scratch/out")"
  [[ ! -e "$scratch/build" && ! -e "$pg" ]] || fail "$1: made a build folder or a cluster"
}

# One start of the console up to its login window; its output in $scratch/start.
start_checked() {
  bash "$root/scripts/demo-console.sh" "$build" --check >"$scratch/start" 2>&1 ||
    fail "the console did not reach its login window: $(cat "$scratch/start")"
}
said() { grep -q "^$1" "$scratch/start"; }

case "$case_name" in
  ports)
    exec {out}< <(hold_port "$port")
    holder=$!
    read -r line <&"$out"
    [[ "$line" == listening ]] || fail "the port holder did not start"
    status=0
    bash "$root/scripts/demo-console.sh" "$build" >"$scratch/out" 2>"$scratch/err" || status=$?
    [[ $status -eq 1 ]] || fail "taken port: exit code $status, not 1"
    [[ $(wc -l <"$scratch/err") -eq 1 ]] || fail "taken port: not one sentence: $(cat "$scratch/err")"
    grep -q "^Port $port is taken by another program: .*QB_DEMO_PORT=[0-9]* bash scripts/demo.sh$" \
      "$scratch/err" || fail "$(cat "$scratch/err")"
    [[ ! -s "$scratch/out" ]] || fail "taken port: printed $(cat "$scratch/out")"

    # demo.sh says it before installing, configuring or building anything.
    refuses_start "taken port" "^Port $port is taken by another program: .*QB_DEMO_PORT=[0-9]* bash scripts/demo.sh$"
    QB_DEMO_PORT=$(bash "$root/scripts/pg.sh" free-port $((port + 1))) DISPLAY="" WAYLAND_DISPLAY="" \
      QT_QPA_PLATFORM="" refuses_start "no display" "^No display found: run it under a virtual one with 'xvfb-run -a bash scripts/demo.sh'"

    # No port number: one sentence, before anything is built or started.
    for bad in abc 80 70000 "5543 2" -1; do
      refuses_port "$bad" demo.sh
      refuses_port "$bad" demo-console.sh "$build"
    done
    [[ ! -e "$pg" ]] || fail "a bad port made a cluster"
    ;;
  two-consoles)
    # As under su or cron: no runtime folder, and nothing may stay in the
    # temporary folder.
    unset XDG_RUNTIME_DIR
    export TMPDIR=$scratch/tmp
    mkdir "$TMPDIR"
    bash "$root/scripts/demo-console.sh" "$build" >"$scratch/first" 2>&1 &
    consoles+=($!)
    first=$(console_of "${consoles[0]}") || fail "the first console did not start: $(cat "$scratch/first")"
    echo "first console up after ${SECONDS}s"
    # Started for another port, the second joins the first's cluster.
    other=$(bash "$root/scripts/pg.sh" free-port $((port + 1)))
    QB_DEMO_PORT=$other bash "$root/scripts/demo-console.sh" "$build" >"$scratch/second" 2>&1 &
    consoles+=($!)
    second=$(console_of "${consoles[1]}") || fail "the second console did not start: $(cat "$scratch/second")"
    echo "second console up after ${SECONDS}s"
    grep -q "Another demo console uses the demo database" "$scratch/second" ||
      fail "the second console did not join: $(cat "$scratch/second")"
    grep -q "^The demo database runs on port $port for another console; this one uses it too.$" \
      "$scratch/second" || fail "the second console did not say the first's port: $(cat "$scratch/second")"
    # The editor's Report Header finds what it needs in the user's settings.
    grep -q '^"OATSSubmitterNumber"="[0-9][0-9]*"' "$QUELLBORNE_REGISTRY"/*.reg ||
      fail "no OATS submitter number in the settings"
    grep -q '^"ReportHeaderFolder"="..*"' "$QUELLBORNE_REGISTRY"/*.reg ||
      fail "no report header folder in the settings"

    kill "$first"
    wait "${consoles[0]}" || true
    [[ $(answers) == t ]] || fail "the cluster stopped under the second console"

    kill "$second"
    wait "${consoles[1]}" || true
    ! bash "$root/scripts/pg.sh" port "$pg" >/dev/null 2>&1 || fail "the cluster runs on"
    [[ -z "$(ls -A "$TMPDIR")" ]] || fail "left in the temporary folder: $(ls -A "$TMPDIR")"
    echo "both consoles gone after ${SECONDS}s"
    ;;
  race)
    # Two starts at once: the second waits for the first's set-up and joins
    # it, so its console finds the settings written.
    for n in 1 2; do
      bash "$root/scripts/demo-console.sh" "$build" >"$scratch/start$n" 2>&1 &
      consoles+=($!)
    done
    for n in 1 2; do
      console_of "${consoles[n - 1]}" >/dev/null || fail "console $n did not start: $(cat "$scratch/start$n")"
      grep -q '^"ProductionDB"=' "$QUELLBORNE_REGISTRY"/*.reg ||
        fail "console $n started before the settings were written"
    done
    [[ $(cat "$scratch/start1" "$scratch/start2" | grep -c '^Checking the demo databases') -eq 1 ]] ||
      fail "the demo databases were set up twice: $(cat "$scratch/start1" "$scratch/start2")"
    ;;
  second-start)
    start_checked
    said "Checking the demo databases" && said "Setting the demo login's password" ||
      fail "the first start set nothing up: $(cat "$scratch/start")"
    start_checked
    said "The demo database, its login and your settings are as the last start left them today." ||
      fail "the second start checked again: $(cat "$scratch/start")"
    # Each step again once what it depends on changed, and only that step.
    stamps=$XDG_DATA_HOME/QuellborneAdmin/stamps
    hive=$(echo "$QUELLBORNE_REGISTRY"/HKEY_CURRENT_USER.reg)
    for change in settings date; do
      case $change in
        settings) sed -i '/^"BroadcastAddress"=/d' "$hive"
                  redone="Setting the demo login's password" kept="Checking the demo databases" ;;
        date) sed -i "s/ $(date +%F)\$/ 2000-01-01/" "$stamps/data"
              redone="Checking the demo databases" kept="Setting the demo login's password" ;;
      esac
      start_checked
      said "$redone" && ! said "$kept" || fail "$change changed: $(cat "$scratch/start")"
    done
    grep -q '^"BroadcastAddress"="127.0.0.1"' "$hive" || fail "the settings were not written again"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "passed: $case_name"
