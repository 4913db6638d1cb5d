/*
 * Manages the lifetime of VARIANT values and one-dimensional SAFEARRAYs, and converts scalars
 * between types. A conversion reads the source into a Scalar, parses it if it is text and the
 * target is not, builds a complete result, and only then clears and overwrites the destination, so
 * a failure leaves the destination as it was. Variants and arrays call each other: clearing or
 * copying a variant may destroy or copy an array, whose elements may again be variants. The lock
 * count in an array ties the two together, since a locked array can be neither destroyed nor
 * cleared out of a variant.
 */
#include "qb/Com.h"

#include "qb/Utf16.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// SAFEARRAY feature flags.
constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
// These four flags tell releaseElements how to free the elements; an array with none of them holds
// plain values that need no release.
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;

// Bit of wFlags that makes textOf write a boolean as a word instead of a number.
constexpr USHORT VARIANT_ALPHABOOL = 0x02;

// Element size of a type an array may hold; 0 for any other.
ULONG elementSize(VARTYPE vt) {
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        return 8;
    case VT_BSTR:
        return sizeof(BSTR);
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return sizeof(void*);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

// Accepts the types a VARIANT may hold directly, without array or by-reference bits. VT_VARIANT
// has an element size but is refused, as it is valid only as an array element or behind a pointer.
bool plainType(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return true;
    default:
        return vt != VT_VARIANT && elementSize(vt) != 0;
    }
}

// The array block: the element type sits just before the SAFEARRAY.
struct ArrayBlock {
    // SafeArrayCopy and SafeArrayGetVartype read the type from here, so an array passed to them
    // must come from SafeArrayCreateVector.
    alignas(8) VARTYPE vt;
    SAFEARRAY sa;
};

// Steps back from the public pointer to the malloc block. SafeArrayDestroy must free this address,
// because psa itself points inside the block.
ArrayBlock* blockOf(SAFEARRAY* psa) {
    return reinterpret_cast<ArrayBlock*>(reinterpret_cast<char*>(psa) - offsetof(ArrayBlock, sa));
}

// Frees what the elements own but not the element storage. It relies on slots never filled being
// zero, which reads as a null BSTR, an empty VARIANT or a null interface.
void releaseElements(SAFEARRAY* psa) {
    const ULONG n = psa->rgsabound[0].cElements;
    if (psa->fFeatures & FADF_BSTR) {
        auto* items = static_cast<BSTR*>(psa->pvData);
        for (ULONG i = 0; i < n; ++i)
            SysFreeString(items[i]);
    } else if (psa->fFeatures & FADF_VARIANT) {
        auto* items = static_cast<VARIANT*>(psa->pvData);
        for (ULONG i = 0; i < n; ++i)
            VariantClear(&items[i]);
    } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        auto* items = static_cast<IUnknown**>(psa->pvData);
        for (ULONG i = 0; i < n; ++i)
            if (items[i])
                items[i]->Release();
    }
}

// A scalar read out of a VARIANT for conversion.
struct Scalar {
    // Selects the one field that holds the value. The others keep their zero defaults, and the
    // VT_BOOL conversion depends on that.
    enum Kind { Empty, Signed, Unsigned, Floating, Text } kind = Empty;
    int64_t s = 0;
    uint64_t u = 0;
    double d = 0;
    std::u16string text;
    bool isBool = false;
};

