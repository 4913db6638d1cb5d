#pragma once
// The seed used when none is given. It is a key, so it can be set per machine:
// HKEY_LOCAL_MACHINE\Software\Quellborne Trading\Maskweave, value Seed (REG_DWORD);
// without that value the built-in one applies. The library and the console both
// read it through this function, so they always agree.
#include "qb/Com.h"
#include "qb/Registry.h"

#include <cstdint>

inline constexpr int32_t kMaskweaveBuiltInSeed = 0x5EC7A91D;
inline constexpr char kMaskweaveSettingsKey[] = "Software\\Quellborne Trading\\Maskweave";
inline constexpr char kMaskweaveSeedValue[] = "Seed";

// S_OK with the effective seed; a failure when the setting exists but cannot be
// used (damaged hive: the registry's error; not a REG_DWORD: REGDB_E_INVALIDVALUE).
// QbRegLastError() tells which file is damaged.
inline HRESULT MaskweaveEffectiveSeed(int32_t* seed) {
    if (seed == nullptr)
        return E_POINTER;
    *seed = kMaskweaveBuiltInSeed;
    HKEY key = nullptr;
    LONG rc = RegOpenKeyEx(HKEY_LOCAL_MACHINE, kMaskweaveSettingsKey, 0, KEY_QUERY_VALUE, &key);
    if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND)
        return S_OK;
    if (rc != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(static_cast<uint32_t>(rc));
    DWORD type = 0;
    uint32_t value = 0;
    DWORD size = sizeof value;
    rc = RegQueryValueEx(key, kMaskweaveSeedValue, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                         &size);
    RegCloseKey(key);
    if (rc == ERROR_FILE_NOT_FOUND)
        return S_OK;
    if (rc == ERROR_MORE_DATA || (rc == ERROR_SUCCESS && (type != REG_DWORD || size != 4)))
        return REGDB_E_INVALIDVALUE;
    if (rc != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(static_cast<uint32_t>(rc));
    *seed = static_cast<int32_t>(value);
    return S_OK;
}
