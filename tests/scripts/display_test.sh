#!/usr/bin/env bash
# A display that is set but answers nowhere refuses the demo in one sentence
# before anything is installed or built, as a missing one does.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d /tmp/qb-display-test.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# A display number no X server of this machine holds.
n=459
while [[ -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done

for display in ":$n" ":$n.0" "unix:$n" "127.0.0.1:$n" ""; do
  status=0
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY="$display" QB_BUILD_DIR="$scratch/build" \
    XDG_DATA_HOME="$scratch/share" bash "$root/scripts/demo.sh" >"$scratch/out" 2>"$scratch/err" ||
    status=$?
  [[ $status -eq 1 ]] || fail "DISPLAY='$display': exit status $status, not 1: $(cat "$scratch/err")"
  [[ $(wc -l <"$scratch/err") -eq 1 && ! -s "$scratch/out" ]] ||
    fail "DISPLAY='$display': not one sentence: $(cat "$scratch/out" "$scratch/err")"
  if [[ -n "$display" ]]; then
    grep -qF "The display '$display' cannot be opened" "$scratch/err" ||
      fail "DISPLAY='$display': $(cat "$scratch/err")"
  fi
  [[ ! -e "$scratch/build" && ! -e "$scratch/share" ]] || fail "DISPLAY='$display': something was made"
done
echo "passed"
