#pragma once
// What the Maskweave library and its clients share: the identifiers of the
// Scrambler class and the IMaskweave interface, called by position.
#include "qb/Com.h"

inline constexpr CLSID CLSID_Scrambler = qb::com::guid("{BD15D001-CCE0-4920-BAF3-74024AB86F3E}");
inline constexpr IID IID_IMaskweave = qb::com::guid("{C609ED3B-E7A0-4316-B5C6-1D71CD226656}");
inline constexpr GUID LIBID_MaskweaveLib = qb::com::guid("{FA26FF97-2DD0-41A8-866A-A109629BE3F5}");
inline constexpr GUID APPID_Maskweave = qb::com::guid("{4F6CC347-D743-412B-85AB-8032CFB4D675}");

inline constexpr char kMaskweaveProgId[] = "QuellborneTrading.Maskweave.1";
inline constexpr char kMaskweaveVersionIndependentProgId[] = "QuellborneTrading.Maskweave";

// Dual interface: after the IDispatch operations, these four in this order.
// An omitted optional argument is a null pointer or a VARIANT of type VT_ERROR
// holding DISP_E_PARAMNOTFOUND. Seeds are VT_I4, key names VT_BSTR; any other
// type fails with E_INVALIDARG. The caller frees *result.
struct IMaskweave : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE Scramble(BSTR text, VARIANT* seed, BSTR* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unscramble(BSTR scrambled, VARIANT* seed, BSTR* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE ScrambleConnectionString(BSTR connection, VARIANT* keyName,
                                                               BSTR* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnscrambleConnectionString(BSTR connection, VARIANT* keyName,
                                                                 BSTR* result) = 0;
};
