#!/usr/bin/env bash
# Ctrl-C ends a script that uses scripts/interrupt.sh with 130, whether the
# program it stops dies of the signal or catches it and exits otherwise (as
# ninja and ctest do), and leaves no watcher behind.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d /tmp/qb-interrupt-test.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

for child in 'exit 1' 'DEFAULT'; do
  handler="\$SIG{INT} = sub { $child };"
  [[ "$child" == DEFAULT ]] && handler=""
  cat >"$scratch/run.sh" <<EOF
set -euo pipefail
source "$root/scripts/interrupt.sh"
watch_interrupts
trap 'exit "\$(interrupt_status \$?)"' EXIT
perl -e '$handler \$| = 1; print "ready\n"; sleep 30'
echo "went on"
EOF
  : >"$scratch/out"
  # In a session of its own, with Ctrl-C heard as from a terminal (a
  # command started with & would ignore it).
  setsid perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV' bash "$scratch/run.sh" >"$scratch/out" 2>&1 &
  pid=$!
  for _ in $(seq 100); do grep -q ready "$scratch/out" && break; sleep 0.1; done
  grep -q ready "$scratch/out" || fail "the script did not start: $(cat "$scratch/out")"
  kill -INT -- "-$pid"
  status=0
  wait "$pid" || status=$?
  [[ $status -eq 130 ]] || fail "child '$child': exit code $status, not 130: $(cat "$scratch/out")"
  for _ in $(seq 30); do pgrep -s "$pid" >/dev/null || break; sleep 0.1; done
  ! pgrep -s "$pid" >/dev/null || fail "child '$child': left running: $(pgrep -a -s "$pid")"
done

# Ctrl-C while ctest runs (as the test command runs it): ctest and its
# running tests end at once, none of the remaining tests starts, status 130.
mkdir -p "$scratch/tests"
cat >"$scratch/tests/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(slow NONE)
enable_testing()
foreach(i RANGE 1 4)
  add_test(NAME slow\${i} COMMAND sh "$scratch/slow.sh")
endforeach()
EOF
printf '%s\n' "echo \$\$ >>'$scratch/started'" "exec sleep 60" >"$scratch/slow.sh"
cmake -S "$scratch/tests" -B "$scratch/tests/build" >/dev/null
cat >"$scratch/run.sh" <<EOF
set -euo pipefail
source "$root/scripts/interrupt.sh"
watch_interrupts
trap 'exit "\$(interrupt_status \$?)"' EXIT
stoppable ctest --test-dir "$scratch/tests/build" -j 2
echo "went on"
EOF
: >"$scratch/out"
: >"$scratch/started"
setsid perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV' bash "$scratch/run.sh" >"$scratch/out" 2>&1 &
pid=$!
for _ in $(seq 100); do [[ $(wc -l <"$scratch/started") -ge 2 ]] && break; sleep 0.1; done
[[ $(wc -l <"$scratch/started") -ge 2 ]] || fail "the tests did not start: $(cat "$scratch/out")"
kill -INT -- "-$pid"
status=0
wait "$pid" || status=$?
[[ $status -eq 130 ]] || fail "ctest: exit code $status, not 130: $(cat "$scratch/out")"
! grep -q "went on" "$scratch/out" || fail "ctest: the script went on after Ctrl-C"
alive=""
for _ in $(seq 30); do
  alive=$(while read -r test; do if kill -0 "$test" 2>/dev/null; then echo "$test"; fi; done <"$scratch/started")
  [[ -z "$alive" ]] && break
  sleep 0.1
done
[[ -z "$alive" ]] || fail "ctest: tests left running: $alive"
[[ $(wc -l <"$scratch/started") -eq 2 ]] || fail "ctest: started more tests after Ctrl-C"
echo "passed"
