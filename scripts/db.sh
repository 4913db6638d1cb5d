#!/usr/bin/env bash
# Loads the reference databases of database/ into a running cluster.
#   db.sh templates HOST PORT        template databases per catalogue: qb_tpl_<catalogue> (the
#                                    schema) and qb_tpl_demo_<catalogue> (with the demo rows),
#                                    and the tests' console login qb_console_test (no
#                                    superuser, a member of qb_console)
#   db.sh demo HOST PORT             databases qb_<catalogue> with the demo rows (kept while
#                                    their files are unchanged, rebuilt once they change)
#   db.sh login HOST PORT ROLE       ROLE, a login that is no superuser, with the password read
#                                    from standard input, a member of qb_console: the rights
#                                    the schemas grant the console (made when missing, password
#                                    renewed)
#   db.sh common HOST PORT KEY VALUE sets a CommonData key of the demo trading database
# HOST may be a socket folder.
# A catalogue is a folder database/<catalogue>/ with schema/*.sql (and demo/*.sql);
# database/common/*.sql is loaded into every catalogue first. Files load in name order.
set -euo pipefail

mode=${1:?mode}; host=${2:?host}; port=${3:?port}
root=$(cd "$(dirname "$0")/.." && pwd)
# Notices (a table kept that a later file makes "if not exists") are no news to the user.
# Commits do not wait for the disk (on a busy one, each of the files'
# statements would): a demo database becomes one by its rename, whose commit
# comes after every row's, so a crash never leaves half of one.
export PGOPTIONS="${PGOPTIONS:-} -c client_min_messages=warning -c synchronous_commit=off"
psql_base=(psql -X -q -v ON_ERROR_STOP=1 -h "$host" -p "$port" -U postgres)

catalogues() {
  for d in "$root"/database/*/; do
    d=${d%/}; name=${d##*/}
    [[ "$name" == common ]] && continue
    [[ -d "$d/schema" ]] && echo "$name"
  done
}

