/*
 * Checks the COM base types against their binary contract: the bytes of GUID, BSTR and VARIANT in
 * memory, who owns strings, interfaces and arrays, and which HRESULT each refusal returns. Several
 * tests look at raw memory, because separately built callers depend on the layout and not only on
 * the functions. The ownership tests copy a value, clear or destroy the source and look at what
 * the copy still holds. A VARIANT that holds a string, interface or array owns it, so whatever is
 * placed in one is given up through VariantClear.
 */
#include "qb/Com.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The four bytes before the text hold its length in bytes, so "abc" gives 6. memcpy reads them
// without breaking the aliasing rules.
uint32_t lengthPrefix(BSTR s) {
    uint32_t n = 0;
    std::memcpy(&n, reinterpret_cast<const char*>(s) - 4, 4);
    return n;
}

// Counts references so VariantCopy/Clear of interfaces can be seen.
struct Counted final : IUnknown {
    // Starts at one, the reference its creator holds.
    ULONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Reaching zero deletes nothing, because the object lives on the test's stack and its count is
    // read afterwards.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};

} // namespace

TEST(Guid, ParsesAndFormatsInBraces) {
    // Mixed case is accepted on input; formatting gives upper case.
    const GUID g = qb::com::guid("{6b29fc40-CA47-1067-b31d-00DD010662da}");
    EXPECT_EQ(g.Data1, 0x6B29FC40u);
    EXPECT_EQ(g.Data2, 0xCA47u);
    EXPECT_EQ(g.Data3, 0x1067u);
    const uint8_t tail[8] = {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA};
    EXPECT_EQ(std::memcmp(g.Data4, tail, 8), 0);
    EXPECT_EQ(qb::com::guidToString(g), "{6B29FC40-CA47-1067-B31D-00DD010662DA}");
    // Byte layout of the structure: 32-bit, 16-bit, 16-bit in machine order, then 8 bytes.
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&g);
    // The machine order is little-endian: 0x6B29FC40 starts with 0x40 and 0xCA47, at offset 4,
    // with 0x47. Data4 begins at offset 8 in the order written.
    EXPECT_EQ(raw[0], 0x40);
    EXPECT_EQ(raw[4], 0x47);
    EXPECT_EQ(raw[8], 0xB3);

    OLECHAR buffer[39];
    // 38 characters and the closing NUL make 39, and the returned count includes the NUL.
    EXPECT_EQ(StringFromGUID2(g, buffer, 39), 39);
    EXPECT_EQ(std::u16string(buffer), u"{6B29FC40-CA47-1067-B31D-00DD010662DA}");
    // One unit too few gives 0. The buffer is parsed just below, so the refused call must leave
    // its text intact.
    EXPECT_EQ(StringFromGUID2(g, buffer, 38), 0);
    CLSID back{};
    EXPECT_EQ(CLSIDFromString(buffer, &back), S_OK);
    EXPECT_EQ(back, g);
    EXPECT_EQ(IIDFromString(u"{6B29FC40-CA47-1067-B31D-00DD010662DA}", &back), S_OK);

    // In turn: no braces, a digit missing, a digit too many, an E where a hyphen belongs, a G that
    // is no hex digit, and two empty forms. E is itself a hex digit, so the hyphens have to be
    // checked by position.
    for (const char* bad :
         {"6B29FC40-CA47-1067-B31D-00DD010662DA", "{6B29FC40-CA47-1067-B31D-00DD010662D}",
          "{6B29FC40-CA47-1067-B31D-00DD010662DAA}", "{6B29FC40ECA47-1067-B31D-00DD010662DA}",
          "{6B29FC40-CA47-1067-B31D-00DD010662DG}", "{}", ""})
        EXPECT_FALSE(qb::com::parseGuid(bad)) << bad;
    // The two functions report a malformed text with different codes.
    EXPECT_EQ(CLSIDFromString(u"{6B29FC40-CA47-1067-B31D-00DD01066}", &back), CO_E_CLASSSTRING);
    EXPECT_EQ(IIDFromString(u"nonsense", &back), E_INVALIDARG);
    EXPECT_EQ(qb::com::guidToString(IID_IDispatch), "{00020400-0000-0000-C000-000000000046}");
}

