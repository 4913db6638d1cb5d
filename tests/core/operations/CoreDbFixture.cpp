/*
 * Prepares and clears the session that the database tests share, seeds rows for them, and can hold
 * a trader list load at the server. SetUp resets the session and then gives it the test's
 * connection; TearDown resets it again before the base class's own teardown. TestSession()
 * outlives a single test, so a shared member that ResetSharedState does not clear reaches the next
 * one. Seeding goes through db(), while scalar, column and auditTrail read through cn().
 */
#include "CoreDbFixture.h"
#include "qbtest/TestSession.h"

#include "qb/Dialogs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>
#include <QThread>
#include <cstdlib>
#include <utility>

using qbtest::TestSession;

TraderListHold::TraderListHold(const qbtest::TestDatabase& db)
    : db_(db), holder_(db.ownerConnect()) {
    // The gate runs with its definer's rights, as the console user is granted no read of
    // held.passing here. A backend not listed there asks for lock 48 in shared mode, which waits
    // while holder_ has it exclusively, and gives it back at once. The truncate drops process IDs
    // left by an earlier hold.
    db.exec(R"(
        create schema if not exists held;
        create table if not exists held.passing (pid integer primary key);
        truncate held.passing;
        create or replace function held.gate() returns boolean
        language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
        begin
            if not exists (select 1 from held.passing p where p.pid = pg_backend_pid()) then
                perform pg_advisory_lock_shared(48);
                perform pg_advisory_unlock_shared(48);
            end if;
            return true;
        end $$;
    )");
    db.exec("grant usage on schema held to " + db.cluster().consoleUser);
    // Only connections open now are listed; one opened later waits at the gate. Two that share a
    // backend give the same process ID, hence the conflict clause.
    for (const ado::Connection* shared :
         {&TestSession().cnCurrent, &TestSession().cnBackup, &TestSession().cnHistoric})
        if (shared->isOpen())
            db.exec("insert into held.passing values (?) on conflict do nothing",
                    {shared->backendProcessId()});
    // The lock belongs to holder_'s session, not to a transaction, and is taken before the policy
    // exists so that the gate is shut from its first use.
    holder_.execute("select pg_advisory_lock(48)");
    // A policy reaches every session, kept ones included.
    db.exec("create policy held on public.tblUser using (held.gate()); "
            "alter table public.tblUser enable row level security");
    held_ = true;
}

// Releasing comes first: a reader waiting in the gate keeps its lock on tblUser, and the alter
// table would wait behind it. Row security goes off before the policy, since a table with row
// security on and no policy hides its rows from the roles it applies to.
TraderListHold::~TraderListHold() {
    release();
    db_.exec("alter table public.tblUser disable row level security; "
             "drop policy held on public.tblUser");
}

void TraderListHold::release() {
    if (!held_)
        return;
    // Cleared before the unlock, so a second call, or the destructor after an explicit release,
    // does nothing. The unlock must come from holder_, the session that took the lock.
    held_ = false;
    holder_.execute("select pg_advisory_unlock(48)");
}

bool WaitForTraderList() {
    QDeadlineTimer deadline(60000);
    while (qb::TraderListLoading(TestSession())) {
        if (deadline.hasExpired())
            return false;
        // Handles events for up to 5 ms, then sleeps 1 ms so that the wait does not keep a core
        // busy.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

void ResetSharedState() {
    using namespace qb;
    // Stopped before the connections are replaced and the lists emptied; otherwise a load ending
    // late could fill them again.
    StopLoadingTraderList(TestSession());
    TestSession().cnCurrent = ado::Connection();
    TestSession().cnBackup = ado::Connection();
    TestSession().cnHistoric = ado::Connection();
    TestSession().sAdminUser.clear();
    TestSession().sActingToken.clear();
    TestSession().sLocalIP.clear();
    TestSession().aOffices.clear();
    TestSession().aFirms.clear();
    TestSession().traders = {};
    TestSession().aAdministrators.clear();
    TestSession().aMPIDs.clear();
    TestSession().dictMPIDColor.RemoveAll();
    TestSession().dictClearingFirmCode.RemoveAll();
    TestSession().dictClearingCodeFirm.RemoveAll();
    clearCurrentError();
}

void CoreDbTest::SetUp() {
    qbtest::DatabaseTest::SetUp();
    // Must precede the assignments below, which it would wipe. cnHistoric stays a default
    // connection and no administrator acts until actAs.
    ResetSharedState();
    qbtest::TestSession().cnCurrent = cn();
    qbtest::TestSession().cnBackup = cn();
    qbtest::TestSession().sAdminUser = "ADMIN";
    qbtest::TestSession().sLocalIP = "127.0.0.1";
}

void CoreDbTest::TearDown() {
    // Set only by usePrivateRegistry. The variable goes before the folder it names is deleted.
    if (registry_) {
        unsetenv("QUELLBORNE_REGISTRY");
        registry_.reset();
    }
    ResetSharedState();
    qbtest::DatabaseTest::TearDown();
}

void CoreDbTest::actAs(const QString& login, const QStringList& rights) {
    // A right such as "frmMain.cmdAdmin" is matched as FormName, a dot and ObjectName; a name that
    // matches no object adds no row.
    for (const QString& right : rights)
        db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) "
                  "select ?, ObjectID, 'F' from UA2_Object "
                  "where Application = 'User Admin' and FormName || '.' || ObjectName = ? "
                  "on conflict do nothing",
                  {login, right});
    TestSession().SetActingToken(db().actingToken(login));
}

