#pragma once
// The console's start-up check (QuellborneAdmin --check, run by the demo's
// check): start-up runs as always, and the program ends with 0 once the login
// window shows. Any box before it is written to standard error and ends the
// program with 1; no login window within two minutes ends it with 3.
namespace qb {

// Installs the check's dialogs service and watchers; call in place of
// InstallQtDialogs, before start-up runs.
void InstallStartCheck();

} // namespace qb
