/*
 * Checks the reader and writer of registry export text, without touching a live registry. A tree
 * of keys is built in memory or parsed from text, written with formatExport, and compared byte for
 * byte or value by value. The tests cover the round trip, wrapped hex data, exports in UTF-16,
 * damaged input with its line number, key lookup without regard to case, and the depth limit. They
 * share no state; each builds its own tree.
 */
#include "qb/RegistryFile.h"
#include "qb/Utf16.h"

#include <gtest/gtest.h>

using namespace qb::reg;

namespace {

// Lets the tests write plain \n and get the \r\n that the format uses. The input must not hold
// \r\n already, or the \r would be doubled.
std::string crlf(const std::string& lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// UTF-16LE with byte order mark, as regedit saves an export.
std::string asRegeditFile(const std::string& text) {
    // The byte order mark comes first, and each unit then follows with its low byte first: A,
    // 0x0041, becomes 41 00.
    std::string out = "\xFF\xFE";
    for (char16_t u : qb::utf16FromUtf8(text)) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

} // namespace

// The text regedit would write for every value type, byte for byte.
TEST(RegistryFile, FormatsEveryValueTypeAsRegeditDoes) {
    Key root;
    // The reference is used again at the end of the test, after another key has been added, so
    // keys must keep their address when the tree grows.
    Key& k = root.ensurePath("Software\\Quellborne Trading\\UserAdmin");
    // The empty name is the default value of the key, written as @.
    k.setValue("", REG_SZ, stringData("default"));
    // Has a quote, a backslash and a non-ASCII letter: the first two must be escaped, while the
    // letter stays as its two UTF-8 bytes.
    k.setValue("Text", REG_SZ, stringData("say \"hi\" C:\\dir \xC3\xBC"));
    k.setValue("Path", REG_EXPAND_SZ, stringData("%HOME%"));
    k.setValue("List", REG_MULTI_SZ, multiStringData({"a", "b"}));
    k.setValue("Count", REG_DWORD, dwordData(0x1234abcd));
    // The flag asks for the high byte first, so 10 is stored as 00 00 00 0a.
    k.setValue("Big", REG_DWORD_BIG_ENDIAN, dwordData(10, true));
    // Binary is the one type written as hex without a number; other hex values carry their type in
    // brackets, such as b for REG_QWORD, type 11.
    k.setValue("Bytes", REG_BINARY, {0x00, 0xff, 0x10});
    k.setValue("Nothing", REG_NONE, {});
    k.setValue("Wide", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0});
    // A text with a line break or no final NUL cannot be quoted: kept as hex(1).
    k.setValue("Lines", REG_SZ, stringData("a\nb"));
    // One UTF-16 A without a NUL. Written in quotes it would read back with a NUL added, so the
    // data would change.
    k.setValue("Odd", REG_SZ, {0x41, 0x00});
    // A key without values must still get its own header. Added last, it comes out before
    // Quellborne Trading, which shows that keys are sorted and not kept in order of creation.
    root.ensurePath("Software\\Empty");

    const std::string expected =
        crlf("Windows Registry Editor Version 5.00\n"
             "\n"
             "[HKEY_CURRENT_USER\\Software]\n"
             "\n"
             "[HKEY_CURRENT_USER\\Software\\Empty]\n"
             "\n"
             "[HKEY_CURRENT_USER\\Software\\Quellborne Trading]\n"
             "\n"
             "[HKEY_CURRENT_USER\\Software\\Quellborne Trading\\UserAdmin]\n"
             "@=\"default\"\n"
             "\"Text\"=\"say \\\"hi\\\" C:\\\\dir \xC3\xBC\"\n"
             "\"Path\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\n"
             "\"List\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
             "\"Count\"=dword:1234abcd\n"
             "\"Big\"=hex(5):00,00,00,0a\n"
             "\"Bytes\"=hex:00,ff,10\n"
             "\"Nothing\"=hex(0):\n"
             "\"Wide\"=hex(b):01,00,00,00,00,00,00,00\n"
             "\"Lines\"=hex(1):61,00,0a,00,62,00,00,00\n"
             "\"Odd\"=hex(1):41,00\n"
             "\n");
    const std::string text = formatExport(root, Hive::CurrentUser);
    EXPECT_EQ(text, expected);

    // And back: same tree, same text.
    const Key again = parseExport(text, Hive::CurrentUser, "x.reg");
    // Equal text alone could hide a loss that reader and writer share, so the values are also
    // compared one by one below.
    EXPECT_EQ(formatExport(again, Hive::CurrentUser), expected);
    // Spelled in another case on purpose; lookup has to find the key all the same.
    const Key* back = again.findPath("software\\QUELLBORNE TRADING\\useradmin");
    ASSERT_NE(back, nullptr);
    for (const Value& v : k.values()) {
        const Value* b = back->value(v.name);
        ASSERT_NE(b, nullptr) << v.name;
        EXPECT_EQ(b->type, v.type) << v.name;
        EXPECT_EQ(b->data, v.data) << v.name;
    }
}

TEST(RegistryFile, LongHexDataWrapsAt80ColumnsAndReadsBack) {
    Key root;
    // 200 bytes take 599 characters as comma-separated hex pairs, far more than one line of 80 can
    // hold.
    std::vector<uint8_t> bytes(200);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    root.ensurePath("K").setValue("Blob", REG_BINARY, bytes);
    const std::string text = formatExport(root, Hive::LocalMachine);

    size_t start = 0, lines = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        // The last line needs its line end too. Stopping here also keeps the arithmetic below from
        // running on npos.
        ASSERT_NE(end, std::string::npos);
        // The limit counts the backslash at the end of a wrapped line but not the line end.
        EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
        start = end + 2;
        ++lines;
    }
    // 599 characters need at least 8 lines of 80, and the header and key lines come on top.
    EXPECT_GT(lines, 8u);
    // A wrapped line ends in a comma and a backslash, and the next one starts with two spaces.
    EXPECT_NE(text.find(",\\\r\n  "), std::string::npos);
    const Key back = parseExport(text, Hive::LocalMachine, "x.reg");
    EXPECT_EQ(back.findPath("K")->value("Blob")->data, bytes);
}

