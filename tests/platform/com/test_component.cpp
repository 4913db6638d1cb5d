/*
 * A complete in-process COM component in one library: it registers itself, hands out a class
 * factory and serves one class. A caller enters at DllGetClassObject, gets the static factory, and
 * CreateInstance makes a reference-counted TestThing. The counter gLocks joins the parts: objects
 * and server locks raise it, and DllCanUnloadNow allows unloading only at 0. The registration
 * entry points share registerAll and unregisterAll, with gPerUser choosing the hive.
 */
#include "test_component.h"

#include "qb/Registry.h"

#include <atomic>
#include <string>

namespace {

// Atomic because separate objects may be created and released on different threads.
std::atomic<LONG> gLocks{0};
// Read by classesRoot and set only by DllInstall for the length of one call; it is false at other
// times, so DllRegisterServer uses HKEY_CLASSES_ROOT.
bool gPerUser = false;

class TestThing final : public ITestThing {
public:
    // Pairs with the decrement in Release just before the delete. An object destroyed in another
    // way would keep the library loaded.
    TestThing() { ++gLocks; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv)
            return E_POINTER;
        // The interfaces form a single line of inheritance, so the same pointer is valid for the
        // three ids.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ITestThing) {
            *ppv = static_cast<ITestThing*>(this);
            // The pointer handed out carries a reference that the caller must release.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // Kept in a local because refs_ is gone once the object has deleted itself.
        const ULONG left = --refs_;
        if (left == 0) {
            --gLocks;
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    // GetTypeInfoCount reports 0, so no index is valid.
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info)
            *info = nullptr;
        return DISP_E_BADINDEX;
    }
    // No names and no dispatch ids are served, here or in Invoke; Add, Shout and get_Locks are
    // reachable only through the vtable.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE Add(LONG a, LONG b, LONG* sum) override {
        if (!sum)
            return E_POINTER;
        *sum = a + b;
        return S_OK;
    }
    // For example, the text why with the suffix ? gives WHY?. The caller owns the result and frees
    // it with SysFreeString.
    HRESULT STDMETHODCALLTYPE Shout(BSTR text, VARIANT* suffix, BSTR* result) override {
        if (!result)
            return E_POINTER;
        // Works on a copy, so the caller's string stays as it was.
        std::u16string out(qb::com::view(text));
        for (char16_t& c : out)
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - u'a' + u'A');
        // An error variant holding DISP_E_PARAMNOTFOUND is how COM marks an optional argument that
        // was left out; a null pointer is taken the same way.
        if (!suffix || (suffix->vt == VT_ERROR && suffix->scode == DISP_E_PARAMNOTFOUND)) {
            out += u'!';
        } else {
            // Conversion goes into a separate variant, so the caller's suffix keeps its type: the
            // number 7 stays a number there and becomes the text 7 here.
            VARIANT asText;
            VariantInit(&asText);
            const HRESULT hr = VariantChangeType(&asText, suffix, 0, VT_BSTR);
            if (FAILED(hr))
                return hr;
            out += qb::com::view(asText.bstrVal);
            // Frees the converted text, which has been copied into out by now.
            VariantClear(&asText);
        }
        *result = SysAllocStringLen(out.data(), UINT(out.size()));
        return *result ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_Locks(LONG* count) override {
        if (!count)
            return E_POINTER;
        *count = gLocks;
        return S_OK;
    }

private:
    // Starts at 0, not 1, so whoever creates the object must take the first reference.
    ULONG refs_ = 0;
};

// Has one static instance that is not deleted through COM, so its reference counts are fixed
// answers and QueryInterface has nothing to raise. A held factory pointer does not count in
// gLocks; LockServer does.
class Factory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* thing = new TestThing;
        // Holds the object during the query. On success the count goes 1, 2 and back to 1, the
        // caller's reference; on failure it goes from 1 to 0 and Release deletes the object.
        thing->AddRef();
        const HRESULT hr = thing->QueryInterface(riid, ppv);
        thing->Release();
        return hr;
    }
    // Each lock needs a matching unlock, or the count does not return to 0.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        lock ? ++gLocks : --gLocks;
        return S_OK;
    }
};

Factory gFactory;

