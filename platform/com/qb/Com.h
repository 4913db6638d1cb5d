#pragma once
// Component stand-in: HRESULT codes, GUID, BSTR, VARIANT, the IUnknown /
// IDispatch / IClassFactory call tables and CoCreateInstance over the registry
// stand-in (qb/Registry.h). Everything here lives in the one shared library
// libqbcom.so (CMake target platform_com), so the console, a component library
// and any client share one BSTR allocator.
//
//   // client
//   IMyThing* thing = nullptr;
//   HRESULT hr = CoCreateInstance(CLSID_MyThing, nullptr, CLSCTX_INPROC_SERVER,
//                                 IID_IMyThing, reinterpret_cast<void**>(&thing));
//   if (SUCCEEDED(hr)) { BSTR s = SysAllocString(u"text"); ...; SysFreeString(s);
//                        thing->Release(); }
//
//   // component library: export these with C linkage
//   extern "C" HRESULT DllGetClassObject(REFCLSID, REFIID, void**);
//   extern "C" HRESULT DllCanUnloadNow();
//   extern "C" HRESULT DllRegisterServer();
//   extern "C" HRESULT DllUnregisterServer();
//   extern "C" HRESULT DllInstall(BOOL install, LPCWSTR cmdLine);
//
// Interfaces are abstract classes without a virtual destructor, their
// operations in the documented order, so the call table (vtable) holds exactly
// those operations in that order and a C client calling by position, with the
// object pointer as first argument, reaches them.
//
// CoCreateInstance / CoGetClassObject look up
// HKEY_CLASSES_ROOT\CLSID\{id}\InprocServer32 (default value: path of the
// library, REG_SZ or REG_EXPAND_SZ), dlopen it (kept loaded) and call its
// DllGetClassObject. Failures: REGDB_E_CLASSNOTREG (no such key or no path),
// REGDB_E_READREGDB (damaged hive), CO_E_DLLNOTFOUND (dlopen failed),
// CO_E_ERRORINDLL (no DllGetClassObject), or what the library answered.
// QbComLastError() tells the detail (path, dlerror text).
#include "qb/WinTypes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// ---------------------------------------------------------------- HRESULT

