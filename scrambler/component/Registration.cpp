/*
 * Writes and removes the registry keys through which COM finds the Scrambler class. RegisterServer
 * and UnregisterServer open Software\Classes under the root chosen by the per-user switch, then
 * work on the two ProgID keys and the class's tree under CLSID. Registry calls report Win32 codes,
 * which are passed along unchanged and turned into an HRESULT only on the way out. Handles are
 * held in Key objects, so an early return closes them too.
 */
#include "Registration.h"

#include "Maskweave/MaskweaveIds.h"
#include "qb/Registry.h"

#include <atomic>
#include <string>

namespace maskweave {

namespace {

// Read each time a root is chosen, so it must be set before the register or unregister call it is
// meant for.
std::atomic<bool> perUserRegistration{false};

constexpr char kDescription[] = "Scrambler Class";

// ERROR_SUCCESS becomes S_OK, so a chain of steps can end here whether or not it failed.
HRESULT FromRegistry(LONG rc) {
    return HRESULT_FROM_WIN32(static_cast<uint32_t>(rc));
}

// Closes the key when it goes out of scope.
class Key {
public:
    Key() = default;
    // Not copyable, since two copies would both close the same handle.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() {
        if (handle_ != nullptr)
            RegCloseKey(handle_);
    }
    HKEY get() const { return handle_; }
    HKEY* out() { return &handle_; }

