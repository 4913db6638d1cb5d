#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) by hand; not part of scripts/test.sh.
#   tidy.sh                the files your change touches (scripts/changed.sh)
#   tidy.sh --all          every tracked source file
#   tidy.sh FILE...        those files
# Uses a configure-only build folder of its own (build-tidy) without
# precompiled headers, so nothing is compiled. QB_JOBS sets the parallel runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh clang-tidy

mapfile -t files < <(bash scripts/changed.sh "$@")
# clang-tidy takes translation units; headers are checked through them.
sources=()
for file in "${files[@]}"; do
  [[ "$file" =~ \.(c|cc|cpp|cxx)$ && "$file" != cmake/* ]] && sources+=("$file")
done
[[ ${#sources[@]} -eq 0 ]] && { echo "No source files to check."; exit 0; }

build=$root/build-tidy
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_PCH=OFF \
  -DQB_CCACHE=OFF >/dev/null

printf '%s\n' "${sources[@]}" |
  xargs -P "${QB_JOBS:-$(nproc)}" -n 4 clang-tidy -p "$build" --quiet --header-filter="^$root/[a-z]" 2>/dev/null |
  tee "$build/tidy.log"
if grep -q ': warning: \|: error: ' "$build/tidy.log"; then
  echo "clang-tidy found the problems above (also in $build/tidy.log)." >&2
  exit 1
fi
echo "clang-tidy: nothing found in ${#sources[@]} files."
