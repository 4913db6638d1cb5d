#include "qb/cRegistry.h"

#include "qb/Ansi.h"
#include "qb/Registry.h"

#include <QByteArray>

namespace qb {

namespace {

struct KeyCloser {
    HKEY key;
    ~KeyCloser() { RegCloseKey(key); }
};

// Texts pass the single-byte calls, so they come back through the ANSI code page.
QString text(const QByteArray& data) {
    QByteArray bytes = data;
    if (!bytes.isEmpty())
        bytes.chop(1); // the terminating NUL
    return ThroughAnsi(QString::fromUtf8(bytes));
}

int32_t dword(const QByteArray& data, bool bigEndian) {
    uint32_t value = 0;
    for (int i = 0; i < 4 && i < data.size(); ++i) {
        const uint32_t byte = static_cast<unsigned char>(data[i]);
        value |= bigEndian ? byte << (8 * (3 - i)) : byte << (8 * i);
    }
    return static_cast<int32_t>(value);
}

} // namespace

QVariant cRegistry::Value() {
    HKEY key = nullptr;
    const QByteArray section = SectionKey.toUtf8();
    if (RegOpenKeyEx(qbRegRootFromNumber(static_cast<uint32_t>(ClassKey)), section.constData(), 0,
                     KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return Default;
    KeyCloser closer{key};

    const QByteArray name = ValueKey.toUtf8();
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueEx(key, name.constData(), nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA)
        return Default;
    ValueType = static_cast<int32_t>(type);

    QByteArray data(static_cast<qsizetype>(size), '\0');
    if (size > 0) {
        rc = RegQueryValueEx(key, name.constData(), nullptr, &type,
                             reinterpret_cast<BYTE*>(data.data()), &size);
        if (rc != ERROR_SUCCESS)
            return Default;
        data.resize(size);
    }

    switch (type) {
    case REG_SZ:
    case REG_MULTI_SZ:
        return text(data);
    case REG_EXPAND_SZ: {
        const QString raw = text(data);
        return ThroughAnsi(
            QString::fromStdString(reg::expandEnvironment(raw.toUtf8().toStdString())));
    }
    case REG_DWORD:
        return dword(data, false);
    case REG_DWORD_BIG_ENDIAN:
        return dword(data, true);
    default:
        data.append('\0');
        return data;
    }
}

QString ReadUserSetting(const QString& name, const QString& defaultValue) {
    return ReadUserSetting(QString::fromLatin1(kUserAdminSection), name, defaultValue);
}

bool WriteUserSetting(const QString& name, const QString& value) {
    return WriteUserSettings(QString::fromLatin1(kUserAdminSection), {{name, value}});
}

QString AdministratorSection(const QString& administrator, const QString& part) {
    QString login = administrator.trimmed();
    login.replace(QLatin1Char('\\'), QLatin1Char('_')); // one key, never a path
    if (login.isEmpty())
        login = QStringLiteral("Workstation");
    return QString::fromLatin1(kUserAdminSection) + QStringLiteral("\\Administrators\\") + login +
           QStringLiteral("\\") + part;
}

QString ReadUserSetting(const QString& section, const QString& name, const QString& defaultValue) {
    cRegistry registry;
    registry.Default = defaultValue;
    registry.ClassKey = kHKEY_CURRENT_USER;
    registry.SectionKey = section;
    registry.ValueKey = name;
    registry.ValueType = REG_SZ;
    return registry.Value().toString();
}

bool WriteUserSettings(const QString& section, const QList<QPair<QString, QString>>& values) {
    HKEY key = nullptr;
    const QByteArray path = section.toUtf8();
    if (RegCreateKeyEx(HKEY_CURRENT_USER, path.constData(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                       &key, nullptr) != ERROR_SUCCESS)
        return false;
    KeyCloser closer{key};
    bool written = true;
    for (const auto& [name, value] : values) {
        const QByteArray valueName = name.toUtf8();
        const QByteArray text = value.toUtf8();
        written = RegSetValueEx(key, valueName.constData(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(text.constData()),
                                static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS &&
                  written;
    }
    return written;
}

} // namespace qb