inline constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
inline constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}
inline constexpr HRESULT qbHr(uint32_t code) {
    return static_cast<HRESULT>(code);
}
// Win32 error code -> HRESULT (facility 7), 0 stays S_OK.
inline constexpr HRESULT HRESULT_FROM_WIN32(uint32_t error) {
    return static_cast<HRESULT>(error) <= 0 ? static_cast<HRESULT>(error)
                                            : qbHr((error & 0x0000FFFFu) | 0x80070000u);
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = qbHr(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = qbHr(0x80004002);
inline constexpr HRESULT E_POINTER = qbHr(0x80004003);
inline constexpr HRESULT E_ABORT = qbHr(0x80004004);
inline constexpr HRESULT E_FAIL = qbHr(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = qbHr(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = qbHr(0x80070005);
inline constexpr HRESULT E_HANDLE = qbHr(0x80070006);
inline constexpr HRESULT E_OUTOFMEMORY = qbHr(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = qbHr(0x80070057);

inline constexpr HRESULT CLASS_E_NOAGGREGATION = qbHr(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = qbHr(0x80040111);
inline constexpr HRESULT REGDB_E_READREGDB = qbHr(0x80040150);
inline constexpr HRESULT REGDB_E_WRITEREGDB = qbHr(0x80040151);
inline constexpr HRESULT REGDB_E_KEYMISSING = qbHr(0x80040152);
inline constexpr HRESULT REGDB_E_INVALIDVALUE = qbHr(0x80040153);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = qbHr(0x80040154);
inline constexpr HRESULT REGDB_E_IIDNOTREG = qbHr(0x80040155);
inline constexpr HRESULT CO_E_NOTINITIALIZED = qbHr(0x800401F0);
inline constexpr HRESULT CO_E_CLASSSTRING = qbHr(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = qbHr(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = qbHr(0x800401F9);
inline constexpr HRESULT SELFREG_E_TYPELIB = qbHr(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = qbHr(0x80040201);

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = qbHr(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = qbHr(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = qbHr(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = qbHr(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = qbHr(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = qbHr(0x80020007);
inline constexpr HRESULT DISP_E_BADVARTYPE = qbHr(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = qbHr(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = qbHr(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = qbHr(0x8002000B);
inline constexpr HRESULT DISP_E_UNKNOWNLCID = qbHr(0x8002000C);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = qbHr(0x8002000D);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = qbHr(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = qbHr(0x8002000F);
inline constexpr HRESULT DISP_E_BADCALLEE = qbHr(0x80020010);
inline constexpr HRESULT DISP_E_NOTACOLLECTION = qbHr(0x80020011);
inline constexpr HRESULT DISP_E_DIVBYZERO = qbHr(0x80020012);
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = qbHr(0x8002801D);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = qbHr(0x8002802B);
inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = qbHr(0x80029C4A);

// ------------------------------------------------------------------- GUID

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16 && offsetof(GUID, Data4) == 8);
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
inline constexpr bool IsEqualGUID(REFGUID a, REFGUID b) {
    return a == b;
}
inline constexpr bool IsEqualIID(REFIID a, REFIID b) {
    return a == b;
}
inline constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) {
    return a == b;
}

namespace qb::com {

// "{6B29FC40-CA47-1067-B31D-00DD010662DA}" (braces required, hex digits of
// either case) -> GUID; nullopt for anything else.
constexpr std::optional<GUID> parseGuid(std::string_view text) {
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
        return std::nullopt;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    uint8_t bytes[16] = {};
    int n = 0;
    for (size_t i = 1; i < 37;) {
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        const int hi = hex(text[i]), lo = hex(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes[n++] = static_cast<uint8_t>(hi * 16 + lo);
        i += 2;
    }
    GUID g{};
    g.Data1 =
        uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    g.Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    g.Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = bytes[8 + i];
    return g;
}

// Compile-time GUID constant: inline constexpr CLSID CLSID_X = qb::com::guid("{...}");
consteval GUID guid(std::string_view text) {
    const auto g = parseGuid(text);
    if (!g)
        throw "malformed GUID literal";
    return *g;
}

// Upper-case text in braces, 38 characters.
std::string guidToString(const GUID& g);
std::u16string guidToString16(const GUID& g);

} // namespace qb::com

inline constexpr IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr GUID GUID_NULL = IID_NULL;
inline constexpr IID IID_IUnknown = qb::com::guid("{00000000-0000-0000-C000-000000000046}");
inline constexpr IID IID_IClassFactory = qb::com::guid("{00000001-0000-0000-C000-000000000046}");
inline constexpr IID IID_IDispatch = qb::com::guid("{00020400-0000-0000-C000-000000000046}");
inline constexpr IID IID_ITypeInfo = qb::com::guid("{00020401-0000-0000-C000-000000000046}");
inline constexpr IID IID_ITypeLib = qb::com::guid("{00020402-0000-0000-C000-000000000046}");

// ------------------------------------------------------------------- BSTR
// A BSTR points at UTF-16 code units followed by a NUL code unit; the 32-bit
// byte length (without the NUL) sits in the 4 bytes before it. A null BSTR is
// the empty text. Allocate and free only with the Sys* functions.

using BSTR = OLECHAR*;

// ---------------------------------------------------------------- VARIANT

using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;
using DATE = double;
using DISPID = LONG;
using MEMBERID = DISPID;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;

union CY {
    struct {
        uint32_t Lo;
        int32_t Hi;
    } parts;
    int64_t int64;
};

// 16 bytes: type tag, three reserved words, 8-byte value. There is no record
// member (VT_RECORD), so the size stays 16 on 64-bit too; arrays of VARIANT
// (DISPPARAMS) have a 16-byte stride.
struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        int64_t llVal;
        int32_t lVal;
        uint8_t bVal;
        int16_t iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        uint8_t* pbVal;
        int16_t* piVal;
        int32_t* plVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        void* byref;
        int8_t cVal;
        uint16_t uiVal;
        uint32_t ulVal;
        uint64_t ullVal;
        int32_t intVal;
        uint32_t uintVal;
    };
};
using VARIANTARG = VARIANT;
static_assert(sizeof(VARIANT) == 16 && offsetof(VARIANT, lVal) == 8);

// One-dimensional arrays (what the callers pass: bytes of a binary value).
struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};
struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};
static_assert(sizeof(SAFEARRAY) == 32);

struct DISPPARAMS {
    VARIANTARG* rgvarg; // arguments in reverse order
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT(STDMETHODCALLTYPE* pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

inline constexpr WORD DISPATCH_METHOD = 1;
inline constexpr WORD DISPATCH_PROPERTYGET = 2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 8;

inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

// ------------------------------------------------------------- interfaces

struct ITypeInfo; // no type information on this platform
struct ITypeLib;

struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};

struct IDispatch : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames,
                                                    LCID lcid, DISPID* rgDispId) = 0;
    virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid,
                                             WORD wFlags, DISPPARAMS* pDispParams,
                                             VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                             UINT* puArgErr) = 0;
};

struct IClassFactory : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid,
                                                     void** ppvObject) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) = 0;
};

// Class contexts; only in-process servers exist here.
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
inline constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr DWORD COINIT_MULTITHREADED = 0x0;

// Signatures of a component library's exports.
using PFN_DllGetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using PFN_DllCanUnloadNow = HRESULT(STDAPICALLTYPE*)();
using PFN_DllRegisterServer = HRESULT(STDAPICALLTYPE*)();
using PFN_DllUnregisterServer = HRESULT(STDAPICALLTYPE*)();
using PFN_DllInstall = HRESULT(STDAPICALLTYPE*)(BOOL bInstall, LPCWSTR pszCmdLine);

// -------------------------------------------------------------- functions

extern "C" {

// BSTR allocation. Lengths are in code units (UINT) or bytes (ByteLen).
BSTR SysAllocString(const OLECHAR* psz);               // null psz -> null
BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch);  // null pch: cch units uninitialised
BSTR SysAllocStringByteLen(const char* psz, UINT len); // len bytes + one NUL code unit
INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT cch);
void SysFreeString(BSTR bstr);    // null is fine
UINT SysStringLen(BSTR bstr);     // code units, 0 for null
UINT SysStringByteLen(BSTR bstr); // bytes, 0 for null

// VARIANT handling.
void VariantInit(VARIANTARG* pvarg);
HRESULT VariantClear(VARIANTARG* pvarg); // frees BSTR, releases interfaces, destroys arrays
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc); // deep copy
// Converts between VT_EMPTY, VT_I1/I2/I4/I8, VT_UI1/UI2/UI4/UI8, VT_INT/UINT,
// VT_R4/R8, VT_BOOL, VT_BSTR (numbers in C-locale decimal form) and VT_ERROR;
// dest may be src. DISP_E_TYPEMISMATCH / DISP_E_OVERFLOW on failure.
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags,
                          VARTYPE vt);

// One-dimensional SAFEARRAYs of VT_UI1, VT_I2, VT_I4, VT_R8, VT_BOOL, VT_BSTR,
// VT_VARIANT, VT_UNKNOWN, VT_DISPATCH elements.
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);

// GUID texts. StringFromGUID2 writes "{...}" (upper case) and returns the
// code units written including the NUL, 0 when cchMax is too small.
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
// Braced GUID text, or a programmatic identifier (as CLSIDFromProgID).
HRESULT CLSIDFromString(LPCOLESTR lpsz, CLSID* pclsid);
HRESULT IIDFromString(LPCOLESTR lpsz, IID* lpiid); // braced text only
// HKEY_CLASSES_ROOT\<progid>\CLSID, following <progid>\CurVer once when the
// key has no CLSID of its own. CO_E_CLASSSTRING when not registered.
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* lpclsid);

// Apartment calls: accepted, nothing to set up here.
HRESULT CoInitialize(void* pvReserved);
HRESULT CoInitializeEx(void* pvReserved, DWORD dwCoInit);
void CoUninitialize();

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void* pvReserved, REFIID riid,
                         void** ppv);
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid,
                         void** ppv);
// Asks every library loaded by CoGetClassObject whether it can be unloaded
// (DllCanUnloadNow == S_OK) and unloads those that can.
void CoFreeUnusedLibraries();

// No type libraries are registered here: TYPE_E_LIBNOTREGISTERED.
HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib);

