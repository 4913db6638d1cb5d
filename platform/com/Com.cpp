/*
 * Builds length-prefixed UTF-16 strings on malloc, converts GUIDs to and from braced text, and
 * gives HRESULT codes readable names. New strings are created through allocateBytes, which stores
 * the byte length first and hands out a pointer just past it. Freeing and length queries step back
 * over that prefix, so they accept only null or a pointer made by these allocators. GUID
 * formatting goes through guidToString, while the two parsing calls share parseGuid. A returned
 * BSTR belongs to the caller, who releases it with SysFreeString.
 */
#include "qb/Com.h"

#include "qb/Utf16.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Distance from the start of the malloc block to the pointer callers hold. allocateBytes adds it
// and blockOf subtracts it, so the two must agree.
constexpr size_t kPrefix = sizeof(uint32_t);

// One block: 32-bit byte length, the code units, one NUL code unit.
BSTR allocateBytes(UINT bytes) {
    // Keeps the size sum below within 32 bits: prefix, terminator and a possible pad byte add at
    // most 7, so the largest accepted length is 0xFFFFFFF8.
    if (bytes > 0xFFFFFFFFu - kPrefix - sizeof(OLECHAR) - 1)
        return nullptr;
    // An odd length gets one pad byte so that an aligned zero code unit still follows the data: 5
    // bytes need 4 + 5 + 2 + 1 = 12, and text offsets 5 to 7 are zeroed.
    auto* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR) + (bytes & 1)));
    if (!block)
        return nullptr;
    const uint32_t length = bytes;
    std::memcpy(block, &length, kPrefix);
    char* text = block + kPrefix;
    std::memset(text + bytes, 0, sizeof(OLECHAR) + (bytes & 1));
    return reinterpret_cast<BSTR>(text);
}

// Needs a non-null pointer; both callers test for null first.
char* blockOf(BSTR bstr) {
    return reinterpret_cast<char*>(bstr) - kPrefix;
}

size_t unitLength(const OLECHAR* s) {
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

} // namespace

extern "C" {

BSTR SysAllocString(const OLECHAR* psz) {
    if (!psz)
        return nullptr;
    const size_t n = unitLength(psz);
    // Tested while still a size_t, because the cast to UINT would cut a longer length without
    // notice.
    if (n > 0x7FFFFFF0u)
        return nullptr;
    return SysAllocStringLen(psz, UINT(n));
}

BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch) {
    // Keeps the doubling from wrapping: 0x7FFFFFF0 units become 0xFFFFFFE0 bytes, which
    // allocateBytes still accepts.
    if (cch > 0x7FFFFFF0u)
        return nullptr;
    BSTR s = allocateBytes(cch * UINT(sizeof(OLECHAR)));
    if (!s)
        return nullptr;
    // Without a source the units are zeroed, which gives the caller a buffer of cch units to fill.
    if (pch)
        std::memcpy(s, pch, cch * sizeof(OLECHAR));
    else
        std::memset(s, 0, cch * sizeof(OLECHAR));
    return s;
}

// Copies raw bytes without conversion, so the length may be odd and zero bytes may occur inside.
BSTR SysAllocStringByteLen(const char* psz, UINT len) {
    BSTR s = allocateBytes(len);
    if (!s)
        return nullptr;
    if (psz)
        std::memcpy(s, psz, len);
    else
        std::memset(s, 0, len);
    return s;
}

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT cch) {
    if (!pbstr)
        return FALSE;
    // The source may lie inside the old string: copy before freeing.
    BSTR fresh = SysAllocStringLen(psz, cch);
    // On failure the caller keeps the old string, still valid.
    if (!fresh)
        return FALSE;
    SysFreeString(*pbstr);
    *pbstr = fresh;
    return TRUE;
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
    if (!pbstr)
        return FALSE;
    // A null source stores a null BSTR and counts as success, whereas SysReAllocStringLen would
    // make a zero-filled string of cch units.
    if (!psz) {
        SysFreeString(*pbstr);
        *pbstr = nullptr;
        return TRUE;
    }
    return SysReAllocStringLen(pbstr, psz, UINT(unitLength(psz)));
}

