#!/usr/bin/env bash
# The Debian package as a workstation gets it: built by CPack from BUILD_DIR's
# install rules, unpacked into a scratch root, and its console started
# offscreen up to the login window from the unpacked paths alone (its own
# tools write the settings and register its scrambler), against databases
# made from the run's templates. A database it cannot reach is named with
# the setting it came from.
#   package_test.sh BUILD_DIR
# Needs the run's cluster (QB_PGHOST, QB_PGPORT, QB_PGSOCKET, QB_PGUSER, as
# scripts/test.sh exports them).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
[[ -n "${QB_PGPORT:-}" && -n "${QB_PGSOCKET:-}" ]] ||
  fail "no test database cluster: run it through scripts/test.sh (QB_PGPORT, QB_PGSOCKET)"

scratch=$(mktemp -d /tmp/qb-package-test.XXXXXX)
databases=()
finish() {
  for db in "${databases[@]}"; do
    psql -X -q -h "$QB_PGSOCKET" -p "$QB_PGPORT" -U "${QB_PGUSER:-postgres}" -d postgres \
      -c "drop database if exists $db with (force)" >/dev/null 2>&1 || true
  done
  rm -rf "$scratch"
}
trap finish EXIT

# The package, and what it says of itself.
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/cpack" \
   >"$scratch/cpack.log" 2>&1) || fail "cpack: $(tail -n 30 "$scratch/cpack.log")"
deb=$(ls "$scratch"/cpack/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for package in libpq5 libqt6widgets6 libqt6network6 libqt6printsupport6; do
  [[ "$depends" == *"$package"* ]] || fail "the package does not depend on $package: $depends"
done
installed="$scratch/root"
dpkg-deb -x "$deb" "$installed"
for file in usr/bin/QuellborneAdmin usr/bin/qb-settings usr/bin/regsvr \
            usr/lib/QuellborneAdmin/libMaskweave.so usr/lib/QuellborneAdmin/libqbcom.so \
            usr/lib/QuellborneAdmin/libqbregistry.so usr/share/applications/QuellborneAdmin.desktop \
            usr/share/icons/hicolor/scalable/apps/quellborne-admin.svg \
            usr/share/man/man1/QuellborneAdmin.1.gz usr/share/doc/quellborne-admin/copyright; do
  [[ -f "$installed/$file" ]] || fail "the package lacks /$file"
done
# Each binary finds the others relative to itself, never in the build folder.
for file in "$installed"/usr/bin/* "$installed"/usr/lib/QuellborneAdmin/*.so; do
  runpath=$(readelf -d "$file" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [[ "$runpath" == '$ORIGIN'* && "$runpath" != *"$build"* ]] ||
    fail "${file#"$installed"}: RUNPATH '$runpath'"
done
missing=$(env -u LD_LIBRARY_PATH ldd "$installed/usr/bin/QuellborneAdmin" | grep 'not found' || true)
[[ -z "$missing" ]] || fail "the console does not find: $missing"
desktop-file-validate "$installed/usr/share/applications/QuellborneAdmin.desktop" 2>/dev/null ||
  ! command -v desktop-file-validate >/dev/null || fail "the desktop entry is not valid"

# Nothing of the build is reachable: the console runs from the scratch root
# with a home and settings of its own.
export HOME="$scratch/home" QUELLBORNE_REGISTRY="$scratch/home/settings"
export XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen
unset LD_LIBRARY_PATH XDG_CONFIG_HOME
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
bin="$installed/usr/bin"
[[ $("$bin/QuellborneAdmin" --version) == "QuellborneAdmin "[0-9]*.[0-9]*.[0-9]* ]] ||
  fail "--version: $("$bin/QuellborneAdmin" --version 2>&1)"
"$bin/QuellborneAdmin" --help | grep -q '^Usage: QuellborneAdmin' || fail "--help"

for catalogue in trading backoffice; do
  db="qbt_package_${catalogue}_$$"
  databases+=("$db")
  psql -X -q -h "$QB_PGSOCKET" -p "$QB_PGPORT" -U "${QB_PGUSER:-postgres}" -d postgres \
    -c "create database $db template qb_tpl_$catalogue" >/dev/null
done
"$bin/regsvr" /s /n /i:user "$installed/usr/lib/QuellborneAdmin/libMaskweave.so" ||
  fail "regsvr could not register the scrambler"
write_settings() {  # port
  local server="Provider=SQLOLEDB;Data Source=127.0.0.1,$1;User Id=qb_console_test"
  for item in ProductionDB:${databases[0]} ReplicationDB:${databases[0]} \
              HistoricDB:${databases[1]} CorpActionsDB:${databases[1]} WebDB:${databases[0]}; do
    echo "" | "$bin/qb-settings" --password "${item%%:*}" "$server;Initial Catalog=${item#*:}"
  done
}
write_settings "$QB_PGPORT"
"$bin/QuellborneAdmin" --check >"$scratch/check.log" 2>&1 ||
  fail "the installed console did not reach its login window: $(cat "$scratch/check.log")"

closed=$(bash "$root/scripts/pg.sh" free-port)
write_settings "$closed"
status=0
"$bin/QuellborneAdmin" --check >"$scratch/check.log" 2>&1 || status=$?
[[ $status -ne 0 ]] || fail "the console started on a closed port"
grep -qF "the current database could not be reached with the setting ProductionDB of" \
  "$scratch/check.log" || fail "the failed setting is not named: $(cat "$scratch/check.log")"
grep -qF "server 127.0.0.1, port $closed, database ${databases[0]}, login qb_console_test" \
  "$scratch/check.log" || fail "the server is not named: $(cat "$scratch/check.log")"
echo "passed"