// Text describing the last failure of CoCreateInstance, CoGetClassObject or
// CLSIDFromProgID on this thread (library path, dlopen's message); empty when none.
const char* QbComLastError();

} // extern "C"

namespace qb::com {

// UTF-8 <-> BSTR.
BSTR bstrFromUtf8(std::string_view text);
std::string utf8FromBstr(BSTR bstr);
inline std::u16string_view view(BSTR bstr) {
    return {bstr ? bstr : u"", SysStringLen(bstr)};
}

// Owns one BSTR.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::u16string_view text)
        : p_(SysAllocStringLen(text.data(), UINT(text.size()))) {}
    static Bstr attach(BSTR p) {
        Bstr b;
        b.p_ = p;
        return b;
    }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    Bstr& operator=(Bstr&& o) noexcept {
        if (this != &o) {
            SysFreeString(p_);
            p_ = o.p_;
            o.p_ = nullptr;
        }
        return *this;
    }
    ~Bstr() { SysFreeString(p_); }
    BSTR get() const { return p_; }
    BSTR* out() {
        SysFreeString(p_);
        p_ = nullptr;
        return &p_;
    } // for [out] arguments
    BSTR detach() {
        BSTR p = p_;
        p_ = nullptr;
        return p;
    }
    std::u16string_view view() const { return qb::com::view(p_); }

private:
    BSTR p_ = nullptr;
};

// Holds one reference to an interface.
template <class T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr& o) : p_(o.p_) {
        if (p_)
            p_->AddRef();
    }
    ComPtr(ComPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ComPtr& operator=(ComPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~ComPtr() {
        if (p_)
            p_->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void** outVoid() {
        reset();
        return reinterpret_cast<void**>(&p_);
    }
    T** out() {
        reset();
        return &p_;
    }
    void reset() {
        if (p_) {
            p_->Release();
            p_ = nullptr;
        }
    }

private:
    T* p_ = nullptr;
};

// Symbolic name of a code of this header ("REGDB_E_CLASSNOTREG"), null for others.
const char* hresultName(HRESULT hr);
// "0x80040154 (REGDB_E_CLASSNOTREG)", or just the number.
std::string hresultText(HRESULT hr);

// Absolute path of the loaded library (or program) that holds `address`;
// a component library passes one of its own functions to learn its path.
std::string modulePath(const void* address);

} // namespace qb::com
