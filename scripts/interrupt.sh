# Sourced by the commands a user stops with Ctrl-C: they then exit with 130.
# Bash runs its INT trap only when the interrupted program dies of the signal;
# ninja, ctest and psql catch it and exit with a status of their own, so a
# small watcher in the same process group notes the Ctrl-C instead.
#   watch_interrupts    starts the watcher (once per run: the scripts it
#                       starts share it)
#   interrupted         true once Ctrl-C was pressed (after a step whose
#                       failure the script goes on from)
#   interrupt_status S  130 when Ctrl-C was pressed, else S; the run's first
#                       script also stops the watcher (its EXIT trap:
#                       exit "$(interrupt_status $?)")
#   stoppable CMD...    runs CMD in a session of its own and returns its
#                       status; Ctrl-C ends it with all it started at once
#                       (ctest, when only its running tests die of the
#                       signal, goes on with the others)

watch_interrupts() {
  trap 'exit 130' INT TERM HUP
  [[ -n "${QB_INTERRUPT_MARK:-}" ]] && return 0
  QB_INTERRUPT_MARK=$(mktemp -u "${TMPDIR:-/tmp}/qb-interrupt.XXXXXX")
  perl -e '$SIG{INT} = sub { open my $f, ">", $ARGV[0]; exit 0 };
           $SIG{TERM} = $SIG{HUP} = sub { exit 0 };
           my $parent = getppid(); sleep 1 while getppid() == $parent;' \
    "$QB_INTERRUPT_MARK" </dev/null >/dev/null 2>&1 &
  QB_INTERRUPT_WATCHER="$$ $!"
  export QB_INTERRUPT_MARK QB_INTERRUPT_WATCHER
}

interrupted() {
  [[ -n "${QB_INTERRUPT_MARK:-}" && -e "$QB_INTERRUPT_MARK" ]]
}

interrupt_status() {
  local status=$1
  interrupted && status=130
  if [[ "${QB_INTERRUPT_WATCHER%% *}" == "$$" ]]; then
    kill "${QB_INTERRUPT_WATCHER#* }" 2>/dev/null || true
    rm -f "$QB_INTERRUPT_MARK"
  fi
  echo "$status"
}

stoppable() {
  local status=0
  setsid "$@" &
  QB_STOPPABLE=$!
  trap 'kill -TERM -- "-$QB_STOPPABLE" 2>/dev/null; exit 130' INT TERM HUP
  wait "$QB_STOPPABLE" || status=$?
  trap 'exit 130' INT TERM HUP
  return "$status"
}
