#!/usr/bin/env bash
# Fails when a window file runs SQL itself: its database calls belong in the
# subsystem's widget-free library, as typed functions on one connection. Fails
# when a window file reaches a connection or a call that runs on one, instead
# of starting an operation: no window waits for the database. Fails too when
# the header of shared globals (qb/Global.h) comes back.
# Window files: every file under a `ui/` folder, the files of the other
# window folders (core's main window, the account editor's), and the windows
# named frm*, fra*, dia*, dlg* anywhere in the subsystems and core. A window
# file may pass a connection and take rows, but it names no Command,
# Recordset or Parameter, no procedure helper, runs nothing on a connection
# (execute, call, stream) and holds no SQL text.
#   bash scripts/layers.sh [FILE...]    (no files: every window file)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

source_dirs=(accounts admin app core onboarding refdata reports scrambler sessions tradeentry
  trading webperms)
# Folders of windows not named ui/ (their subfolders hold the calls and rules).
window_dirs=(core/main accounts/editor accounts/editor/sections accounts/charges
  accounts/connectivity)

window_files() {
  local dirs=()
  for d in "${source_dirs[@]}"; do [[ -d $d ]] && dirs+=("$d"); done
  {
    find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) \
      \( -path '*/ui/*' -o -name 'frm*' -o -name 'fra*' -o -name 'dia*' -o -name 'dlg*' \)
    for d in "${window_dirs[@]}"; do
      [[ -d $d ]] && find "$d" "$d/qb" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \)
    done
  } 2>/dev/null | sort -u
}

# What a window may not hold, each with the reason printed beside the file.
checks=(
  '#include "qb/ProcedureCall\.h"|includes the procedure command helpers'
  '\b(Command|Recordset|Parameter)\b|names the data layer'"'"'s Command, Recordset or Parameter'
  '\b(StoredProcedure|ProcedureCommand|ProcedureResultSets|AddNumeric|RunCommissionQuery|ExecuteSQL)\s*\(|calls a procedure helper'
  '(\.|->)\s*(execute|call|stream|executeEach)\s*\(|runs a statement on a connection'
  # A statement at a text's start, or a condition on a "?" marker inside one.
  '(?i)"(\s*(select\s+(distinct\s+)?[\w.*]+(\s*,\s*[\w.*]+)*\s+from\s|insert\s+into\s|update\s+\w+\s+set\s|delete\s+from\s|exec\s+\w)|[^"]*\b(where|and|set)\s+[\w.()]+\s*(=|<>|<=|>=|<|>|like|ilike)\s*\?)|holds SQL text'
)

if [[ $# -gt 0 ]]; then
  files=("$@")
else
  mapfile -t files < <(window_files)
fi

failed=0
for check in "${checks[@]}"; do
  pattern=${check%|*}
  reason=${check##*|}
  # Comments may speak of what the library does.
  hits=$(grep -nHP "$pattern" "${files[@]}" | grep -vP '^[^:]+:\d+:\s*//' || true)
  [[ -z $hits ]] && continue
  while IFS= read -r hit; do
    where=${hit%%:*}
    rest=${hit#*:}
    echo "$where:${rest%%:*}: a window file $reason: move the call into the subsystem's" \
      "widget-free library (as webperms/model/WebCalls.cpp) and call it from the window" >&2
  done <<<"$hits"
  failed=1
done
if [[ $failed -ne 0 ]]; then
  echo "scripts/layers.sh: windows run SQL themselves (above)." >&2
  exit 1
fi

# A window starts operations (core's async runner) and takes their outcomes:
# it names no connection and calls nothing that runs on one: the session's
# connections, a connection of its own, a transaction, an audit write, the web
# database's opening, the rights and the shared lists read in place.
waiting='\b(cnCurrent|cnBackup|cnHistoric|cnDBWeb|ado::Connection|Transaction|twin|InsertAudit|WriteAudit|OpenWebDB|WriteInTransaction|ExecuteCall|RetrieveFormObjects|RetrieveUserPrivileges|RetrieveAllPrivileges|grantUserPrivileges|Load(Office|Firm|Trader|Admin|MPID)List)\b'
for file in "${files[@]}"; do
  hits=$(grep -nHP "$waiting" "$file" | grep -vP '^[^:]+:\d+:\s*//' || true)
  [[ -z $hits ]] && continue
  while IFS= read -r hit; do
    where=${hit%%:*}
    rest=${hit#*:}
    echo "$where:${rest%%:*}: a window waits for the database: start an operation of the" \
      "subsystem's widget-free library with qb::WindowWork (core/ui/qb/WindowWork.h) and show" \
      "its outcome" >&2
  done <<<"$hits"
  failed=1
done
if [[ $failed -ne 0 ]]; then
  echo "scripts/layers.sh: windows wait for the database (above)." >&2
  exit 1
fi

# The shared state lives in the Session the program makes and hands on; the
# header of globals it replaced must not come back.
globals=$(grep -rlE '^\s*#\s*include\s*[<"]qb/Global\.h[">]' "${source_dirs[@]}" tests bench \
  --include='*.cpp' --include='*.h' 2>/dev/null || true)
for header in core/*/qb/Global.h; do
  [[ -e $header ]] && globals+=$'\n'"$header"
done
if [[ -n ${globals//$'\n'/} ]]; then
  echo "scripts/layers.sh: the header of shared globals is back; take what is shared from" \
    "the Session (core/session/qb/Session.h) handed to the window or call:" >&2
  echo "$globals" | sed '/^$/d; s/^/  /' >&2
  exit 1
fi
