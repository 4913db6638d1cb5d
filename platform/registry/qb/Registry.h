#pragma once
// Registry stand-in: Windows-style calls over hive files.
//
//   HKEY key;
//   if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Quellborne Trading\\UserAdmin",
//                    0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
//       DWORD type = 0, size = 0;
//       LONG rc = RegQueryValueEx(key, "ProductionDB", nullptr, &type, nullptr, &size);
//       std::string text(size, '\0');
//       if (rc == ERROR_SUCCESS)
//           rc = RegQueryValueEx(key, "ProductionDB", nullptr, &type,
//                                reinterpret_cast<BYTE*>(text.data()), &size);
//       RegCloseKey(key);
//   }
//
// Hives: HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, one file each in the
// registry folder ($QUELLBORNE_REGISTRY, else $XDG_CONFIG_HOME/QuellborneAdmin,
// else ~/.config/QuellborneAdmin): HKEY_CURRENT_USER.reg, HKEY_LOCAL_MACHINE.reg,
// in the export format "Windows Registry Editor Version 5.00" (written as UTF-8
// with CRLF line ends; read also as UTF-16 with a byte order mark, as regedit
// writes it). Files are created with mode 0600, replaced atomically (temporary
// file, then rename) under an exclusive lock on "<file>.lock", so concurrent
// writers in several processes lose nothing.
//
// HKEY_CLASSES_ROOT is the merged view of HKEY_CURRENT_USER\Software\Classes and
// HKEY_LOCAL_MACHINE\Software\Classes: reading a key path finds the user's key
// when it exists there, else the machine's (the user's wins); enumerating
// subkeys lists both hives'. Writes, new keys and deletions through
// HKEY_CLASSES_ROOT go to the machine's classes, except for a key that only the
// user's classes hold, which is changed there.
//
// Names are UTF-8 and compared ignoring ASCII letter case; a key keeps the case
// it was created with. These are the single-byte ("A") forms: REG_SZ,
// REG_EXPAND_SZ and REG_MULTI_SZ data pass the API as UTF-8 and are kept as
// UTF-16 (what the export file shows in hex(2): and hex(7):); sizes are bytes of
// the UTF-8 form including its NULs. Other types pass unchanged.
//
// A damaged hive file is never written: every call that needs it returns
// ERROR_BADDB, and QbRegLastError() names the file and line.
#include "qb/WinTypes.h"

#include <string>
#include <string_view>

struct QbRegKey;
using HKEY = QbRegKey*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

// Predefined root handles, with the values (sign-extended) Windows gives them,
// so a root stored as the 32-bit number 0x80000001 converts back to
// HKEY_CURRENT_USER via qbRegRootFromNumber().
inline HKEY const HKEY_CLASSES_ROOT =
    reinterpret_cast<HKEY>(static_cast<intptr_t>(INT32_C(-2147483647) - 1));
inline HKEY const HKEY_CURRENT_USER =
    reinterpret_cast<HKEY>(static_cast<intptr_t>(INT32_C(-2147483647)));
inline HKEY const HKEY_LOCAL_MACHINE =
    reinterpret_cast<HKEY>(static_cast<intptr_t>(INT32_C(-2147483646)));
inline HKEY const HKEY_USERS = reinterpret_cast<HKEY>(static_cast<intptr_t>(INT32_C(-2147483645)));

// Result codes (LONG).
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_PATH_NOT_FOUND = 3;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr LONG ERROR_WRITE_FAULT = 29;
inline constexpr LONG ERROR_READ_FAULT = 30;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_BADDB = 1009;    // hive file damaged (see QbRegLastError)
inline constexpr LONG ERROR_BADKEY = 1010;   // bad key name
inline constexpr LONG ERROR_CANTOPEN = 1011; // hive file or folder cannot be opened
inline constexpr LONG ERROR_CANTREAD = 1012;
inline constexpr LONG ERROR_CANTWRITE = 1013;   // hive file cannot be written
inline constexpr LONG ERROR_KEY_DELETED = 1018; // the open key was deleted meanwhile

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_LINK = 6;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

// Access rights (checked: a key opened without KEY_SET_VALUE cannot set values).
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100; // accepted, no effect
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200; // accepted, no effect
inline constexpr REGSAM DELETE_ACCESS = 0x00010000;
inline constexpr REGSAM KEY_READ = 0x00020019;
inline constexpr REGSAM KEY_WRITE = 0x00020006;
inline constexpr REGSAM KEY_EXECUTE = KEY_READ;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// RegCreateKeyEx options and dispositions.
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

extern "C" {

// Opens an existing key (subKey null or empty: the key itself).
// ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegOpenKeyEx(HKEY hKey, LPCSTR subKey, DWORD options, REGSAM samDesired, PHKEY result);

// Opens or creates a key and the missing keys on its path; `cls` and
// `security` are ignored. *disposition (optional) tells which happened.
LONG RegCreateKeyEx(HKEY hKey, LPCSTR subKey, DWORD reserved, LPSTR cls, DWORD options,
                    REGSAM samDesired, const void* security, PHKEY result, DWORD* disposition);

// Reads a value (valueName null or "": the key's default value). Any of type,
// data, cbData may be null. With data null, *cbData gets the size and the call
// succeeds; with a buffer too small it returns ERROR_MORE_DATA and sets
// *cbData to the size needed.
LONG RegQueryValueEx(HKEY hKey, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* cbData);

// Writes a value, replacing one of the same name (letter case ignored).
LONG RegSetValueEx(HKEY hKey, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD cbData);

LONG RegDeleteValue(HKEY hKey, LPCSTR valueName);

// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED when it has some).
LONG RegDeleteKey(HKEY hKey, LPCSTR subKey);

// Deletes a key with all its subkeys and values (subKey null or empty: deletes
// the contents of hKey but keeps hKey itself).
LONG RegDeleteTree(HKEY hKey, LPCSTR subKey);

// Enumerates subkeys in case-insensitive name order; ERROR_NO_MORE_ITEMS past
// the end. *cchName is the buffer size in chars on entry, the name length
// without its NUL on return. `cls`, `cchClass` and `lastWrite` may be null.
LONG RegEnumKeyEx(HKEY hKey, DWORD index, LPSTR name, DWORD* cchName, DWORD* reserved, LPSTR cls,
                  DWORD* cchClass, FILETIME* lastWrite);

// Enumerates values in the order they were first written.
LONG RegEnumValue(HKEY hKey, DWORD index, LPSTR valueName, DWORD* cchValueName, DWORD* reserved,
                  DWORD* type, BYTE* data, DWORD* cbData);

// Number of subkeys and values and the longest names; any pointer may be null.
LONG RegQueryInfoKey(HKEY hKey, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values,
                     DWORD* maxValueNameLen, DWORD* maxValueLen);

// Closes a key handle (closing a predefined root is a no-op).
LONG RegCloseKey(HKEY hKey);

// Replaces each %NAME% by the environment variable NAME (exact name first,
// then ignoring letter case); unknown references stay as they are. Returns the
// size in chars of the whole result including its NUL, also when `size` is
// too small (then dst is left unfinished), 0 on bad arguments.
DWORD ExpandEnvironmentStrings(LPCSTR src, LPSTR dst, DWORD size);

// Text describing the last failed registry call of this thread (the damaged
// file and line, a file that cannot be written, ...), empty when none.
const char* QbRegLastError();

} // extern "C"

// Root handle from the 32-bit number a caller keeps (0x80000001 ->
// HKEY_CURRENT_USER); other numbers give a handle every call refuses.
HKEY qbRegRootFromNumber(uint32_t number);

namespace qb::reg {

// The registry folder as chosen from the environment (not created here).
std::string registryFolder();

// Full path of the file of HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE; empty for
// other handles.
std::string hiveFilePath(HKEY root);

// C++ forms of the environment expansion.
std::string expandEnvironment(std::string_view text);

} // namespace qb::reg
