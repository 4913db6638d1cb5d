/*
 * Holds what the program shares while it runs, and takes it down in order: the windows go before
 * the messaging, and the connections are closed on request.
 */
#include "qb/Session.h"

namespace qb {

Session::Session() : sAppVersion(ProgramVersion()) {}

Session::~Session() {
    windows.reset();
    EndServices();
}

void Session::EndServices() {
    messaging.reset();
}

void Session::SetActingToken(const QString& token) {
    sActingToken = token;
    cnCurrent.setSessionSetting(QLatin1String(kActingTokenSetting), token);
}

void Session::CloseSharedConnections() {
    sActingToken.clear();
    for (ado::Connection* cn : {&cnCurrent, &cnBackup, &cnHistoric}) {
        // Each connection has its own try, so one that fails to close does not keep the others
        // from being replaced.
        try {
            cn->close();
        } catch (...) {
        }
        *cn = ado::Connection();
    }
}

QString ProgramVersion() {
    return QString::number(QB_VERSION_MAJOR) + QLatin1Char('.') +
           QString::number(QB_VERSION_MINOR) + QLatin1Char('.') +
           QString::number(QB_VERSION_REVISION);
}

} // namespace qb