load_files() {  # db, files... (one session; psql names the file and line of an error)
  local db=$1; shift
  local args=() f
  for f in "$@"; do [[ -f "$f" ]] && args+=(-f "$f"); done
  [[ ${#args[@]} -eq 0 ]] && return 0
  "${psql_base[@]}" -d "$db" "${args[@]}" >/dev/null || { echo "failed loading $db" >&2; return 1; }
}

exists() { [[ $("${psql_base[@]}" -d postgres -tAc "select 1 from pg_database where datname = '$1'") == 1 ]]; }

# The key the contacts' web passwords are encrypted with: a database setting,
# made at random when the demo database is made and kept with it.
set_contacts_key() {  # db
  "${psql_base[@]}" -d postgres -v db="$1" >/dev/null <<'SQL'
select format('alter database %I set qb.contacts_key = %L', :'db',
              replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', '')) \gexec
SQL
}

build() {  # catalogue, db, with_demo
  local cat=$1 db=$2 demo=$3
  "${psql_base[@]}" -d postgres -c "create database \"$db\"" >/dev/null
  if [[ "$demo" == yes ]]; then set_contacts_key "$db"; fi
  load_files "$db" "$root"/database/common/*.sql "$root"/database/"$cat"/schema/*.sql
  if [[ "$demo" == yes ]]; then load_files "$db" "$root"/database/"$cat"/demo/*.sql; fi
}

drop_template() {  # name
  if exists "$1"; then
    "${psql_base[@]}" -d postgres -c "update pg_database set datistemplate = false where datname = '$1'" >/dev/null
    "${psql_base[@]}" -d postgres -c "drop database \"$1\" with (force)" >/dev/null
  fi
}

mark_template() {  # name
  "${psql_base[@]}" -d postgres -c "update pg_database set datistemplate = true, datallowconn = true where datname = '$1'" >/dev/null
}

# The schema alone, and the schema with the demo rows (for tests that walk
# the console as the demo shows it), made from the first.
template() {  # catalogue
  local cat=$1 tpl="qb_tpl_$1" demo="qb_tpl_demo_$1"
  drop_template "$tpl"
  drop_template "$demo"
  build "$cat" "$tpl" no
  # What a test makes in its copy (a stub table, a replaced procedure) the
  # console's role may use like the schema's own.
  "${psql_base[@]}" -d "$tpl" >/dev/null <<'SQL'
alter default privileges grant select, insert, update, delete on tables to qb_console;
alter default privileges grant usage, select on sequences to qb_console;
SQL
  mark_template "$tpl"
  "${psql_base[@]}" -d postgres -c "create database \"$demo\" template \"$tpl\"" >/dev/null
  set_contacts_key "$demo"
  load_files "$demo" "$root"/database/"$cat"/demo/*.sql
  mark_template "$demo"
}

# The login the tests' console connects with: no superuser, the rights of
# qb_console only.
test_login() {
  "${psql_base[@]}" -d postgres >/dev/null <<'SQL'
select 'create role qb_console_test login nosuperuser nocreatedb nocreaterole inherit'
 where not exists (select 1 from pg_roles where rolname = 'qb_console_test') \gexec
grant qb_console to qb_console_test;
SQL
}

# Catalogues load side by side; any failure fails the whole run.
run_all() {  # function
  local pids=() cat status=0 pid
  for cat in $(catalogues); do "$1" "$cat" & pids+=($!); done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  return $status
}

# What a demo database was built from: its files' contents, as a stamp kept in
# the database's comment.
demo_stamp() {  # catalogue
  echo "qb-demo $(cat "$root"/database/common/*.sql "$root"/database/"$1"/schema/*.sql \
                    "$root"/database/"$1"/demo/*.sql 2>/dev/null | sha256sum | cut -c1-16)"
}

# A reused demo database's dated rows move to the present (its
# qb_shift_demo_dates, where the catalogue has one).
shift_dates() {  # database
  "${psql_base[@]}" -d "$1" -tAc "select 1 from pg_proc where proname = 'qb_shift_demo_dates'" |
    grep -q 1 || return 0
  "${psql_base[@]}" -d "$1" -c "select qb_shift_demo_dates()" >/dev/null
}

# Built under a temporary name and renamed once whole, so a failed load never
# leaves a half-filled demo database that later runs would reuse. A demo
# database built from other files (an older checkout) is replaced.
demo_db() {
  local db="qb_$1" tmp="qb_$1_loading" stamp
  stamp=$(demo_stamp "$1")
  if exists "$db"; then
    if [[ $("${psql_base[@]}" -d postgres -tAc "select shobj_description(oid, 'pg_database') from pg_database where datname = '$db'") == "$stamp" ]]; then
      shift_dates "$db"
      return 0
    fi
    echo "The demo database $db is built anew: its files have changed." >&2
  fi
  exists "$tmp" && "${psql_base[@]}" -d postgres -c "drop database \"$tmp\" with (force)" >/dev/null
  build "$1" "$tmp" yes || return 1
  "${psql_base[@]}" -d postgres -c "comment on database \"$tmp\" is '$stamp'" >/dev/null
  exists "$db" && "${psql_base[@]}" -d postgres -c "drop database \"$db\" with (force)" >/dev/null
  "${psql_base[@]}" -d postgres -c "alter database \"$tmp\" rename to \"$db\"" >/dev/null
}

# The rights are the schemas' own grants to qb_console (each catalogue's
# 999_console_grants.sql): the login only joins that role.
grant_db() {  # catalogue (uses $role)
  local db="qb_$1"
  "${psql_base[@]}" -d postgres -c "grant connect, temporary on database \"$db\" to \"$role\"" >/dev/null
}

login() {  # role; the password on standard input
  local password
  IFS= read -r password
  [[ "$password" =~ ^[A-Za-z0-9]{16,}$ ]] || { echo "the password must be 16 or more letters and digits" >&2; return 1; }
  # The password travels on standard input, never on a command line.
  "${psql_base[@]}" -d postgres -v role="$role" >/dev/null <<SQL
select format('create role %I login nosuperuser nocreatedb nocreaterole inherit', :'role')
 where not exists (select 1 from pg_roles where rolname = :'role') \gexec
select format('alter role %I login nosuperuser nocreatedb nocreaterole inherit password %L', :'role',
              '$password') \gexec
select format('grant qb_console to %I', :'role') \gexec
SQL
  run_all grant_db
}

case "$mode" in
  templates) run_all template && test_login ;;
  demo) run_all demo_db ;;
  login)
    role=${4:?role}
    [[ "$role" =~ ^[a-z_][a-z0-9_]*$ ]] || { echo "bad role name: $role" >&2; exit 2; }
    login ;;
  common)
    "${psql_base[@]}" -d qb_trading -v key="${4:?key}" -v value="${5?value}" >/dev/null <<'SQL'
insert into CommonData (UserKey, UserValue) values (:'key', :'value')
on conflict (UserKey) do update set UserValue = excluded.UserValue;
SQL
    ;;
  *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac
