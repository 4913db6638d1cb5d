/*
 * Creates or opens a key under the given root, stores one string there as UTF-8 and closes it; a
 * key that cannot be opened ends the process.
 */
#pragma once
// Writes a text value into the benchmark's own registry folder.
#include "qb/Registry.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace bench {

inline void setText(HKEY root, const char* section, const char* name, const QString& value) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(root, section, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        std::fprintf(stderr, "cannot write the registry: %s\n", QbRegLastError());
        std::exit(1);
    }
    // REG_SZ data counts its terminating zero, so "abc" is stored as 4 bytes and an empty text as
    // 1.
    const QByteArray data = value.toUtf8() + '\0';
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.constData()),
                  static_cast<DWORD>(data.size()));
    RegCloseKey(key);
}

} // namespace bench
