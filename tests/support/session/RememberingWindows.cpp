#include "qbtest/RememberingWindows.h"

#include "qb/WindowFinish.h"
#include "qb/WindowMemory.h"
#include "qb/cRegistry.h"
#include "qbtest/TestSession.h"

namespace qbtest {

namespace {
constexpr int kFlushMs = 10000;
}

RememberingWindows::RememberingWindows(std::function<QString()> administrator)
    : before_(qb::forms::WindowFinish()) {
    if (!administrator)
        administrator = [] { return TestSession().sAdminUser; };
    qb::forms::SetWindowFinish([before = before_, administrator](QWidget& window) {
        if (before)
            before(window);
        qb::RememberWindow(window, administrator);
    });
}

RememberingWindows::~RememberingWindows() {
    qb::forms::SetWindowFinish(before_);
    qb::FlushUserSettings(kFlushMs);
}

} // namespace qbtest
