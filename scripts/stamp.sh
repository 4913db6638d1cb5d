# Sourced by the scripts whose checks are slow: a check that passed leaves a
# stamp holding what it checked (its input), and is not redone while that
# input stays the same.
#   stamp_fresh FILE INPUT   true when FILE holds INPUT
#   stamp_write FILE INPUT   records INPUT (quietly nothing where FILE cannot be written)

stamp_fresh() {
  [[ -f "$1" && "$(cat "$1" 2>/dev/null)" == "$2" ]]
}

stamp_write() {
  { mkdir -p "$(dirname "$1")" && printf '%s\n' "$2" >"$1.new" && mv -f "$1.new" "$1"; } 2>/dev/null || true
}
