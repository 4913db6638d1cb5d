/*
 * Drives an in-process COM component through its whole life: registration, creation, calls,
 * failures and removal. Some tests start the registration tool and a client program and compare
 * exit codes and text, others call the COM functions in this process. Both sides meet in the
 * registry folder that the fixture sets up, so what the tool writes is what the client and the
 * checks read. The helpers at the top run programs, read keys and plant class entries without the
 * tool.
 */
#include "TempRegistry.h"
#include "qb/Com.h"
#include "qb/Registry.h"
#include "qbtest/ProgramFolder.h"
#include "test_component.h"

#include <QProcess>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace {

struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

// The tools and libraries the build puts beside this program.
const QString kRegsvr = qbtest::NextToProgram(QB_REGSVR);
// Started as a separate process with a ProgID or a class id as its argument, so it can find the
// component only through the registry.
const QString kClient = qbtest::NextToProgram(QB_COM_CLIENT);
// Kept in the form the build gives; checks that compare paths use componentPath(), which resolves
// links first.
const QString kComponent = qbtest::NextToProgram(QB_TEST_COMPONENT);
// Serves as a library that loads but has none of the component entry points.
const QString kRegistryLibrary = qbtest::NextToProgram(QB_REGISTRY_LIBRARY);

// Keeps standard output and standard error apart, because tests compare the first exactly and
// search the second for a message.
Outcome run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args); // inherits QUELLBORNE_REGISTRY
    // The limit is 60000 milliseconds, so a program that hangs fails the test after a minute
    // instead of blocking the run.
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return Outcome{p.exitCode(), p.readAllStandardOutput().toStdString(),
                   p.readAllStandardError().toStdString()};
}

// Resolves symbolic links, since the path the component registers and the path the tool prints are
// compared with this one as text. If realpath fails, the unresolved path is returned and a
// mismatch shows up in the comparison.
std::string componentPath() {
    const std::string path = kComponent.toStdString();
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? resolved : path;
}

// Reads one text value; a null name means the default value of the key. A missing key and a
// missing value give different marker texts, so a failed comparison tells which of the two
// happened.
std::string classesText(HKEY root, const std::string& path, const char* name = nullptr) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<no key>";
    char buffer[1024];
    // Counts bytes: the capacity goes in and the length of the data comes out.
    DWORD size = sizeof buffer;
    const LONG rc =
        RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? std::string(buffer) : "<no value>";
}

// Opening for reading is the test: it creates nothing, so a check cannot bring about the key it
// looks for. Any error counts as absent.
bool keyExists(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Plants only the InprocServer32 entry, which lets a test point a class at a wrong or missing
// library. It returns void because ASSERT_EQ leaves the function with a plain return; a failure
// there ends this helper, not the calling test.
void registerClass(const GUID& clsid, const std::string& library, DWORD type = REG_SZ) {
    HKEY key = nullptr;
    const std::string path = "CLSID\\" + qb::com::guidToString(clsid) + "\\InprocServer32";
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size includes the closing NUL, which belongs to the stored data of a registry string.
    ASSERT_EQ(RegSetValueEx(key, nullptr, 0, type, reinterpret_cast<const BYTE*>(library.c_str()),
                            DWORD(library.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Relative to a classes root: used as it is under HKEY_CLASSES_ROOT, and behind Software\Classes
// under the user or machine hive.
const std::string kClassKey = "CLSID\\" + qb::com::guidToString(CLSID_TestThing);

} // namespace

using Component = TempRegistry;

// Registration with the tool, creation and calls by position from a separate
// C program, unregistration.
TEST_F(Component, RegisteredLibraryIsCreatedByAnotherProgramAndUnregistered) {
    const Outcome reg = run(kRegsvr, {kComponent});
    ASSERT_EQ(reg.exitCode, 0) << reg.err;
    EXPECT_EQ(reg.out, "DllRegisterServer in " + componentPath() + " succeeded.\n");
    // Read through the machine hive itself, not the merged HKEY_CLASSES_ROOT view, to prove where
    // the registration went.
    EXPECT_EQ(
        classesText(HKEY_LOCAL_MACHINE, "Software\\Classes\\" + kClassKey + "\\InprocServer32"),
        componentPath());
    EXPECT_EQ(classesText(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32", "ThreadingModel"),
              "Apartment");
    // The merged view would hide a stray copy for the user, so that hive is checked by itself.
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\Classes\\" + kClassKey));

    // HELLO plus one suffix character is six UTF-16 units of two bytes, hence 12 bytes. Locks is 1
    // because the object answering the call counts itself, and Release gives 0 because the client
    // held the last reference.
    const std::string expected = "Add 0x00000000 42\n"
                                 "Shout HELLO! (12 bytes)\n"
                                 "Shout HELLO7 (12 bytes)\n"
                                 "QueryInterface IDispatch 0x00000000\n"
                                 "QueryInterface other 0x80004002\n"
                                 "Locks 1\n"
                                 "Release 0\n";
    // Three ways to name the class: the versioned ProgID has a CLSID subkey, the plain one has
    // only CurVer leading to the versioned one, and the class id is in small letters to show that
    // case does not matter.
    for (const char* name :
         {"QbTest.Thing.1", "QbTest.Thing", "{8f3c2a10-5b7e-4c1d-9a2b-3e4f5a6b7c8d}"}) {
        const Outcome client = run(kClient, {QString::fromUtf8(name)});
        EXPECT_EQ(client.exitCode, 0) << name << "\n" << client.out << client.err;
        EXPECT_EQ(client.out, expected) << name;
    }

    const Outcome unreg = run(kRegsvr, {"/u", kComponent});
    ASSERT_EQ(unreg.exitCode, 0) << unreg.err;
    EXPECT_EQ(unreg.out, "DllUnregisterServer in " + componentPath() + " succeeded.\n");
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, kClassKey));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, "QbTest.Thing.1"));
    // Removal must take only the component's own key and leave the shared parent for other
    // classes.
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, "CLSID"));

    Outcome client = run(kClient, {"{8F3C2A10-5B7E-4C1D-9A2B-3E4F5A6B7C8D}"});
    EXPECT_EQ(client.exitCode, 2);
    EXPECT_EQ(client.out, "CoCreateInstance 0x80040154\n"); // REGDB_E_CLASSNOTREG
    // With the ProgID gone the failure comes one step earlier, when the name is turned into a
    // class id, so creation is not reached.
    client = run(kClient, {"QbTest.Thing"});
    EXPECT_EQ(client.out, "CLSIDFromString 0x800401F3\n"); // CO_E_CLASSSTRING
}

