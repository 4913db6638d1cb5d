/*
 * Implements the COM object that scrambles and unscrambles text, either a whole string or one
 * value inside a connection string. The text methods go through ProduceText, which settles the
 * seed and turns failures into result codes. The connection string methods share
 * RewriteConnectionString, which splits out the value, runs it through Scramble or Unscramble with
 * the effective seed and rebuilds the string. Both routes clear the result first and set it only
 * on success. Each object holds a module lock from construction to destruction.
 */
#include "Scrambler.h"

#include "ConnectionString.h"
#include "Maskweave/MaskweaveSeed.h"
#include "Module.h"
#include "TextScrambler.h"

#include <new>
#include <string>

namespace maskweave {

namespace {

// Automation passes a left-out optional argument as VT_ERROR with DISP_E_PARAMNOTFOUND; a null
// pointer is taken the same way.
bool IsOmitted(const VARIANT* argument) {
    return argument == nullptr ||
           (argument->vt == VT_ERROR && argument->scode == DISP_E_PARAMNOTFOUND);
}

// A given seed must be exactly VT_I4. Nothing is converted, so a 16-bit VT_I2 holding 5 is refused
// with E_INVALIDARG.
HRESULT ResolveSeed(const VARIANT* argument, int32_t* seed) {
    if (IsOmitted(argument))
        return MaskweaveEffectiveSeed(seed);
    if (argument->vt != VT_I4)
        return E_INVALIDARG;
    *seed = argument->lVal;
    return S_OK;
}

// Without a NUL, find gives npos and substr keeps the whole text; "ab\0cd" becomes "ab".
std::u16string_view UpToNul(std::u16string_view text) {
    return text.substr(0, text.find(u'\0'));
}

// Type information would come from a registered type library; there is none
// on this platform, so late binding reports why.
HRESULT TypeLibraryMissing() {
    // The answer is a failure code either way, so callers can return it directly.
    ITypeLib* library = nullptr;
    const HRESULT hr = LoadRegTypeLib(LIBID_MaskweaveLib, 1, 0, LOCALE_USER_DEFAULT, &library);
    return FAILED(hr) ? hr : TYPE_E_LIBNOTREGISTERED;
}

// Resolves the seed, then makes the result; nothing is produced on failure.
template <class Make> HRESULT ProduceText(const VARIANT* seed, BSTR* result, Make make) {
    if (result == nullptr)
        return E_POINTER;
    *result = nullptr;
    int32_t value = 0;
    if (const HRESULT hr = ResolveSeed(seed, &value); FAILED(hr))
        return hr;
    try {
        *result = make(value);
        // A null string from make means its allocation failed.
        return *result == nullptr ? E_OUTOFMEMORY : S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace

CScrambler::CScrambler() {
    _Module.Lock();
}

CScrambler::~CScrambler() {
    _Module.Unlock();
}

HRESULT CScrambler::QueryInterface(REFIID riid, void** ppvObject) {
    if (ppvObject == nullptr)
        return E_POINTER;
    // One pointer serves all three interfaces, so a query for IUnknown gives the same address each
    // time, as COM's identity rule demands.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IMaskweave) {
        *ppvObject = static_cast<IMaskweave*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG CScrambler::AddRef() {
    return ++refCount_;
}

ULONG CScrambler::Release() {
    // Kept in a local, because refCount_ is gone once the object has deleted itself.
    const ULONG count = --refCount_;
    if (count == 0)
        delete this;
    return count;
}

HRESULT CScrambler::GetTypeInfoCount(UINT* pctinfo) {
    if (pctinfo == nullptr)
        return E_POINTER;
    *pctinfo = 1;
    return S_OK;
}

HRESULT CScrambler::GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo == nullptr)
        return E_POINTER;
    *ppTInfo = nullptr;
    if (iTInfo != 0)
        return DISP_E_BADINDEX;
    return TypeLibraryMissing();
}

HRESULT CScrambler::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return TypeLibraryMissing();
}

HRESULT CScrambler::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return TypeLibraryMissing();
}

HRESULT CScrambler::Scramble(BSTR text, VARIANT* seed, BSTR* result) {
    return ProduceText(seed, result, [text](int32_t value) {
        // The length comes from the BSTR and not from a terminator, so embedded NULs are passed on
        // and a null text counts as empty.
        const std::string scrambled = ScrambleText(text, SysStringLen(text), value);
        // Each scrambled byte becomes one UTF-16 unit, so 8 bytes give a string of length 8.
        const std::u16string wide(scrambled.begin(), scrambled.end());
        return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    });
}

HRESULT CScrambler::Unscramble(BSTR scrambled, VARIANT* seed, BSTR* result) {
    return ProduceText(seed, result, [scrambled](int32_t value) {
        // The bytes become the string's memory as they are, two to a code unit: 6 bytes make 3
        // units, while 5 make a string of length 2 with a byte length of 5.
        const auto bytes = UnscrambleText(scrambled, SysStringLen(scrambled), value);
        // An odd byte count keeps its last byte, which is no whole code unit.
        return SysAllocStringByteLen(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<UINT>(bytes.size()));
    });
}

HRESULT CScrambler::ScrambleConnectionString(BSTR connection, VARIANT* keyName, BSTR* result) {
    return RewriteConnectionString(connection, keyName, true, result);
}

HRESULT CScrambler::UnscrambleConnectionString(BSTR connection, VARIANT* keyName, BSTR* result) {
    return RewriteConnectionString(connection, keyName, false, result);
}

// Common to both directions; scramble picks which. The caller chooses only the key name, as the
// seed is the effective one.
HRESULT CScrambler::RewriteConnectionString(BSTR connection, VARIANT* keyName, bool scramble,
                                            BSTR* result) {
    if (result == nullptr)
        return E_POINTER;
    *result = nullptr;
    std::u16string_view key = kDefaultPasswordKey;
    if (!IsOmitted(keyName)) {
        if (keyName->vt != VT_BSTR)
            return E_INVALIDARG;
        key = UpToNul(qb::com::view(keyName->bstrVal));
    }
    try {
        // Unlike the plain text methods, this stops at the first NUL, so anything after it is
        // missing from the result.
        const std::u16string_view text = UpToNul(qb::com::view(connection));
        const ConnectionStringItems items = SplitConnectionString(text, key);
        std::u16string rebuilt;
        // Without the key there is nothing to change: the text comes back as it was and no seed is
        // resolved.
        if (!items.found) {
            rebuilt = text;
        } else {
            int32_t seed = 0;
            if (const HRESULT hr = MaskweaveEffectiveSeed(&seed); FAILED(hr))
                return hr;
            qb::com::Bstr value(items.value);
            // A null string for an empty value is let through, since SysStringLen counts it as
            // length 0; for any other value it means the allocation failed.
            if (value.get() == nullptr && !items.value.empty())
                return E_OUTOFMEMORY;
            VARIANT seedArgument;
            VariantInit(&seedArgument);
            // Passed as VT_I4, the one type ResolveSeed accepts, so the inner call uses this seed
            // and does not look one up again.
            seedArgument.vt = VT_I4;
            seedArgument.lVal = seed;
            qb::com::Bstr changed;
            IMaskweave* self = this;
            const HRESULT hr = scramble
                                   ? self->Scramble(value.get(), &seedArgument, changed.out())
                                   : self->Unscramble(value.get(), &seedArgument, changed.out());
            if (FAILED(hr))
                return hr;
            rebuilt = BuildConnectionString(items.kept, key, changed.view());
        }
        // The result is handed over only once its allocation has succeeded, so it stays null on
        // each failure path; the caller then owns the string.
        BSTR out = SysAllocStringLen(rebuilt.data(), static_cast<UINT>(rebuilt.size()));
        if (out == nullptr)
            return E_OUTOFMEMORY;
        *result = out;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace maskweave
