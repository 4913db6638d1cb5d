/*
 * Hands out the library's single class factory and, through it, new CScrambler objects. A request
 * enters at GetClassObject, which checks the class id and queries the shared factory;
 * CreateInstance then builds an object and returns the interface asked for. LockServer and the
 * lifetime of each CScrambler move the same lock count in _Module, which decides whether the
 * library may be unloaded.
 */
#include "Module.h"

#include "Maskweave/MaskweaveIds.h"
#include "Scrambler.h"

#include <new>

namespace maskweave {

CMaskweaveModule _Module;

namespace {

// The class object lives as long as the module; its references do not lock it.
class CScramblerFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override {
        if (ppvObject == nullptr)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppvObject = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed values, since the factory is a static object whose life does not depend on a count.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid,
                                             void** ppvObject) override {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = nullptr;
        if (pUnkOuter != nullptr)
            return CLASS_E_NOAGGREGATION;
        auto* object = new (std::nothrow) CScrambler;
        if (object == nullptr)
            return E_OUTOFMEMORY;
        // Keeps the object alive across the query. On success the caller's own reference remains
        // after the Release below; on failure none does.
        object->AddRef();
        const HRESULT hr = object->QueryInterface(riid, ppvObject);
        object->Release(); // destroys it when the query failed
        return hr;
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override {
        if (fLock)
            _Module.Lock();
        else
            _Module.Unlock();
        return S_OK;
    }
};

} // namespace

HRESULT CMaskweaveModule::GetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    if (clsid != CLSID_Scrambler)
        return CLASS_E_CLASSNOTAVAILABLE;
    {
        // Concurrent first requests must agree on one factory. The pointer does not change once
        // set, so the query below can run outside the lock.
        std::lock_guard<std::mutex> guard(classObjectLock_);
        if (classObject_ == nullptr) {
            static CScramblerFactory factory;
            classObject_ = &factory;
        }
    }
    return classObject_->QueryInterface(iid, out);
}

} // namespace maskweave
