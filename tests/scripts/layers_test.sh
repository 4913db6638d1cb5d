#!/usr/bin/env bash
# scripts/layers.sh on a copy of a real window file: the copy as it stands
# passes, and each call planted in it fails the check, which names the file,
# the line and the reason.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

scratch=$(mktemp -d /tmp/qb-layers-test.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

window=core/main/ui/frmMain.cpp
mkdir -p "$scratch/scripts" "$scratch/$(dirname "$window")"
cp "$root/scripts/layers.sh" "$scratch/scripts/"
cp "$root/$window" "$scratch/$window"

bash "$scratch/scripts/layers.sh" >"$scratch/out" 2>&1 ||
  fail "the window as it stands fails: $(cat "$scratch/out")"

# What a window of this folder may not do, and the reason the check gives.
cases=(
  'perms.RetrieveFormObjects(QStringLiteral("frmMain"));|a window waits for the database'
  'ado::Transaction twin(session_.cnCurrent);|a window waits for the database'
  'auto rows = session_.cnCurrent.execute(QStringLiteral("UAD_Offices"));|a window file runs a statement on a connection'
  'const QString q = QStringLiteral("select * from tblUsers where UserID = ?");|a window file holds SQL text'
  'qb::ExecuteSQL(session_.cnCurrent, query);|a window file calls a procedure helper'
)
lines=$(wc -l <"$root/$window")
for case in "${cases[@]}"; do
  planted=${case%|*}
  reason=${case##*|}
  cp "$root/$window" "$scratch/$window"
  printf 'void planted() {\n    %s\n}\n' "$planted" >>"$scratch/$window"
  if bash "$scratch/scripts/layers.sh" >"$scratch/out" 2>&1; then
    fail "passed with: $planted"
  fi
  grep -q "^$window:$((lines + 2)): $reason" "$scratch/out" ||
    fail "'$planted' not reported at line $((lines + 2)) as '$reason': $(cat "$scratch/out")"
done

# A file of the widget-free library may not name a widget.
model=webperms/model/WebOperations.cpp
rm -f "$scratch/$window"
mkdir -p "$scratch/$(dirname "$model")"
for header in QWidget QDialog QMessageBox QtWidgets/QLabel QPushButton; do
  { echo "#include <$header>"; cat "$root/$model"; } >"$scratch/$model"
  if bash "$scratch/scripts/layers.sh" >"$scratch/out" 2>&1; then
    fail "a model file passed with <$header>"
  fi
  grep -q "^$model:1: a file of the widget-free library includes a widget header" "$scratch/out" ||
    fail "<$header> not reported in $model: $(cat "$scratch/out")"
done
{ echo "#include <QAbstractTableModel>"; cat "$root/$model"; } >"$scratch/$model"
bash "$scratch/scripts/layers.sh" >"$scratch/out" 2>&1 ||
  fail "a model file with an item model fails: $(cat "$scratch/out")"

# A file outside the windows shows no box, by the service or a helper; the box
# service itself opens them.
other=core/net/ServerMessaging.cpp
mkdir -p "$scratch/$(dirname "$other")"
lines=$(wc -l <"$root/$other")
boxes=(
  'MsgBox(QStringLiteral("Sent"), vbOKOnly);'
  'ShowDBError(failure);'
  'if (Show(outcome)) return;'
  'QMessageBox::warning(nullptr, QString(), QString());'
)
for planted in "${boxes[@]}"; do
  { cat "$root/$other"; printf 'void planted() {\n    %s\n}\n' "$planted"; } >"$scratch/$other"
  if bash "$scratch/scripts/layers.sh" >"$scratch/out" 2>&1; then
    fail "a file outside the windows passed with: $planted"
  fi
  grep -q "^$other:$((lines + 2)): a file outside the windows shows a box" "$scratch/out" ||
    fail "'$planted' not reported in $other: $(cat "$scratch/out")"
done
rm -f "$scratch/$other"
service=core/session/Dialogs.cpp
mkdir -p "$scratch/$(dirname "$service")"
cp "$root/$service" "$scratch/$service"
bash "$scratch/scripts/layers.sh" >"$scratch/out" 2>&1 ||
  fail "the box service fails: $(cat "$scratch/out")"

echo "layers check: the window passes, ${#cases[@]} planted calls fail it;" \
  "widget headers fail a model file; ${#boxes[@]} boxes fail a file outside the windows"
