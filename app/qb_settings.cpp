// qb-settings: writes one value of the console's settings
// (HKEY_CURRENT_USER\Software\Quellborne Trading\UserAdmin), as the demo and
// an administrator setting up a workstation need it.
//
//   qb-settings NAME VALUE              a plain text value
//   qb-settings --scramble NAME         the text read from standard input, scrambled
//   qb-settings --password NAME CONN    the connection string CONN with the password
//                                       read from standard input as its scrambled
//                                       Password item
// Secrets come on standard input so they never show in the process list.
#include "Maskweave/MaskweaveSeed.h"
#include "TextScrambler.h"
#include "qb/Registry.h"
#include "qb/Utf16.h"
#include "qb/cRegistry.h"

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr,
                 "Usage: qb-settings NAME VALUE\n"
                 "       qb-settings --scramble NAME          (text on standard input)\n"
                 "       qb-settings --password NAME CONN     (password on standard input)\n");
    return 1;
}

std::string scrambled(const std::string& utf8) {
    int32_t seed = 0;
    if (FAILED(MaskweaveEffectiveSeed(&seed)))
        throw std::runtime_error("the scrambler's seed setting cannot be read");
    const std::u16string text = qb::utf16FromUtf8(utf8);
    return maskweave::ScrambleText(text.data(), text.size(), seed);
}

std::string secretFromInput() {
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

bool write(const std::string& name, const std::string& value) {
    HKEY key = nullptr;
    LONG rc = RegCreateKeyEx(HKEY_CURRENT_USER, qb::kUserAdminSection, 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (rc == ERROR_SUCCESS) {
        rc = RegSetValueEx(key, name.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1));
        RegCloseKey(key);
    }
    if (rc != ERROR_SUCCESS) {
        std::fprintf(stderr, "qb-settings: cannot write %s (error %ld) %s\n", name.c_str(),
                     static_cast<long>(rc), QbRegLastError());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::string(argv[1]) == "--scramble")
            return write(argv[2], scrambled(secretFromInput())) ? 0 : 2;
        if (argc == 4 && std::string(argv[1]) == "--password") {
            std::string connection = argv[3];
            if (!connection.empty() && connection.back() != ';')
                connection += ';';
            return write(argv[2], connection + "Password=" + scrambled(secretFromInput()) + ";")
                       ? 0
                       : 2;
        }
        if (argc == 3 && argv[1][0] != '-')
            return write(argv[1], argv[2]) ? 0 : 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qb-settings: %s\n", error.what());
        return 2;
    }
    return usage();
}
