#pragma once
#include "qb/Com.h"

#include <atomic>
#include <mutex>

namespace maskweave {

// One per loaded library: the lock count (live objects plus server locks) and
// the class object, created on first request and kept until unload.
class CMaskweaveModule {
public:
    LONG Lock() { return ++lockCount_; }
    LONG Unlock() { return --lockCount_; }
    LONG GetLockCount() const { return lockCount_; }

    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out);

private:
    std::atomic<LONG> lockCount_{0};
    std::mutex classObjectLock_;
    IClassFactory* classObject_ = nullptr;
};

extern CMaskweaveModule _Module;

} // namespace maskweave
