#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace qb {

inline constexpr int32_t kHKEY_CURRENT_USER = int32_t(0x80000001);
inline constexpr int32_t kHKEY_LOCAL_MACHINE = int32_t(0x80000002);

// One registry value with a default: set the fields, then read Value().
// A value that cannot be read (missing key or value, refused access) gives
// Default and leaves ValueType alone; a read value comes back by the type
// found: text (REG_SZ, REG_MULTI_SZ, REG_EXPAND_SZ expanded), 32-bit number
// (REG_DWORD, REG_DWORD_BIG_ENDIAN) or, for any other type, its bytes with one
// 0 byte added.
class cRegistry {
public:
    int32_t ClassKey = 0;
    QString SectionKey;
    QString ValueKey;
    int32_t ValueType = 0;
    QVariant Default;

    QVariant Value();
};

// The console's section of the user's settings.
inline constexpr const char* kUserAdminSection = "Software\\Quellborne Trading\\UserAdmin";

// A text setting of the user's section with its default (Value converted to text).
QString ReadUserSetting(const QString& name, const QString& defaultValue);
// Writes a text setting of the user's section; false when it could not be written.
bool WriteUserSetting(const QString& name, const QString& value);

// What the console remembers for one administrator lies in the key
// "Administrators\<login>" of the user's section ("Workstation" before a
// login), each use in a subkey of its own (`part`: "Windows", "Reports").
QString AdministratorSection(const QString& administrator, const QString& part);
// A text value of any key of the user's settings, `defaultValue` when missing.
QString ReadUserSetting(const QString& section, const QString& name, const QString& defaultValue);
// Writes text values into a key of the user's settings (made when missing);
// false when one could not be written.
bool WriteUserSettings(const QString& section, const QList<QPair<QString, QString>>& values);
// Writes as WriteUserSettings does, on the settings' one writer thread, so the
// caller never waits for the disk: this process reads the values at once, a
// later write of the same value wins, and what waits is written at the latest
// by FlushUserSettings (the program's end runs it) or as the process exits.
void WriteUserSettingsLater(const QString& section, const QList<QPair<QString, QString>>& values);
// Waits at most `limitMs` for the writes of WriteUserSettingsLater; false when
// some still wait.
bool FlushUserSettings(int limitMs);

} // namespace qb
