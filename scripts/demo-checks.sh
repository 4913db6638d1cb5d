# Sourced by scripts/demo.sh and scripts/demo-console.sh: what refuses a demo
# start, checked before anything is built or started. Each refusal is one
# sentence on standard error saying what to do, and a failure.
#   demo_port                 prints the cluster's port: QB_DEMO_PORT, else 55432
#   demo_port_usable PORT DIR the port is free, or held by the demo's own cluster in DIR
#   demo_display              there is a display that answers (or QT_QPA_PLATFORM names a platform)
# They expect $root, the checkout.

demo_port() {
  local port=${QB_DEMO_PORT:-55432}
  if [[ ! "$port" =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1024 || 10#$port > 65535)); then
    echo "QB_DEMO_PORT must be a port number from 1024 to 65535, not '$port'." >&2
    return 1
  fi
  echo $((10#$port))
}

# The consoles now on the cluster whose folder is DIR (scripts/demo-console.sh
# keeps one file per console, named by its process id).
demo_consoles() {
  local file count=0
  for file in "$(dirname "$1")/consoles"/*; do
    [[ -e "$file" && "${file##*/}" != "$$" ]] && kill -0 "${file##*/}" 2>/dev/null && count=$((count + 1))
  done
  echo "$count"
}

# A running demo cluster with a console on it is joined whatever its port;
# without one, the cluster starts (again) on PORT, which must be free.
demo_port_usable() {
  local port=$1 pg=$2 running free
  running=$(bash "$root/scripts/pg.sh" port "$pg" 2>/dev/null || true)
  [[ "$running" == "$port" ]] && return 0
  [[ -n "$running" && $(demo_consoles "$pg") -gt 0 ]] && return 0
  free=$(bash "$root/scripts/pg.sh" free-port "$port")
  [[ "$free" == "$port" ]] && return 0
  free=$(bash "$root/scripts/pg.sh" free-port $((port + 1)))
  echo "Port $port is taken by another program: start the demo on a free port, e.g." \
       "QB_DEMO_PORT=$free bash scripts/demo.sh" >&2
  return 1
}

demo_display() {
  [[ -n "${WAYLAND_DISPLAY:-}" || -n "${QT_QPA_PLATFORM:-}" ]] && return 0
  if [[ -z "${DISPLAY:-}" ]]; then
    echo "No display found: run it under a virtual one with 'xvfb-run -a bash scripts/demo.sh'" \
         "(xvfb-run comes with 'bash scripts/setup.sh')." >&2
    return 1
  fi
  x_display_answers "$DISPLAY" && return 0
  echo "The display '$DISPLAY' cannot be opened (no X server answers there): start the demo" \
       "where one runs, or under a virtual one with 'xvfb-run -a bash scripts/demo.sh'." >&2
  return 1
}

# An X server listens on DISPLAY ([host]:N[.screen]): its socket (named or
# abstract, as Qt tries them) for a local display, port 6000+N for a host.
x_display_answers() {
  perl -MSocket -e '
    my ($host, $n) = $ARGV[0] =~ /^([^:]*):(\d+)(?:\.\d+)?$/ or exit 1;
    if ($host eq "" || $host eq "unix") {
      for my $path ("\0/tmp/.X11-unix/X$n", "/tmp/.X11-unix/X$n") {
        socket(my $s, AF_UNIX, SOCK_STREAM, 0) or next;
        exit 0 if connect($s, pack_sockaddr_un($path));
      }
      exit 1;
    }
    my $addr = inet_aton($host) or exit 1;
    socket(my $s, AF_INET, SOCK_STREAM, 0) or exit 1;
    local $SIG{ALRM} = sub { exit 1 };
    alarm 2;
    exit(connect($s, pack_sockaddr_in(6000 + $n, $addr)) ? 0 : 1);' "$1"
}
