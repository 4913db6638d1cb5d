// Registration through the registration tool and creation by class id, each in
// a process of its own, over the test's registry folder.
#include "MaskweaveFixture.h"

#include "Maskweave/MaskweaveSeed.h"
#include "TextScrambler.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

namespace {

// Protects blanks and semicolons from the shell. The text must not contain a single quote, which
// would end the quoting early.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Runs a command line; its exit code, and what it printed on standard output.
int Run(const std::string& command, std::string* output = nullptr) {
    // Standard error is folded into the same pipe, so error messages appear in the output too.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    std::string text;
    char buffer[512];
    // The pipe is read to its end before pclose waits, so the child cannot hang on a full pipe.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    const int status = pclose(pipe);
    if (output)
        *output = text;
    // A process that did not exit by itself gives -1, the same as a pipe that could not be opened.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A failing run must at least print something; the exit code itself is left for the caller to
// check.
int RegistrationTool(const std::string& options) {
    std::string output;
    const int rc = Run(Quoted(RegistrationToolPath()) + " /s " + options + " " +
                           Quoted(MaskweaveLibraryPath()),
                       &output);
    EXPECT_TRUE(rc == 0 || !output.empty());
    return rc;
}

// A caller that passes rc judges the exit code itself; without rc, any code but 0 fails the test.
std::string Client(const std::string& arguments, int* rc = nullptr) {
    std::string output;
    const int code = Run(Quoted(MaskweaveClientPath()) + " " + arguments, &output);
    if (rc)
        *rc = code;
    else
        EXPECT_EQ(code, 0) << output;
    // Removes just the newline the client adds, so the rest of its text is compared exactly.
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

} // namespace

using MaskweaveRegistrationTest = MaskweaveTest;

TEST_F(MaskweaveRegistrationTest, PerUserInstallServesAClientProcess) {
    int rc = 0;
    // The comma operator runs the client first, which fills rc, and then yields rc for the
    // comparison.
    EXPECT_NE((Client("unscramble QUg= 1", &rc), rc), 0); // not registered yet

    ASSERT_EQ(RegistrationTool("/n /i:USER"), 0);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kClassKey + "\\InprocServer32"));
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kClasses + "QuellborneTrading.Maskweave\\CurVer"),
              "QuellborneTrading.Maskweave.1");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClassKey));

    const std::string secret = maskweave::ScrambleText(u"p@ss w0rd", 9, kMaskweaveBuiltInSeed);
    EXPECT_EQ(Client("unscramble-cs " +
                     Quoted("Provider=SQLOLEDB;Password=" + secret + ";Initial Catalog=t")),
              "Provider=SQLOLEDB;Initial Catalog=t;Password=p@ss w0rd;");
    EXPECT_EQ(Client("unscramble QUg= 1"), "A");
    EXPECT_EQ(Client("scramble A 1"), "QUg=");

    // The scope is given as "USER" above and "user" here, so its case must not matter.
    // Uninstalling removes the library's own keys but leaves the shared CLSID parent in place.
    ASSERT_EQ(RegistrationTool("/u /n /i:user"), 0);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kClassKey));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kClasses + "QuellborneTrading.Maskweave.1"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kClasses + "CLSID"));
    EXPECT_NE((Client("unscramble QUg= 1", &rc), rc), 0);
}

// Only the exact scope "user" selects the per-user install. Near misses such as "users" and
// "user2", an empty or missing value, and no options at all install for the machine.
TEST_F(MaskweaveRegistrationTest, OtherCommandLinesInstallForTheMachine) {
    const std::string secret = maskweave::ScrambleText(u"machine", 7, kMaskweaveBuiltInSeed);
    for (const char* options : {"/n /i:users", "/n /i:", "/n /i", "/n /i:user2", ""}) {
        SCOPED_TRACE(options);
        // Drops what the previous round registered, so the checks below prove this round's
        // install.
        std::filesystem::remove(folder_ + "/HKEY_LOCAL_MACHINE.reg");
        ASSERT_EQ(RegistrationTool(options), 0);
        EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kClassKey + "\\InprocServer32"));
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kClasses + "CLSID"));
        // The key name "Pass" replaces the default one and is also the name written back.
        EXPECT_EQ(Client("unscramble-cs " + Quoted("Pass=" + secret) + " Pass"), "Pass=machine;");
    }

    // The seed setting of the machine reaches the library in the client too.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kMaskweaveSettingsKey, 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD seed = 77;
    RegSetValueEx(key, kMaskweaveSeedValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seed), 4);
    RegCloseKey(key);
    // No seed is passed, so the client has to find 77 in the registry by itself.
    EXPECT_EQ(Client("scramble A"), maskweave::ScrambleText(u"A", 1, 77));

    ASSERT_EQ(RegistrationTool("/u"), 0);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClassKey));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kClasses + "CLSID"));
}
