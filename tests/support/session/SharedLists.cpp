/*
 * Fills the session's shared lists for a test. Offices, administrators, firms and MPIDs are each
 * read in a batch run alone and put in place before the next starts; the trader list loads in the
 * background while events are pumped. Read failures go to ShowListReports, not into the return
 * value.
 */
#include "qbtest/SharedLists.h"
#include "qb/ServiceBoxes.h"

#include "qb/SharedLists.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>

#include <gtest/gtest.h>

namespace qbtest {

using namespace qb;

bool LoadLists(Session& session, std::initializer_list<List> lists) {
    // The order of the steps below is fixed, whatever order the caller names; a list named twice
    // is read once.
    const auto wanted = [&](List list) {
        return std::find(lists.begin(), lists.end(), list) != lists.end();
    };
    const ado::Connection current = session.cnCurrent;
    const ado::Connection backup = session.cnBackup;
    // Reads for sAdminUser, so the session needs its administrator set before this call.
    if (wanted(List::Offices))
        ShowListReports(PutInPlace(session, ado::RunAlone(current, [&](ado::Batch& batch) {
                                       return ReadOfficeList(batch, current, session.sAdminUser);
                                   })));
    if (wanted(List::Administrators))
        ShowListReports(PutInPlace(session, ado::RunAlone(current, [&](ado::Batch& batch) {
                                       return ReadAdminList(batch, current);
                                   })));
    if (wanted(List::Firms))
        ShowListReports(PutInPlace(session, ado::RunAlone(backup, [&](ado::Batch& batch) {
                                       return ReadFirmList(batch, backup);
                                   })));
    if (wanted(List::MPIDs))
        ShowListReports(PutInPlace(session, ado::RunAlone(backup, [&](ado::Batch& batch) {
                                       return ReadMPIDList(batch, backup);
                                   })));
    // True here means only that nothing is left to wait for, even if a read above reported a
    // failure.
    if (!wanted(List::Traders))
        return true;
    StartLoadingTraderList(session, &ShowListReports);
    QDeadlineTimer deadline(60000);
    // Ends when loading stops, whether or not the list arrived.
    while (TraderListLoading(session)) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "The trader list was still loading a minute after it started";
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

} // namespace qbtest
