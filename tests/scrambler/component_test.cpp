// The class object, the module's lifetime and self-registration, in process.
#include "MaskweaveFixture.h"

#include <filesystem>

using qb::com::ComPtr;

namespace {

// Plants an entry that registration itself does not write. The second argument is the value's
// name, not its data, and null creates the bare key; the 4 bytes of "old" include its terminator.
// A failed ASSERT leaves only this helper, and the calling test goes on.
void WriteStale(const std::string& key, const char* value) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    if (value) {
        ASSERT_EQ(RegSetValueEx(handle, value, 0, REG_SZ, reinterpret_cast<const BYTE*>("old"), 4),
                  ERROR_SUCCESS);
    }
    RegCloseKey(handle);
}

} // namespace

using MaskweaveComponentTest = MaskweaveTest;

// Covers QueryInterface for the supported interfaces and one refused, then the IDispatch methods
// that depend on a type library.
TEST_F(MaskweaveComponentTest, ObjectAnswersItsThreeInterfaces) {
    ComPtr<IMaskweave> object = CreateScrambler();
    ASSERT_TRUE(object);
    ComPtr<IUnknown> unknown;
    ComPtr<IDispatch> dispatch;
    ComPtr<IMaskweave> again;
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, unknown.outVoid()), S_OK);
    EXPECT_EQ(object->QueryInterface(IID_IDispatch, dispatch.outVoid()), S_OK);
    EXPECT_EQ(object->QueryInterface(IID_IMaskweave, again.outVoid()), S_OK);
    // Stricter than COM's identity rule, which compares only IUnknown pointers with each other:
    // the IMaskweave pointer must itself be the IUnknown address.
    EXPECT_EQ(static_cast<void*>(unknown.get()), static_cast<void*>(object.get()));
    // Starts as a non-null value, so the null check below proves that the refused call cleared the
    // output.
    void* other = &other;
    EXPECT_EQ(object->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    UINT count = 0;
    EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ITypeInfo* info = nullptr;
    EXPECT_EQ(object->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
    // The index is valid here, so E_POINTER instead of the library error shows that the null
    // output is checked before the type library is looked for.
    EXPECT_EQ(object->GetTypeInfo(0, 0, nullptr), E_POINTER);
    // No type library exists for late binding; early binding needs none.
    EXPECT_EQ(object->GetTypeInfo(0, 0, &info), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(object->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
              TYPE_E_LIBNOTREGISTERED);
}

// Follows canUnloadNow through references to the class object, live objects, server locks and
// failed creations. The order matters, because the module's count is shared and each step expects
// the state left by the one before.
TEST_F(MaskweaveComponentTest, ClassObjectAndUnloading) {
    const auto& dll = Maskweave();
    void* out = &out;
    EXPECT_EQ(dll.getClassObject(CLSID_Scrambler, IID_IClassFactory, nullptr), E_POINTER);
    EXPECT_EQ(dll.getClassObject(IID_IMaskweave, IID_IClassFactory, &out),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);

    ComPtr<IClassFactory> factory, same;
    ASSERT_EQ(dll.getClassObject(CLSID_Scrambler, IID_IClassFactory, factory.outVoid()), S_OK);
    ASSERT_EQ(dll.getClassObject(CLSID_Scrambler, IID_IUnknown, same.outVoid()), S_OK);
    EXPECT_EQ(static_cast<void*>(factory.get()), static_cast<void*>(same.get()));
    // Two references to the class object are held at this point, so S_OK means that they do not
    // keep the module loaded; only objects and LockServer do.
    EXPECT_EQ(dll.canUnloadNow(), S_OK);

    {
        ComPtr<IMaskweave> object;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IMaskweave, object.outVoid()), S_OK);
        ComPtr<IMaskweave> second = CreateScrambler();
        EXPECT_EQ(dll.canUnloadNow(), S_FALSE);
        // Releasing the first object leaves the second, made through a separate class object
        // request, so the answer must stay S_FALSE until the scope ends.
        object.reset();
        EXPECT_EQ(dll.canUnloadNow(), S_FALSE);
    }
    EXPECT_EQ(dll.canUnloadNow(), S_OK);

    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(dll.canUnloadNow(), S_FALSE);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(dll.canUnloadNow(), S_OK);

    // Refused creations leave nothing alive.
    IUnknown* outer = factory.get();
    // Set to non-null again, because the refused request above left it null and the next check
    // would otherwise pass by itself.
    out = &out;
    // IID_IUnknown is the one interface COM allows when aggregating, so the refusal can come only
    // from the outer pointer and not from the interface asked for.
    EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IMaskweave, nullptr), E_POINTER);
    EXPECT_EQ(dll.canUnloadNow(), S_OK);
}