TEST_F(Component, InstallForTheUserOnly) {
    // /n skips DllRegisterServer, so only DllInstall runs. Capital USER here and small user below
    // both have to select the user hive.
    const Outcome reg = run(kRegsvr, {"/n", "/i:USER", kComponent});
    ASSERT_EQ(reg.exitCode, 0) << reg.err;
    EXPECT_EQ(reg.out, "DllInstall in " + componentPath() + " succeeded.\n");
    EXPECT_EQ(
        classesText(HKEY_CURRENT_USER, "Software\\Classes\\" + kClassKey + "\\InprocServer32"),
        componentPath());
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, "Software\\Classes\\" + kClassKey));
    EXPECT_EQ(run(kClient, {"QbTest.Thing"}).exitCode, 0);

    const Outcome unreg = run(kRegsvr, {"/u", "/n", "/i:user", kComponent});
    ASSERT_EQ(unreg.exitCode, 0) << unreg.err;
    // The merged view covers user and machine, so one check shows that neither holds the class.
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, kClassKey));

    // /i without /n registers for the machine and then installs.
    const Outcome both = run(kRegsvr, {"/s", "/i", kComponent});
    EXPECT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(both.out, "");
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, "Software\\Classes\\" + kClassKey));
}

TEST_F(Component, RegistrationToolReportsEachFailure) {
    struct Case {
        QStringList args;
        int exitCode;
        std::string message;
    };
    // The exit code tells the stage that failed: 1 for the arguments, 3 for loading, 4 for finding
    // the entry point and 5 for an entry point that returned an error.
    const Case cases[] = {
        {{}, 1, "no library given"},
        {{"/n", kComponent}, 1, "/n needs /i"},
        {{"/x", kComponent}, 1, "unknown option /x"},
        {{"/tmp/no-such-library.so"}, 3, "The module \"/tmp/no-such-library.so\" failed to load."},
        {{kRegistryLibrary}, 4, "entry point DllRegisterServer was not found"},
        {{"/n", "/i:fail", kComponent},
         5,
         "DllInstall in " + componentPath() +
             " failed.\nReturn code was: 0x80040201 (SELFREG_E_CLASS)"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(kRegsvr, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The component is named in several cases, yet none may leave an entry: bad options are
    // refused before registration, and the text fail makes DllInstall return before it writes.
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, kClassKey));
}

// The failure paths of creation, in this process.
TEST_F(Component, CreationFailuresAreTold) {
    // Starts as a non-null dummy, so the null check below proves that the failed call cleared it.
    ITestThing* thing = reinterpret_cast<ITestThing*>(0x1);
    EXPECT_EQ(CoCreateInstance(CLSID_TestThing, nullptr, CLSCTX_INPROC_SERVER, IID_ITestThing,
                               reinterpret_cast<void**>(&thing)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(thing, nullptr);
    EXPECT_NE(std::string(QbComLastError()).find("{8F3C2A10-5B7E-4C1D-9A2B-3E4F5A6B7C8D}"),
              std::string::npos);

    // The library is there but does not serve this class.
    const GUID other = qb::com::guid("{00000000-1111-2222-3333-444444444444}");
    // The entry leads to a real component, so loading works and the refusal comes from
    // DllGetClassObject, which knows one class id.
    registerClass(other, kComponent.toStdString());
    EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&thing)),
              CLASS_E_CLASSNOTAVAILABLE);

    const GUID missing = qb::com::guid("{00000000-1111-2222-3333-555555555555}");
    registerClass(missing, "/tmp/no-such-library.so");
    EXPECT_EQ(CoCreateInstance(missing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&thing)),
              CO_E_DLLNOTFOUND);
    EXPECT_NE(std::string(QbComLastError()).find("/tmp/no-such-library.so"), std::string::npos)
        << QbComLastError();

    const GUID notComponent = qb::com::guid("{00000000-1111-2222-3333-666666666666}");
    // This library loads too, but has no DllGetClassObject, which is a different error from a file
    // that is not there.
    registerClass(notComponent, kRegistryLibrary.toStdString());
    EXPECT_EQ(CoCreateInstance(notComponent, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&thing)),
              CO_E_ERRORINDLL);

    // Registered, but asked for the wrong things.
    registerClass(CLSID_TestThing, kComponent.toStdString());
    // Only InprocServer32 is registered, so a request for a local server finds nothing to start.
    EXPECT_EQ(CoCreateInstance(CLSID_TestThing, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&thing)),
              REGDB_E_CLASSNOTREG);
    qb::com::ComPtr<IUnknown> outer;
    // Not a real object: only its being non-null matters, as aggregation has to be refused before
    // anything is called through it.
    IUnknown* dummyOuter = reinterpret_cast<IUnknown*>(&outer);
    EXPECT_EQ(CoCreateInstance(CLSID_TestThing, dummyOuter, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&thing)),
              CLASS_E_NOAGGREGATION);
    // The factory does make an object here, but the object does not know this interface and is
    // deleted again by the factory's own Release.
    EXPECT_EQ(CoCreateInstance(CLSID_TestThing, nullptr, CLSCTX_INPROC_SERVER, IID_IClassFactory,
                               reinterpret_cast<void**>(&thing)),
              E_NOINTERFACE);
    EXPECT_EQ(
        CoCreateInstance(CLSID_TestThing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr),
        E_POINTER);

    // A damaged registry is not "not registered".
    std::ofstream(machineFile(), std::ios::app) << "garbage\r\n";
    EXPECT_EQ(CoCreateInstance(CLSID_TestThing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&thing)),
              REGDB_E_READREGDB);
    EXPECT_NE(std::string(QbComLastError()).find(machineFile()), std::string::npos)
        << QbComLastError();
}

