/*
 * Installs the routine that finishes each window of the test session, and for the lifetime of an
 * object swaps in one that also remembers places. Each call replaces the finish whole.
 */
#include "qbtest/RememberingWindows.h"

#include "qb/ListCopy.h"
#include "qb/WindowFinish.h"
#include "qb/WindowKeys.h"
#include "qb/WindowMemory.h"
#include "qb/cRegistry.h"
#include "qbtest/TestSession.h"

namespace qbtest {

namespace {
constexpr int kFlushMs = 10000;
}

void SetTestWindowFinish(std::function<void(QWidget&)> more) {
    qb::forms::SetWindowFinish(TestSession(), [more = std::move(more)](QWidget& window) {
        qb::GiveListsCopy(&window);
        qb::GiveWindowKeys(window);
        if (more)
            more(window);
    });
}

RememberingWindows::RememberingWindows(std::function<QString()> administrator) {
    // Reads the name when a window asks, so a login made after construction still counts.
    if (!administrator)
        administrator = [] { return TestSession().sAdminUser; };
    SetTestWindowFinish(
        [administrator](QWidget& window) { qb::RememberWindow(window, administrator); });
}

RememberingWindows::~RememberingWindows() {
    SetTestWindowFinish();
    qb::FlushUserSettings(kFlushMs);
}

} // namespace qbtest