TEST_F(MaskweaveComponentTest, RegistersForTheMachine) {
    ASSERT_EQ(Maskweave().registerServer(), S_OK);
    const std::string clsid = qb::com::guidToString(CLSID_Scrambler);
    const HKEY m = HKEY_LOCAL_MACHINE;
    EXPECT_EQ(ReadText(m, kClasses + "QuellborneTrading.Maskweave.1"), "Scrambler Class");
    EXPECT_EQ(ReadText(m, kClasses + "QuellborneTrading.Maskweave.1\\CLSID"), clsid);
    EXPECT_EQ(ReadText(m, kClasses + "QuellborneTrading.Maskweave"), "Scrambler Class");
    EXPECT_EQ(ReadText(m, kClasses + "QuellborneTrading.Maskweave\\CurVer"),
              "QuellborneTrading.Maskweave.1");
    EXPECT_EQ(ReadText(m, kClassKey), "Scrambler Class");
    EXPECT_EQ(ReadText(m, kClassKey + "\\ProgID"), "QuellborneTrading.Maskweave.1");
    EXPECT_EQ(ReadText(m, kClassKey + "\\VersionIndependentProgID"), "QuellborneTrading.Maskweave");
    EXPECT_EQ(ReadText(m, kClassKey + "\\TypeLib"), qb::com::guidToString(LIBID_MaskweaveLib));
    EXPECT_EQ(ReadText(m, kClassKey + "\\Version"), "1.0");
    EXPECT_EQ(ReadText(m, kClassKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
    const auto path = ReadText(m, kClassKey + "\\InprocServer32");
    ASSERT_TRUE(path);
    // Compares the files rather than the strings, so another spelling of the same path, such as
    // one through a symbolic link, still passes.
    EXPECT_TRUE(std::filesystem::equivalent(*path, MaskweaveLibraryPath())) << *path;
    EXPECT_EQ(SubKeys(m, kClassKey),
              (std::vector<std::string>{"InprocServer32", "ProgID", "Programmable", "TypeLib",
                                        "Version", "VersionIndependentProgID"}));
    // The registry folder starts empty, so a count of one shows that no other class was
    // registered.
    EXPECT_EQ(SubKeys(m, kClasses + "CLSID").size(), 1u);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kClasses + "CLSID"));

    // The merged classes view finds the class as a client does.
    CLSID found{};
    EXPECT_EQ(CLSIDFromProgID(u"QuellborneTrading.Maskweave", &found), S_OK);
    EXPECT_EQ(found, CLSID_Scrambler);
}

// Registering must clear the old class key, not just overwrite it. The planted entries cover a
// named value on the key itself, a nested subkey, an extra direct subkey and a named value beside
// ones that are written again.
TEST_F(MaskweaveComponentTest, RegisteringAgainRemovesStaleEntries) {
    ASSERT_EQ(Maskweave().registerServer(), S_OK);
    WriteStale(kClassKey, "Stale");
    WriteStale(kClassKey + "\\Programmable\\Leftover", "Stale");
    WriteStale(kClassKey + "\\Implemented Categories", nullptr);
    WriteStale(kClassKey + "\\InprocServer32", "Stale");
    ASSERT_EQ(Maskweave().registerServer(), S_OK);

    // The default value is listed under an empty name, so a list holding one empty string means
    // that only the default value is left.
    EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, kClassKey), (std::vector<std::string>{""}));
    EXPECT_EQ(SubKeys(HKEY_LOCAL_MACHINE, kClassKey).size(), 6u);
    EXPECT_TRUE(SubKeys(HKEY_LOCAL_MACHINE, kClassKey + "\\Programmable").empty());
    EXPECT_TRUE(ValueNames(HKEY_LOCAL_MACHINE, kClassKey + "\\Programmable").empty());
    EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, kClassKey + "\\InprocServer32"),
              (std::vector<std::string>{"", "ThreadingModel"}));
    EXPECT_EQ(SubKeys(HKEY_LOCAL_MACHINE, kClasses + "CLSID").size(), 1u);
}

TEST_F(MaskweaveComponentTest, UnregisteringKeepsTheClsidKey) {
    // Stands for another component's class. Unregistering may delete this component's own key but
    // not the shared CLSID parent, or this entry would go with it.
    WriteStale(kClasses + "CLSID\\{00000000-1111-2222-3333-444444444444}", nullptr);
    ASSERT_EQ(Maskweave().registerServer(), S_OK);
    ASSERT_EQ(Maskweave().unregisterServer(), S_OK);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClasses + "QuellborneTrading.Maskweave.1"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClasses + "QuellborneTrading.Maskweave"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kClassKey));
    EXPECT_EQ(SubKeys(HKEY_LOCAL_MACHINE, kClasses + "CLSID"),
              (std::vector<std::string>{"{00000000-1111-2222-3333-444444444444}"}));
    // Nothing left to remove is no failure.
    EXPECT_EQ(Maskweave().unregisterServer(), S_OK);
}

TEST_F(MaskweaveComponentTest, DamagedHiveFailsRegistration) {
    {
        FILE* hive = fopen((folder_ + "/HKEY_LOCAL_MACHINE.reg").c_str(), "w");
        ASSERT_NE(hive, nullptr);
        fputs("not a registry file\n", hive);
        // Closing flushes the buffered text, so the bad content is on disk before registration
        // reads the hive.
        fclose(hive);
    }
    const HRESULT hr = Maskweave().registerServer();
    EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_BADDB));
    // With TRUE, DllInstall has to report the same failure code as direct registration, not
    // replace it with a general one.
    EXPECT_EQ(Maskweave().install(TRUE, nullptr), hr);
}
