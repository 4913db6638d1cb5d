#!/usr/bin/env bash
# A test program run without a database cluster (a developer's quick loop
# before starting one): each database case fails with the hint that says how
# to get one, the others pass, and the program ends normally with its summary.
#   no_cluster_test.sh BUILD_DIR PROGRAM [GTEST_FILTER]
set -euo pipefail
build=${1:?build folder}
program=${2:?test program}
filter=${3:-*}
out=$(mktemp /tmp/qb-no-cluster.XXXXXX)
trap 'rm -f "$out"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

status=0
env -u QB_PGHOST -u QB_PGPORT -u QB_PGSOCKET -u QB_PGUSER QT_QPA_PLATFORM=offscreen \
  "$build/bin/$program" --gtest_filter="$filter" >"$out" 2>&1 || status=$?
[[ $status -eq 1 ]] || fail "$program ended with status $status: $(tail -n 30 "$out")"
grep -q '^\[==========\] .* ran\.' "$out" || fail "$program printed no summary: $(tail -n 30 "$out")"
# Every failed case says why, and only database cases failed.
awk '/^\[ RUN      \]/ { name = $4; hint = 0 }
     /No test database cluster: QB_PGHOST \(or QB_PGSOCKET\), QB_PGPORT not set/ { hint = 1 }
     /^\[  FAILED  \] .* \([0-9]+ ms\)$/ { failed++; if (!hint) { print "without the hint: " name; bad++ } }
     END { if (!failed) print "no database case failed"; exit (bad || !failed) }' "$out" ||
  fail "$program: $(tail -n 40 "$out")"
echo "passed: $(grep -c '^\[  FAILED  \] .* ms)$' "$out") database cases failed with the hint"