// Gives the key under which classes are written. For the user it is a key opened here, also stored
// in opened for the caller to close; HKEY_CLASSES_ROOT is predefined and leaves opened null.
// Callers treat a null result as failure.
HKEY classesRoot(HKEY* opened) {
    *opened = nullptr;
    if (!gPerUser)
        return HKEY_CLASSES_ROOT;
    // Creates instead of opening, because a new user hive may not have this key yet.
    RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Classes", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                   opened, nullptr);
    return *opened;
}

bool setText(HKEY root, const std::string& path, const char* name, const std::string& value) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const LONG rc =
        RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                      DWORD(value.size() + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

HRESULT registerAll() {
    HKEY opened = nullptr;
    const HKEY root = classesRoot(&opened);
    if (!root)
        return SELFREG_E_CLASS;
    const std::string id = qb::com::guidToString(CLSID_TestThing);
    const std::string clsidKey = "CLSID\\" + id;
    // Clears leftovers of an earlier registration. The result is ignored, as the key is normally
    // absent the first time.
    RegDeleteTree(root, clsidKey.c_str());
    // The chain stops at the first failed write and leaves the earlier ones in place. The library
    // path comes from the address of a function in this library, so it is right wherever the file
    // lies.
    const bool ok = setText(root, clsidKey, nullptr, "Test Thing") &&
                    setText(root, clsidKey + "\\InprocServer32", nullptr,
                            qb::com::modulePath(reinterpret_cast<const void*>(&registerAll))) &&
                    setText(root, clsidKey + "\\InprocServer32", "ThreadingModel", "Apartment") &&
                    setText(root, clsidKey + "\\ProgID", nullptr, "QbTest.Thing.1") &&
                    setText(root, "QbTest.Thing.1", nullptr, "Test Thing") &&
                    setText(root, "QbTest.Thing.1\\CLSID", nullptr, id) &&
                    setText(root, "QbTest.Thing", nullptr, "Test Thing") &&
                    setText(root, "QbTest.Thing\\CurVer", nullptr, "QbTest.Thing.1");
    if (opened)
        RegCloseKey(opened);
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT unregisterAll() {
    HKEY opened = nullptr;
    const HKEY root = classesRoot(&opened);
    if (!root)
        return SELFREG_E_CLASS;
    const std::string clsidKey = "CLSID\\" + qb::com::guidToString(CLSID_TestThing);
    HRESULT hr = S_OK;
    // Goes on after a failure to remove as much as it can, and reports the failure at the end. A
    // missing key is no failure, so unregistering twice succeeds.
    for (const std::string& key :
         {clsidKey, std::string("QbTest.Thing.1"), std::string("QbTest.Thing")}) {
        const LONG rc = RegDeleteTree(root, key.c_str());
        if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND && hr == S_OK)
            hr = SELFREG_E_CLASS;
    }
    if (opened)
        RegCloseKey(opened);
    return hr;
}

} // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (rclsid != CLSID_TestThing)
        return CLASS_E_CLASSNOTAVAILABLE;
    return gFactory.QueryInterface(riid, ppv);
}

HRESULT DllCanUnloadNow() {
    return gLocks == 0 ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer() {
    return registerAll();
}

HRESULT DllUnregisterServer() {
    return unregisterAll();
}

HRESULT DllInstall(BOOL install, LPCWSTR cmdLine) {
    const std::u16string line = cmdLine ? cmdLine : u"";
    // Returns before any registry access, which gives tests a failing install without side
    // effects.
    if (line == u"fail")
        return SELFREG_E_CLASS;
    // The length is tested first, so the four indexes are in range. Setting bit 0x20 folds
    // capitals: U is 0x55 and becomes 0x75, u.
    gPerUser = line.size() == 4 && (line[0] | 0x20) == u'u' && (line[1] | 0x20) == u's' &&
               (line[2] | 0x20) == u'e' && (line[3] | 0x20) == u'r';
    HRESULT hr = S_OK;
    if (install) {
        hr = registerAll();
        // Takes back a half-written registration while gPerUser still points to the same hive; the
        // first error is the one returned.
        if (FAILED(hr))
            unregisterAll();
    } else {
        hr = unregisterAll();
    }
    // Reset so that a later DllRegisterServer in this process does not write to the user hive.
    gPerUser = false;
    return hr;
}

} // extern "C"