// What a Windows machine hands over: UTF-16 with BOM, abbreviations, classes
// root, removals, comments, blank lines and wrapped hex in odd spacing.
TEST(RegistryFile, ReadsARegeditExportFromWindows) {
    const std::string text = crlf("Windows Registry Editor Version 5.00\n"
                                  "\n"
                                  "; settings of the console\n"
                                  "[HKEY_CLASSES_ROOT\\QuellborneTrading.Maskweave.1\\CLSID]\n"
                                  "@=\"{6B29FC40-CA47-1067-B31D-00DD010662DA}\"\n"
                                  "\n"
                                  "[HKLM\\Software\\Quellborne Trading\\UserAdmin]\n"
                                  "\"Old\"=\"gone\"\n"
                                  "\"Dw\"=dword:0000002A\n"
                                  "\"Exp\"=hex(2):25,00,54,00,4d,00,\\\n"
                                  "    50,00, 25,00,00,00\n"
                                  "\"Old\"=-\n"
                                  "\n"
                                  "[HKEY_LOCAL_MACHINE\\Software\\Removed]\n"
                                  "\"x\"=\"y\"\n"
                                  "[-HKEY_LOCAL_MACHINE\\Software\\Removed]\n");
    const Key root = parseExport(asRegeditFile(text), Hive::LocalMachine, "machine.reg");

    // HKEY_CLASSES_ROOT is no hive of its own: in a machine file its keys land under
    // Software\Classes.
    const Key* clsid = root.findPath("Software\\Classes\\QuellborneTrading.Maskweave.1\\CLSID");
    ASSERT_NE(clsid, nullptr);
    EXPECT_EQ(stringFromData(clsid->value("")->data), "{6B29FC40-CA47-1067-B31D-00DD010662DA}");
    const Key* admin = root.findPath("Software\\Quellborne Trading\\UserAdmin");
    ASSERT_NE(admin, nullptr);
    // The value is set first and removed by a later line, so lines must take effect in file order.
    EXPECT_EQ(admin->value("Old"), nullptr);
    // 2A is 42 in hex; the name is stored as Dw and asked for as dw.
    EXPECT_EQ(admin->value("dw")->data, dwordData(42));
    EXPECT_EQ(admin->value("Exp")->type, REG_EXPAND_SZ);
    // The bytes 25, 54, 4d, 50 and 25 with their zero halves spell %TMP%. They are spread over two
    // lines with extra spaces, which the reader has to skip.
    EXPECT_EQ(stringFromData(admin->value("Exp")->data), "%TMP%");
    // A minus sign before the key name deletes the key along with the value written just above it.
    EXPECT_EQ(root.findPath("Software\\Removed"), nullptr);
}

