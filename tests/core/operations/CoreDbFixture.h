#pragma once
// A fresh trading database per test whose connection serves as cnCurrent and
// cnBackup, with the shared lists emptied and the dialogs scripted.
#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/ProgramEnd.h"
#include "qb/Registry.h"
#include "qb/ScriptedDialogs.h"
#include "qb/SharedLists.h"
#include "qbtest/TestDatabase.h"
#include "qbtest/TestSession.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <ostream>

using qbtest::TestSession;

class CoreDbTest : public qbtest::DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The texts of the common error box for the current error and provider errors.
    static QString errorBoxText(int32_t number, const QString& description,
                                const QList<ado::Error>& errors = {});

    // The first column of the first row as text ("" for none or NULL), and
    // of every row, read on the test's connection.
    QString scalar(const QString& sql, const QVariantList& values = {});
    QStringList column(const QString& sql, const QVariantList& values = {});
    // "<auditCode> <auditDetails>" of every audit record, oldest first.
    QStringList auditTrail();

    // The administrator ADMIN and the offices named, of NYC01 (New York,
    // 001), CHI01 (Chicago, 002) and MIA01 (Miami, 003); ADMIN sees the
    // offices of `seenByAdmin`.
    void seedOffices(const QStringList& offices = {"NYC01", "CHI01", "MIA01"},
                     const QStringList& seenByAdmin = {"NYC01", "CHI01"});
    // ADMIN seeing NYC01 and CHI01, OTHER seeing DAL01, and the firms QBTR and
    // VOZR.
    void seedTwoAdministrators();
    // The administrator acts on the console's sessions, as his login makes
    // him, holding the rights named ("form.object") besides his own.
    void actAs(const QString& login, const QStringList& rights = {});
    // The rights of the administrators screen and of its password reset.
    static inline const QStringList kAdminRights{"frmMain.cmdAdmin",
                                                 "frmAdminUser.cmdChangePassword"};
    // Points the registry stand-in at an empty folder of this test's own.
    void usePrivateRegistry();

    qb::test::ScriptedDialogs dialogs;

private:
    std::unique_ptr<QTemporaryDir> registry_;
};

// Holds a trader list loading off the thread at the server: every session
// but the test session's shared connections reads tblUser through a gate
// that stays shut until release() or the hold goes.
class TraderListHold {
public:
    explicit TraderListHold(const qbtest::TestDatabase& db);
    ~TraderListHold();
    TraderListHold(const TraderListHold&) = delete;
    TraderListHold& operator=(const TraderListHold&) = delete;
    void release();

private:
    const qbtest::TestDatabase& db_;
    ado::Connection holder_;
    bool held_ = false;
};

// Runs the events until no trader list is loading; false after a minute.
bool WaitForTraderList();

// Empties the core's shared state (a trader list still loading is stopped).
void ResetSharedState();

// Writes a text value (REG_SZ), creating the key; fails the test on an error.
void SetRegistryText(HKEY root, const char* section, const char* name, const QString& value);

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
