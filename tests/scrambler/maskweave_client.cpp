// A client process of its own: creates the Scrambler by its class id from the
// registry and prints what the given operation returns, in UTF-8.
//   maskweave_client scramble|unscramble TEXT [SEED]
//   maskweave_client scramble-cs|unscramble-cs CONNECTION [KEYNAME]
#include "Maskweave/MaskweaveIds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Exit codes are 2 for missing arguments, 1 for a failed creation or operation and 0 for success.
// Error messages go to standard error, the result to standard output.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OPERATION TEXT [SEED|KEYNAME]\n", argv[0]);
        return 2;
    }
    CoInitialize(nullptr);
    qb::com::ComPtr<IMaskweave> scrambler;
    HRESULT hr = CoCreateInstance(CLSID_Scrambler, nullptr, CLSCTX_INPROC_SERVER, IID_IMaskweave,
                                  scrambler.outVoid());
    if (FAILED(hr)) {
        std::fprintf(stderr, "CoCreateInstance: 0x%08X %s\n", static_cast<unsigned>(hr),
                     QbComLastError());
        return 1;
    }
    // Without a third argument this stays marked as omitted, and the library picks its own seed or
    // key name.
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_ERROR;
    argument.scode = DISP_E_PARAMNOTFOUND;
    const std::string operation = argv[1];
    // The suffix decides how the third argument is read: as a key name for connection strings, as
    // a decimal seed otherwise.
    const bool connectionString = operation.ends_with("-cs");
    // Declared out here because the variant only borrows the string, which must live until the
    // operation has returned. For the same reason the variant is never cleared.
    qb::com::Bstr keyName;
    if (argc > 3 && connectionString) {
        keyName = qb::com::Bstr::attach(qb::com::bstrFromUtf8(argv[3]));
        argument.vt = VT_BSTR;
        argument.bstrVal = keyName.get();
    } else if (argc > 3) {
        argument.vt = VT_I4;
        argument.lVal = static_cast<int32_t>(std::strtol(argv[3], nullptr, 10));
    }
    qb::com::Bstr text = qb::com::Bstr::attach(qb::com::bstrFromUtf8(argv[2]));
    qb::com::Bstr result;
    if (operation == "scramble")
        hr = scrambler->Scramble(text.get(), &argument, result.out());
    else if (operation == "unscramble")
        hr = scrambler->Unscramble(text.get(), &argument, result.out());
    else if (operation == "scramble-cs")
        hr = scrambler->ScrambleConnectionString(text.get(), &argument, result.out());
    else
        hr = scrambler->UnscrambleConnectionString(text.get(), &argument, result.out());
    if (FAILED(hr)) {
        std::fprintf(stderr, "%s: 0x%08X\n", operation.c_str(), static_cast<unsigned>(hr));
        return 1;
    }
    std::printf("%s\n", qb::com::utf8FromBstr(result.get()).c_str());
    // The object is released before CoUninitialize, which may unload the library that holds its
    // code.
    scrambler.reset();
    CoUninitialize();
    return 0;
}
