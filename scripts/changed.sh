#!/usr/bin/env bash
# Prints the C and C++ files (one a line, relative to the repository root) that
# the change in this checkout touches, for the format check and clang-tidy:
#   changed.sh          the files changed since the base, committed or not
#   changed.sh --all    every tracked file
#   changed.sh --landed the files changed since the base as above; where that
#                       would be every file (main itself, a fresh clone), the
#                       files of the last $QB_LANDED_COMMITS commits (10): what
#                       landed since the last runs (scripts/alone.sh)
#   changed.sh FILE...  those files (for the scripts that take either)
# The base is $QB_BASE when set, else where HEAD left its upstream branch, else
# where it left main (or origin/main). With nothing to compare (a fresh clone,
# or main itself with a clean working tree) every tracked file is printed, so
# CI on a fresh clone checks everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

pattern='\.(c|cc|cpp|cxx|h|hh|hpp)$'

all_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files | grep -E "$pattern" || true
  else
    find . -path ./build\* -prune -o -type f -print | sed 's|^\./||' | grep -E "$pattern" | sort || true
  fi
}

landed=false
if [[ "${1:-}" == --landed ]]; then
  landed=true
  shift
fi
if [[ $# -gt 0 && "$1" != --all ]]; then
  printf '%s\n' "$@"
  exit 0
fi
if [[ "${1:-}" == --all ]] || ! git rev-parse --verify -q HEAD >/dev/null 2>&1; then
  all_files
  exit 0
fi

base=${QB_BASE:-}
if [[ -z "$base" ]]; then
  for candidate in '@{upstream}' main origin/main; do
    if git rev-parse --verify -q "$candidate^{commit}" >/dev/null 2>&1; then
      base=$(git merge-base HEAD "$candidate" 2>/dev/null || true)
      [[ -n "$base" ]] && break
    fi
  done
fi

changed() {
  {
    [[ -n "$base" ]] && git diff --name-only --diff-filter=d "$base"
    git diff --name-only --diff-filter=d HEAD
    git ls-files --others --exclude-standard
  } | grep -E "$pattern" | sort -u || true
}

ahead=0
[[ -n "$base" ]] && ahead=$(git rev-list --count "$base..HEAD")
if [[ "$ahead" -eq 0 && -z "$(git status --porcelain --untracked-files=normal)" ]]; then
  if $landed; then
    depth=$(git rev-list --count HEAD)
    recent=$(( ${QB_LANDED_COMMITS:-10} < depth ? ${QB_LANDED_COMMITS:-10} : depth - 1 ))
    if [[ $recent -gt 0 ]]; then
      git diff --name-only --diff-filter=d "HEAD~$recent" HEAD | grep -E "$pattern" | sort -u || true
    else
      all_files
    fi
  else
    all_files
  fi
else
  changed
fi
