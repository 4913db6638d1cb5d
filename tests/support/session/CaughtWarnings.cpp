/*
 * Gathers the text of Qt warnings in one list for the whole process while an object of the class
 * lives, dropping other messages, then restores the previous handler.
 */
#include "qbtest/CaughtWarnings.h"

namespace qbtest {

namespace {

QStringList& caught() {
    static QStringList lines;
    return lines;
}

void take(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg)
        caught().append(text);
}

} // namespace

CaughtWarnings::CaughtWarnings() {
    caught().clear();
    previous_ = qInstallMessageHandler(&take);
}

CaughtWarnings::~CaughtWarnings() {
    qInstallMessageHandler(previous_);
}

const QStringList& CaughtWarnings::lines() {
    return caught();
}

} // namespace qbtest
