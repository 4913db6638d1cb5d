/*
 * Exercises a registry API whose hives are text files, through Windows-style calls, and checks
 * both the returned codes and what lands on disk. Small helpers create keys, write values and read
 * them back as text or raw bytes, while the fixture supplies the folder and the hive file paths.
 * Several tests go behind the API: they replace, damage, chmod or link the files and then expect
 * the next call to notice. The later tests run writers in several processes and threads at once,
 * then cover environment expansion and the choice of folder. Handles are closed by the test that
 * obtained them.
 */
#include "TempRegistry.h"
#include "qb/Registry.h"
#include "qb/RegistryFile.h"

#include <atomic>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char* const kSection = "Software\\Quellborne Trading\\UserAdmin";

// Binary mode keeps the \r\n line ends, which the tests compare byte for byte. A file that cannot
// be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
    {
        // The inner block ends the stream's life, so the text is flushed and the file closed
        // before the mode is set. An existing file is truncated in place, not replaced.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    ::chmod(path.c_str(), 0600); // as the registry writes its hives
}

// Sorted because readdir promises no order, so that callers can compare with a fixed list. Names
// starting with a dot, among them . and .., are left out, and a folder that cannot be opened gives
// an empty list.
std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Opens the key if it already exists. A failure is recorded without stopping the test and yields a
// null handle; otherwise the caller must close what it gets.
HKEY create(HKEY root, const char* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
}

// The length comes from the string object, so embedded zero bytes are kept, and no terminator is
// added.
LONG setRaw(HKEY key, const char* name, DWORD type, const std::string& bytes) {
    return RegSetValueEx(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                         DWORD(bytes.size()));
}

LONG setText(HKEY key, const char* name, const std::string& text, DWORD type = REG_SZ) {
    // Copies one byte past the text, the terminating zero that c_str() guarantees, so that it is
    // stored as data: "x" is written as 2 bytes.
    return setRaw(key, name, type, std::string(text.c_str(), text.size() + 1));
}

// Type and bytes as the two-step query (size first, as the console reads) gives them.
struct Read {
    LONG rc;
    DWORD type;
    std::string bytes;
};

// The first call offers a buffer of size 0 and so learns the size: a value with data answers
// ERROR_MORE_DATA, an empty one may succeed at once. Any other code is a real failure and is
// returned with no bytes.
Read query(HKEY key, const char* name) {
    Read r{ERROR_SUCCESS, 0, {}};
    DWORD size = 0;
    BYTE probe[1];
    r.rc = RegQueryValueEx(key, name, nullptr, &r.type, probe, &size);
    if (r.rc != ERROR_SUCCESS && r.rc != ERROR_MORE_DATA)
        return r;
    r.bytes.resize(size);
    r.rc = RegQueryValueEx(key, name, nullptr, &r.type, reinterpret_cast<BYTE*>(r.bytes.data()),
                           &size);
    // The second call sets size again, so the string is cut to what was really delivered.
    r.bytes.resize(size);
    return r;
}

// Gives a marker text instead of an error code, so one comparison can tell a missing key from a
// key without that value.
std::string queryText(HKEY root, const char* path, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<no key>";
    const Read r = query(key, name);
    RegCloseKey(key);
    if (r.rc != ERROR_SUCCESS)
        return "<no value>";
    // Drops the terminator that setText stored with the text; a value of zero bytes has none to
    // drop.
    return r.bytes.empty() ? r.bytes : r.bytes.substr(0, r.bytes.size() - 1);
}

