/*
 * Ends the process through std::exit, or hands the exit code to an installed hook and then returns
 * to the caller.
 */
#include "qb/ProgramEnd.h"

#include <cstdlib>
#include <utility>

namespace qb {

namespace {

std::function<void(int)>& endHook() {
    static std::function<void(int)> hook;
    return hook;
}

} // namespace

void End(int exitCode) {
    if (endHook()) {
        endHook()(exitCode);
        return;
    }
    std::exit(exitCode);
}

void SetEndHook(std::function<void(int)> hook) {
    endHook() = std::move(hook);
}

} // namespace qb
