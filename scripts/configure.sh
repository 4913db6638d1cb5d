#!/usr/bin/env bash
# Configures a build folder the way the demo and the test command build: the
# sources of each target in batches (QB_UNITY), line tables as debug
# information, otherwise the defaults. The two differ only in what they add
# (the tests: warnings as errors, sanitizers); ccache leaves -Werror out of its
# key (cmake/Build.cmake), so the demo built after the tests finds every
# compile in the cache.
#   configure.sh BUILD_DIR [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?build folder}
shift
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_DEBUG_INFO=lines \
  -DQB_UNITY=ON "$@" >/dev/null

# CMake's batches name their sources by absolute path, so the batches of two
# clones differ and ccache cannot share their objects; named relative to the
# batch, they are the same in every clone.
pattern=$(printf '%s' "$root" | sed 's/[][\.*^$|]/\\&/g')
while IFS= read -r -d '' batch; do
  grep -q "^#include \"$pattern/" "$batch" || continue
  up=$(realpath --relative-to="$(dirname "$batch")" "$root")
  sed -i "s|^#include \"$pattern/|#include \"$up/|" "$batch"
done < <(find "$build" -path '*/Unity/unity_*' -type f -print0)
