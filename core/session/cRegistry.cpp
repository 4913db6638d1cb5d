/*
 * Reads registry values through cRegistry::Value and writes the user's settings, either at once or
 * later on a background thread. Later writes wait in LaterWrites, where ReadUserSetting looks
 * before it asks the registry, so a setting reads back as last given even before it is stored. A
 * write made at once first clears the queue of the same names, so that an older value cannot land
 * on top of it. FlushUserSettings waits for the queue to empty, and the end of the process does so
 * too, for a limited time.
 */
#include "qb/cRegistry.h"

#include "qb/Ansi.h"
#include "qb/Registry.h"

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qb {

namespace {

// Closes the key on whichever return path is taken; to be created only after the key was opened.
struct KeyCloser {
    HKEY key;
    ~KeyCloser() { RegCloseKey(key); }
};

// Texts pass the single-byte calls, so they come back through the ANSI code page.
QString text(const QByteArray& data) {
    QByteArray bytes = data;
    // Only one byte goes, so the NULs between the strings of a REG_MULTI_SZ are still in bytes.
    // Empty data has no terminator to remove.
    if (!bytes.isEmpty())
        bytes.chop(1); // the terminating NUL
    return ThroughAnsi(QString::fromUtf8(bytes));
}

// Puts the number together byte by byte, whatever the byte order of the machine: 01 02 00 00 gives
// 1 + 2 * 256 = 513, or 16908288 when read as big-endian. Bytes missing from short data count as
// zero.
int32_t dword(const QByteArray& data, bool bigEndian) {
    uint32_t value = 0;
    for (int i = 0; i < 4 && i < data.size(); ++i) {
        const uint32_t byte = static_cast<unsigned char>(data[i]);
        value |= bigEndian ? byte << (8 * (3 - i)) : byte << (8 * i);
    }
    return static_cast<int32_t>(value);
}

// Creates the section under HKEY_CURRENT_USER if it is missing. A value that fails does not stop
// the rest, but makes the result false.
bool WriteNow(const QString& section, const QList<QPair<QString, QString>>& values) {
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
        // The call stands left of && on purpose: the other way round, one failure would skip the
        // remaining writes. The size counts the terminating NUL, which the reading side takes off
        // again.
        written = RegSetValueEx(key, valueName.constData(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(text.constData()),
                                static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS &&
                  written;
    }
    return written;
}

// The writes of WriteUserSettingsLater, on one thread of their own in the
// order given; a value written again before its turn is written once, as last
// given.
class LaterWrites {
public:
    // Never destroyed: the thread may still wait on it as the process ends.
    static LaterWrites& instance() {
        static auto* const writes = new LaterWrites;
        return *writes;
    }

    void add(const QString& section, const QList<QPair<QString, QString>>& values) {
        std::lock_guard<std::mutex> hold(lock_);
        for (const auto& [name, value] : values) {
            auto found = std::find_if(waiting_.begin(), waiting_.end(),
                                      [&](const Entry& entry) { return entry.is(section, name); });
            // A value still waiting is replaced in its place in the queue. One already being
            // written is left alone, and the new value is queued to follow it.
            if (found != waiting_.end())
                found->value = value;
            else
                waiting_.push_back({section, name, value});
        }
        // The thread starts with the first write, and the exit handler is registered only that
        // once. It gives the queue up to five seconds, as the thread would otherwise end with the
        // process and its writes with it.
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { run(); });
            std::atexit([] { instance().flush(kAtExitMs); });
        }
        wake_.notify_one();
    }

    std::optional<QString> find(const QString& section, const QString& name) {
        std::lock_guard<std::mutex> hold(lock_);
        // waiting_ comes first because its values are newer than those in writing_.
        for (const std::vector<Entry>* entries : {&waiting_, &writing_})
            for (const Entry& entry : *entries)
                if (entry.is(section, name))
                    return entry.value;
        return std::nullopt;
    }

    // A value written now: what waits for it is dropped, and a write of it
    // under way is let finish first, so that the one written now stays.
    void supersede(const QString& section, const QList<QPair<QString, QString>>& values) {
        std::unique_lock<std::mutex> hold(lock_);
        const auto given = [&](const Entry& entry) {
            return std::any_of(values.begin(), values.end(),
                               [&](const auto& value) { return entry.is(section, value.first); });
        };
        waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), given), waiting_.end());
        // The wait gives up the lock, which run needs to finish its batch. It has no time limit,
        // so the caller may block for as long as that batch takes.
        written_.wait(hold, [&] { return std::none_of(writing_.begin(), writing_.end(), given); });
    }

    // False means the time ran out with values still to be written; they stay queued. True means
    // nothing is left to write, not that each write succeeded.
    bool flush(int limitMs) {
        std::unique_lock<std::mutex> hold(lock_);
        return written_.wait_for(hold, std::chrono::milliseconds(limitMs),
                                 [this] { return waiting_.empty() && writing_.empty(); });
    }

