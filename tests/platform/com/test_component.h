#pragma once
// A small component for the component stand-in's tests: class TestThing with
// the dual interface ITestThing, registered as QbTest.Thing.1 / QbTest.Thing.
#include "qb/Com.h"

inline constexpr CLSID CLSID_TestThing = qb::com::guid("{8F3C2A10-5B7E-4C1D-9A2B-3E4F5A6B7C8D}");
inline constexpr IID IID_ITestThing = qb::com::guid("{8F3C2A11-5B7E-4C1D-9A2B-3E4F5A6B7C8D}");

struct ITestThing : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE Add(LONG a, LONG b, LONG* sum) = 0;
    // The text in capitals followed by the suffix; an omitted suffix is "!".
    virtual HRESULT STDMETHODCALLTYPE Shout(BSTR text, VARIANT* suffix, BSTR* result) = 0;
    // Live objects plus server locks of the library.
    virtual HRESULT STDMETHODCALLTYPE get_Locks(LONG* count) = 0;
};