TEST(Bstr, CarriesItsByteLengthBeforeTheText) {
    BSTR s = SysAllocString(u"abc");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(SysStringByteLen(s), 6u);
    EXPECT_EQ(lengthPrefix(s), 6u);
    // The terminator lies outside the counted length.
    EXPECT_EQ(s[3], 0);
    SysFreeString(s);

    // Embedded NULs count; the length, not the terminator, decides.
    const OLECHAR withNul[] = {u'a', 0, u'b'};
    s = SysAllocStringLen(withNul, 3);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(qb::com::view(s), std::u16string_view(withNul, 3));
    EXPECT_EQ(s[3], 0);
    SysFreeString(s);

    // A byte length may be odd: the text is still terminated by a NUL unit.
    s = SysAllocStringByteLen("xyz", 3);
    EXPECT_EQ(SysStringByteLen(s), 3u);
    // Three bytes hold one whole 16-bit unit; the odd byte is dropped from this count but not from
    // the byte length.
    EXPECT_EQ(SysStringLen(s), 1u);
    EXPECT_EQ(std::memcmp(s, "xyz", 3), 0);
    EXPECT_EQ(reinterpret_cast<const char*>(s)[3], 0);
    EXPECT_EQ(reinterpret_cast<const char*>(s)[4], 0);
    SysFreeString(s);

    // Without a source only the length is set; the content is not relied on.
    s = SysAllocStringLen(nullptr, 4);
    EXPECT_EQ(SysStringLen(s), 4u);
    // The call frees the old string and stores the new pointer in s, so a saved copy of the old
    // pointer would dangle.
    EXPECT_TRUE(SysReAllocString(&s, u"longer text"));
    EXPECT_EQ(qb::com::view(s), u"longer text");
    // Offset 7 of "longer text" is where "text" starts. The new string must be filled before the
    // old one is freed.
    EXPECT_TRUE(SysReAllocStringLen(&s, s + 7, 4)); // source inside the old string
    EXPECT_EQ(qb::com::view(s), u"text");
    SysFreeString(s);

    // A null BSTR counts as an empty string: its length is 0 and freeing it does nothing.
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);

    BSTR u = qb::com::bstrFromUtf8("Z\xC3\xBCrich \xF0\x9F\x98\x80");
    EXPECT_EQ(SysStringLen(u), 9u); // the emoji is two code units
    EXPECT_EQ(qb::com::utf8FromBstr(u), "Z\xC3\xBCrich \xF0\x9F\x98\x80");
    SysFreeString(u);
}

TEST(Variant, LayoutIsTagThreeWordsAndEightByteValue) {
    // These hold at compile time, so a shifted member breaks the build before a test runs.
    static_assert(sizeof(VARIANT) == 16);
    static_assert(offsetof(VARIANT, vt) == 0);
    static_assert(offsetof(VARIANT, wReserved1) == 2);
    static_assert(offsetof(VARIANT, wReserved3) == 6);
    static_assert(offsetof(VARIANT, lVal) == 8 && offsetof(VARIANT, bstrVal) == 8);
    VARIANT v;
    // Filling with 0xAB first proves that VariantInit writes the tag, where fresh memory might be
    // zero by chance.
    std::memset(&v, 0xAB, sizeof v);
    VariantInit(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
    v.vt = VT_I4;
    v.lVal = 0x01020304;
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&v);
    EXPECT_EQ(raw[0], VT_I4);
    // The value starts at byte 8 with its lowest byte, so 0x01020304 puts 04 there and 01 at byte
    // 11.
    EXPECT_EQ(raw[8], 0x04);
    EXPECT_EQ(raw[11], 0x01);
}

