#pragma once
#include "qb/Com.h"

namespace maskweave {

// Writes or removes the class's keys under the classes of the machine
// (HKEY_LOCAL_MACHINE\Software\Classes) or, once per-user registration is on,
// of the current user. The first failure stops and is returned.
HRESULT RegisterServer();
HRESULT UnregisterServer();

// Stays on for the rest of the process, as the system's own switch does.
void SetPerUserRegistration(bool perUser);

} // namespace maskweave