TEST_F(Component, ExpandablePathAndClassObjectInThisProcess) {
    const std::string path = componentPath();
    const size_t slash = path.rfind('/');
    // The path is split at its last slash: /a/b/lib.so puts /a/b into the variable and registers
    // %QB_TEST_COMPONENT_DIR%/lib.so. REG_EXPAND_SZ is what asks for the expansion.
    setenv("QB_TEST_COMPONENT_DIR", path.substr(0, slash).c_str(), 1);
    registerClass(CLSID_TestThing, "%QB_TEST_COMPONENT_DIR%" + path.substr(slash), REG_EXPAND_SZ);

    qb::com::ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_TestThing, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               factory.outVoid()),
              S_OK);
    qb::com::ComPtr<ITestThing> thing;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITestThing, thing.outVoid()), S_OK);
    LONG sum = 0;
    EXPECT_EQ(thing->Add(-1, 1, &sum), S_OK);
    EXPECT_EQ(sum, 0);
    qb::com::Bstr shouted;
    VARIANT suffix;
    VariantInit(&suffix);
    suffix.vt = VT_BSTR;
    // The variant owns this string; VariantClear below frees it.
    suffix.bstrVal = SysAllocString(u"?");
    EXPECT_EQ(thing->Shout(qb::com::Bstr(u"why").get(), &suffix, shouted.out()), S_OK);
    EXPECT_EQ(shouted.view(), u"WHY?");
    VariantClear(&suffix);
    // The object must go before the call below, because it is counted in gLocks and
    // DllCanUnloadNow refuses while that is above 0.
    thing.reset();
    factory.reset();
    CoFreeUnusedLibraries(); // nothing alive: the library may go, and comes back on demand
    ASSERT_EQ(CoCreateInstance(CLSID_TestThing, nullptr, CLSCTX_INPROC_SERVER, IID_ITestThing,
                               thing.outVoid()),
              S_OK);
    // Removed only now, since the creation above may load the library again and needs the variable
    // to find it.
    unsetenv("QB_TEST_COMPONENT_DIR");
}
