#!/usr/bin/env bash
# Formats C and C++ files with clang-format and the project's .clang-format.
#   format.sh                  the files your change touches (scripts/changed.sh)
#   format.sh --all            every tracked file
#   format.sh FILE...          those files
#   format.sh --check [...]    changes nothing: lists the files that differ and
#                              fails if there are any (scripts/test.sh runs this)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

check=no
if [[ "${1:-}" == --check ]]; then
  check=yes
  shift
fi

if ! command -v clang-format >/dev/null; then
  bash scripts/setup.sh
fi

mapfile -t files < <(bash scripts/changed.sh "$@")
[[ ${#files[@]} -eq 0 ]] && exit 0

if [[ $check == no ]]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi

# --dry-run reports every place that differs as "file:line:col: error: ...".
# Its exit code tells the rest apart: an unreadable style file or a missing file.
status=0
# In parallel: a fresh clone checks every file.
output=$(printf '%s\0' "${files[@]}" |
         xargs -0 -n 40 -P "${QB_JOBS:-$(nproc)}" clang-format --style=file --dry-run 2>&1) || status=$?
mapfile -t unformatted < <(printf '%s\n' "$output" |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: \(error\|warning\): code should be clang-formatted.*/\1/p' |
  sort -u)
if [[ ${#unformatted[@]} -gt 0 ]]; then
  echo "Not formatted as .clang-format says:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "Fix with: bash scripts/format.sh ${unformatted[*]}" >&2
  exit 1
fi
if [[ $status -ne 0 ]]; then
  echo "clang-format failed (exit code $status):" >&2
  printf '%s\n' "$output" >&2
  exit 1
fi
