/*
 * Finds, loads and unloads in-process component libraries by way of the registry. CoGetClassObject
 * reads the library path under the class id, loads the library or takes its handle from a shared
 * table guarded by a mutex, and asks its DllGetClassObject for the class object; CoCreateInstance
 * gets a factory that way, uses it once and releases it. CLSIDFromProgID turns a programmatic
 * identifier into the class id those two take. Failures along this path leave a text for
 * QbComLastError, kept per thread.
 */
#include "qb/Com.h"

#include "qb/Registry.h"
#include "qb/Utf16.h"

#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include <dlfcn.h>

namespace {

thread_local std::string tLastError;

std::mutex gLibrariesMutex;
std::map<std::string, void*> gLibraries; // path -> dlopen handle, kept loaded

// Returns hr unchanged so that a caller can record the text and leave in one statement.
HRESULT fail(HRESULT hr, std::string text) {
    tLastError = std::move(text);
    return hr;
}

// Default or named text value of a key under HKEY_CLASSES_ROOT.
// ERROR_FILE_NOT_FOUND when the key or value is missing.
LONG readClassesText(const std::string& path, const char* name, std::string& out) {
    HKEY key = nullptr;
    LONG rc = RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    DWORD type = 0, size = 0;
    // Called without a buffer, this yields only the type and the size in bytes; the second call
    // then fills a string of that size. A value that is not text counts as missing.
    rc = RegQueryValueEx(key, name, nullptr, &type, nullptr, &size);
    if (rc == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ)
        rc = ERROR_FILE_NOT_FOUND;
    std::string text(size, '\0');
    if (rc == ERROR_SUCCESS)
        rc =
            RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return rc;
    text.resize(size);
    // The stored size may include the terminating null, which would otherwise become part of the
    // path or class id.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    out = type == REG_EXPAND_SZ ? qb::reg::expandEnvironment(text) : text;
    return ERROR_SUCCESS;
}

// Keeps a class that is simply absent apart from a registry that could not be read, so callers can
// tell the two by the code.
HRESULT registryFailure(LONG rc, const std::string& what) {
    if (rc == ERROR_FILE_NOT_FOUND)
        return fail(REGDB_E_CLASSNOTREG, what + " is not registered");
    return fail(REGDB_E_READREGDB, std::string("cannot read the registry: ") + QbRegLastError());
}

} // namespace

extern "C" {

HRESULT CoInitialize(void*) {
    return S_OK;
}

HRESULT CoInitializeEx(void*, DWORD) {
    return S_OK;
}

void CoUninitialize() {}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void*, REFIID riid, void** ppv) {
    if (!ppv)
        return fail(E_POINTER, "no place for the class object");
    *ppv = nullptr;
    const std::string id = qb::com::guidToString(rclsid);
    // Other context flags may be set as well; the in-process one just has to be among them.
    if (!(dwClsContext & CLSCTX_INPROC_SERVER))
        return fail(REGDB_E_CLASSNOTREG, "class " + id + ": only in-process servers exist here");

    std::string path;
    const LONG rc = readClassesText("CLSID\\" + id + "\\InprocServer32", nullptr, path);
    if (rc != ERROR_SUCCESS)
        return registryFailure(rc, "class " + id);
    if (path.empty())
        return fail(REGDB_E_CLASSNOTREG, "class " + id + " has no library path");

    void* library = nullptr;
    {
        // The lock is held across dlopen so that two threads asking for the same path cannot both
        // load it. Each table entry thus stands for one dlopen, matched by one dlclose in
        // CoFreeUnusedLibraries.
        std::lock_guard<std::mutex> lock(gLibrariesMutex);
        auto it = gLibraries.find(path);
        if (it != gLibraries.end()) {
            library = it->second;
        } else {
            // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not at
            // some later call; RTLD_LOCAL keeps the library's symbols from resolving those of
            // libraries loaded afterwards.
            library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!library) {
                // dlerror clears its message once read, so the result is kept and not asked for
                // twice.
                const char* why = dlerror();
                return fail(CO_E_DLLNOTFOUND, "class " + id + ": cannot load " + path + ": " +
                                                  (why ? why : "unknown reason"));
            }
            gLibraries.emplace(path, library);
        }
    }
    auto getClassObject =
        reinterpret_cast<PFN_DllGetClassObject>(dlsym(library, "DllGetClassObject"));
    if (!getClassObject)
        return fail(CO_E_ERRORINDLL, "class " + id + ": " + path + " has no DllGetClassObject");
    const HRESULT hr = getClassObject(rclsid, riid, ppv);
    if (FAILED(hr)) {
        *ppv = nullptr;
        return fail(hr, "class " + id + ": " + path + " refused the class object");
    }
    tLastError.clear();
    return hr;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid,
                         void** ppv) {
    if (!ppv)
        return fail(E_POINTER, "no place for the object");
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory,
                                  reinterpret_cast<void**>(&factory));
    // CoGetClassObject has already recorded a more exact text, so it is left in place.
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    // The factory reference is ours and is dropped whether or not creation succeeded.
    factory->Release();
    if (FAILED(hr)) {
        *ppv = nullptr;
        return fail(hr, "class " + qb::com::guidToString(rclsid) + " refused to create the object");
    }
    return hr;
}