    // Opens the key if it exists already. Use one Key for one Create or Open: a second would
    // overwrite handle_ without closing the first.
    LONG Create(HKEY parent, const char* name) {
        return RegCreateKeyEx(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &handle_, nullptr);
    }
    // Unlike Create it adds nothing to the registry; an absent key gives ERROR_FILE_NOT_FOUND.
    LONG Open(HKEY parent, const char* name) {
        return RegOpenKeyEx(parent, name, 0, KEY_ALL_ACCESS, &handle_);
    }

private:
    HKEY handle_ = nullptr;
};

HKEY MachineOrUserRoot() {
    return perUserRegistration ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

constexpr char kClassesPath[] = "Software\\Classes";

// A null name sets the key's default value. The size includes the terminating NUL, as REG_SZ data
// requires: "1.0" is stored as 4 bytes.
LONG SetText(HKEY key, const char* name, const std::string& text) {
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
}

// A key with its default value, created or opened.
LONG WriteKey(HKEY parent, const char* name, const std::string& defaultValue, Key& key) {
    LONG rc = key.Create(parent, name);
    if (rc == ERROR_SUCCESS)
        rc = SetText(key.get(), nullptr, defaultValue);
    return rc;
}

// For a key that needs nothing more written beneath it: the handle closes on return.
LONG WriteKey(HKEY parent, const char* name, const std::string& defaultValue) {
    Key key;
    return WriteKey(parent, name, defaultValue, key);
}

// An absent key counts as removed, so a first registration and a repeated unregistration both get
// past this step.
LONG RemoveTree(HKEY parent, const char* name) {
    const LONG rc = RegDeleteTree(parent, name);
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

// Identifies the module by the address of a function inside this library, not by the host program.
std::string ModuleFile() {
    return qb::com::modulePath(reinterpret_cast<const void*>(&RegisterServer));
}

// Each step runs only while rc is still ERROR_SUCCESS, so the first failure skips the rest and is
// returned. Keys written before it stay in place.
HRESULT WriteClassKeys(HKEY classes) {
    const std::string clsid = qb::com::guidToString(CLSID_Scrambler);
    {
        Key progId;
        LONG rc = WriteKey(classes, kMaskweaveProgId, kDescription, progId);
        if (rc == ERROR_SUCCESS)
            rc = WriteKey(progId.get(), "CLSID", clsid);
        if (rc != ERROR_SUCCESS)
            return FromRegistry(rc);
    }
    {
        Key versionIndependent;
        LONG rc =
            WriteKey(classes, kMaskweaveVersionIndependentProgId, kDescription, versionIndependent);
        // CurVer leads from the version-independent name to the versioned ProgID, whose own CLSID
        // subkey names the class.
        if (rc == ERROR_SUCCESS)
            rc = WriteKey(versionIndependent.get(), "CurVer", kMaskweaveProgId);
        if (rc != ERROR_SUCCESS)
            return FromRegistry(rc);
    }
    Key clsidRoot;
    if (const LONG rc = clsidRoot.Create(classes, "CLSID"); rc != ERROR_SUCCESS)
        return FromRegistry(rc);
    // Written afresh, so nothing stale of an earlier registration survives.
    if (const LONG rc = RemoveTree(clsidRoot.get(), clsid.c_str()); rc != ERROR_SUCCESS)
        return FromRegistry(rc);
    Key classKey;
    LONG rc = WriteKey(clsidRoot.get(), clsid.c_str(), kDescription, classKey);
    if (rc == ERROR_SUCCESS)
        rc = WriteKey(classKey.get(), "ProgID", kMaskweaveProgId);
    if (rc == ERROR_SUCCESS)
        rc = WriteKey(classKey.get(), "VersionIndependentProgID",
                      kMaskweaveVersionIndependentProgId);
    if (rc == ERROR_SUCCESS) {
        Key programmable;
        rc = RemoveTree(classKey.get(), "Programmable");
        if (rc == ERROR_SUCCESS)
            rc = programmable.Create(classKey.get(), "Programmable");
    }
    if (rc == ERROR_SUCCESS) {
        Key server;
        rc = WriteKey(classKey.get(), "InprocServer32", ModuleFile(), server);
        // In COM, "Apartment" declares that an object is to be called on the thread of the
        // apartment that created it.
        if (rc == ERROR_SUCCESS)
            rc = SetText(server.get(), "ThreadingModel", "Apartment");
    }
    if (rc == ERROR_SUCCESS)
        rc = WriteKey(classKey.get(), "TypeLib", qb::com::guidToString(LIBID_MaskweaveLib));
    if (rc == ERROR_SUCCESS)
        rc = WriteKey(classKey.get(), "Version", "1.0");
    return FromRegistry(rc);
}

} // namespace

void SetPerUserRegistration(bool perUser) {
    perUserRegistration = perUser;
}

HRESULT RegisterServer() {
    // Building the strings may throw. The exception becomes an HRESULT here, because COM callers
    // expect a result code and not a C++ exception.
    try {
        Key classes;
        if (const LONG rc = classes.Create(MachineOrUserRoot(), kClassesPath); rc != ERROR_SUCCESS)
            return FromRegistry(rc);
        return WriteClassKeys(classes.get());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT UnregisterServer() {
    try {
        Key classes;
        LONG rc = classes.Open(MachineOrUserRoot(), kClassesPath);
        // Without a classes key there is nothing to remove, which counts as success.
        if (rc == ERROR_FILE_NOT_FOUND)
            return S_OK;
        if (rc == ERROR_SUCCESS)
            rc = RemoveTree(classes.get(), kMaskweaveProgId);
        if (rc == ERROR_SUCCESS)
            rc = RemoveTree(classes.get(), kMaskweaveVersionIndependentProgId);
        if (rc == ERROR_SUCCESS) {
            Key clsidRoot;
            // Only this class's subtree is deleted; the CLSID key itself is shared with other
            // classes and stays. If it is absent, the removal is already done.
            rc = clsidRoot.Open(classes.get(), "CLSID");
            if (rc == ERROR_SUCCESS)
                rc = RemoveTree(clsidRoot.get(), qb::com::guidToString(CLSID_Scrambler).c_str());
            else if (rc == ERROR_FILE_NOT_FOUND)
                rc = ERROR_SUCCESS;
        }
        return FromRegistry(rc);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace maskweave
