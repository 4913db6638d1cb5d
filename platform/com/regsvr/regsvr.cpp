// regsvr [/u] [/i[:cmdline]] [/n] [/s] <library>...
// Loads each component library and calls its DllRegisterServer (or, with /u,
// DllUnregisterServer); /i also calls DllInstall(install, cmdline), /n skips
// the (un)register call. Exit codes: 0 done, 1 bad arguments, 3 library
// not loaded, 4 entry point missing, 5 the call failed.
#include "qb/Com.h"
#include "qb/Utf16.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace {

// The values are the process exit status, so scripts that run this tool depend on these numbers.
enum Exit { Ok = 0, BadArguments = 1, LoadFailed = 3, NoEntryPoint = 4, CallFailed = 5 };

struct Options {
    bool unregister = false;
    bool install = false;
    bool noRegister = false;
    bool silent = false;
    // Tells "/i:" from "/i": both leave commandLine empty, but only the first makes DllInstall
    // receive a string instead of null.
    bool hasCommandLine = false;
    std::string commandLine;
    std::vector<std::string> libraries;
};

void usage() {
    std::fprintf(stderr, "Usage: regsvr [/u] [/i[:cmdline]] [/n] [/s] <library>...\n"
                         "  /u  unregister (DllUnregisterServer)\n"
                         "  /i  also call DllInstall, passing the optional cmdline\n"
                         "      (with /u: DllInstall to uninstall)\n"
                         "  /n  do not call DllRegisterServer / DllUnregisterServer (needs /i)\n"
                         "  /s  print nothing on success\n");
}

// Fills the options from the arguments, in any order, and returns false when main should print the
// usage and stop. The checks that span several options run after the loop, because "/n" may come
// before the "/i" it depends on.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Tested apart from the other options because a command line may itself hold slashes:
        // "/i:/etc/app" would otherwise be taken for a library path by the search below.
        const bool installWithLine = arg.size() >= 3 && (arg[0] == '/' || arg[0] == '-') &&
                                     (arg[1] == 'i' || arg[1] == 'I') && arg[2] == ':';
        // "/usr/lib/x.so" is a library, "/u" an option.
        if (installWithLine || (arg.size() >= 2 && (arg[0] == '/' || arg[0] == '-') &&
                                arg.find('/', 1) == std::string::npos)) {
            std::string flag = arg.substr(1);
            for (char& c : flag)
                if (c >= 'A' && c <= 'Z')
                    c = char(c - 'A' + 'a');
            if (flag == "u") {
                o.unregister = true;
            } else if (flag == "n") {
                o.noRegister = true;
            } else if (flag == "s") {
                o.silent = true;
            } else if (flag == "i") {
                o.install = true;
            } else if (flag.rfind("i:", 0) == 0) {
                o.install = true;
                o.hasCommandLine = true;
                // Cut from arg, not from the lowered flag; 3 skips the prefix, so "/I:Mode=A"
                // gives "Mode=A".
                o.commandLine = arg.substr(3); // as typed, letter case kept
            } else if (flag == "?" || flag == "h" || flag == "-help") {
                return false;
            } else {
                std::fprintf(stderr, "regsvr: unknown option %s\n", arg.c_str());
                return false;
            }
        } else {
            o.libraries.push_back(arg);
        }
    }
    if (o.libraries.empty()) {
        std::fprintf(stderr, "regsvr: no library given\n");
        return false;
    }
    // With the register call skipped and no DllInstall asked for, the library would be loaded for
    // nothing.
    if (o.noRegister && !o.install) {
        std::fprintf(stderr, "regsvr: /n needs /i\n");
        return false;
    }
    return true;
}

// The path the library will know itself by: absolute when the file exists.
std::string libraryPath(const std::string& given) {
    char resolved[PATH_MAX];
    // When realpath fails the name goes on unchanged, so dlopen can still search the system's
    // library folders for a bare name such as "libx.so".
    return realpath(given.c_str(), resolved) ? std::string(resolved) : given;
}

// Looks up one entry point, runs it through `call`, which knows its signature, and turns the
// outcome into an exit code. Errors are printed even with /s; that option silences the success
// line alone.
int callEntry(void* library, const char* entry, const std::string& path, const Options& o,
              HRESULT (*call)(void*, const Options&)) {
    void* symbol = dlsym(library, entry);
    if (!symbol) {
        std::fprintf(stderr, "The module \"%s\" was loaded but the entry point %s was not found.\n",
                     path.c_str(), entry);
        return NoEntryPoint;
    }
    const HRESULT hr = call(symbol, o);
    // FAILED looks at the sign of the result, so S_FALSE (1) counts as success.
    if (FAILED(hr)) {
        std::fprintf(stderr, "%s in %s failed.\nReturn code was: %s\n", entry, path.c_str(),
                     qb::com::hresultText(hr).c_str());
        return CallFailed;
    }
    if (!o.silent)
        std::printf("%s in %s succeeded.\n", entry, path.c_str());
    return Ok;
}

HRESULT callRegister(void* symbol, const Options&) {
    return reinterpret_cast<PFN_DllRegisterServer>(symbol)();
}

HRESULT callInstall(void* symbol, const Options& o) {
    // Held in a local because DllInstall gets a pointer into it, which must stay valid until the
    // call returns.
    const std::u16string commandLine = qb::utf16FromUtf8(o.commandLine);
    return reinterpret_cast<PFN_DllInstall>(symbol)(
        o.unregister ? FALSE : TRUE, o.hasCommandLine ? commandLine.c_str() : nullptr);
}

int run(const std::string& given, const Options& o) {
    const std::string path = libraryPath(given);
    // RTLD_NOW resolves the library's functions here, so a missing dependency ends as LoadFailed
    // with the text of dlerror instead of stopping the process in the middle of a registration.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        std::fprintf(stderr, "The module \"%s\" failed to load.\n%s\n", path.c_str(),
                     why ? why : "");
        return LoadFailed;
    }
    int rc = Ok;
    const char* registerEntry = o.unregister ? "DllUnregisterServer" : "DllRegisterServer";
    // In both branches the second step runs only when the first left rc at Ok, so the returned
    // code is that of the step that failed.
    if (o.unregister) {
        // Undo in the reverse order of installing.
        if (o.install)
            rc = callEntry(library, "DllInstall", path, o, callInstall);
        if (rc == Ok && !o.noRegister)
            rc = callEntry(library, registerEntry, path, o, callRegister);
    } else {
        if (!o.noRegister)
            rc = callEntry(library, registerEntry, path, o, callRegister);
        if (rc == Ok && o.install)
            rc = callEntry(library, "DllInstall", path, o, callInstall);
    }
    // Comes after the last entry call, since the symbols found by dlsym may not be used once the
    // library is unloaded.
    dlclose(library);
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return BadArguments;
    }
    int result = Ok;
    for (const std::string& library : options.libraries) {
        const int rc = run(library, options);
        // The first failure is kept while the remaining libraries are still tried: codes 0, 3, 5
        // give exit status 3.
        if (result == Ok)
            result = rc;
    }
    return result;
}
