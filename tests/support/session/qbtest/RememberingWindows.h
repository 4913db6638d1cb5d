#pragma once
// What the test session's window factory gives each window: as the console
// gives it, but for the memory of places, which a RememberingWindows adds
// while it lives (the tests' windows otherwise forget, so that one test's
// place is not the next one's).
#include <QString>

#include <functional>

class QWidget;

namespace qbtest {

// Sets the test session's finish: the lists' Copy, then `more` when given.
void SetTestWindowFinish(std::function<void(QWidget&)> more = {});

class RememberingWindows {
public:
    // For the administrator `administrator` names; the test session's by default.
    explicit RememberingWindows(std::function<QString()> administrator = {});
    // Back to the tests' finish, once what the windows left is written.
    ~RememberingWindows();
    RememberingWindows(const RememberingWindows&) = delete;
    RememberingWindows& operator=(const RememberingWindows&) = delete;
};

} // namespace qbtest
