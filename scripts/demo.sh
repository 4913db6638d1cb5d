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
# the role qb_demo (no superuser) with a password made anew whenever the
# cluster or the demo's settings changed, stored scrambled in the user's
# settings, and the web database is reached through the cluster's private
# socket folder.
#
# What refuses a start (no display, the port taken or no port number, packages
# missing without a way to install them) is said before the build. A second
# start checks nothing that passed before and has not changed since (stamps:
# the packages, the build folder's configuration, the demo rows and their
# dates, the login's password, the registration and the settings).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

check=false
case "${1:-}" in
  --check) check=true ;;
  "") ;;
  *) echo "usage: demo.sh [--check]" >&2; exit 2 ;;
esac
source scripts/demo-checks.sh
source scripts/build-lock.sh
source scripts/interrupt.sh
watch_interrupts
trap 'exit "$(interrupt_status $?)"' EXIT

# What refuses a start is said before anything is installed or built.
if ! $check; then
  demo_display || exit 1
  port=$(demo_port) || exit 2
  demo_port_usable "$port" "${XDG_DATA_HOME:-$HOME/.local/share}/QuellborneAdmin/pg" || exit 1
fi

bash scripts/setup.sh
if $check; then
  # Inside the checkout, so ccache finds the same relative paths as other
  # builds; a folder of its own, so checks run side by side.
  build=$(mktemp -d "$root/build-demo-check.XXXXXX")
  trap 'rm -rf "$build"; exit "$(interrupt_status $?)"' EXIT
else
  build=${QB_BUILD_DIR:-$root/build-demo}
fi
lock_build "$build"
bash scripts/configure.sh "$build"
# Only what the demo runs: the console, the scrambler, the registration and settings tools.
targets=(QuellborneAdmin Maskweave regsvr qb-settings)
if [[ ! -x "$build/bin/QuellborneAdmin" ]]; then
  echo "The first build of ${build#"$root"/} (about 200 steps) takes up to half an hour, longer" \
       "on 2 cores or a busy machine, a few minutes when ccache holds its compiles from a test" \
       "run; [done/all seconds] shows how far it is."
else
  echo "Building the console in ${build#"$root"/} (what is built already is skipped)."
fi
NINJA_STATUS=${NINJA_STATUS:-"[%f/%t %es] "} \
  cmake --build "$build" -j "${QB_JOBS:-$(nproc)}" --target "${targets[@]}"
unlock_build

if ! $check; then
  exec bash scripts/demo-console.sh "$build"
fi

# A fresh home of its own: nothing of the user's demo or settings is touched.
scratch=$(mktemp -d /tmp/qb-demo-check.XXXXXX)
export XDG_DATA_HOME="$scratch/share" QUELLBORNE_REGISTRY="$scratch/settings"
export XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
port=$(bash scripts/pg.sh free-port)
trap 'bash "$root/scripts/pg.sh" remove "$XDG_DATA_HOME/QuellborneAdmin/pg"; rm -rf "$scratch" "$build"
      exit "$(interrupt_status $?)"' EXIT
QB_DEMO_PORT=$port bash scripts/demo-console.sh "$build" --check
echo "Demo check passed: cluster, demo rows and the console up to its login window."
