/*
 * Keeps a tree of registry keys in memory and converts it to and from the text form of a registry
 * export. Key lookups compare names without regard to ASCII case and search a subkey list kept in
 * sorted order, so additions must go through ensureChild. formatExport walks the tree and writes
 * key headers and values; parseExport decodes the bytes, splits them into lines and replays them
 * in order on an empty tree, so later lines override or remove what earlier ones built. Value data
 * stays as raw bytes throughout, and the writer uses the quoted and dword forms just where the
 * parser restores the same bytes, with hex for the rest. A file that breaks the format raises
 * DamagedFileError and yields no tree.
 */
#include "qb/RegistryFile.h"

#include "qb/Utf16.h"

#include <algorithm>
#include <cstdio>

namespace qb::reg {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr size_t kLineLimit = 80;

// Folds ASCII letters alone and ignores the locale. Bytes of multi-byte UTF-8 characters pass
// through unchanged, so accented letters that differ in case count as different names.
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

// Empty parts are dropped, so leading, trailing and doubled backslashes do no harm: "\A\\B\" gives
// "A" and "B". The returned views point into the caller's text, which must outlive them.
std::vector<std::string_view> splitKeyPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The test is <= so that the final part is handled too. When no backslash is left, end becomes
    // path.size() and start moves one past it, which ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string_view hiveName(Hive hive) {
    return hive == Hive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

// Defines the order in which subkeys are stored. A name that is a prefix of another comes first,
// so "ab" against "ABC" gives -1. Changing the folding or the order here changes where
// childPosition searches.
int compareNames(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so that bytes from 0x80 up sort after ASCII even where char is
        // signed.
        const auto ca = static_cast<unsigned char>(upper(a[i]));
        const auto cb = static_cast<unsigned char>(upper(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool namesEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compareNames(a, b) == 0;
}

// ------------------------------------------------------------------ Key

namespace {
// Binary search for the first subkey whose name is not less than the given one. It needs the list
// sorted by compareNames. The result may be the end or a different key, so callers must check the
// name before using it, and it is also the right place to insert.
auto childPosition(const std::vector<std::unique_ptr<Key>>& subkeys, std::string_view name) {
    return std::lower_bound(subkeys.begin(), subkeys.end(), name,
                            [](const std::unique_ptr<Key>& k, std::string_view n) {
                                return compareNames(k->name(), n) < 0;
                            });
}
} // namespace

// Deep copy: each child is cloned recursively into its own allocation, so the two trees share no
// nodes. Children are appended in their existing order, which keeps the list sorted.
Key::Key(const Key& other) : name_(other.name_), values_(other.values_) {
    subkeys_.reserve(other.subkeys_.size());
    for (const auto& child : other.subkeys_)
        subkeys_.push_back(std::make_unique<Key>(*child));
}

Key& Key::operator=(const Key& other) {
    if (this != &other) {
        // The full copy is made before this key changes. That matters when other lies somewhere
        // below this key, because replacing the subkeys would destroy it while it was still being
        // read.
        Key copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Key* Key::child(std::string_view name) const {
    auto it = childPosition(subkeys_, name);
    return (it != subkeys_.end() && namesEqual((*it)->name(), name)) ? it->get() : nullptr;
}

// An existing child keeps the spelling of its name, even if the caller's differs in case. Children
// are held by pointer, so a returned reference stays valid when siblings are inserted later, but
// not once the child itself is removed.
Key& Key::ensureChild(std::string_view name, bool* created) {
    auto it = childPosition(subkeys_, name);
    if (it != subkeys_.end() && namesEqual((*it)->name(), name)) {
        if (created)
            *created = false;
        return **it;
    }
    if (created)
        *created = true;
    return **subkeys_.insert(it, std::make_unique<Key>(std::string(name)));
}

// Destroys the child with its whole subtree, so pointers to any key in it become invalid.
bool Key::removeChild(std::string_view name) {
    auto it = childPosition(subkeys_, name);
    if (it == subkeys_.end() || !namesEqual((*it)->name(), name))
        return false;
    subkeys_.erase(it);
    return true;
}

// Returns null as soon as one part is missing and creates nothing. An empty path returns this key
// itself.
Key* Key::findPath(std::string_view path) const {
    const Key* key = this;
    for (std::string_view part : splitKeyPath(path)) {
        key = key->child(part);
        if (!key)
            return nullptr;
    }
    // The walk begins at a const this, yet the result is mutable, as it is with child().
    return const_cast<Key*>(key);
}

// Creates whatever is missing along the path. The flag is true if at least one level was new: with
// "A" present, "A\B" adds B and reports true. An empty path returns this key and reports false.
Key& Key::ensurePath(std::string_view path, bool* created) {
    Key* key = this;
    bool any = false;
    for (std::string_view part : splitKeyPath(path)) {
        bool made = false;
        key = &key->ensureChild(part, &made);
        any = any || made;
    }
    if (created)
        *created = any;
    return *key;
}

// Linear search, since values stay in insertion order rather than sorted. The pointer refers into
// the vector, so adding or removing values can invalidate it.
const Value* Key::value(std::string_view name) const {
    for (const Value& v : values_)
        if (namesEqual(v.name, name))
            return &v;
    return nullptr;
}

// A value of the same name is overwritten in place, keeping its position and the spelling first
// used; otherwise the new value goes at the end. Returning the key lets calls be chained.
Key& Key::setValue(std::string_view name, DWORD type, std::vector<uint8_t> data) {
    for (Value& v : values_) {
        if (namesEqual(v.name, name)) {
            v.type = type;
            v.data = std::move(data);
            return *this;
        }
    }
    values_.push_back(Value{std::string(name), type, std::move(data)});
    return *this;
}

bool Key::removeValue(std::string_view name) {
    auto it = std::find_if(values_.begin(), values_.end(),
                           [&](const Value& v) { return namesEqual(v.name, name); });
    if (it == values_.end())
        return false;
    values_.erase(it);
    return true;
}

void Key::clear() {
    values_.clear();
    subkeys_.clear();
}

// ---------------------------------------------------------------- errors

DamagedFileError::DamagedFileError(std::string file, int line, std::string reason)
    : std::runtime_error("damaged registry file " + file +
                         (line > 0 ? ", line " + std::to_string(line) : std::string()) + ": " +
                         reason),
      file_(std::move(file)), line_(line), reason_(std::move(reason)) {}

// ------------------------------------------------------------ data helpers

std::vector<uint8_t> stringData(std::string_view utf8) {
    std::u16string units = utf16FromUtf8(utf8);
    // The terminator is part of the stored data: "A" becomes the bytes 41 00 00 00.
    units.push_back(u'\0');
    return utf16leBytes(units);
}

// Each item brings its own terminator from stringData, and one more NUL unit closes the list.
// {"a", "b"} gives 61 00 00 00 62 00 00 00 00 00, and an empty list gives just 00 00.
std::vector<uint8_t> multiStringData(const std::vector<std::string>& items) {
    std::vector<uint8_t> data;
    for (const std::string& item : items) {
        std::vector<uint8_t> one = stringData(item);
        data.insert(data.end(), one.begin(), one.end());
    }
    data.push_back(0);
    data.push_back(0);
    return data;
}

// For 0x12345678 the default byte order gives 78 56 34 12, and bigEndian gives 12 34 56 78.
std::vector<uint8_t> dwordData(uint32_t value, bool bigEndian) {
    std::vector<uint8_t> data(4);
    for (int i = 0; i < 4; ++i)
        data[bigEndian ? 3 - i : i] = static_cast<uint8_t>(value >> (8 * i));
    return data;
}

// Stops at the first NUL, so anything after it is lost; data without a terminator is used whole.
// appendValue therefore calls plainString before relying on this for output.
std::string stringFromData(const std::vector<uint8_t>& data) {
    std::u16string units = utf16FromLeBytes(data.data(), data.size());
    const size_t nul = units.find(u'\0');
    if (nul != std::u16string::npos)
        units.resize(nul);
    return utf8FromUtf16(units);
}

// ----------------------------------------------------------------- format

namespace {

// Escapes just the backslash and the quote, the two characters that scanQuoted treats specially.
// Both sides must change together.
void appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
}

// A REG_SZ that survives the quoted form unchanged: whole UTF-16 code units,
// one NUL at the end only, no line breaks or other control characters, no
// unpaired surrogates.
bool plainString(const std::vector<uint8_t>& data) {
    // Data with no bytes at all fails here and is written as hex, because the quoted form "" reads
    // back as a lone terminator of two bytes.
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    const std::u16string units = utf16FromLeBytes(data.data(), data.size());
    if (units.back() != u'\0')
        return false;
    for (size_t i = 0; i + 1 < units.size(); ++i) {
        const char16_t u = units[i];
        // Also catches a NUL before the end. Tab is let through because the parser keeps it inside
        // quotes, while a line feed would split the line.
        if (u < 0x20 && u != u'\t')
            return false;
        if (u >= 0xD800 && u <= 0xDBFF) {
            // A high surrogate needs a low one right after it, and the pair must end before the
            // terminator. Skipping the low half below keeps it from being taken for an unpaired
            // one.
            if (i + 2 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// lineStart is the offset in out where the value's line begins, so the name and prefix count
// towards the width. With `"A"=hex:` the column starts at 8, the first line takes 23 bytes, and
// each full continuation line takes 25.
void appendHex(std::string& out, size_t lineStart, std::string_view prefix,
               const std::vector<uint8_t>& data) {
    static const char digits[] = "0123456789abcdef";
    out += prefix;
    size_t column = out.size() - lineStart;
    for (size_t i = 0; i < data.size(); ++i) {
        // Room for "xx," and the continuation backslash.
        if (i > 0 && column + 4 > kLineLimit) {
            out += "\\\r\n  ";
            column = 2;
        }
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0xF];
        column += 2;
        if (i + 1 < data.size()) {
            out += ',';
            ++column;
        }
    }
}

// The short forms are used only when they keep type and bytes. A REG_SZ that is not plain becomes
// hex(1):, and a REG_DWORD that is not four bytes long becomes hex(4):.
void appendValue(std::string& out, const Value& value) {
    const size_t lineStart = out.size();
    if (value.name.empty())
        out += '@';
    else
        appendQuoted(out, value.name);
    out += '=';
    if (value.type == REG_SZ && plainString(value.data)) {
        appendQuoted(out, stringFromData(value.data));
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        char buf[16];
        // Assembled byte by byte from little-endian data, so the result does not depend on the
        // machine's byte order. Bytes 1f 00 00 00 print as dword:0000001f.
        const uint32_t v = uint32_t(value.data[0]) | uint32_t(value.data[1]) << 8 |
                           uint32_t(value.data[2]) << 16 | uint32_t(value.data[3]) << 24;
        std::snprintf(buf, sizeof buf, "dword:%08x", v);
        out += buf;
    } else if (value.type == REG_BINARY) {
        appendHex(out, lineStart, "hex:", value.data);
    } else {
        char buf[24];
        std::snprintf(buf, sizeof buf, "hex(%x):", value.type);
        appendHex(out, lineStart, buf, value.data);
    }
    out += "\r\n";
}

// Writes a key before its subkeys. A subkey without values still gets its header line, or it would
// vanish on reading back; the root is skipped when it has no values. The root's own name is not
// used, as path already carries the hive name.
void appendKey(std::string& out, const Key& key, const std::string& path, bool isRoot) {
    if (!isRoot || !key.values().empty()) {
        out += '[';
        out += path;
        out += "]\r\n";
        for (const Value& value : key.values())
            appendValue(out, value);
        out += "\r\n";
    }
    for (const auto& child : key.subkeys())
        appendKey(out, *child, path + '\\' + child->name(), false);
}

} // namespace

// The text carries no byte order mark, which decodeText reads back as UTF-8.
std::string formatExport(const Key& root, Hive hive) {
    std::string out(kHeader);
    out += "\r\n\r\n";
    appendKey(out, root, std::string(hiveName(hive)), true);
    return out;
}

// ------------------------------------------------------------------ parse

namespace {

// Picks the encoding from the byte order mark and returns the text without it. Bytes with no mark
// are taken as UTF-8 and are not checked here; the parser checks them line by line.
std::string decodeText(std::string_view bytes, const std::string& fileName) {
    auto fromUtf16 = [&](bool little) {
        if ((bytes.size() - 2) % 2 != 0)
            throw DamagedFileError(fileName, 0, "odd number of bytes in a UTF-16 file");
        std::u16string units;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]);
            const auto b = static_cast<unsigned char>(bytes[i + 1]);
            // Little-endian bytes 41 00 and big-endian bytes 00 41 both give 0x0041.
            units.push_back(static_cast<char16_t>(little ? (a | b << 8) : (a << 8 | b)));
        }
        return utf8FromUtf16(units);
    };
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
        return fromUtf16(true);
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF')
        return fromUtf16(false);
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(bytes.substr(3));
    return std::string(bytes);
}

// Converts there and back: malformed input does not come back as the same bytes.
bool validUtf8(std::string_view text) {
    return utf8FromUtf16(utf16FromUtf8(text)) == text;
}

std::string_view trim(std::string_view s) {
    // Including the carriage return lets files with CRLF and with plain LF line ends parse alike.
    const auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && ws(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && ws(s.back()))
        s.remove_suffix(1);
    return s;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && namesEqual(s.substr(0, prefix.size()), prefix);
}

// Reads a quoted text from just after its opening quote to just after its
// closing one; a backslash takes the next character as it is.
bool scanQuoted(std::string_view line, size_t& pos, std::string& out) {
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == '\\' && pos < line.size())
            out += line[pos++];
        else if (c == '"')
            return true;
        else
            out += c;
    }
    return false;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Holds the whole text and the views into it for a single run(). Moving or copying a Parser could
// leave the views pointing at the old text.
class Parser {
public:
    Parser(std::string text, Hive hive, const std::string& fileName)
        : text_(std::move(text)), hive_(hive), file_(fileName) {
        size_t start = 0;
        // Even empty text yields one empty line, so lines_ has at least one entry, and run()
        // relies on that when it computes lines_.size() - 1.
        while (start <= text_.size()) {
            size_t end = text_.find('\n', start);
            if (end == std::string::npos)
                end = text_.size();
            lines_.push_back(std::string_view(text_).substr(start, end - start));
            start = end + 1;
        }
    }

    Key run() {
        Key root;
        size_t i = 0;
        while (i < lines_.size() && trim(lines_[i]).empty())
            ++i;
        // Blank lines may come before the header, but comments may not, and the header's case must
        // match. If all lines are blank, i is past the end and the error names the last line.
        if (i == lines_.size() || trim(lines_[i]) != kHeader)
            fail(int(std::min(i, lines_.size() - 1)) + 1,
                 "first line is not \"" + std::string(kHeader) + "\"");
        // The key that value lines go to. It is null before the first key line and after a
        // removal; removedKey just picks the matching error message.
        Key* current = nullptr;
        bool removedKey = false;
        for (++i; i < lines_.size(); ++i) {
            const int lineNo = int(i) + 1;
            std::string_view line = trim(lines_[i]);
            if (line.empty() || line.front() == ';')
                continue;
            // Checked after comments are skipped, so a comment may hold bytes that are not UTF-8.
            if (!validUtf8(line))
                fail(lineNo, "text is not valid UTF-8");
            if (line.front() == '[') {
                if (line.back() != ']')
                    fail(lineNo, "key line does not end with ']'");
                // A lone "[" has already failed the check for ']', so the line has at least two
                // characters and the length cannot wrap.
                std::string_view path = line.substr(1, line.size() - 2);
                const bool remove = !path.empty() && path.front() == '-';
                if (remove)
                    path.remove_prefix(1);
                const std::vector<std::string> parts = keyParts(path, lineNo);
                if (remove) {
                    if (parts.empty())
                        fail(lineNo, "a whole hive cannot be removed");
                    // Walks down without creating anything, so removing a key that is not in the
                    // tree does nothing. Just what earlier lines built is affected, and a later
                    // key line can create the key anew.
                    Key* parent = &root;
                    for (size_t k = 0; parent && k + 1 < parts.size(); ++k)
                        parent = parent->child(parts[k]);
                    if (parent)
                        parent->removeChild(parts.back());
                    // The removed subtree may contain the key that current points to, so the
                    // pointer must be dropped.
                    current = nullptr;
                    removedKey = true;
                } else {
                    current = &root;
                    for (const std::string& part : parts)
                        current = &current->ensureChild(part);
                    removedKey = false;
                }
                continue;
            }
            if (line.front() != '"' && line.front() != '@')
                fail(lineNo, "expected a key in brackets or a value");
            if (!current)
                fail(lineNo,
                     removedKey ? "value under a removed key" : "value before the first key");
            // A hex value can span several lines. parseValue returns the last one it used, and the
            // loop's ++i moves past it.
            i = parseValue(i, *current);
        }
        return root;
    }

private:
    [[noreturn]] void fail(int line, const std::string& reason) const {
        throw DamagedFileError(file_, line, reason);
    }

    // Splits the path, checks that its root fits the hive, and returns the parts below the root.
    // Unlike splitKeyPath it rejects empty parts, so a trailing or doubled backslash is an error.
    // A path of just the root gives an empty list.
    std::vector<std::string> keyParts(std::string_view path, int lineNo) const {
        std::vector<std::string> parts;
        size_t start = 0;
        while (true) {
            size_t end = path.find('\\', start);
            const std::string_view part = path.substr(
                start, end == std::string_view::npos ? std::string_view::npos : end - start);
            if (part.empty())
                fail(lineNo, "empty key name in \"" + std::string(path) + "\"");
            parts.emplace_back(part);
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
        // Copied, because the erase below would destroy the element. The loop above has stored at
        // least one part or thrown.
        const std::string rootName = parts.front();
        parts.erase(parts.begin());
        const bool user = namesEqual(rootName, "HKEY_CURRENT_USER") || namesEqual(rootName, "HKCU");
        const bool machine =
            namesEqual(rootName, "HKEY_LOCAL_MACHINE") || namesEqual(rootName, "HKLM");
        const bool classes =
            namesEqual(rootName, "HKEY_CLASSES_ROOT") || namesEqual(rootName, "HKCR");
        // The classes root is an alias inside the machine hive: "HKCR\.txt" becomes Software,
        // Classes, .txt. For the user hive it is refused below.
        if (hive_ == Hive::LocalMachine && classes)
            parts.insert(parts.begin(), {"Software", "Classes"});
        if ((hive_ == Hive::CurrentUser && user) || (hive_ == Hive::LocalMachine && machine) ||
            (hive_ == Hive::LocalMachine && classes)) {
            // Counted after the alias is expanded, so Software and Classes use up two levels.
            // Copying and writing a tree recurse once per level.
            if (parts.size() > kMaxKeyDepth)
                fail(lineNo, "key nested deeper than " + std::to_string(kMaxKeyDepth) + " levels");
            return parts;
        }
        fail(lineNo, "key \"" + std::string(path) + "\" does not belong to " +
                         std::string(hiveName(hive_)));
    }

    // Parses the value starting at line `first`; returns the index of its last line.
    size_t parseValue(size_t first, Key& key) {
        // Errors name the value's first line, even when the bad byte sits on a continuation line.
        const int lineNo = int(first) + 1;
        std::string_view line = trim(lines_[first]);
        std::string name;
        // Skips the opening quote or the '@'. With '@' the name stays empty, which is how the
        // default value is stored.
        size_t pos = 1;
        if (line.front() == '"' && !scanQuoted(line, pos, name))
            fail(lineNo, "value name has no closing quote");
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        if (pos >= line.size() || line[pos] != '=')
            fail(lineNo, "expected '=' after the value name");
        std::string_view rest = trim(line.substr(pos + 1));

        if (rest == "-") {
            key.removeValue(name);
            return first;
        }
        if (!rest.empty() && rest.front() == '"') {
            std::string text;
            size_t k = 1;
            if (!scanQuoted(rest, k, text))
                fail(lineNo, "string value has no closing quote");
            // Only blanks may follow the closing quote; a trailing comment is an error.
            if (!trim(rest.substr(k)).empty())
                fail(lineNo, "unexpected text after the string value");
            key.setValue(name, REG_SZ, stringData(text));
            return first;
        }
        if (startsWithNoCase(rest, "dword:")) {
            const std::string_view digits = rest.substr(6);
            // Eight digits fill 32 bits exactly, so the shifts below lose nothing. "1f" builds 1,
            // then 0x1f, and is stored as 1f 00 00 00.
            if (digits.empty() || digits.size() > 8)
                fail(lineNo, "dword value needs 1 to 8 hexadecimal digits");
            uint32_t v = 0;
            for (char c : digits) {
                const int d = hexDigit(c);
                if (d < 0)
                    fail(lineNo, "dword value needs 1 to 8 hexadecimal digits");
                v = v << 4 | uint32_t(d);
            }
            key.setValue(name, REG_DWORD, dwordData(v));
            return first;
        }
        if (startsWithNoCase(rest, "hex")) {
            DWORD type = REG_BINARY;
            std::string_view after = rest.substr(3);
            if (!after.empty() && after.front() == '(') {
                const size_t close = after.find(')');
                // The digits lie between index 0 and close: close == 1 means "()", and close > 9
                // means more than eight digits, which would overflow the type. In "(b):" close is
                // 2 and the type becomes 11.
                if (close == std::string_view::npos || close == 1 || close > 9)
                    fail(lineNo, "bad value type in hex(...)");
                type = 0;
                for (char c : after.substr(1, close - 1)) {
                    const int d = hexDigit(c);
                    if (d < 0)
                        fail(lineNo, "bad value type in hex(...)");
                    type = type << 4 | DWORD(d);
                }
                after = after.substr(close + 1);
            }
            if (after.empty() || after.front() != ':')
                fail(lineNo, "expected ':' after hex");
            std::string bytesText(after.substr(1));
            size_t last = first;
            // Joins continuation lines into one list: "01,\" followed by "  02" gives "01,02". The
            // text ends in a non-blank character whenever it is not empty here, so trim() leaves
            // something for back() to read.
            while (!bytesText.empty() && trim(bytesText).back() == '\\') {
                std::string_view t = trim(bytesText);
                bytesText = std::string(t.substr(0, t.size() - 1));
                if (++last >= lines_.size())
                    fail(lineNo, "hex value continues past the end of the file");
                if (trim(lines_[last]).empty())
                    fail(lineNo, "hex value continues into a blank line");
                bytesText += trim(lines_[last]);
            }
            std::vector<uint8_t> data;
            std::string_view list = trim(bytesText);
            // An empty list is valid and stores a value with no data. Otherwise each comma needs a
            // byte on both sides, so "01," fails on the empty item after it.
            if (!list.empty()) {
                size_t s = 0;
                while (true) {
                    size_t e = list.find(',', s);
                    const std::string_view item = trim(list.substr(
                        s, e == std::string_view::npos ? std::string_view::npos : e - s));
                    if (item.empty() || item.size() > 2 || hexDigit(item[0]) < 0 ||
                        (item.size() == 2 && hexDigit(item[1]) < 0))
                        fail(lineNo, "bad byte \"" + std::string(item) + "\" in hex value");
                    // One digit is enough for a byte: "a" gives 0x0a, just as "0a" does.
                    data.push_back(static_cast<uint8_t>(item.size() == 1 ? hexDigit(item[0])
                                                                         : hexDigit(item[0]) * 16 +
                                                                               hexDigit(item[1])));
                    if (e == std::string_view::npos)
                        break;
                    s = e + 1;
                }
            }
            key.setValue(name, type, std::move(data));
            return last;
        }
        fail(lineNo, "unknown value form \"" + std::string(rest.substr(0, 20)) + "\"");
    }

    std::string text_;
    Hive hive_;
    std::string file_;
    // Views into text_, which must not change once they are built.
    std::vector<std::string_view> lines_;
};

} // namespace

// fileName is used just for error messages; nothing is opened here. The hive decides which root
// names the key lines may use.
Key parseExport(std::string_view bytes, Hive hive, const std::string& fileName) {
    return Parser(decodeText(bytes, fileName), hive, fileName).run();
}

} // namespace qb::reg
