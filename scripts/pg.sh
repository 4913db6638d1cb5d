#!/usr/bin/env bash
# A private PostgreSQL cluster in a folder of its own, on loopback only.
#   pg.sh start DIR PORT [--throwaway | --login ROLE] [--tls]
#                          create (first time) and start; prints nothing on success;
#                          --tls also offers encrypted links, with a certificate for
#                          127.0.0.1 and localhost signed by a certificate authority
#                          of the cluster's own: DIR/tls/root.crt verifies it
#   pg.sh stop DIR         stop it (no error when it is not running)
#   pg.sh status DIR
#   pg.sh port DIR         the port of the running cluster (fails when it is not running)
#   pg.sh free-port [FROM] the first port from FROM on (a random one from 20000 up to
#                          the system's outgoing range when none) where nothing listens
#                          on 127.0.0.1
#   pg.sh remove DIR       stop it and delete its files
#   pg.sh psql DIR PORT [ARGS...]   psql as the cluster's superuser, through its socket
#
# A kept cluster (the default) is durable and admits only its owner: the
# superuser only through the socket folder DIR (mode 0700) from the account
# that runs the server, and ROLE (--login) from the account that started it,
# over loopback by password (scram-sha-256) or through the socket. A
# --throwaway cluster (the tests') trusts every local connection and skips
# the disk flushes: it dies with its run.
#
# As root the server runs as the postgres user. When that user cannot reach
# DIR (a folder under root's home), the cluster lives under postgres's home
# and DIR is a link to it.
set -euo pipefail

cmd=${1:-}; dir=${2:-}
if [[ "$cmd" == free-port ]]; then
  # Below the ports the system hands to outgoing connections: one of those is
  # not seen by the probe below, yet a listener cannot bind it.
  low=$(cut -f1 /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 32768)
  span=$((low > 21000 ? low - 20000 : 1000))
  port=${2:-$((20000 + RANDOM % span))}
  while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
  echo "$port"
  exit 0
fi
[[ -n "$cmd" && -n "$dir" ]] || {
  echo "usage: pg.sh start DIR PORT [--throwaway | --login ROLE] [--tls] | stop DIR | status DIR | port DIR | free-port [FROM] | remove DIR | psql DIR PORT [ARGS...]" >&2
  exit 2
}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[[ -x "$bindir/pg_ctl" ]] || { echo "PostgreSQL server binaries not found (run scripts/setup.sh)" >&2; exit 1; }

root_run=false
[[ $(id -u) -eq 0 ]] && root_run=true
as_owner() {
  if $root_run; then runuser -u postgres -- "$@"; else "$@"; fi
}
server_user() { if $root_run; then echo postgres; else id -un; fi; }

# The folder the server works in: DIR itself, or (as root, when postgres cannot
# reach DIR) a folder under postgres's home named after DIR, which DIR links to.
place() {
  local parent
  mkdir -p "$(dirname "$dir")"
  if ! $root_run; then
    mkdir -p "$dir"; chmod 700 "$dir"; cd "$dir" && pwd -P; return
  fi
  if [[ -L "$dir" ]]; then readlink -f "$dir"; return; fi
  parent=$(cd "$(dirname "$dir")" && pwd -P)
  if runuser -u postgres -- test -x "$parent" 2>/dev/null; then
    mkdir -p "$dir"; chown postgres: "$dir"; chmod 700 "$dir"
    cd "$dir" && pwd -P; return
  fi
  if [[ -d "$dir" ]]; then
    # What an earlier run left where postgres could not reach: never a cluster.
    [[ -f "$dir/data/PG_VERSION" ]] && { echo "the postgres user cannot reach the cluster in $dir" >&2; return 1; }
    rm -rf "$dir"
  fi
  local home real
  home=$(getent passwd postgres | cut -d: -f6)
  real="$home/QuellborneAdmin/$(printf '%s' "$parent/$(basename "$dir")" | sha256sum | cut -c1-16)"
  mkdir -p "$real"
  chown postgres: "$home/QuellborneAdmin" "$real"
  chmod 700 "$real"
  ln -sfn "$real" "$dir"
  echo "$real"
}

# Where the cluster is, without creating anything; empty when there is none.
existing() {
  if [[ -L "$dir" ]]; then readlink -f "$dir"
  elif [[ -d "$dir" ]]; then cd "$dir" && pwd -P
  fi
}

write_access() {  # real data mode role
  local real=$1 data=$2 mode=$3 role=$4
  if [[ "$mode" == throwaway ]]; then
    printf '%s\n' "local all all trust" "host all all 127.0.0.1/32 trust" \
      | as_owner tee "$data/pg_hba.conf" >/dev/null
    as_owner truncate -s 0 "$data/pg_ident.conf"
    return
  fi
  {
    echo "# Written by scripts/pg.sh at every start: the owner only."
    echo "local all postgres peer map=owner"
    if [[ -n "$role" ]]; then
      echo "local all $role peer map=owner"
      echo "host all $role 127.0.0.1/32 scram-sha-256"
    fi
  } | as_owner tee "$data/pg_hba.conf" >/dev/null
  {
    echo "owner $(server_user) postgres"
    if $root_run; then echo "owner root postgres"; fi
    if [[ -n "$role" ]]; then echo "owner $(id -un) $role"; fi
  } | as_owner tee "$data/pg_ident.conf" >/dev/null
}