void SysFreeString(BSTR bstr) {
    if (bstr)
        std::free(blockOf(bstr));
}

UINT SysStringByteLen(BSTR bstr) {
    if (!bstr)
        return 0;
    uint32_t length = 0;
    // The length is read from the prefix rather than found by a scan, so NUL units inside the text
    // are counted.
    std::memcpy(&length, blockOf(bstr), kPrefix);
    return length;
}

// A trailing odd byte is not counted: 5 bytes give 2 units.
UINT SysStringLen(BSTR bstr) {
    return SysStringByteLen(bstr) / UINT(sizeof(OLECHAR));
}

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
    const std::u16string text = qb::com::guidToString16(rguid);
    // The braced text has 38 characters, so cchMax must be at least 39, which is also the value
    // returned on success.
    if (!lpsz || cchMax < int(text.size()) + 1)
        return 0;
    std::memcpy(lpsz, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
    return int(text.size()) + 1;
}

HRESULT IIDFromString(LPCOLESTR lpsz, IID* lpiid) {
    if (!lpiid)
        return E_POINTER;
    // Null text stands for the null identifier and succeeds. Text that fails to parse leaves the
    // output unchanged.
    if (!lpsz) {
        *lpiid = IID_NULL;
        return S_OK;
    }
    const auto g = qb::com::parseGuid(qb::utf8FromUtf16(lpsz));
    if (!g)
        return E_INVALIDARG;
    *lpiid = *g;
    return S_OK;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, CLSID* pclsid) {
    if (!pclsid)
        return E_POINTER;
    if (!lpsz) {
        *pclsid = GUID_NULL;
        return S_OK;
    }
    // The first character picks the route. Malformed text that starts with a brace fails here and
    // is not retried as a programmatic identifier.
    if (lpsz[0] == u'{') {
        const auto g = qb::com::parseGuid(qb::utf8FromUtf16(lpsz));
        if (!g)
            return CO_E_CLASSSTRING;
        *pclsid = *g;
        return S_OK;
    }
    return CLSIDFromProgID(lpsz, pclsid);
}

} // extern "C"

