#pragma once
// Loads libMaskweave.so as a client does and gives each test an empty registry
// folder of its own.
#include "Maskweave/MaskweaveIds.h"
#include "qb/Registry.h"

#include <gtest/gtest.h>

#include <string>

struct MaskweaveExports {
    PFN_DllGetClassObject getClassObject = nullptr;
    PFN_DllCanUnloadNow canUnloadNow = nullptr;
    PFN_DllRegisterServer registerServer = nullptr;
    PFN_DllUnregisterServer unregisterServer = nullptr;
    PFN_DllInstall install = nullptr;
};

// Where the component registers its class.
inline const std::string kClasses = "Software\\Classes\\";
inline const std::string kClassKey = kClasses + "CLSID\\" + qb::com::guidToString(CLSID_Scrambler);

// The library stays loaded for the whole test program.
const MaskweaveExports& Maskweave();
// The library and the programs the build puts beside the test program.
std::string MaskweaveLibraryPath();
std::string MaskweaveClientPath();
std::string RegistrationToolPath();

class MaskweaveTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new object through the class object, as IMaskweave.
    qb::com::ComPtr<IMaskweave> CreateScrambler();

    // Default value (name null) or named REG_SZ value of a key; nullopt when
    // the key or value is missing.
    static std::optional<std::string> ReadText(HKEY root, const std::string& key,
                                               const char* name = nullptr);
    static bool KeyExists(HKEY root, const std::string& key);
    // Subkey names of a key, in the registry's order.
    static std::vector<std::string> SubKeys(HKEY root, const std::string& key);
    static std::vector<std::string> ValueNames(HKEY root, const std::string& key);

    std::string folder_;
};