# A certificate authority of the cluster's own (root.crt, readable by the
# clients of its owner) and the server's certificate for 127.0.0.1 and
# localhost; made once, kept with the cluster.
make_certificates() {
  local tls=$1
  [[ -f "$tls/server.crt" && -f "$tls/root.crt" ]] && return 0
  as_owner mkdir -p "$tls"
  (cd "$tls" && as_owner bash -c '
    set -e
    umask 077
    curve=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
    openssl req -x509 "${curve[@]}" -days 3650 -subj "/CN=QuellborneAdmin cluster authority" \
      -keyout root.key -out root.crt 2>/dev/null
    openssl req "${curve[@]}" -subj "/CN=127.0.0.1" -keyout server.key -out server.csr 2>/dev/null
    printf "%s\n" "subjectAltName=IP:127.0.0.1,DNS:localhost" "basicConstraints=CA:FALSE" >server.ext
    openssl x509 -req -in server.csr -CA root.crt -CAkey root.key -CAcreateserial -days 3650 \
      -extfile server.ext -out server.crt 2>/dev/null
    chmod 644 root.crt server.crt
    rm -f server.csr server.ext root.srl') ||
    { echo "cannot make the cluster's certificates in $tls (is openssl installed?)" >&2; exit 1; }
}

case "$cmd" in
  start)
    port=${3:?port}
    mode=kept role="" tls=false
    shift 3
    while [[ $# -gt 0 ]]; do
      case "$1" in
        --throwaway) mode=throwaway ;;
        --login) role=${2:?role}; shift
                 [[ "$role" =~ ^[a-z_][a-z0-9_]*$ ]] || { echo "bad role name: $role" >&2; exit 2; } ;;
        --tls) tls=true ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
      esac
      shift
    done
    real=$(place)
    data="$real/data"
    if [[ ! -f "$data/PG_VERSION" ]]; then
      as_owner "$bindir/initdb" -D "$data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$real/initdb.log" 2>&1 \
        || { cat "$real/initdb.log" >&2; exit 1; }
    fi
    # Settings go on the command line, so they hold for clusters made by
    # earlier versions of this script too.
    opts="-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories=$real"
    opts+=" -c unix_socket_permissions=0700 -c max_connections=300 -c shared_buffers=128MB"
    if [[ "$mode" == throwaway ]]; then
      opts+=" -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    else
      opts+=" -c fsync=on -c synchronous_commit=on -c full_page_writes=on"
      opts+=" -c password_encryption=scram-sha-256"
    fi
    if $tls; then
      make_certificates "$real/tls"
      opts+=" -c ssl=on -c ssl_cert_file=$real/tls/server.crt -c ssl_key_file=$real/tls/server.key"
    fi
    signature="$opts $mode $role $(id -un)"
    if as_owner "$bindir/pg_ctl" -D "$data" status >/dev/null 2>&1; then
      # Running as asked: nothing to do. Otherwise (an older script, another
      # mode or login) it restarts with what is asked now.
      [[ "$(cat "$real/started-with" 2>/dev/null)" == "$signature" ]] && exit 0
      as_owner "$bindir/pg_ctl" -D "$data" -m fast -w stop >/dev/null
    fi
    write_access "$real" "$data" "$mode" "$role"
    as_owner "$bindir/pg_ctl" -D "$data" -o "$opts" -l "$real/server.log" -w -t 60 start >/dev/null \
      || { as_owner tail -n 20 "$real/server.log" >&2; exit 1; }
    printf '%s\n' "$signature" >"$real/started-with"
    ;;
  stop)
    real=$(existing)
    [[ -n "$real" && -f "$real/data/PG_VERSION" ]] || exit 0
    as_owner "$bindir/pg_ctl" -D "$real/data" -m fast -w stop >/dev/null 2>&1 || true
    ;;
  status)
    real=$(existing)
    as_owner "$bindir/pg_ctl" -D "${real:-$dir}/data" status
    ;;
  port)
    real=$(existing)
    [[ -n "$real" ]] && as_owner "$bindir/pg_ctl" -D "$real/data" status >/dev/null 2>&1 || exit 1
    # The fourth line of the server's pid file is its port.
    sed -n 4p "$real/data/postmaster.pid"
    ;;
  remove)
    real=$(existing)
    if [[ -n "$real" ]]; then
      [[ -f "$real/data/PG_VERSION" ]] && as_owner "$bindir/pg_ctl" -D "$real/data" -m fast -w stop >/dev/null 2>&1 || true
      rm -rf "$real"
    fi
    rm -rf "$dir"
    ;;
  psql)
    port=${3:?port}
    real=$(existing)
    [[ -n "$real" ]] || { echo "no cluster in $dir" >&2; exit 1; }
    shift 3
    psql -X -h "$real" -p "$port" -U postgres "$@"
    ;;
  *) echo "unknown command: $cmd" >&2; exit 2 ;;
esac