TEST(Variant, CopyAndClearOwnTheirContents) {
    VARIANT a, b;
    VariantInit(&a);
    VariantInit(&b);
    a.vt = VT_BSTR;
    a.bstrVal = SysAllocString(u"text");
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_NE(b.bstrVal, a.bstrVal); // a copy of its own
    EXPECT_EQ(qb::com::view(b.bstrVal), u"text");
    EXPECT_EQ(VariantClear(&a), S_OK);
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_EQ(qb::com::view(b.bstrVal), u"text");

    Counted object;
    a.vt = VT_UNKNOWN;
    a.punkVal = &object;
    object.refs = 1;
    ASSERT_EQ(VariantCopy(&b, &a), S_OK); // b's old text is freed first
    // Copying an interface shares the object and adds a reference, unlike the string above, which
    // is duplicated. The two clears then bring the count from 2 to 0.
    EXPECT_EQ(object.refs, 2u);
    VariantClear(&b);
    VariantClear(&a);
    EXPECT_EQ(object.refs, 0u);

    // The omitted-argument marker copies as it is.
    a.vt = VT_ERROR;
    a.scode = DISP_E_PARAMNOTFOUND;
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_EQ(b.vt, VT_ERROR);
    EXPECT_EQ(b.scode, DISP_E_PARAMNOTFOUND);

    a.vt = 0x7FF;
    // An unknown tag does not say what the value owns, so clearing and copying both refuse it.
    EXPECT_EQ(VariantClear(&a), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantCopy(&b, &a), DISP_E_BADVARTYPE);
}

TEST(Variant, ChangeTypeConvertsTheTypesCallersPass) {
    auto i4 = [](int32_t n) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = n;
        return v;
    };
    auto i2 = [](int16_t n) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I2;
        v.iVal = n;
        return v;
    };
    auto r8 = [](double d) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_R8;
        v.dblVal = d;
        return v;
    };
    // The VARIANT is returned as a plain struct copy, so the string passes to the receiver, who
    // must clear it once.
    auto text = [](const char16_t* s) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(s);
        return v;
    };
    auto boolean = [](bool b) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BOOL;
        // VARIANT_TRUE is -1, which is why true converts to -1 in the tables below.
        v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
        return v;
    };

    struct ToText {
        VARIANT in;
        std::u16string out;
    };
    // An empty VARIANT becomes an empty string, and 0.1 is written in its short form. None of
    // these inputs owns memory, so only the results are cleared.
    ToText toText[] = {{i4(-42), u"-42"}, {i2(7), u"7"},          {r8(1.5), u"1.5"},
                       {r8(0.1), u"0.1"}, {boolean(true), u"-1"}, {VARIANT{}, u""}};
    for (ToText& c : toText) {
        VARIANT out;
        VariantInit(&out);
        ASSERT_EQ(VariantChangeType(&out, &c.in, 0, VT_BSTR), S_OK);
        EXPECT_EQ(qb::com::view(out.bstrVal), c.out);
        VariantClear(&out);
    }

    struct ToI4 {
        VARIANT in;
        HRESULT hr;
        int32_t out;
    };
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Text that is no number is a
    // type mismatch, while a number too large for 32 bits is an overflow; 2147483647.0 is the last
    // double here that fits.
    ToI4 toI4[] = {
        {text(u" 123 "), S_OK, 123},
        {text(u"-7"), S_OK, -7},
        {text(u"2.5"), S_OK, 2},
        {text(u"3.5"), S_OK, 4},
        {text(u"abc"), DISP_E_TYPEMISMATCH, 0},
        {text(u""), DISP_E_TYPEMISMATCH, 0},
        {text(u"99999999999"), DISP_E_OVERFLOW, 0},
        {r8(2147483647.0), S_OK, 2147483647},
        {r8(2147483648.0), DISP_E_OVERFLOW, 0},
        {i2(-5), S_OK, -5},
        {boolean(true), S_OK, -1},
        {text(u"True"), S_OK, -1},
        {VARIANT{}, S_OK, 0},
    };
    for (ToI4& c : toI4) {
        VARIANT out;
        VariantInit(&out);
        EXPECT_EQ(VariantChangeType(&out, &c.in, 0, VT_I4), c.hr);
        if (c.hr == S_OK) {
            EXPECT_EQ(out.vt, VT_I4);
            EXPECT_EQ(out.lVal, c.out);
        } else {
            EXPECT_EQ(out.vt, VT_EMPTY); // untouched on failure
        }
        // Conversion leaves the source with its owner, so the strings made by text() are released
        // here.
        VariantClear(&c.in);
    }

    // An omitted argument is not a number.
    VARIANT omitted;
    VariantInit(&omitted);
    omitted.vt = VT_ERROR;
    omitted.scode = DISP_E_PARAMNOTFOUND;
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(VariantChangeType(&out, &omitted, 0, VT_I4), DISP_E_TYPEMISMATCH);

    // In place, by reference, and to a smaller type.
    VARIANT v = text(u"300");
    // Source and target are the same VARIANT, so the text must be read before the number replaces
    // it.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I2), S_OK);
    EXPECT_EQ(v.vt, VT_I2);
    EXPECT_EQ(v.iVal, 300);
    // 300 fits 16 bits but not an unsigned byte, which ends at 255.
    EXPECT_EQ(VariantChangeType(&out, &v, 0, VT_UI1), DISP_E_OVERFLOW);
    int32_t target = 77;
    VARIANT ref;
    VariantInit(&ref);
    // With VT_BYREF the VARIANT holds only a pointer; the conversion reads target through it, and
    // target must outlive the call.
    ref.vt = VT_I4 | VT_BYREF;
    ref.plVal = &target;
    ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(qb::com::view(out.bstrVal), u"77");
    VariantClear(&out);
}

