#!/usr/bin/env bash
# The Debian package installed with apt on this machine as a workstation's
# administrator installs it, checked from the installed paths, then removed:
#   sudo bash scripts/package-apt.sh BUILD_DIR
# BUILD_DIR is a configured and built folder (the package is made with
# cpack from its install rules). It needs root, changes this machine's
# packages for the time it runs (removed, then purged, at its end), and
# refuses to start when quellborne-admin is installed already. lintian's findings are shown when it is installed.
# Prints "passed" at the end, else the first check that failed.
set -euo pipefail
build=$(cd "${1:?usage: package-apt.sh BUILD_DIR}" && pwd)
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
[[ $EUID -eq 0 ]] || fail "apt install needs root: run it with sudo"
[[ -f "$build/CPackConfig.cmake" ]] || fail "$build is not a configured build folder"
if dpkg-query -W -f='${Status}' quellborne-admin 2>/dev/null | grep -q 'installed'; then
  fail "quellborne-admin is installed already: apt remove it first"
fi

scratch=$(mktemp -d /tmp/qb-package-apt.XXXXXX)
installed=0
finish() {
  if [[ $installed -eq 1 ]]; then
    apt-get purge -y quellborne-admin >"$scratch/remove.log" 2>&1 ||
      echo "could not remove quellborne-admin: $(tail -n 5 "$scratch/remove.log")" >&2
  fi
  rm -rf "$scratch"
}
trap finish EXIT
chmod 755 "$scratch" # apt's sandbox user reads the package from here

echo "== package"
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/cpack" \
   >"$scratch/cpack.log" 2>&1) || fail "cpack: $(tail -n 30 "$scratch/cpack.log")"
deb=$(ls "$scratch"/cpack/quellborne-admin_*.deb)
chmod 644 "$deb"
version=$(dpkg-deb -f "$deb" Version)
echo "$(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"
if command -v lintian >/dev/null; then
  echo "== lintian"
  lintian --no-tag-display-limit "$deb" || true
fi

echo "== apt install ./$(basename "$deb")"
(cd "$(dirname "$deb")" && DEBIAN_FRONTEND=noninteractive apt install -y "./$(basename "$deb")") \
  >"$scratch/install.log" 2>&1 || fail "apt install: $(tail -n 20 "$scratch/install.log")"
installed=1
[[ $(dpkg-query -W -f='${Status} ${Version}' quellborne-admin) == "install ok installed $version" ]] ||
  fail "dpkg does not list quellborne-admin $version as installed"

echo "== installed files"
for file in /usr/bin/QuellborneAdmin /usr/bin/qb-settings /usr/bin/regsvr \
            /usr/lib/QuellborneAdmin/libMaskweave.so /usr/lib/QuellborneAdmin/libqbcom.so \
            /usr/lib/QuellborneAdmin/libqbregistry.so \
            /usr/share/applications/QuellborneAdmin.desktop \
            /usr/share/icons/hicolor/scalable/apps/quellborne-admin.svg; do
  [[ -f "$file" ]] || fail "$file is missing"
done
[[ $(command -v QuellborneAdmin) == /usr/bin/QuellborneAdmin ]] ||
  fail "QuellborneAdmin on the PATH is $(command -v QuellborneAdmin)"
for page in QuellborneAdmin qb-settings regsvr; do
  man -w "$page" >/dev/null 2>&1 || fail "man $page finds no page"
done
man -P cat QuellborneAdmin 2>/dev/null | grep -q 'administration console' ||
  fail "man QuellborneAdmin does not show the page"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate /usr/share/applications/QuellborneAdmin.desktop ||
    fail "the desktop entry is not valid"
fi
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/QuellborneAdmin.desktop)
icon=$(sed -n 's/^Icon=//p' /usr/share/applications/QuellborneAdmin.desktop)
[[ $(command -v "${exec_line%% *}") == /usr/bin/QuellborneAdmin ]] ||
  fail "the desktop entry starts '$exec_line'"
[[ -f /usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "the desktop entry's icon $icon"

echo "== libraries through RUNPATH"
for file in /usr/bin/QuellborneAdmin /usr/bin/qb-settings /usr/bin/regsvr \
            /usr/lib/QuellborneAdmin/*.so; do
  runpath=$(readelf -d "$file" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [[ "$runpath" == '$ORIGIN'* ]] || fail "$file: RUNPATH '$runpath'"
  resolved=$(env -u LD_LIBRARY_PATH ldd "$file")
  ! grep -q 'not found' <<<"$resolved" || fail "$file does not find: $(grep 'not found' <<<"$resolved")"
  ! grep -q "$build" <<<"$resolved" || fail "$file loads from the build folder"
done
for library in libqbcom.so libqbregistry.so; do
  taken=$(env -u LD_LIBRARY_PATH ldd /usr/bin/QuellborneAdmin |
          sed -n "s/^[[:space:]]*$library => \([^ ]*\) .*/\1/p")
  [[ -n "$taken" && $(readlink -f "$taken") == /usr/lib/QuellborneAdmin/$library ]] ||
    fail "the console takes $library from '$taken'"
done

echo "== the installed programs, as a user with a home of his own"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen
unset LD_LIBRARY_PATH XDG_CONFIG_HOME QUELLBORNE_REGISTRY
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
[[ $(QuellborneAdmin --version) == "QuellborneAdmin $version" ]] ||
  fail "--version says '$(QuellborneAdmin --version 2>&1)', the package $version"
echo "QuellborneAdmin --version: $(QuellborneAdmin --version)"
QuellborneAdmin --help | grep -q '^Usage: QuellborneAdmin' || fail "--help"
regsvr /s /n /i:user /usr/lib/QuellborneAdmin/libMaskweave.so ||
  fail "regsvr could not register the scrambler"
# A database where nothing listens: the console starts, reads the settings
# through the scrambler, and names the setting it could not use.
closed=$(bash "$(dirname "$0")/pg.sh" free-port)
echo "" | qb-settings --password ProductionDB \
  "Provider=SQLOLEDB;Data Source=127.0.0.1,$closed;Initial Catalog=Marrowvale;User Id=admin"
status=0
QuellborneAdmin --check >"$scratch/check.log" 2>&1 || status=$?
[[ $status -ne 0 ]] || fail "the console started on a closed port"
grep -qF "the current database could not be reached with the setting ProductionDB of" \
  "$scratch/check.log" || fail "the installed console: $(cat "$scratch/check.log")"

echo "== apt remove"
apt-get remove -y quellborne-admin >"$scratch/remove.log" 2>&1 ||
  fail "apt remove: $(tail -n 20 "$scratch/remove.log")"
installed=0
for file in /usr/bin/QuellborneAdmin /usr/bin/qb-settings /usr/bin/regsvr /usr/lib/QuellborneAdmin \
            /usr/share/applications/QuellborneAdmin.desktop; do
  [[ ! -e "$file" ]] || fail "$file is left after apt remove"
done
# The record dpkg keeps of a removed package with maintainer scripts.
dpkg --purge quellborne-admin >/dev/null
echo "passed"