namespace qb::com {

std::string guidToString(const GUID& g) {
    // Holds the 38 characters and the NUL.
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1,
                  g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

// Widening char by char is enough because the text is pure ASCII.
std::u16string guidToString16(const GUID& g) {
    const std::string text = guidToString(g);
    return std::u16string(text.begin(), text.end());
}

// Empty text yields an allocated BSTR of length 0, not null.
BSTR bstrFromUtf8(std::string_view text) {
    const std::u16string units = qb::utf16FromUtf8(text);
    return SysAllocStringLen(units.data(), UINT(units.size()));
}

std::string utf8FromBstr(BSTR bstr) {
    return qb::utf8FromUtf16(view(bstr));
}

// The names are string literals, so nobody frees them. A code without a case here appears as a
// bare number in hresultText.
const char* hresultName(HRESULT hr) {
    switch (hr) {
    case S_OK:
        return "S_OK";
    case S_FALSE:
        return "S_FALSE";
    case E_NOTIMPL:
        return "E_NOTIMPL";
    case E_NOINTERFACE:
        return "E_NOINTERFACE";
    case E_POINTER:
        return "E_POINTER";
    case E_ABORT:
        return "E_ABORT";
    case E_FAIL:
        return "E_FAIL";
    case E_UNEXPECTED:
        return "E_UNEXPECTED";
    case E_ACCESSDENIED:
        return "E_ACCESSDENIED";
    case E_HANDLE:
        return "E_HANDLE";
    case E_OUTOFMEMORY:
        return "E_OUTOFMEMORY";
    case E_INVALIDARG:
        return "E_INVALIDARG";
    case CLASS_E_NOAGGREGATION:
        return "CLASS_E_NOAGGREGATION";
    case CLASS_E_CLASSNOTAVAILABLE:
        return "CLASS_E_CLASSNOTAVAILABLE";
    case REGDB_E_READREGDB:
        return "REGDB_E_READREGDB";
    case REGDB_E_WRITEREGDB:
        return "REGDB_E_WRITEREGDB";
    case REGDB_E_KEYMISSING:
        return "REGDB_E_KEYMISSING";
    case REGDB_E_INVALIDVALUE:
        return "REGDB_E_INVALIDVALUE";
    case REGDB_E_CLASSNOTREG:
        return "REGDB_E_CLASSNOTREG";
    case REGDB_E_IIDNOTREG:
        return "REGDB_E_IIDNOTREG";
    case CO_E_NOTINITIALIZED:
        return "CO_E_NOTINITIALIZED";
    case CO_E_CLASSSTRING:
        return "CO_E_CLASSSTRING";
    case CO_E_DLLNOTFOUND:
        return "CO_E_DLLNOTFOUND";
    case CO_E_ERRORINDLL:
        return "CO_E_ERRORINDLL";
    case SELFREG_E_TYPELIB:
        return "SELFREG_E_TYPELIB";
    case SELFREG_E_CLASS:
        return "SELFREG_E_CLASS";
    case DISP_E_UNKNOWNINTERFACE:
        return "DISP_E_UNKNOWNINTERFACE";
    case DISP_E_MEMBERNOTFOUND:
        return "DISP_E_MEMBERNOTFOUND";
    case DISP_E_PARAMNOTFOUND:
        return "DISP_E_PARAMNOTFOUND";
    case DISP_E_TYPEMISMATCH:
        return "DISP_E_TYPEMISMATCH";
    case DISP_E_UNKNOWNNAME:
        return "DISP_E_UNKNOWNNAME";
    case DISP_E_NONAMEDARGS:
        return "DISP_E_NONAMEDARGS";
    case DISP_E_BADVARTYPE:
        return "DISP_E_BADVARTYPE";
    case DISP_E_EXCEPTION:
        return "DISP_E_EXCEPTION";
    case DISP_E_OVERFLOW:
        return "DISP_E_OVERFLOW";
    case DISP_E_BADINDEX:
        return "DISP_E_BADINDEX";
    case DISP_E_UNKNOWNLCID:
        return "DISP_E_UNKNOWNLCID";
    case DISP_E_ARRAYISLOCKED:
        return "DISP_E_ARRAYISLOCKED";
    case DISP_E_BADPARAMCOUNT:
        return "DISP_E_BADPARAMCOUNT";
    case DISP_E_PARAMNOTOPTIONAL:
        return "DISP_E_PARAMNOTOPTIONAL";
    case DISP_E_BADCALLEE:
        return "DISP_E_BADCALLEE";
    case DISP_E_NOTACOLLECTION:
        return "DISP_E_NOTACOLLECTION";
    case DISP_E_DIVBYZERO:
        return "DISP_E_DIVBYZERO";
    case TYPE_E_LIBNOTREGISTERED:
        return "TYPE_E_LIBNOTREGISTERED";
    case TYPE_E_ELEMENTNOTFOUND:
        return "TYPE_E_ELEMENTNOTFOUND";
    case TYPE_E_CANTLOADLIBRARY:
        return "TYPE_E_CANTLOADLIBRARY";
    default:
        return nullptr;
    }
}

std::string hresultText(HRESULT hr) {
    char buf[16];
    // The cast prints the bit pattern of a negative code: E_FAIL becomes "0x80004005", ten
    // characters plus the NUL.
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<uint32_t>(hr));
    const char* name = hresultName(hr);
    return name ? std::string(buf) + " (" + name + ")" : std::string(buf);
}

} // namespace qb::com
