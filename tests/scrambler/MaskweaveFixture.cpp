/*
 * Loads the component with dlopen, looks up its five exports once per process and hands the same
 * table to its callers. Around each test it makes a temporary folder, names it in
 * QUELLBORNE_REGISTRY and deletes it afterwards, so what one test registers is gone before the
 * next. The other helpers create an object through the class object and read keys back through the
 * registry API, for comparison with what the exports wrote.
 */
#include "MaskweaveFixture.h"

#include "qbtest/ProgramFolder.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

// F must match the export's real signature, since the cast checks nothing. A missing name throws
// here rather than leaving a null pointer to be called later.
template <class F> F Export(void* library, const char* name) {
    void* symbol = dlsym(library, name);
    if (symbol == nullptr)
        throw std::runtime_error(std::string("missing export ") + name);
    return reinterpret_cast<F>(symbol);
}

} // namespace

std::string MaskweaveLibraryPath() {
    return qbtest::NextToProgram(MASKWEAVE_LIBRARY).toStdString();
}

std::string MaskweaveClientPath() {
    return qbtest::NextToProgram(MASKWEAVE_CLIENT).toStdString();
}

std::string RegistrationToolPath() {
    return qbtest::NextToProgram(REGSVR_TOOL).toStdString();
}

const MaskweaveExports& Maskweave() {
    // The lambda runs on the first call; if it throws, the static stays uninitialised and the next
    // call tries again. The handle is never closed, which keeps the stored pointers valid.
    static const MaskweaveExports exports = [] {
        void* library = dlopen(MaskweaveLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            throw std::runtime_error(dlerror());
        MaskweaveExports e;
        e.getClassObject = Export<PFN_DllGetClassObject>(library, "DllGetClassObject");
        e.canUnloadNow = Export<PFN_DllCanUnloadNow>(library, "DllCanUnloadNow");
        e.registerServer = Export<PFN_DllRegisterServer>(library, "DllRegisterServer");
        e.unregisterServer = Export<PFN_DllUnregisterServer>(library, "DllUnregisterServer");
        e.install = Export<PFN_DllInstall>(library, "DllInstall");
        return e;
    }();
    return exports;
}

void MaskweaveTest::SetUp() {
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char pattern[] = "/tmp/maskweave-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    setenv("QUELLBORNE_REGISTRY", folder_.c_str(), 1);
}

void MaskweaveTest::TearDown() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

qb::com::ComPtr<IMaskweave> MaskweaveTest::CreateScrambler() {
    qb::com::ComPtr<IClassFactory> factory;
    qb::com::ComPtr<IMaskweave> scrambler;
    // ASSERT macros need a void function, so failures here are recorded with EXPECT and the caller
    // gets a null pointer to check.
    EXPECT_EQ(Maskweave().getClassObject(CLSID_Scrambler, IID_IClassFactory, factory.outVoid()),
              S_OK);
    if (factory) {
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IMaskweave, scrambler.outVoid()), S_OK);
    }
    return scrambler;
}

std::optional<std::string> MaskweaveTest::ReadText(HKEY root, const std::string& key,
                                                   const char* name) {
    HKEY handle = nullptr;
    if (RegOpenKeyEx(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0, size = 0;
    std::optional<std::string> text;
    // The first query passes no buffer and learns only type and size; the second fetches the data.
    // A REG_SZ size normally counts the terminator, so "old" stored as 4 bytes is read into 4
    // characters and cut back to 3 by c_str().
    if (RegQueryValueEx(handle, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
        std::string data(size, '\0');
        if (RegQueryValueEx(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                            &size) == ERROR_SUCCESS)
            text = data.c_str();
    }
    RegCloseKey(handle);
    return text;
}

bool MaskweaveTest::KeyExists(HKEY root, const std::string& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyEx(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

namespace {

// Names listed by RegEnumKeyEx or RegEnumValue, in the registry's order.
template <class Enumerate>
std::vector<std::string> Names(HKEY root, const std::string& key, Enumerate enumerate) {
    std::vector<std::string> names;
    HKEY handle = nullptr;
    if (RegOpenKeyEx(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i) {
        char name[256];
        // The call takes the buffer size in length and returns the name's length without the
        // terminator, so it must be set again on each pass.
        DWORD length = sizeof name;
        // Any error ends the list, not just the end of the entries. A missing key and an empty one
        // both give an empty vector.
        if (enumerate(handle, i, name, &length) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    RegCloseKey(handle);
    return names;
}

} // namespace

std::vector<std::string> MaskweaveTest::SubKeys(HKEY root, const std::string& key) {
    return Names(root, key, [](HKEY handle, DWORD i, char* name, DWORD* length) {
        return RegEnumKeyEx(handle, i, name, length, nullptr, nullptr, nullptr, nullptr);
    });
}

std::vector<std::string> MaskweaveTest::ValueNames(HKEY root, const std::string& key) {
    return Names(root, key, [](HKEY handle, DWORD i, char* name, DWORD* length) {
        return RegEnumValue(handle, i, name, length, nullptr, nullptr, nullptr, nullptr);
    });
}
