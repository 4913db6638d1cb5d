#!/usr/bin/env bash
# Keeps the two layers apart. A window file (every file under a `ui/` folder)
# only shows and asks: it runs no SQL itself and reaches no connection or call
# that runs on one, but starts an operation of the widget-free library beside
# it (a `model/` folder), so no window waits for the database. A file under a
# `model/` folder includes no widget header, so operations stay usable (and
# testable) without windows. No file outside a `ui/` folder shows a box: a
# service or an operation hands the window what to show (its outcome, or a
# callback the window gives it), and only the box service itself
# (core/session/Dialogs.cpp) opens one. Fails too when the header of shared
# globals (qb/Global.h) comes back.
# A window file may pass a connection and take rows, but it names no Command,
# Recordset or Parameter, no procedure helper, runs nothing on a connection
# (execute, call, stream) and holds no SQL text.
#   bash scripts/layers.sh [FILE...]    (no files: every window and model file)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

source_dirs=(accounts admin app core onboarding refdata reports scrambler sessions tradeentry
  trading webperms)
existing_source_dirs() {
  for d in "${source_dirs[@]}"; do [[ -d $d ]] && echo "$d"; done
}

# Every source file under a folder named `layer` (ui or model).
layer_files() {
  local dirs
  mapfile -t dirs < <(existing_source_dirs)
  find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -path "*/$1/*" | sort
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

# Every product source outside the window folders, but the box service.
non_window_files() {
  local dirs
  mapfile -t dirs < <(existing_source_dirs)
  find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -not -path '*/ui/*' | sort
}
box_service='^core/session/(qb/)?Dialogs\.(cpp|h)$'

if [[ $# -gt 0 ]]; then
  files=() models=() others=()
  for file in "$@"; do
    case $file in
      */model/*) models+=("$file") others+=("$file") ;;
      */ui/*) files+=("$file") ;;
      *) files+=("$file") others+=("$file") ;;
    esac
  done
else
  mapfile -t files < <(layer_files ui)
  mapfile -t models < <(layer_files model)
  mapfile -t others < <(non_window_files)
fi

# Reports each line of `file` (comments left out) that matches `pattern` as
# "file:line: message"; false when there was one.
report_hits() {
  local file=$1 pattern=$2 message=$3 hits hit rest
  hits=$(grep -nHP "$pattern" "$file" | grep -vP '^[^:]+:\d+:\s*//' || true)
  [[ -z $hits ]] && return 0
  while IFS= read -r hit; do
    rest=${hit#*:}
    echo "${hit%%:*}:${rest%%:*}: $message" >&2
  done <<<"$hits"
  return 1
}

failed=0
for check in "${checks[@]}"; do
  pattern=${check%|*}
  reason=${check##*|}
  # Comments may speak of what the library does.
  [[ ${#files[@]} -eq 0 ]] && break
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
for file in "${files[@]+"${files[@]}"}"; do
  report_hits "$file" "$waiting" "a window waits for the database: start an operation of the\
 subsystem's widget-free library with qb::WindowWork (core/ui/qb/WindowWork.h) and show its\
 outcome" || failed=1
done
if [[ $failed -ne 0 ]]; then
  echo "scripts/layers.sh: windows wait for the database (above)." >&2
  exit 1
fi

# The widget-free library names no widget: its operations run and are tested
# without a window.
widgets='^\s*#\s*include\s*<(Qt?Widgets(/\w+)?|QWidget|QDialog\w*|QMessageBox|QAbstractButton|\w*(Button|Box|Edit|Label|Layout|Widget|View)|QMainWindow|QApplication|QMenu\w*|QAction)>'
for file in "${models[@]+"${models[@]}"}"; do
  hits=$(grep -nHP "$widgets" "$file" || true)
  [[ -z $hits ]] && continue
  while IFS= read -r hit; do
    where=${hit%%:*}
    rest=${hit#*:}
    echo "$where:${rest%%:*}: a file of the widget-free library includes a widget header:" \
      "keep the widget in the window (ui/) and hand the model typed values" >&2
  done <<<"$hits"
  failed=1
done
if [[ $failed -ne 0 ]]; then
  echo "scripts/layers.sh: the widget-free library names widgets (above)." >&2
  exit 1
fi

# Boxes are the windows': a file outside `ui/` shows none, through the box
# service or any helper that opens one.
boxes='\b(MsgBox|InputBox|ShowDBError|ShowFailures|ShowRefusal|ShowIfNotDone|Show|CallShowingError|ShowWebDBOpenError)\s*\(|\bQMessageBox\b'
for file in "${others[@]+"${others[@]}"}"; do
  [[ $file =~ $box_service ]] && continue
  report_hits "$file" "$boxes" "a file outside the windows shows a box: return what happened\
 (an outcome, a report) or take a callback from the window, and let the window (ui/) show\
 it" || failed=1
done
if [[ $failed -ne 0 ]]; then
  echo "scripts/layers.sh: boxes shown outside the windows (above)." >&2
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