// Reduces a VARIANT to one of five kinds, so that each target type needs only one conversion.
// Dates, currency, errors and interfaces are refused here, so VariantChangeType can only copy them
// to their own type.
HRESULT readScalar(const VARIANT& v, Scalar& out) {
    const VARTYPE vt = v.vt;
    if (vt & VT_BYREF) {
        if (!v.byref)
            return E_INVALIDARG;
        const VARTYPE base = vt & VT_TYPEMASK;
        if (base == VT_VARIANT)
            return readScalar(*v.pvarVal, out);
        if (vt & VT_ARRAY)
            return DISP_E_TYPEMISMATCH;
        VARIANT copy;
        VariantInit(&copy);
        copy.vt = base;
        const ULONG size = elementSize(base);
        if (size == 0 || base == VT_VARIANT)
            return DISP_E_TYPEMISMATCH;
        // The union members share one address, so copying size bytes to its start makes the
        // matching member readable. The local copy only borrows a BSTR or interface pointer and
        // must not be cleared.
        std::memcpy(&copy.llVal, v.byref, size);
        return readScalar(copy, out);
    }
    switch (vt) {
    case VT_EMPTY:
        out.kind = Scalar::Empty;
        return S_OK;
    case VT_I1:
        out.kind = Scalar::Signed;
        out.s = v.cVal;
        return S_OK;
    case VT_I2:
        out.kind = Scalar::Signed;
        out.s = v.iVal;
        return S_OK;
    case VT_I4:
    case VT_INT:
        out.kind = Scalar::Signed;
        out.s = v.lVal;
        return S_OK;
    case VT_I8:
        out.kind = Scalar::Signed;
        out.s = v.llVal;
        return S_OK;
    case VT_UI1:
        out.kind = Scalar::Unsigned;
        out.u = v.bVal;
        return S_OK;
    case VT_UI2:
        out.kind = Scalar::Unsigned;
        out.u = v.uiVal;
        return S_OK;
    case VT_UI4:
    case VT_UINT:
        out.kind = Scalar::Unsigned;
        out.u = v.ulVal;
        return S_OK;
    case VT_UI8:
        out.kind = Scalar::Unsigned;
        out.u = v.ullVal;
        return S_OK;
    case VT_R4:
        out.kind = Scalar::Floating;
        out.d = v.fltVal;
        return S_OK;
    case VT_R8:
        out.kind = Scalar::Floating;
        out.d = v.dblVal;
        return S_OK;
    case VT_BOOL:
        out.kind = Scalar::Signed;
        // Any non-zero boolean becomes -1, so True converts to -1 in VT_I4.
        out.s = v.boolVal ? -1 : 0;
        out.isBool = true;
        return S_OK;
    case VT_BSTR:
        out.kind = Scalar::Text;
        // Copies the text by its stored length, so the Scalar does not depend on the source
        // staying alive.
        out.text = std::u16string(qb::com::view(v.bstrVal));
        return S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// Folds only ASCII letters, independent of the locale.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 32);
        if (y >= 'a' && y <= 'z')
            y = char(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Text -> number in the C locale's form (blanks around allowed).
HRESULT parseText(const std::u16string& text, Scalar& out) {
    // Works on its own copy because the caller passes the text of the same Scalar that receives
    // the result.
    std::string s = qb::utf8FromUtf16(text);
    const size_t first = s.find_first_not_of(" \t");
    const size_t last = s.find_last_not_of(" \t");
    // Empty or blank text is a type mismatch, not zero.
    if (first == std::string::npos)
        return DISP_E_TYPEMISMATCH;
    s = s.substr(first, last - first + 1);
    if (equalsNoCase(s, "True") || equalsNoCase(s, "False")) {
        out.kind = Scalar::Signed;
        out.s = equalsNoCase(s, "True") ? -1 : 0;
        out.isBool = true;
        return S_OK;
    }
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    const char* begin = s.data() + (s[0] == '+' ? 1 : 0);
    const char* end = s.data() + s.size();
    int64_t whole = 0;
    auto [p, ec] = std::from_chars(begin, end, whole);
    // Whole numbers are tried first to keep 64-bit values exact, as a double rounds beyond 2^53.
    // The entire text must be consumed: "42" ends here, while "42.5" stops at the point and goes
    // on to the floating parse.
    if (ec == std::errc() && p == end) {
        out.kind = Scalar::Signed;
        out.s = whole;
        return S_OK;
    }
    double d = 0;
    auto [q, ec2] = std::from_chars(begin, end, d);
    // A number a double cannot represent, such as "1e400", is reported as overflow and not as
    // malformed text.
    if (ec2 == std::errc::result_out_of_range)
        return DISP_E_OVERFLOW;
    if (ec2 != std::errc() || q != end)
        return DISP_E_TYPEMISMATCH;
    out.kind = Scalar::Floating;
    out.d = d;
    return S_OK;
}

// An Empty value matches no branch and gives empty text. The other results are ASCII, so they can
// be widened char by char.
std::u16string textOf(const Scalar& v, USHORT flags) {
    std::string s;
    if (v.isBool && (flags & VARIANT_ALPHABOOL))
        s = v.s ? "True" : "False";
    else if (v.kind == Scalar::Signed)
        s = std::to_string(v.s);
    else if (v.kind == Scalar::Unsigned)
        s = std::to_string(v.u);
    else if (v.kind == Scalar::Floating) {
        char buf[40];
        // Fifteen significant digits hide binary rounding noise: the double sum 0.1 + 0.2 prints
        // as 0.3, and 1e20 prints as 1E+20.
        std::snprintf(buf, sizeof buf, "%.15G", v.d);
        s = buf;
    }
    return std::u16string(s.begin(), s.end());
}

// Whole number in [min, max] (floats rounded half to even), else overflow.
template <class T> HRESULT toInteger(const Scalar& v, T& out) {
    using L = std::numeric_limits<T>;
    switch (v.kind) {
    case Scalar::Empty:
        out = 0;
        return S_OK;
    case Scalar::Signed:
        if constexpr (L::is_signed) {
            if (v.s < int64_t(L::min()) || v.s > int64_t(L::max()))
                return DISP_E_OVERFLOW;
        } else {
            // The sign is tested first, because a negative value cast to uint64_t would turn into
            // a huge positive one.
            if (v.s < 0 || uint64_t(v.s) > uint64_t(L::max()))
                return DISP_E_OVERFLOW;
        }
        out = T(v.s);
        return S_OK;
    case Scalar::Unsigned:
        if (v.u > uint64_t(L::max()))
            return DISP_E_OVERFLOW;
        out = T(v.u);
        return S_OK;
    case Scalar::Floating: {
        // Rounds by the current floating-point mode, by default half to even: 2.5 gives 2 and 3.5
        // gives 4.
        const double r = std::nearbyint(v.d);
        // The upper test is strict against max + 1 because the int64_t maximum is not exact as a
        // double: it becomes 2^63, which must be refused. For VT_UI1, 255.4 rounds to 255 and
        // passes, while 255.5 rounds to 256 and overflows. The negated form also rejects NaN, for
        // which both comparisons are false.
        if (!(r >= double(L::min()) && r < double(L::max()) + 1.0))
            return DISP_E_OVERFLOW;
        out = T(r);
        return S_OK;
    }
    case Scalar::Text:
        break;
    }
    return DISP_E_TYPEMISMATCH;
}

// Empty converts to 0. Text does not get this far, since VariantChangeType parses it beforehand.
double toDouble(const Scalar& v) {
    switch (v.kind) {
    case Scalar::Signed:
        return double(v.s);
    case Scalar::Unsigned:
        return double(v.u);
    case Scalar::Floating:
        return v.d;
    default:
        return 0;
    }
}

} // namespace

extern "C" {

// Overwrites without releasing anything, so a VARIANT that owns a value must go through
// VariantClear instead.
void VariantInit(VARIANTARG* pvarg) {
    if (!pvarg)
        return;
    pvarg->vt = VT_EMPTY;
    pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
    pvarg->llVal = 0;
}

// Releases what the value owns and resets it to VT_EMPTY. On failure, such as a locked array or an
// unknown type, the VARIANT is left unchanged.
HRESULT VariantClear(VARIANTARG* pvarg) {
    if (!pvarg)
        return E_INVALIDARG;
    const VARTYPE vt = pvarg->vt;
    // A by-reference VARIANT does not own its target, so only the pointer is dropped.
    if (!(vt & VT_BYREF)) {
        if (vt & VT_ARRAY) {
            if (pvarg->parray) {
                const HRESULT hr = SafeArrayDestroy(pvarg->parray);
                if (FAILED(hr))
                    return hr;
            }
        } else if (vt == VT_BSTR) {
            SysFreeString(pvarg->bstrVal);
        } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
            if (pvarg->punkVal)
                pvarg->punkVal->Release();
        } else if (!plainType(vt)) {
            return DISP_E_BADVARTYPE;
        }
    }
    VariantInit(pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
    if (!pvargDest || !pvargSrc)
        return E_INVALIDARG;
    if (pvargDest == pvargSrc)
        return S_OK;
    const VARTYPE vt = pvargSrc->vt;
    if (!(vt & (VT_BYREF | VT_ARRAY)) && !plainType(vt))
        return DISP_E_BADVARTYPE;
    // Starts as a bitwise copy, which is already complete for plain values and for by-reference
    // ones, whose copy points at the same target. Owned contents are duplicated below.
    VARIANT copy = *pvargSrc;
    if (!(vt & VT_BYREF)) {
        if (vt & VT_ARRAY) {
            if (pvargSrc->parray) {
                const HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
                if (FAILED(hr))
                    return hr;
            }
        } else if (vt == VT_BSTR && pvargSrc->bstrVal) {
            // Copies by byte length, so NUL units inside the text and an odd last byte survive.
            copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(pvargSrc->bstrVal),
                                                 SysStringByteLen(pvargSrc->bstrVal));
            if (!copy.bstrVal)
                return E_OUTOFMEMORY;
        } else if ((vt == VT_UNKNOWN || vt == VT_DISPATCH) && pvargSrc->punkVal) {
            // The reference is taken before the destination is cleared, since the destination may
            // hold the last one to the same object.
            pvargSrc->punkVal->AddRef();
        }
    }
    const HRESULT hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        // The destination refused to be cleared, so the finished copy is released here or it would
        // leak.
        VariantClear(&copy);
        return hr;
    }
    *pvargDest = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags,
                          VARTYPE vt) {
    if (!pvargDest || !pvarSrc)
        return E_INVALIDARG;
    // Equal types skip conversion, so types that readScalar refuses, such as dates, can still be
    // copied.
    if (pvarSrc->vt == vt)
        return VariantCopy(pvargDest, pvarSrc);
    if (pvarSrc->vt == VT_ERROR || vt == VT_ERROR || pvarSrc->vt == VT_NULL)
        return DISP_E_TYPEMISMATCH;

    Scalar value;
    HRESULT hr = readScalar(*pvarSrc, value);
    if (FAILED(hr))
        return hr;
    // Text going to VT_BSTR is not parsed and so stays exactly as it was. For any other target,
    // even VT_EMPTY, it must read as a number or a boolean word.
    if (value.kind == Scalar::Text && vt != VT_BSTR) {
        hr = parseText(value.text, value);
        if (FAILED(hr))
            return hr;
    }

    // The result is built apart from the destination, which may be the same VARIANT as the source.
    VARIANT result;
    VariantInit(&result);
    result.vt = vt;
    switch (vt) {
    case VT_EMPTY:
        break;
    case VT_I1:
        hr = toInteger(value, result.cVal);
        break;
    case VT_I2:
        hr = toInteger(value, result.iVal);
        break;
    case VT_I4:
    case VT_INT:
        hr = toInteger(value, result.lVal);
        break;
    case VT_I8:
        hr = toInteger(value, result.llVal);
        break;
    case VT_UI1:
        hr = toInteger(value, result.bVal);
        break;
    case VT_UI2:
        hr = toInteger(value, result.uiVal);
        break;
    case VT_UI4:
    case VT_UINT:
        hr = toInteger(value, result.ulVal);
        break;
    case VT_UI8:
        hr = toInteger(value, result.ullVal);
        break;
    case VT_R8:
        result.dblVal = toDouble(value);
        break;
    case VT_R4: {
        const double d = toDouble(value);
        // Finite values beyond the float range, such as 1e39, overflow, while infinities and NaN
        // are let through.
        if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
            hr = DISP_E_OVERFLOW;
        result.fltVal = float(d);
        break;
    }
    case VT_BOOL:
        // Floats are tested without rounding, so 0.4 is true. For the other kinds the unused one
        // of s and u is zero, so testing both covers signed, unsigned and empty values.
        result.boolVal =
            (value.kind == Scalar::Floating ? value.d != 0 : (value.s != 0 || value.u != 0))
                ? VARIANT_TRUE
                : VARIANT_FALSE;
        break;
    case VT_BSTR: {
        const std::u16string text = value.kind == Scalar::Text ? value.text : textOf(value, wFlags);
        result.bstrVal = SysAllocStringLen(text.data(), UINT(text.size()));
        if (!result.bstrVal)
            hr = E_OUTOFMEMORY;
        break;
    }
    default:
        hr = DISP_E_TYPEMISMATCH;
    }
    // Nothing to clean up here: only the VT_BSTR case allocates, and when it fails the pointer is
    // null.
    if (FAILED(hr))
        return hr;
    hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *pvargDest = result;
    return S_OK;
}

// Returns null for an unsupported element type, for too large a size and for lack of memory alike.
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
    const ULONG size = elementSize(vt);
    // The zero test comes first because it guards the division. Element data is limited to
    // 0x7FFFFFFF bytes, so 16-byte VARIANT elements allow at most 134217727 of them.
    if (size == 0 || cElements > 0x7FFFFFFFu / size)
        return nullptr;
    auto* block = static_cast<ArrayBlock*>(std::calloc(1, sizeof(ArrayBlock)));
    if (!block)
        return nullptr;
    // An empty array still gets room for one element, so a null result can only mean that memory
    // ran out. Zeroed storage makes each element a valid empty value from the start.
    void* data = std::calloc(cElements ? cElements : 1, size);
    if (!data) {
        std::free(block);
        return nullptr;
    }
    block->vt = vt;
    SAFEARRAY* psa = &block->sa;
    psa->cDims = 1;
    psa->fFeatures = FADF_HAVEVARTYPE;
    if (vt == VT_BSTR)
        psa->fFeatures |= FADF_BSTR;
    if (vt == VT_VARIANT)
        psa->fFeatures |= FADF_VARIANT;
    if (vt == VT_UNKNOWN)
        psa->fFeatures |= FADF_UNKNOWN;
    if (vt == VT_DISPATCH)
        psa->fFeatures |= FADF_DISPATCH;
    psa->cbElements = size;
    psa->pvData = data;
    psa->rgsabound[0].cElements = cElements;
    psa->rgsabound[0].lLbound = lLbound;
    return psa;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
    if (!psa)
        return S_OK;
    // Someone still holds the data pointer from SafeArrayAccessData, so nothing is freed until the
    // count is back to zero.
    if (psa->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    // The elements go first, because releasing them reads the storage freed next.
    releaseElements(psa);
    std::free(psa->pvData);
    std::free(blockOf(psa));
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
    if (!psa || !pvt)
        return E_INVALIDARG;
    *pvt = blockOf(psa)->vt;
    return S_OK;
}

// Makes an independent array with the same type and bounds but no locks. A null source succeeds
// with a null result.
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
    if (!ppsaOut)
        return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (!psa)
        return S_OK;
    const VARTYPE vt = blockOf(psa)->vt;
    SAFEARRAY* out =
        SafeArrayCreateVector(vt, psa->rgsabound[0].lLbound, psa->rgsabound[0].cElements);
    if (!out)
        return E_OUTOFMEMORY;
    const ULONG n = psa->rgsabound[0].cElements;
    if (vt == VT_BSTR) {
        auto* from = static_cast<BSTR*>(psa->pvData);
        auto* to = static_cast<BSTR*>(out->pvData);
        for (ULONG i = 0; i < n; ++i) {
            if (from[i] && !(to[i] = SysAllocStringByteLen(reinterpret_cast<const char*>(from[i]),
                                                           SysStringByteLen(from[i])))) {
                // The elements not yet reached are still zero, so destroying a half-filled copy
                // frees just what was duplicated.
                SafeArrayDestroy(out);
                return E_OUTOFMEMORY;
            }
        }
    } else if (vt == VT_VARIANT) {
        auto* from = static_cast<VARIANT*>(psa->pvData);
        auto* to = static_cast<VARIANT*>(out->pvData);
        for (ULONG i = 0; i < n; ++i) {
            const HRESULT hr = VariantCopy(&to[i], &from[i]);
            if (FAILED(hr)) {
                SafeArrayDestroy(out);
                return hr;
            }
        }
    } else {
        // Plain values are finished after this copy. Interface pointers are now shared by both
        // arrays, so each non-null one needs a reference of its own.
        std::memcpy(out->pvData, psa->pvData, size_t(n) * psa->cbElements);
        if (vt == VT_UNKNOWN || vt == VT_DISPATCH)
            for (ULONG i = 0; i < n; ++i)
                if (auto* p = static_cast<IUnknown**>(out->pvData)[i])
                    p->AddRef();
    }
    *ppsaOut = out;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
    if (!psa || !plLbound)
        return E_INVALIDARG;
    // Dimensions count from 1, and these arrays have just one.
    if (nDim != 1)
        return DISP_E_BADINDEX;
    *plLbound = psa->rgsabound[0].lLbound;
    return S_OK;
}

// The upper bound is inclusive: 16 elements from lower bound 0 give 15, and an empty array gives
// one less than its lower bound, here -1.
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
    if (!psa || !plUbound)
        return E_INVALIDARG;
    if (nDim != 1)
        return DISP_E_BADINDEX;
    *plUbound = psa->rgsabound[0].lLbound + LONG(psa->rgsabound[0].cElements) - 1;
    return S_OK;
}

// Every successful call must be paired with SafeArrayUnaccessData, or the array can no longer be
// destroyed. Calls may nest, as the locks are counted.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
    if (!psa || !ppvData)
        return E_INVALIDARG;
    ++psa->cLocks;
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) {
    if (!psa)
        return E_INVALIDARG;
    // An unpaired call is refused, since decrementing the unsigned count at zero would wrap and
    // leave the array locked.
    if (psa->cLocks == 0)
        return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

} // extern "C"