TEST(SafeArray, HoldsTheBytesOfABinaryValue) {
    // Five elements from lower bound 0, so the upper bound is 4.
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 5);
    ASSERT_NE(bytes, nullptr);
    LONG low = -1, high = -1;
    EXPECT_EQ(SafeArrayGetLBound(bytes, 1, &low), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(bytes, 1, &high), S_OK);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 4);
    // Dimensions count from 1, and a vector has just one.
    EXPECT_EQ(SafeArrayGetUBound(bytes, 2, &high), DISP_E_BADINDEX);
    VARTYPE vt = 0;
    EXPECT_EQ(SafeArrayGetVartype(bytes, &vt), S_OK);
    EXPECT_EQ(vt, VT_UI1);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(bytes, &data), S_OK);
    // The literal's own closing NUL is the fifth byte.
    std::memcpy(data, "\x01\x02\x03\x04", 5);
    // The array is locked between access and unaccess, so destroying it fails and leaves it
    // usable.
    EXPECT_EQ(SafeArrayDestroy(bytes), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(bytes), S_OK);

    VARIANT a, b;
    VariantInit(&a);
    VariantInit(&b);
    a.vt = VT_ARRAY | VT_UI1;
    // From here the VARIANT owns the array: VariantClear(&a) frees it, and a separate destroy
    // would free it twice.
    a.parray = bytes;
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_NE(b.parray, a.parray);
    EXPECT_EQ(std::memcmp(b.parray->pvData, "\x01\x02\x03\x04\x00", 5), 0);
    EXPECT_EQ(VariantClear(&a), S_OK);
    EXPECT_EQ(VariantClear(&b), S_OK);

    // The lower bound is 1, but pvData is plain memory whose first element is still at index 0.
    SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 1, 2);
    static_cast<BSTR*>(texts->pvData)[0] = SysAllocString(u"one");
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(texts, &copy), S_OK);
    EXPECT_EQ(qb::com::view(static_cast<BSTR*>(copy->pvData)[0]), u"one");
    // Each array has strings of its own; shared ones would be freed twice by the two destroys
    // below.
    EXPECT_NE(static_cast<BSTR*>(copy->pvData)[0], static_cast<BSTR*>(texts->pvData)[0]);
    EXPECT_EQ(SafeArrayDestroy(texts), S_OK);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
}

TEST(Hresult, SuccessFailureAndWin32Codes) {
    // S_FALSE is nonzero yet a success: only the sign decides, so comparing with S_OK is a
    // stricter test.
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_EQ(HRESULT_FROM_WIN32(5), E_ACCESSDENIED);
    // Zero is a case of its own: it must stay S_OK and not pick up the failure bits that turn 5
    // into 0x80070005.
    EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
    EXPECT_EQ(qb::com::hresultText(REGDB_E_CLASSNOTREG), "0x80040154 (REGDB_E_CLASSNOTREG)");
    // A code without a known name is given as its eight hex digits alone.
    EXPECT_EQ(qb::com::hresultText(qbHr(0x80001234)), "0x80001234");
}
