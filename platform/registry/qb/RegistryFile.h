#pragma once
// The C++ layer beneath the registry calls of qb/Registry.h: a hive as a tree
// of keys and typed values, and its text form (registry export format).
//
//   qb::reg::Key root;
//   root.ensurePath("Software\\Quellborne Trading\\UserAdmin")
//       .setValue("WebDB", REG_SZ, qb::reg::stringData("Provider=SQLOLEDB;..."));
//   std::string text = qb::reg::formatExport(root, qb::reg::Hive::CurrentUser);
//   qb::reg::Key back = qb::reg::parseExport(text, qb::reg::Hive::CurrentUser, "file.reg");
//
// Data is kept as Windows keeps it: string types as UTF-16LE with their NULs.
// parseExport throws DamagedFileError naming the file and the line.
#include "qb/Registry.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qb::reg {

enum class Hive { CurrentUser, LocalMachine };

// The deepest a key may lie below its hive, as on Windows: deeper keys in a
// file make it damaged, and no call creates one.
inline constexpr size_t kMaxKeyDepth = 512;
// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
std::string_view hiveName(Hive hive);

// The names of a key path split at '\\', empty parts skipped.
std::vector<std::string_view> splitKeyPath(std::string_view path);

// Key and value names compare ignoring ASCII letter case.
bool namesEqual(std::string_view a, std::string_view b);
int compareNames(std::string_view a, std::string_view b);

struct Value {
    std::string name; // "" is the default value ("@" in the file)
    DWORD type = REG_NONE;
    std::vector<uint8_t> data;
};

class Key {
public:
    explicit Key(std::string name = {}) : name_(std::move(name)) {}
    Key(const Key& other); // deep copy
    Key& operator=(const Key& other);
    Key(Key&&) noexcept = default;
    Key& operator=(Key&&) noexcept = default;

    const std::string& name() const { return name_; }
    const std::vector<Value>& values() const { return values_; } // first-written order
    const std::vector<std::unique_ptr<Key>>& subkeys() const { return subkeys_; } // name order

    Key* child(std::string_view name) const;
    Key& ensureChild(std::string_view name, bool* created = nullptr);
    bool removeChild(std::string_view name);
    // Path of names joined by '\' (empty parts skipped); null when missing.
    Key* findPath(std::string_view path) const;
    Key& ensurePath(std::string_view path, bool* created = nullptr);

    const Value* value(std::string_view name) const;
    Key& setValue(std::string_view name, DWORD type, std::vector<uint8_t> data);
    bool removeValue(std::string_view name);
    void clear(); // removes all values and subkeys

private:
    std::string name_;
    std::vector<Value> values_;
    std::vector<std::unique_ptr<Key>> subkeys_;
};

class DamagedFileError : public std::runtime_error {
public:
    DamagedFileError(std::string file, int line, std::string reason);
    const std::string& file() const { return file_; }
    int line() const { return line_; } // 1-based; 0 when the whole file is unreadable
    const std::string& reason() const { return reason_; }

private:
    std::string file_;
    int line_;
    std::string reason_;
};

// Reads export text (UTF-8, with or without byte order mark, or UTF-16 with a
// byte order mark). Every key must lie in `hive` (HKCU/HKLM abbreviations are
// accepted; HKEY_CLASSES_ROOT\X means HKEY_LOCAL_MACHINE\Software\Classes\X in
// the machine hive). "[-key]" and "name"=- remove what they name.
Key parseExport(std::string_view bytes, Hive hive, const std::string& fileName);

// Writes export text as regedit does: header line, then every key in name
// order, values in their order, long hex data wrapped with "\" at 80 columns,
// CRLF line ends, UTF-8. The root key appears only when it holds values.
std::string formatExport(const Key& root, Hive hive);

// Data builders for values.
std::vector<uint8_t> stringData(std::string_view utf8); // UTF-16LE + NUL
std::vector<uint8_t> multiStringData(const std::vector<std::string>& items);
std::vector<uint8_t> dwordData(uint32_t value, bool bigEndian = false);
// UTF-8 text of string data (stops at the first NUL).
std::string stringFromData(const std::vector<uint8_t>& data);

} // namespace qb::reg