private:
    static constexpr int kAtExitMs = 5000;

    struct Entry {
        QString section, name, value;
        // Keys and names ignore letter case, as the registry's do.
        bool is(const QString& otherSection, const QString& otherName) const {
            return section.compare(otherSection, Qt::CaseInsensitive) == 0 &&
                   name.compare(otherName, Qt::CaseInsensitive) == 0;
        }
    };

    void run() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [this] { return !waiting_.empty(); });
            // writing_ is empty at this point, so the swap also empties waiting_ for new entries.
            writing_.swap(waiting_);
            const std::vector<Entry> batch = writing_;
            // The registry is written without the lock, so add and find need not wait for it.
            // writing_ stays filled meanwhile, which lets find still answer from it and supersede
            // see what is under way.
            hold.unlock();
            writeBatch(batch);
            hold.lock();
            writing_.clear();
            written_.notify_all();
        }
    }

    static void writeBatch(const std::vector<Entry>& batch) {
        std::vector<QString> sections;
        for (const Entry& entry : batch)
            if (std::find(sections.begin(), sections.end(), entry.section) == sections.end())
                sections.push_back(entry.section);
        // Grouped so that a section is opened once per batch: entries A/x, B/y, A/z become one
        // write of x and z to A and one of y to B.
        for (const QString& section : sections) {
            QList<QPair<QString, QString>> values;
            for (const Entry& entry : batch)
                if (entry.section == section)
                    values.append({entry.name, entry.value});
            WriteNow(section, values);
        }
    }

    std::mutex lock_;
    std::condition_variable wake_, written_;
    std::vector<Entry> waiting_, writing_;
    std::thread thread_;
};

} // namespace

// Returns the value in the type that suits what is stored: text, number or raw bytes. Default
// comes back if the key or the value cannot be read.
QVariant cRegistry::Value() {
    HKEY key = nullptr;
    const QByteArray section = SectionKey.toUtf8();
    if (RegOpenKeyEx(qbRegRootFromNumber(static_cast<uint32_t>(ClassKey)), section.constData(), 0,
                     KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return Default;
    KeyCloser closer{key};

    const QByteArray name = ValueKey.toUtf8();
    DWORD type = 0, size = 0;
    // The first call has no buffer and only asks for type and size; the second fetches the data. A
    // value that has grown in between no longer fits and gives Default.
    LONG rc = RegQueryValueEx(key, name.constData(), nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA)
        return Default;
    // Overwrites what the caller set: after a successful query ValueType tells the type found, and
    // it does not restrict what is read.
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
        // Other types come back as bytes with one extra NUL at the end, so the array is one longer
        // than the stored data.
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
    // Without this look into the queue, a read shortly after WriteUserSettingsLater would return
    // the old value.
    if (std::optional<QString> waiting = LaterWrites::instance().find(section, name))
        return *waiting;
    cRegistry registry;
    registry.Default = defaultValue;
    registry.ClassKey = kHKEY_CURRENT_USER;
    registry.SectionKey = section;
    registry.ValueKey = name;
    registry.ValueType = REG_SZ;
    // A value stored as a number comes back as its decimal digits.
    return registry.Value().toString();
}

bool WriteUserSettings(const QString& section, const QList<QPair<QString, QString>>& values) {
    // Has to come before the write: a queued older value would otherwise be stored after this one
    // and win.
    LaterWrites::instance().supersede(section, values);
    return WriteNow(section, values);
}

// Returns without a result, as the write has not happened yet. An empty list does not start the
// thread.
void WriteUserSettingsLater(const QString& section, const QList<QPair<QString, QString>>& values) {
    if (!values.isEmpty())
        LaterWrites::instance().add(section, values);
}

bool FlushUserSettings(int limitMs) {
    return LaterWrites::instance().flush(limitMs);
}

} // namespace qb
