# Sourced by scripts/demo.sh and scripts/demo-console.sh.
# Prints the demo cluster's port: QB_DEMO_PORT, else 55432. Anything but a
# port number gets one sentence on standard error and a failure.
demo_port() {
  local port=${QB_DEMO_PORT:-55432}
  if [[ ! "$port" =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1024 || 10#$port > 65535)); then
    echo "QB_DEMO_PORT must be a port number from 1024 to 65535, not '$port'." >&2
    return 1
  fi
  echo $((10#$port))
}
