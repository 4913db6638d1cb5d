# Sourced by the scripts that build: one build at a time in a build folder.
# A second demo.sh or test.sh of the same folder waits for the first's build
# (CMake and ninja of two at once break each other's files) and then goes on
# with what that one built.
#   lock_build BUILD_DIR    holds the folder's lock on descriptor 8
#   unlock_build            lets it go (before the console runs)

lock_build() {
  mkdir -p "$1"
  exec 8>"$1/.qb-build.lock"
  if ! flock -n 8; then
    echo "Another build runs in ${1#"$PWD"/} (a demo.sh or test.sh started earlier):" \
         "waiting for it to end, then going on with what it built."
    flock 8
    echo "The other build has ended; going on."
  fi
}

unlock_build() {
  exec 8>&-
}