void CoFreeUnusedLibraries() {
    std::lock_guard<std::mutex> lock(gLibrariesMutex);
    for (auto it = gLibraries.begin(); it != gLibraries.end();) {
        auto canUnload =
            reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(it->second, "DllCanUnloadNow"));
        // A library that lacks DllCanUnloadNow, or answers anything but S_OK, stays loaded and in
        // the table.
        if (canUnload && canUnload() == S_OK) {
            dlclose(it->second);
            it = gLibraries.erase(it);
        } else {
            ++it;
        }
    }
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* lpclsid) {
    if (!lpszProgID || !lpclsid)
        return E_INVALIDARG;
    *lpclsid = GUID_NULL;
    std::string progId = qb::utf8FromUtf16(lpszProgID);
    // A backslash separates registry keys, so such a text would address a deeper key and not an
    // identifier.
    if (progId.empty() || progId.find('\\') != std::string::npos)
        return fail(CO_E_CLASSSTRING, "\"" + progId + "\" is not a programmatic identifier");
    std::string text;
    LONG rc = readClassesText(progId + "\\CLSID", nullptr, text);
    if (rc == ERROR_FILE_NOT_FOUND) {
        // A version-independent identifier names its current version.
        std::string current;
        // If "App.Doc" has no CLSID but its CurVer says "App.Doc.2", the class id is read from
        // "App.Doc.2\CLSID". Only one such step is taken.
        const LONG cur = readClassesText(progId + "\\CurVer", nullptr, current);
        if (cur == ERROR_SUCCESS && !current.empty() && current.find('\\') == std::string::npos)
            rc = readClassesText(current + "\\CLSID", nullptr, text);
        else if (cur != ERROR_FILE_NOT_FOUND)
            rc = cur;
    }
    if (rc == ERROR_FILE_NOT_FOUND)
        return fail(CO_E_CLASSSTRING, "\"" + progId + "\" is not registered");
    if (rc != ERROR_SUCCESS)
        return registryFailure(rc, progId);
    const auto id = qb::com::parseGuid(text);
    if (!id)
        return fail(CO_E_CLASSSTRING,
                    "\"" + progId + "\" names a malformed class id \"" + text + "\"");
    *lpclsid = *id;
    tLastError.clear();
    return S_OK;
}

// No type library is ever found here; the result pointer is still cleared for callers that look at
// it.
HRESULT LoadRegTypeLib(REFGUID, WORD, WORD, LCID, ITypeLib** pptlib) {
    if (pptlib)
        *pptlib = nullptr;
    return TYPE_E_LIBNOTREGISTERED;
}

// The pointer refers to the calling thread's own text and may go stale once a later call on that
// thread changes it.
const char* QbComLastError() {
    return tLastError.c_str();
}

} // extern "C"

namespace qb::com {

std::string modulePath(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    // The loader may report a relative path or a symbolic link; realpath makes it absolute and
    // resolved. If that fails, the loader's own name is returned.
    if (realpath(info.dli_fname, resolved))
        return resolved;
    return info.dli_fname;
}

} // namespace qb::com
