#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, and
# any further packages named as arguments (scripts/tidy.sh: clang-tidy).
# Idempotent: installs only what is missing. A check that found everything
# leaves a stamp, so the next one costs nothing until the package database or
# the list changes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/stamp.sh"
source "$root/scripts/interrupt.sh"
watch_interrupts
trap 'exit "$(interrupt_status $?)"' EXIT

packages=(
  cmake ninja-build g++ pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libpq-dev libssl-dev postgresql postgresql-contrib openssl
  googletest libgtest-dev libgmock-dev
  poppler-utils xvfb xauth
  ccache lld clang-format
  dpkg-dev file
  "$@"
)

stamp=${XDG_CACHE_HOME:-$HOME/.cache}/QuellborneAdmin/packages-$(id -u).stamp
checked="${packages[*]} $(stat -c %Y /var/lib/dpkg/status 2>/dev/null)"
stamp_fresh "$stamp" "$checked" && exit 0

declare -A installed=()
while read -r package status; do
  [[ "$status" == "install ok installed" ]] && installed[${package%%:*}]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [[ -n "${installed[$p]:-}" ]] || missing+=("$p")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  stamp_write "$stamp" "$checked"
  exit 0
fi

install="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "Packages are missing and installing them needs root: run as root '$install'," \
         "then start again." >&2
    exit 1
  fi
  if ! sudo -n true 2>/dev/null && [[ ! -t 0 ]]; then
    echo "Packages are missing and sudo needs a password but there is no terminal to ask on:" \
         "run as root '$install', then start again." >&2
    exit 1
  fi
  echo "Packages are missing: installing them with sudo (it may ask for your password;" \
       "or run as root '$install')."
  sudo="sudo"
fi
echo "Installing the packages the build needs (a few minutes): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another install (a second demo.sh started at once) is waited for.
wait_lock=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${wait_lock[@]}" update -qq
$sudo apt-get "${wait_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
