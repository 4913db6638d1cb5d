/*
 * Declares the COM object that scrambles and unscrambles texts and connection strings. Clients
 * call it through IMaskweave, either directly through the vtable or late bound through the
 * IDispatch operations.
 */
#pragma once
#include "Maskweave/MaskweaveIds.h"

namespace maskweave {

// The Scrambler class. Apartment-threaded: the reference count is plain.
class CScrambler final : public IMaskweave {
public:
    CScrambler();
    // A copy would carry a reference count and a COM identity of its own, so copying is ruled out.
    CScrambler(const CScrambler&) = delete;
    CScrambler& operator=(const CScrambler&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames,
                                            LCID lcid, DISPID* rgDispId) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                     EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    HRESULT STDMETHODCALLTYPE Scramble(BSTR text, VARIANT* seed, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE Unscramble(BSTR scrambled, VARIANT* seed, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE ScrambleConnectionString(BSTR connection, VARIANT* keyName,
                                                       BSTR* result) override;
    HRESULT STDMETHODCALLTYPE UnscrambleConnectionString(BSTR connection, VARIANT* keyName,
                                                         BSTR* result) override;

private:
    // Private, so a client can neither put the object on the stack nor delete it; its life has to
    // end from inside the class.
    ~CScrambler();
    // One routine for both directions: the flag chooses between scrambling and unscrambling.
    HRESULT RewriteConnectionString(BSTR connection, VARIANT* keyName, bool scramble, BSTR* result);

    // The initializer counts no reference for whoever creates the object.
    ULONG refCount_ = 0;
};

} // namespace maskweave