// Asks for index 0, 1, 2 and so on until the call fails. An end for any reason other than running
// out of keys counts as a test failure.
std::vector<std::string> subkeys(HKEY key) {
    std::vector<std::string> names;
    char name[64];
    for (DWORD i = 0;; ++i) {
        // The call overwrites cch with the length of the name, so it has to be set back to the
        // buffer size in each round.
        DWORD cch = sizeof name;
        const LONG rc = RegEnumKeyEx(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
        if (rc != ERROR_SUCCESS) {
            EXPECT_EQ(rc, ERROR_NO_MORE_ITEMS);
            break;
        }
        EXPECT_EQ(cch, strlen(name));
        names.push_back(name);
    }
    return names;
}

// Makes the next call read the file afresh, as another process would.
void replaceInode(const std::string& path) {
    // The text must be read before the unlink. Removing the name first makes writeFile create a
    // new file, where it would otherwise truncate the old one in place.
    const std::string text = readFile(path);
    ::unlink(path.c_str());
    writeFile(path, text);
}

} // namespace

using Registry = TempRegistry;

// Checks the round trip in two halves: first the exact lines in the file, then the types and bytes
// parsed back from it.
TEST_F(Registry, EveryValueTypeSurvivesTheFile) {
    HKEY key = create(HKEY_CURRENT_USER, kSection);
    const std::string binary("\x00\x01\xfe\xff", 4);
    // These literals need an explicit length, since a plain conversion would stop at the first
    // zero byte. Here it is 5 + 1 + 6 + 1 for the two strings with their terminators, plus 1 for
    // the zero that ends the list: 14.
    const std::string multi("first\0second\0\0", 14);
    // The little-endian bytes 2a 00 00 00 appear in the file as the number dword:0000002a, while
    // the big-endian value below is kept as hex bytes in stored order.
    const std::string dword("\x2a\x00\x00\x00", 4);
    const std::string bigEndian("\x00\x00\x01\x02", 4);
    const std::string qword("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    ASSERT_EQ(setText(key, nullptr, "default"), ERROR_SUCCESS);
    ASSERT_EQ(setText(key, "Text", "Password=\"x\\y\" Z\xC3\xBCrich \xE2\x82\xAC"), ERROR_SUCCESS);
    ASSERT_EQ(setText(key, "Expand", "%HOME%\\x", REG_EXPAND_SZ), ERROR_SUCCESS);
    ASSERT_EQ(setRaw(key, "Multi", REG_MULTI_SZ, multi), ERROR_SUCCESS);
    ASSERT_EQ(setRaw(key, "Number", REG_DWORD, dword), ERROR_SUCCESS);
    ASSERT_EQ(setRaw(key, "BigNumber", REG_DWORD_BIG_ENDIAN, bigEndian), ERROR_SUCCESS);
    ASSERT_EQ(setRaw(key, "Binary", REG_BINARY, binary), ERROR_SUCCESS);
    ASSERT_EQ(setRaw(key, "Quad", REG_QWORD, qword), ERROR_SUCCESS);
    // Zero bytes, not even a terminator. The file has to show this as hex(1): with nothing after
    // it, because "" would read back as a string of one byte.
    ASSERT_EQ(setRaw(key, "Empty", REG_SZ, ""), ERROR_SUCCESS);
    RegCloseKey(key);

    const std::string file = readFile(userFile());
    // Plain strings stand in the file as UTF-8 with quotes and backslashes escaped, but hex(7)
    // holds UTF-16LE: the 14 characters become 28 bytes, so f is 66,00. The line breaks after 21
    // of them with a backslash, and the other 7 follow on an indented line.
    for (const char* line :
         {"[HKEY_CURRENT_USER\\Software\\Quellborne Trading\\UserAdmin]\r\n", "@=\"default\"\r\n",
          "\"Text\"=\"Password=\\\"x\\\\y\\\" Z\xC3\xBCrich \xE2\x82\xAC\"\r\n",
          "\"Multi\"=hex(7):66,00,69,00,72,00,73,00,74,00,00,00,73,00,65,00,63,00,6f,00,6e,\\\r\n  "
          "00,64,00,00,00,00,00\r\n",
          "\"Number\"=dword:0000002a\r\n", "\"BigNumber\"=hex(5):00,00,01,02\r\n",
          "\"Binary\"=hex:00,01,fe,ff\r\n", "\"Quad\"=hex(b):01,02,03,04,05,06,07,08\r\n",
          "\"Empty\"=hex(1):\r\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
    // rfind with position 0 can match only at the very start, so nothing, not even a byte order
    // mark, may come before the header.
    ASSERT_EQ(file.rfind("Windows Registry Editor Version 5.00\r\n", 0), 0u);

    // From here on the answers must come from parsing the file, and the path is spelled in another
    // case to show that lookup ignores it.
    replaceInode(userFile());
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\quellborne trading\\USERADMIN", 0,
                           KEY_READ, &key),
              ERROR_SUCCESS);
    struct Expect {
        const char* name;
        DWORD type;
        std::string bytes;
    };
    const std::string text = "Password=\"x\\y\" Z\xC3\xBCrich \xE2\x82\xAC";
    // The default value was written with a null name and is read with an empty one, and "Text" is
    // looked up as "text"; both must find the same value.
    const Expect expected[] = {
        {"", REG_SZ, std::string("default\0", 8)},
        {"text", REG_SZ, text + '\0'},
        {"Expand", REG_EXPAND_SZ, std::string("%HOME%\\x\0", 9)},
        {"Multi", REG_MULTI_SZ, multi},
        {"Number", REG_DWORD, dword},
        {"BigNumber", REG_DWORD_BIG_ENDIAN, bigEndian},
        {"Binary", REG_BINARY, binary},
        {"Quad", REG_QWORD, qword},
        {"Empty", REG_SZ, ""},
    };
    for (const Expect& e : expected) {
        const Read r = query(key, e.name);
        EXPECT_EQ(r.rc, ERROR_SUCCESS) << e.name;
        EXPECT_EQ(r.type, e.type) << e.name;
        EXPECT_EQ(r.bytes, e.bytes) << e.name;
    }
    RegCloseKey(key);
}

TEST_F(Registry, QuerySizesAndMissingThings) {
    HKEY key = create(HKEY_CURRENT_USER, kSection);
    ASSERT_EQ(setText(key, "WebDB", "Data Source=db"), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    // Without a buffer the query succeeds and reports the size: 14 characters and the terminator
    // make 15. With a buffer that is too small, as below, it fails but still reports 15.
    EXPECT_EQ(RegQueryValueEx(key, "WebDB", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 15u);
    EXPECT_EQ(type, REG_SZ);
    char small[4];
    size = sizeof small;
    EXPECT_EQ(RegQueryValueEx(key, "WebDB", nullptr, &type, reinterpret_cast<BYTE*>(small), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 15u);

    // A mark that must survive the call, showing that a missing value leaves the caller's type
    // untouched.
    type = 77;
    EXPECT_EQ(RegQueryValueEx(key, "Nope", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(type, 77u);
    EXPECT_EQ(RegDeleteValue(key, "Nope"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(key, "webdb"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(key, "WebDB", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);

    HKEY none = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nowhere", 0, KEY_READ, &none),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(none, nullptr);
    // So far only the user hive has been written. This failed open must not create a file for the
    // machine hive, which the folder listing below confirms.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kSection, 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
    // A number that was not handed out as a handle must be turned down with an error code, not
    // followed as a pointer.
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);
    // Reading creates nothing.
    EXPECT_EQ(folderEntries(folder()),
              (std::vector<std::string>{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"}));
}

TEST_F(Registry, KeysDefaultValuesEnumerationAndDeletion) {
    HKEY soft = create(HKEY_CURRENT_USER, "Software");
    DWORD disposition = 0;
    HKEY key = nullptr;
    // One call creates both levels, Beta and Inner, and the disposition speaks of the last one.
    ASSERT_EQ(RegCreateKeyEx(soft, "Beta\\Inner", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    ASSERT_EQ(setText(key, "", "inner default"), ERROR_SUCCESS);
    RegCloseKey(key);
    // The other spelling must find the existing key. The handle gets read access only, although it
    // comes from a create call, and the write below is refused because of that.
    ASSERT_EQ(
        RegCreateKeyEx(soft, "BETA\\inner", 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition),
        ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    EXPECT_EQ(setText(key, "x", "y"), ERROR_ACCESS_DENIED); // opened for reading only
    RegCloseKey(key);
    RegCloseKey(create(soft, "alpha"));
    RegCloseKey(create(soft, "Gamma"));

    EXPECT_EQ(queryText(HKEY_CURRENT_USER, "Software\\Beta\\Inner", nullptr), "inner default");
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, "Software\\Beta\\Inner", ""), "inner default");

    // The keys were created as Beta, alpha, Gamma, so this is neither creation order nor byte
    // order, which would put alpha last. They are sorted without regard to case and keep the
    // spelling they were created with.
    EXPECT_EQ(subkeys(soft), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
    char name[64];
    // "alpha" needs 6 characters with its terminator, so 3 is too few.
    DWORD tiny = 3;
    EXPECT_EQ(RegEnumKeyEx(soft, 0, name, &tiny, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);

    EXPECT_EQ(RegDeleteKey(soft, "Beta"), ERROR_ACCESS_DENIED); // has a subkey
    EXPECT_EQ(RegDeleteKey(soft, "beta\\inner"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(soft, "Beta"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(soft, "Beta"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(create(soft, "Gamma\\a\\b"));
    // Unlike RegDeleteKey, this removes a key together with what lies below it, here a and a\b.
    EXPECT_EQ(RegDeleteTree(soft, "gamma"), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyEx(soft, "Gamma", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);

    // A handle whose key another caller removed says so.
    HKEY alpha = create(soft, "alpha");
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Alpha"), ERROR_SUCCESS);
    EXPECT_EQ(setText(alpha, "v", "w"), ERROR_KEY_DELETED);
    HKEY below = nullptr;
    // Creating below a deleted key must fail too; otherwise the write would quietly bring the
    // removed key back.
    EXPECT_EQ(
        RegCreateKeyEx(alpha, "below", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &below, nullptr),
        ERROR_KEY_DELETED);
    RegCloseKey(alpha);
    RegCloseKey(soft);

    // Value enumeration keeps the order of writing.
    key = create(HKEY_CURRENT_USER, kSection);
    for (const char* v : {"Zeta", "Alpha", "Mid"})
        setText(key, v, v);
    // Replaces the data of "Alpha" but keeps its place and its spelling, so the list below still
    // has three names and the lookup gives "again".
    setText(key, "alpha", "again");
    std::vector<std::string> values;
    for (DWORD i = 0;; ++i) {
        DWORD cch = sizeof name;
        if (RegEnumValue(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        values.push_back(name);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"Zeta", "Alpha", "Mid"}));
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, kSection, "ALPHA"), "again");
    RegCloseKey(key);
}

// Sets up {A} in both hives, {M} in the machine's only and {U} in the user's only, so that each
// source of the merged view can be told apart.
TEST_F(Registry, ClassesRootMergesBothHivesAndTheUserWins) {
    HKEY m = create(HKEY_LOCAL_MACHINE, "Software\\Classes\\CLSID\\{A}");
    setText(m, "", "machine A");
    RegCloseKey(m);
    RegCloseKey(create(HKEY_LOCAL_MACHINE, "Software\\Classes\\CLSID\\{M}"));
    HKEY u = create(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{A}");
    setText(u, "", "user A");
    RegCloseKey(u);
    RegCloseKey(create(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{U}"));

    EXPECT_EQ(queryText(HKEY_CLASSES_ROOT, "CLSID\\{a}", nullptr), "user A");
    // The key is found through the machine hive, but no default value was ever set in it; {X}, by
    // contrast, is in neither hive.
    EXPECT_EQ(queryText(HKEY_CLASSES_ROOT, "CLSID\\{M}", nullptr), "<no value>");
    EXPECT_EQ(queryText(HKEY_CLASSES_ROOT, "CLSID\\{X}", nullptr), "<no key>");

    HKEY clsid = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &clsid), ERROR_SUCCESS);
    // {A} exists in both hives and must be listed once.
    EXPECT_EQ(subkeys(clsid), (std::vector<std::string>{"{A}", "{M}", "{U}"}));
    RegCloseKey(clsid);

    // Writes through the classes root go to the machine's classes...
    HKEY k = create(HKEY_CLASSES_ROOT, "Thing.1\\CLSID");
    setText(k, "", "{T}");
    RegCloseKey(k);
    EXPECT_EQ(queryText(HKEY_LOCAL_MACHINE, "Software\\Classes\\Thing.1\\CLSID", nullptr), "{T}");
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, "Software\\Classes\\Thing.1\\CLSID", nullptr),
              "<no key>");
    // ...except to a key only the user has.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{U}", 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
    setText(k, "", "user U");
    RegCloseKey(k);
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{U}", nullptr), "user U");
    // Deleting through the classes root removes the key from the machine hive, where the create
    // above had put it.
    EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "Thing.1"), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Classes\\Thing.1", 0, KEY_READ, &gone),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, WritesAreAtomicAndPrivate) {
    HKEY key = create(HKEY_CURRENT_USER, kSection); // creates the folder too
    struct stat folderStat {};
    ASSERT_EQ(::stat(folder().c_str(), &folderStat), 0);
    // The mask removes the file type bits, which st_mode holds as well.
    EXPECT_EQ(folderStat.st_mode & 0777, 0700u);

    // Taken before the write so the inode numbers can be compared. The old file still exists while
    // its replacement is being written, so the two cannot share a number.
    struct stat before {};
    ASSERT_EQ(::stat(userFile().c_str(), &before), 0);
    EXPECT_EQ(before.st_mode & 0777, 0600u);
    ASSERT_EQ(setText(key, "ProductionDB", "Password=secret;"), ERROR_SUCCESS);
    struct stat after {};
    ASSERT_EQ(::stat(userFile().c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 0777, 0600u);
    EXPECT_NE(after.st_ino, before.st_ino); // a new file renamed over the old one
    struct stat lock {};
    ASSERT_EQ(::stat((userFile() + ".lock").c_str(), &lock), 0);
    EXPECT_EQ(lock.st_mode & 0777, 0600u);
    // No temporary file is left behind.
    EXPECT_EQ(folderEntries(folder()),
              (std::vector<std::string>{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"}));

    // A write that cannot take place leaves the old file whole.
    const std::string old = readFile(userFile());
    ::unlink((userFile() + ".lock").c_str());
    ::mkdir((userFile() + ".lock").c_str(), 0700);
    // With a directory in the lock file's place the lock cannot be taken, whoever runs the test;
    // permission bits would not stop root.
    EXPECT_EQ(setText(key, "ProductionDB", "changed"), ERROR_CANTWRITE);
    EXPECT_NE(std::string(QbRegLastError()).find(userFile() + ".lock"), std::string::npos)
        << QbRegLastError();
    EXPECT_EQ(readFile(userFile()), old);
    ::rmdir((userFile() + ".lock").c_str());
    // The failed write has not spoiled the handle: it works again as soon as the obstacle is gone.
    EXPECT_EQ(setText(key, "ProductionDB", "changed"), ERROR_SUCCESS);
    RegCloseKey(key);
}

// Settings others can read or change are refused until made private again;
// the folder is kept the owner's, and the lock file is never a link.
TEST_F(Registry, HiveOthersCanReachIsRefused) {
    HKEY key = create(HKEY_CURRENT_USER, kSection);
    ASSERT_EQ(setText(key, "ProductionDB", "Password=secret;"), ERROR_SUCCESS);
    RegCloseKey(key);
    const std::string written = readFile(userFile());
    struct Case {
        mode_t file, folder;
    };
    // Each mode opens the file in another way: 0644 lets group and others read, 0640 only the
    // group, 0666 lets everyone write, and 0602 lets others write without reading. One such bit is
    // enough for a refusal.
    for (const Case c : {Case{0644, 0700}, Case{0640, 0700}, Case{0666, 0777}, Case{0602, 0755}}) {
        // The trace prints the mode in decimal, so 0644 shows up as 420.
        SCOPED_TRACE(c.file);
        ::chmod(folder().c_str(), c.folder);
        ::chmod(userFile().c_str(), c.file);
        HKEY k = nullptr;
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kSection, 0, KEY_READ, &k), ERROR_ACCESS_DENIED);
        const std::string message = QbRegLastError();
        EXPECT_NE(message.find("registry file " + userFile() +
                               " can be read or changed by other "
                               "users"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("chmod 600 " + userFile()), std::string::npos) << message;
        // The folder mode is checked after this write, by when 0777 or 0755 must have become 0700
        // again.
        HKEY machine = create(HKEY_LOCAL_MACHINE, "Software");
        EXPECT_EQ(setText(machine, "x", "y"), ERROR_SUCCESS); // the other hive, private, works
        RegCloseKey(machine);
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kSection, 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &k, nullptr),
                  ERROR_ACCESS_DENIED);
        EXPECT_EQ(readFile(userFile()), written);
        struct stat folderStat {};
        ASSERT_EQ(::stat(folder().c_str(), &folderStat), 0);
        EXPECT_EQ(folderStat.st_mode & 0777, 0700u) << "the folder is closed at the next write";
        ::chmod(userFile().c_str(), 0600);
        // Restoring the mode is all the mending needed, since the refused calls left the contents
        // alone. It also resets the file for the next case.
        EXPECT_EQ(queryText(HKEY_CURRENT_USER, kSection, "ProductionDB"), "Password=secret;");
    }

    // A lock file that is a link: the write is refused and the target untouched.
    const std::string target = folder() + "/elsewhere";
    writeFile(target, "theirs");
    ::unlink((userFile() + ".lock").c_str());
    ASSERT_EQ(::symlink(target.c_str(), (userFile() + ".lock").c_str()), 0);
    key = nullptr;
    // Opening an existing key succeeds even for writing; the link is met when a value is set.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kSection, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    EXPECT_EQ(setText(key, "ProductionDB", "changed"), ERROR_CANTWRITE);
    EXPECT_NE(
        std::string(QbRegLastError()).find("lock file " + userFile() + ".lock is a symbolic link"),
        std::string::npos)
        << QbRegLastError();
    EXPECT_EQ(readFile(target), "theirs");
    EXPECT_EQ(readFile(userFile()), written);
    ::unlink((userFile() + ".lock").c_str());
    // Now the link points to nothing. Opening it with permission to create would make a file at
    // the far end, so the target's absence is checked as well as the error.
    ASSERT_EQ(::symlink((folder() + "/nowhere").c_str(), (userFile() + ".lock").c_str()), 0);
    EXPECT_EQ(setText(key, "ProductionDB", "changed"), ERROR_CANTWRITE);
    EXPECT_FALSE(std::ifstream(folder() + "/nowhere").good()) << "a file was made through the link";
    RegCloseKey(key);
}

TEST_F(Registry, DamagedFileIsReportedAndNeverOverwritten) {
    RegCloseKey(create(HKEY_CURRENT_USER, kSection));
    const std::string damaged =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n"
        "\"Good\"=\"1\"\r\n\"Bad\"=dword:xyz\r\n";
    writeFile(userFile(), damaged);

    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_BADDB);
    const std::string message = QbRegLastError();
    EXPECT_NE(message.find(userFile() + ", line 5"), std::string::npos) << message;
    // Calls that would change the hive must refuse as well, because saving it again would lose
    // whatever could not be parsed.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_BADDB);
    EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Software"), ERROR_BADDB);
    // The classes view needs both hives, so it reports the damage too.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &key), ERROR_BADDB);
    EXPECT_EQ(readFile(userFile()), damaged);
    // The other hive still works.
    RegCloseKey(create(HKEY_LOCAL_MACHINE, "Software\\Fine"));

    // Once mended, everything works again.
    writeFile(userFile(), "Windows Registry Editor Version "
                          "5.00\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\"Good\"=\"1\"\r\n");
    // Nothing is reset in between: the same process must notice the mended file on its next call.
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, "Software", "Good"), "1");
}

TEST_F(Registry, ProcessesWritingAtOnceLoseNothing) {
    // Odd numbers go to the shared key, so each process writes 12 values there and 13 in its own;
    // over 6 processes that makes 150 values, 72 of them shared.
    constexpr int kProcesses = 6;
    constexpr int kValuesEach = 25;
    // A pipe used as a starting gate: nothing is ever written to it, and the children's reads
    // return when its last write end is closed.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each child holds a copy of the write end. If it kept that open, its own read would
            // wait forever.
            close(go[1]);
            char c;
            (void)!read(go[0], &c, 1); // start together
            int failures = 0;
            for (int i = 0; i < kValuesEach; ++i) {
                HKEY key = nullptr;
                // Half of them in a shared key, half in a key of their own.
                const std::string path =
                    std::string(kSection) + (i % 2 ? "\\Shared" : "\\P" + std::to_string(p));
                if (RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                   nullptr, &key, nullptr) != ERROR_SUCCESS) {
                    ++failures;
                    continue;
                }
                // The value equals its name, which carries process and index, such as v2_7, so
                // both a lost and a mixed-up write show in the check at the end.
                const std::string name = "v" + std::to_string(p) + "_" + std::to_string(i);
                failures += setText(key, name.c_str(), name) != ERROR_SUCCESS;
                RegCloseKey(key);
            }
            // Leaves without running the fixture's teardown or the test framework's own exit work,
            // which belong to the parent. The exit status is how failures get back to it.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(go[0]);
    close(go[1]); // releases every child at once
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // WIFEXITED comes first because a child killed by a signal has no meaningful exit status.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int p = 0; p < kProcesses; ++p) {
        for (int i = 0; i < kValuesEach; ++i) {
            const std::string path =
                std::string(kSection) + (i % 2 ? "\\Shared" : "\\P" + std::to_string(p));
            const std::string name = "v" + std::to_string(p) + "_" + std::to_string(i);
            EXPECT_EQ(queryText(HKEY_CURRENT_USER, path.c_str(), name.c_str()), name);
        }
    }
}

// Threads of one process: writers that wait for the disk outside the call
// lock lose nothing, and a reader meanwhile always finds the key.
TEST_F(Registry, ThreadsWritingAndReadingAtOnceLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kValuesEach = 20;
    // The key must exist before any thread starts, or the reader could rightly fail to find it.
    RegCloseKey(create(HKEY_CURRENT_USER, kSection));
    std::atomic<int> failures{0};
    std::atomic<bool> writing{true};
    std::vector<std::thread> writers;
    // The thread number is captured by value, because the loop changes t while the threads run;
    // the failure counter is shared and therefore atomic.
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t, &failures] {
            for (int i = 0; i < kValuesEach; ++i) {
                HKEY key = nullptr;
                if (RegCreateKeyEx(HKEY_CURRENT_USER, kSection, 0, nullptr, 0, KEY_ALL_ACCESS,
                                   nullptr, &key, nullptr) != ERROR_SUCCESS) {
                    ++failures;
                    continue;
                }
                const std::string name = "t" + std::to_string(t) + "_" + std::to_string(i);
                failures += setText(key, name.c_str(), name) != ERROR_SUCCESS;
                RegCloseKey(key);
            }
        });
    std::thread reader([&] {
        while (writing) {
            HKEY key = nullptr;
            if (RegOpenKeyEx(HKEY_CURRENT_USER, kSection, 0, KEY_READ, &key) != ERROR_SUCCESS)
                ++failures;
            else
                RegCloseKey(key);
        }
    });
    for (std::thread& writer : writers)
        writer.join();
    // The order matters: the reader runs until this flag falls, so it overlaps all the writing,
    // and joining it before clearing the flag would hang.
    writing = false;
    reader.join();
    EXPECT_EQ(failures, 0);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kValuesEach; ++i) {
            const std::string name = "t" + std::to_string(t) + "_" + std::to_string(i);
            EXPECT_EQ(queryText(HKEY_CURRENT_USER, kSection, name.c_str()), name);
        }
}

TEST_F(Registry, EnvironmentReferencesAreExpanded) {
    setenv("QB_TEST_DIR", "/opt/qb", 1);
    setenv("QB_Mixed_Case", "mixed", 1);
    struct Case {
        const char* in;
        const char* out;
    };
    // Names match without regard to case, and unknown ones stay as written, percent signs
    // included. In "100% of %QB_TEST_DIR%" the text between the first two signs is no variable, so
    // the first sign stays and the second can still open a reference.
    const Case cases[] = {
        {"%QB_TEST_DIR%\\bin", "/opt/qb\\bin"},
        {"%QB_TEST_DIR%%QB_TEST_DIR%", "/opt/qb/opt/qb"},
        {"%qb_mixed_case%", "mixed"},
        {"%QB_NOT_SET%", "%QB_NOT_SET%"},
        {"100% of %QB_TEST_DIR%", "100% of /opt/qb"},
        {"%%", "%%"},
        {"trailing %", "trailing %"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qb::reg::expandEnvironment(c.in), c.out) << c.in;
        // A null buffer asks for the size, which includes the terminator: the empty string needs
        // 1.
        const DWORD needed = ExpandEnvironmentStrings(c.in, nullptr, 0);
        EXPECT_EQ(needed, strlen(c.out) + 1) << c.in;
        // Filled with question marks, so that a missing terminator would show in the comparison.
        std::string buffer(needed, '?');
        EXPECT_EQ(ExpandEnvironmentStrings(c.in, buffer.data(), needed), needed);
        EXPECT_STREQ(buffer.c_str(), c.out);
    }
    unsetenv("QB_TEST_DIR");
    unsetenv("QB_Mixed_Case");
}

TEST_F(Registry, FolderComesFromTheEnvironment) {
    // Takes away one source at a time to show the order of precedence: the program's own variable,
    // then XDG_CONFIG_HOME, then .config under HOME.
    EXPECT_EQ(qb::reg::registryFolder(), folder());
    EXPECT_EQ(qb::reg::hiveFilePath(HKEY_LOCAL_MACHINE), machineFile());
    unsetenv("QUELLBORNE_REGISTRY");
    const char* xdg = getenv("XDG_CONFIG_HOME");
    // Copied, because the text getenv points to may not survive the setenv that follows.
    const std::string oldXdg = xdg ? xdg : "";
    setenv("XDG_CONFIG_HOME", "/xdg", 1);
    EXPECT_EQ(qb::reg::registryFolder(), "/xdg/QuellborneAdmin");
    unsetenv("XDG_CONFIG_HOME");
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(qb::reg::registryFolder(), "/home/someone/.config/QuellborneAdmin");
    setenv("HOME", home.c_str(), 1);
    // Here xdg merely tells whether the variable was set at all; if it was not, it stays unset.
    if (xdg)
        setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1);

    // A root kept as a 32-bit number works as the predefined handle.
    EXPECT_EQ(qbRegRootFromNumber(0x80000001u), HKEY_CURRENT_USER);
    EXPECT_EQ(qbRegRootFromNumber(0x80000002u), HKEY_LOCAL_MACHINE);
}