TEST(RegistryFile, DamageIsReportedWithFileAndLine) {
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"", 1, "first line"},
        {"REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n", 1, "first line"},
        {"Windows Registry Editor Version 5.00\n\n\"a\"=\"b\"\n", 3, "before the first key"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A\n", 2, "']'"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n", 2, "does not belong"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A\\\\B]\n", 2,
         "empty key name"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=\"b\n", 3,
         "closing quote"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=dword:123456789\n", 3,
         "dword"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\n\"a\"=hex:01,zz\n", 4,
         "bad byte"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=hex:01,\\\n", 3,
         "continues"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\" \"b\"\n", 3, "'='"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=word:1\n", 3,
         "unknown value"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"\xE9t\xE9\"=\"x\"\n", 3,
         "UTF-8"},
        {"Windows Registry Editor Version 5.00\nstray text\n", 2, "expected a key"},
    };
    for (const Case& c : cases) {
        try {
            parseExport(c.text, Hive::CurrentUser, "/cfg/HKEY_CURRENT_USER.reg");
            // Reached only if the parser took the damaged text; without it such a case would pass
            // unnoticed.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const DamagedFileError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text;
            EXPECT_EQ(e.file(), "/cfg/HKEY_CURRENT_USER.reg");
            // The full message must hold file and line together, as this is what a user gets to
            // see.
            EXPECT_NE(std::string(e.what()).find("/cfg/HKEY_CURRENT_USER.reg, line " +
                                                 std::to_string(c.line)),
                      std::string::npos)
                << e.what();
            // Only a part of the reason is compared, so its wording may change around these key
            // words.
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
        }
    }
}

TEST(RegistryFile, KeysAreFoundIgnoringCaseAndKeepTheirFirstSpelling) {
    Key root;
    root.ensurePath("Software\\Beta");
    root.ensurePath("SOFTWARE\\alpha");
    root.ensurePath("software\\Gamma\\x");
    const Key* sw = root.findPath("sOfTwArE");
    ASSERT_NE(sw, nullptr);
    // The first call created the key as Software; the later spellings find it and do not rename
    // it.
    EXPECT_EQ(sw->name(), "Software");
    std::vector<std::string> names;
    for (const auto& k : sw->subkeys())
        names.push_back(k->name());
    // Sorted without regard to case. Plain byte order would put alpha last, since capitals come
    // before small letters.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
}

// Keys deeper than Windows allows make the file damaged, naming the line;
// the deepest allowed one reads and writes back.
TEST(RegistryFile, KeyDepthHasALimit) {
    auto file = [](size_t depth) {
        std::string path = "HKEY_CURRENT_USER";
        for (size_t i = 0; i < depth; ++i)
            path += "\\k";
        return crlf("Windows Registry Editor Version 5.00\n\n[" + path + "]\n\"v\"=\"x\"\n");
    };
    const Key deepest = parseExport(file(kMaxKeyDepth), Hive::CurrentUser, "u.reg");
    std::string path;
    // Leaves a backslash at the end of the path, which findPath has to accept.
    for (size_t i = 0; i < kMaxKeyDepth; ++i)
        path += "k\\";
    ASSERT_NE(deepest.findPath(path), nullptr);
    EXPECT_NE(deepest.findPath(path)->value("v"), nullptr);
    const std::string written = formatExport(deepest, Hive::CurrentUser);
    // Writing has to manage the deepest key as well, and its output must be readable again.
    EXPECT_EQ(formatExport(parseExport(written, Hive::CurrentUser, "u.reg"), Hive::CurrentUser),
              written);
    // One level too many checks the exact border; 100000 checks that extreme depth ends in the
    // same orderly error.
    for (size_t depth : {kMaxKeyDepth + 1, size_t(100000)}) {
        try {
            parseExport(file(depth), Hive::CurrentUser, "u.reg");
            ADD_FAILURE() << depth << " levels were read";
        } catch (const DamagedFileError& e) {
            EXPECT_EQ(e.line(), 3);
            // The number is spelled out here, so it has to agree with kMaxKeyDepth.
            EXPECT_STREQ(e.what(), "damaged registry file u.reg, line 3: key nested deeper than "
                                   "512 levels");
        }
    }
}
