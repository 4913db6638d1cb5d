#!/usr/bin/env bash
# Compiles each C++ source of the change by itself, as a plain build (no
# batches) would: a source that leans on what an earlier source of its batch
# included fails here although the batched build passes.
#   alone.sh BUILD_DIR [FILE...]
# BUILD_DIR is a configured build folder with batches (scripts/test.sh's);
# each source is compiled with its batch's command, unoptimised, without the
# precompiled headers (so it also names what it leaves to those), through
# ccache as the build is: a source checked before with the same headers costs
# nothing, so a fresh clone pays only for what no run has checked. A changed
# header is checked through the source of its name (X.cpp beside qb/X.h or
# X.h), which includes it first. Without FILE the sources come from
# `scripts/changed.sh --landed`. QB_JOBS sets the parallel compiles.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
shift
cd "$root"

if [[ $# -gt 0 ]]; then
  mapfile -t files < <(printf '%s\n' "$@")
else
  mapfile -t files < <(bash scripts/changed.sh --landed)
fi

# The sources to compile: changed sources, and the source of each changed header.
sources=()
for file in "${files[@]}"; do
  case "$file" in
    *.cpp) [[ -f "$file" ]] && sources+=("$file") ;;
    *.h)
      dir=$(dirname "$file"); stem=$(basename "$file" .h)
      [[ $(basename "$dir") == qb || $(basename "$dir") == qbtest ]] && dir=$(dirname "$dir")
      [[ -f "$dir/$stem.cpp" ]] && sources+=("$dir/$stem.cpp")
      ;;
  esac
done
[[ ${#sources[@]} -eq 0 ]] && exit 0
mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sort -u)

# One line per source: the command of its batch, with the batch replaced by
# the source. Sources outside every batch (bench and tools built alone
# already, or not built) are left out.
commands=$(mktemp)
objects=$(mktemp -d)
progress="$objects/done"
trap 'rm -rf "$commands" "$objects"' EXIT
launcher=""
if grep -q '^QB_CCACHE:BOOL=ON' "$build/CMakeCache.txt" &&
   ccache=$(sed -n 's/^QB_CCACHE_PROGRAM:FILEPATH=//p' "$build/CMakeCache.txt") &&
   [[ -x "$ccache" ]] && "$ccache" -s >/dev/null 2>&1; then
  launcher="env CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1"
  launcher+=" CCACHE_IGNOREOPTIONS=-Werror CCACHE_INODECACHE=1 $ccache "
fi
n=0
started=$(date +%s)
for source in "${sources[@]}"; do
  path="$root/$source"
  batch=$(grep -rlF --include='unity_*_cxx.cxx' "/$source\"" "$build" 2>/dev/null | head -n1 || true)
  [[ -n "$batch" ]] || continue
  command=$(grep -F -B1 "\"file\": \"$batch\"" "$build/compile_commands.json" |
            sed -n 's/^  "command": "\(.*\)",$/\1/p')
  [[ -n "$command" ]] || continue
  # JSON text to shell text; then the batch out, the source in, unoptimised.
  command=$(printf '%s' "$command" | sed -e 's/\\\\/\x01/g' -e 's/\\"/"/g' -e 's/\x01/\\/g')
  n=$((n + 1))
  command=$(printf '%s' "$command" | sed -E -e 's# -include [^ ]*cmake_pch\.hxx##' \
    -e 's# -o [^ ]+# -O0 -g0 -o '"$objects/$n.o"'#' -e 's# -c [^ ]+$# -c '"$path"'#')
  # Each compile that passed says so: [done/all seconds] and its source.
  done_line='{ flock 8; echo >&8; echo "[$(wc -l <'"'$progress'"')/@COUNT@ $(($(date +%s) - '"$started"'))s] '"$source"'"; } 8>>'"'$progress'"
  printf '%s\n' "cd '$build' && $launcher$command && $done_line" >>"$commands"
done
[[ -s "$commands" ]] || exit 0

count=$(wc -l <"$commands")
echo "Compiling $count sources by themselves (a plain build's check; [done/all seconds])"
status=0
sed "s/@COUNT@/$count/" "$commands" | tr '\n' '\0' |
  xargs -0 -n1 -P "${QB_JOBS:-$(nproc)}" bash -c || status=$?
if [[ $status -ne 0 ]]; then
  echo "A source does not compile by itself: include what it uses (see above)." >&2
  exit 1
fi
