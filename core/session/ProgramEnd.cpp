/*
 * Ends the process through std::exit after running the step set with SetBeforeEnd, unless a hook
 * is installed, which then takes over entirely.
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

std::function<void()>& beforeEnd() {
    static std::function<void()> step;
    return step;
}

} // namespace

void End(int exitCode) {
    if (endHook()) {
        // With a hook End can return to its caller, and the step runs only if the hook calls
        // RunBeforeEnd.
        endHook()(exitCode);
        return;
    }
    RunBeforeEnd();
    std::exit(exitCode);
}

void SetBeforeEnd(std::function<void()> step) {
    beforeEnd() = std::move(step);
}

void RunBeforeEnd() {
    if (beforeEnd())
        beforeEnd()();
}

void SetEndHook(std::function<void(int)> hook) {
    endHook() = std::move(hook);
}

} // namespace qb
