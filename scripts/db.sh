#!/usr/bin/env bash
# Loads the reference databases of database/ into a running cluster.
#   db.sh templates HOST PORT        one template database qb_tpl_<catalogue> per catalogue
#   db.sh demo HOST PORT             databases qb_<catalogue> with the demo rows (kept when present)
# A catalogue is a folder database/<catalogue>/ with schema/*.sql (and demo/*.sql);
# database/common/*.sql is loaded into every catalogue first. Files load in name order.
set -euo pipefail

mode=${1:?mode}; host=${2:?host}; port=${3:?port}
root=$(cd "$(dirname "$0")/.." && pwd)
psql_base=(psql -X -q -v ON_ERROR_STOP=1 -h "$host" -p "$port" -U postgres)

catalogues() {
  for d in "$root"/database/*/; do
    d=${d%/}; name=${d##*/}
    [[ "$name" == common ]] && continue
    [[ -d "$d/schema" ]] && echo "$name"
  done
}

load_files() {  # db, files...
  local db=$1; shift
  local f
  for f in "$@"; do
    [[ -f "$f" ]] || continue
    "${psql_base[@]}" -d "$db" -f "$f" >/dev/null || { echo "failed loading $f into $db" >&2; return 1; }
  done
}

exists() { [[ $("${psql_base[@]}" -d postgres -tAc "select 1 from pg_database where datname = '$1'") == 1 ]]; }

build() {  # catalogue, db, with_demo
  local cat=$1 db=$2 demo=$3
  "${psql_base[@]}" -d postgres -c "create database \"$db\"" >/dev/null
  load_files "$db" "$root"/database/common/*.sql "$root"/database/"$cat"/schema/*.sql
  if [[ "$demo" == yes ]]; then load_files "$db" "$root"/database/"$cat"/demo/*.sql; fi
}

case "$mode" in
  templates)
    for cat in $(catalogues); do
      tpl="qb_tpl_$cat"
      if exists "$tpl"; then
        "${psql_base[@]}" -d postgres -c "update pg_database set datistemplate = false where datname = '$tpl'" >/dev/null
        "${psql_base[@]}" -d postgres -c "drop database \"$tpl\"" >/dev/null
      fi
      build "$cat" "$tpl" no
      "${psql_base[@]}" -d postgres -c "update pg_database set datistemplate = true, datallowconn = true where datname = '$tpl'" >/dev/null
    done
    ;;
  demo)
    for cat in $(catalogues); do
      exists "qb_$cat" || build "$cat" "qb_$cat" yes
    done
    ;;
  *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac
