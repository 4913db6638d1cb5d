// The five entry points of the library; everything else stays hidden.
#include "Maskweave/MaskweaveIds.h"
#include "Module.h"
#include "Registration.h"

#include <string_view>

using maskweave::_Module;

// Found by `strings`, as the version resource is on the original platform.
[[gnu::used]] static const char kVersion[] = "@(#)Maskweave 1.0.0.1";

extern "C" {

HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
    return _Module.GetClassObject(rclsid, riid, ppv);
}

// S_OK needs a lock count of zero: each live CScrambler and each outstanding server lock holds
// one, and their code must stay loaded.
HRESULT DllCanUnloadNow() {
    return _Module.GetLockCount() == 0 ? S_OK : S_FALSE;
}

HRESULT DllRegisterServer() {
    return maskweave::RegisterServer();
}

HRESULT DllUnregisterServer() {
    return maskweave::UnregisterServer();
}

HRESULT DllInstall(BOOL bInstall, LPCWSTR pszCmdLine) {
    if (pszCmdLine != nullptr) {
        std::u16string_view command(pszCmdLine);
        constexpr std::u16string_view user = u"user";
        bool isUser = command.size() == user.size();
        // Only A to Z are folded, so "USER" matches ('U' - 'A' + 'a' is 'u'), while "users" has
        // already failed on its length.
        for (size_t i = 0; isUser && i < user.size(); ++i) {
            const char16_t c = command[i];
            isUser = (c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c) == user[i];
        }
        // Switched on before the branch below, so an uninstall with "user" also works on the
        // current user's keys.
        if (isUser)
            maskweave::SetPerUserRegistration(true);
    }
    if (!bInstall)
        return maskweave::UnregisterServer();
    const HRESULT hr = maskweave::RegisterServer();
    // Registration stops at its first failure, so keys already written are removed; the caller
    // still gets the registration's error, not the cleanup's.
    if (FAILED(hr))
        maskweave::UnregisterServer();
    return hr;
}

} // extern "C"
