#pragma once
// The editor's Logoff and Disable ID buttons, acting at once on the loaded
// trader (msUser).

namespace qb {

class frmUserMgmt;

// Gives Logoff and Disable ID their looks (bold, red backgrounds) and their
// click handlers below.
void SetUpTraderButtons(frmUserMgmt& editor);

// Tells the servers and the trader's front ends to log the trader off: both
// broadcast channels and every configuration server; audit code 1.
void cmdLogoff_Click(frmUserMgmt& editor);
// Disables the trader's id through UAD_DisableID; audit code 10.
void cmdDisableID_Click(frmUserMgmt& editor);

} // namespace qb
