#pragma once
// The warnings the program logs while one of these is kept (logged on the
// GUI thread), for tests of what the console writes to its log.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qbtest {

class CaughtWarnings {
public:
    CaughtWarnings();
    ~CaughtWarnings();
    CaughtWarnings(const CaughtWarnings&) = delete;
    CaughtWarnings& operator=(const CaughtWarnings&) = delete;
    // Those logged since it was made.
    static const QStringList& lines();

private:
    QtMessageHandler previous_ = nullptr;
};

} // namespace qbtest
