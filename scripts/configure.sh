#!/usr/bin/env bash
# Configures a build folder the way the demo and the test command build: the
# sources of each target in batches (QB_UNITY), line tables as debug
# information, otherwise the defaults. The two differ only in what they add
# (the tests: warnings as errors, sanitizers); ccache leaves -Werror out of its
# key (cmake/Build.cmake), so the demo built after the tests finds every
# compile in the cache.
#   configure.sh BUILD_DIR [cmake options...]
# CMake runs only when the folder is new, the options differ from its last
# run or a build file of the tree (a CMakeLists.txt, cmake/) changed since;
# a file it writes again unchanged keeps its time, so nothing recompiles.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?build folder}
shift
options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_DEBUG_INFO=lines -DQB_UNITY=ON "$@")
stamp="$build/.qb-configured"

# What the folder was configured from: the tree, the options and which
# build files there are (a new folder's CMakeLists.txt joins the build).
signature() {
  printf '%s\n' "$root" "${options[*]}"
  (cd "$root" && find . -name CMakeLists.txt -not -path './build*' -not -path './.git/*' | sort)
}

# The files CMake read (ninja runs it again when one is newer than
# build.ninja), one a line, from build.ninja's own rule.
inputs() {
  awk '/^build build\.ninja[ :]/ { on = 1 }
       on { line = $0; more = sub(/\$$/, "", line); gsub(/\$ /, "\001", line);
            n = split(line, words, " ");
            for (i = 1; i <= n; i++) if (words[i] !~ /:$|^(build|RERUN_CMAKE|\|)$/) print words[i];
            if (!more) exit }' "$build/build.ninja" |
    sed 's/\x01/ /g'
}

# True when ninja would run CMake again before building. A folder checked
# before is outdated only when one of those files is newer than build.ninja
# (ninja's own test, without reading its whole plan).
outdated() {
  [[ -f "$build/build.ninja" && -f "$stamp" ]] || return 0
  [[ "$(signature)" == "$(cat "$stamp")" ]] || return 0
  if [[ -s "$build/.qb-configure-inputs" ]]; then
    local newer
    newer=$(cd "$build" && tr '\n' '\0' <.qb-configure-inputs |
            xargs -0 sh -c 'find "$@" -maxdepth 0 -newer build.ninja -print' find 2>&1 | head -n1)
    [[ -n "$newer" ]]
    return
  fi
  local plan
  plan=$(ninja -C "$build" -n build.ninja 2>/dev/null) || return 0
  [[ "$plan" != *"ninja: no work to do"* ]]
}

if ! outdated; then
  [[ -s "$build/.qb-configure-inputs" ]] || inputs >"$build/.qb-configure-inputs"
  echo "Build folder ${build#"$root"/} is configured: nothing changed since."
  exit 0
fi

# CMake's batches name their sources by absolute path, so the batches of two
# clones differ and ccache cannot share their objects; named relative to the
# batch, they are the same in every clone. CMake writes each batch back with
# absolute paths: one that comes out as it was gets its time back. (One
# process for all of them: a few hundred small ones take minutes on a busy
# machine.)
before=$(mktemp -d)
trap 'rm -rf "$before"' EXIT
batches() {
  [[ ! -d "$build" ]] || find "$build" -path '*/Unity/unity_*' \( -name '*.cxx' -o -name '*.c' \) -type f -print0
}
batches | tar --null -T - -cf - 2>/dev/null | tar -xf - -C "$before"

echo "Configuring ${build#"$root"/}: CMake checks the compiler and libraries and writes the" \
     "build files (a minute, longer on a busy machine)."
rm -f "$stamp"
cmake -S "$root" -B "$build" "${options[@]}" | sed -u 's/^/  /'

batches | xargs -0 -r perl -e '
  use File::Basename;
  my ($root, $before) = splice @ARGV, 0, 2;
  local $/;
  for my $batch (@ARGV) {
    open my $in, "<", $batch or die "$batch: $!";
    my $text = <$in>;
    close $in;
    open my $rel, "-|", "realpath", "-m", "--relative-to=" . dirname($batch), $root
      or die "realpath: $!";
    (my $up = <$rel>) =~ s/\n\z//;
    close $rel or die "realpath failed for $batch";
    (my $relative = $text) =~ s{^#include "\Q$root\E/}{#include "$up/}mg;
    if ($relative ne $text) {
      open my $out, ">", $batch or die "$batch: $!";
      print $out $relative;
      close $out or die "$batch: $!";
    }
    my $old = "$before$batch";
    next unless open my $was, "<", $old;
    my @times = (stat $old)[8, 9];
    utime @times, $batch if <$was> eq $relative;
  }' "$root" "$before"
inputs >"$build/.qb-configure-inputs"
signature >"$stamp"