QString CoreDbTest::errorBoxText(int32_t number, const QString& description,
                                 const QList<ado::Error>& errors) {
    QString text = "The following Error occurred:\r\n\r\n" + description +
                   "\r\nNumber: " + QString::number(number);
    if (!errors.isEmpty()) {
        text += "\r\n\r\nDatabase Errors\r\n\r\n";
        // Only number and source are listed for a provider error, not its description.
        for (const ado::Error& error : errors)
            text +=
                "Number: " + QString::number(error.number) + "\r\nSource: " + error.source + "\r\n";
    }
    return text;
}

void SetRegistryText(HKEY root, const char* section, const char* name, const QString& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(root, section, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value counts its terminator, so "abc" is written as 4 bytes.
    const QByteArray data = value.toUtf8() + '\0';
    EXPECT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.constData()),
                            static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

QString CoreDbTest::scalar(const QString& sql, const QVariantList& values) {
    ado::Recordset rs = cn().execute(sql, values);
    return rs.eof() || rs.field(0).isNull() ? QString() : rs.field(0).text();
}

QStringList CoreDbTest::column(const QString& sql, const QVariantList& values) {
    QStringList result;
    for (ado::Recordset rs = cn().execute(sql, values); !rs.eof(); rs.moveNext())
        result.append(rs.field(0).isNull() ? QString() : rs.field(0).text());
    return result;
}

QStringList CoreDbTest::auditTrail() {
    return column("select auditCode || ' ' || auditDetails from tblAudit order by auditID");
}

void CoreDbTest::seedOffices(const QStringList& offices, const QStringList& seenByAdmin) {
    static const QMap<QString, std::pair<QString, QString>> kOffices = {
        {"NYC01", {"New York", "001"}}, {"CHI01", {"Chicago", "002"}}, {"MIA01", {"Miami", "003"}}};
    QStringList rows;
    QVariantList values;
    // Each office adds one group of placeholders and three values, so two offices give "(?, ?, ?),
    // (?, ?, ?)" with six values. At least one office is needed; seenByAdmin may be empty.
    for (const QString& office : offices) {
        ASSERT_TRUE(kOffices.contains(office)) << office.toStdString();
        rows.append("(?, ?, ?)");
        values << office << kOffices[office].first << kOffices[office].second;
    }
    db().exec("insert into tblAdministrator (adminUser) values ('ADMIN')");
    db().exec("insert into tblOffices (AccountCode, Name, BrSeq) values " + rows.join(", "),
              values);
    rows.clear();
    values.clear();
    for (const QString& office : seenByAdmin) {
        rows.append("('ADMIN', ?)");
        values << office;
    }
    if (!rows.isEmpty())
        db().exec("insert into tblOfficePrivilege (adminUser, AccountCode) values " +
                      rows.join(", "),
                  values);
}

// Used instead of seedOffices, not after it: both insert ADMIN, NYC01 and CHI01 without a conflict
// clause.
void CoreDbTest::seedTwoAdministrators() {
    db().exec(R"(
        insert into tblOffices (AccountCode, Name, BrSeq) values
            ('NYC01', 'New York', '001'), ('CHI01', 'Chicago', '002'), ('DAL01', 'Dallas', '003');
        insert into tblAdministrator (adminUser) values ('ADMIN'), ('OTHER');
        insert into tblOfficePrivilege (adminUser, AccountCode) values
            ('ADMIN', 'NYC01'), ('ADMIN', 'CHI01'), ('OTHER', 'DAL01');
        insert into tblMPID (MPID, ClearingFirm, ClearingCode, Color) values
            ('QBTR', 'Apex Clearing', '0158', 'RGB(0,0,255)'),
            ('VOZR', 'Jvevir Ozur Clearing', '0771', 'RGB(0,128,0)');
    )");
}

void CoreDbTest::usePrivateRegistry() {
    registry_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(registry_->isValid());
    setenv("QUELLBORNE_REGISTRY", registry_->path().toLocal8Bit().constData(), 1);
}
