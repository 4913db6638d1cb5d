#pragma once
// While one lives, the windows the registry makes (and those given
// forms::Finish) remember their places and lists, as the console's windows
// do; the tests' windows otherwise forget, so that one test's place is not
// the next one's.
#include <QString>

#include <functional>

class QWidget;

namespace qbtest {

class RememberingWindows {
public:
    // For the administrator `administrator` names; the test session's by default.
    explicit RememberingWindows(std::function<QString()> administrator = {});
    // Back to the finish before, once what the windows left is written.
    ~RememberingWindows();
    RememberingWindows(const RememberingWindows&) = delete;
    RememberingWindows& operator=(const RememberingWindows&) = delete;

private:
    std::function<void(QWidget&)> before_;
};

} // namespace qbtest
