// Trader creation's operations on their own, without the window: the form's
// checks, a failure injected at each step of a run (what the trading
// database undoes, what the other databases keep and the audit says), and
// the parts that fail beside a run or a wizard's creation.
#include "qb/CreationOperations.h"
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qb;

namespace {

// A fresh trading database with offices NYC01 and CHI01 of ADMIN, the
// sources ALICE and BOB with rates, rebates and keys, the categories
// "Hotkeys" and "Alerts", and a historic and a web database of its own.
class CreationOperationTest : public qbtest::DatabaseTest {
protected:
    // The base fixture goes first because db() is used below for the seed rows and the connection
    // strings.
    void SetUp() override {
        DatabaseTest::SetUp();
        // A fatal assertion ends just the function it stands in, so a base set-up that failed
        // still returns here. Without this check the lines below would go on without a usable
        // trading database.
        if (HasFatalFailure())
            return;
        // The web and historic databases are separate ones, so what a run writes there is not part
        // of a transaction on the trading database. The tests on kept e-mails and consent records
        // rest on that.
        historic_ = std::make_unique<qbtest::TestDatabase>("backoffice");
        web_ = std::make_unique<qbtest::TestDatabase>("webperms");
        // ALICE has a row in each table a copy reads, while BOB has just his user row and two
        // keys. The backslash in 'HK\_%' makes the underscore a literal one; a bare underscore in
        // a LIKE pattern matches any character.
        db().exec(R"(
            insert into tblOffices (AccountCode, Name, BrSeq) values
                ('NYC01', 'New York', '001'), ('CHI01', 'Chicago', '002');
            insert into tblAdministrator (adminUser) values ('ADMIN');
            insert into tblOfficePrivilege (adminUser, AccountCode) values
                ('ADMIN', 'NYC01'), ('ADMIN', 'CHI01');
            insert into tblMPID (MPID, ClearingFirm, ClearingCode, Color) values
                ('QBTR', 'Apex Clearing', '0158', 'RGB(0,0,255)');
            insert into tblUser (TraderID, AccountCode, Firm, Name) values
                ('ALICE', 'NYC01', 'QBTR', 'Alice Smith'), ('BOB', 'CHI01', null, 'Bob Smith');
            insert into tblBrokerageAccount (TraderID, traderAccount, subcat) values ('ALICE', '4AL1', 'std');
            insert into tblTraderCommission values ('ALICE', 3, 'PerShare', 0.005, '9901', 1, 2, 'FA1');
            insert into tblCommRates values ('ALICE', 'ARCA', 'A', 'NYSE', 'N', 0.002, 'PerShare', 'N');
            insert into upload.tblAdminRebates values ('ALICE', 'ARCA', 'A', 'NYSE', 'N', 0.001, 'D');
            insert into Configuration values
                ('ALICE', 'SRV_Ip_Quote', '127.0.0.11'), ('ALICE', 'HK_F1', 'BUY'),
                ('BOB', 'SRV_Ip_Order', '127.0.0.12'), ('BOB', 'AlertSound', '0');
            insert into tblQBCategory (ID, CategoryDescription) values (1, 'Hotkeys'), (2, 'Alerts');
            insert into tblQBCategoryKey values (1, 'HK\_%'), (2, 'Alert%');
        )");
        // A trigger can call a function of its own database alone, so each of the three gets a
        // copy. The function does nothing until a test puts a trigger on a table, and then its
        // exception makes the write fail with the text "injected".
        for (qbtest::TestDatabase* on : {&db(), historic_.get(), web_.get()})
            on->exec("create function qb_fail() returns trigger language plpgsql as $$ "
                     "begin raise exception 'injected'; end $$");
        // Production and replication are the same database here, so a write made through either
        // one is seen by the queries on db().
        access_.productionDB = db().connectionString();
        access_.replicationDB = db().connectionString();
        access_.historicDB = historic_->connectionString();
        access_.webDB = web_->connectionString();
        access_.adminUser = QStringLiteral("ADMIN");
        access_.localIP = QStringLiteral("127.0.0.1");
    }
    // The two extra databases are dropped before the base tears down its own, in the reverse order
    // of SetUp.
    void TearDown() override {
        web_.reset();
        historic_.reset();
        DatabaseTest::TearDown();
    }

    // A form every check passes: each id with an e-mail, futures account and
    // classification; the office New York, the account and its rates and
    // rebates from ALICE, servers from BOB, Hotkeys from ALICE and Alerts
    // from BOB.
    static CreationForm fullForm(const QStringList& ids) {
        CreationForm form;
        for (const QString& id : ids)
            form.ids.append(
                {id, "Name " + id, id.toLower() + "@x.com", "", "F" + id, "Non Pro", "", ""});
        form.traders = TraderList::OfIds({"ALICE", "BOB"});
        form.officeName = "New York";
        form.office = OfficeRecord{"NYC01", "New York", "001"};
        form.accountSource = "ALICE";
        form.comm = {true, "ALICE"};
        form.rebate = {true, "ALICE"};
        form.server = {true, "BOB"};
        // The second value is the category's ID as text and has to agree with the rows SetUp puts
        // into tblQBCategory.
        form.categories = {{"Hotkeys", "1", "ALICE"}, {"Alerts", "2", "BOB"}};
        form.password = "Pw#7secret";
        // The ids carry e-mails, and the checks refuse those when the web database is not
        // connected.
        form.webConnected = true;
        return form;
    }
    // Clearing the log first makes log_ hold the text of the latest run alone, which the tests on
    // its end and on its emptiness need. The run hands over its text piece by piece, and the
    // pieces are joined in the order they come.
    Outcome<CreationRunEnd> run(const CreationForm& form) {
        log_.clear();
        return RunCreation(access_, form, [this](const QString& text) { log_ += text; });
    }
    // What the trading database holds of the id, table by table.
    QString tradingRows(const QString& id) {
        // The result is nine counts with a blank between them, the eight tables below in their
        // order and then Configuration. An id of which nothing is left gives "0 0 0 0 0 0 0 0 0".
        QStringList counts;
        for (const char* table :
             {"tblUser", "tblBrokerageAccount", "tblTraderCommission", "tblTraderPassword",
              "tblFutTraders", "tblTraderMarketClass", "tblCommRates", "upload.tblAdminRebates"})
            counts << QString("(select count(*) from %1 where TraderID = t.id)").arg(table);
        // Configuration names its trader in UserID, not TraderID, so it cannot go through the loop
        // above.
        counts << "(select count(*) from Configuration where UserID = t.id)";
        // The id is bound once, as the one row of t, and all nine subqueries read it from there.
        // The cast gives the parameter a type, as nothing else in that select would tell it.
        return db()
            .ownerColumn("select concat_ws(' ', " + counts.join(", ") +
                             ") from (select ?::varchar as id) t",
                         {id})
            .value(0);
    }
    // Each record comes back as its code, a blank and its details, oldest first. The id is looked
    // for anywhere in the details, so an id that begins another one, as NEW1 begins NEW11, would
    // find the other's records too. The ids within one test should therefore not contain each
    // other.
    QStringList auditsOf(const QString& id) {
        return db().ownerColumn("select auditCode || ' ' || auditDetails from tblAudit "
                                "where auditDetails like '%' || ? || '%' order by auditID",
                                {id});
    }

    std::unique_ptr<qbtest::TestDatabase> historic_;
    std::unique_ptr<qbtest::TestDatabase> web_;
    // The tests pass this to each operation, and one of them changes webDB in it to make the
    // opening fail. The fixture is built anew for each test, so such a change does not reach the
    // next one.
    Access access_;
    QString log_;
};

// This is the whole summary for fullForm, compared character by character, with its tabs and line
// ends. The office comes first, then the account and the three copies, then the categories in the
// order of the form.
const char* const kSummary = "The following settings will be used to set up these accounts:\r\n\r\n"
                             "\tAll traders will be assinged to New York\r\n"
                             "\tAccount settings are being copied from ALICE\r\n"
                             "\tComm rates are being copied from ALICE\r\n"
                             "\tAdmin rebate rates are being copied from ALICE\r\n"
                             "\tAdmin server are being copied from BOB\r\n"
                             "\tHotkeys will be copied from ALICE\r\n"
                             "\tAlerts will be copied from BOB\r\n"
                             "\r\nIs this correct?";

} // namespace

// Each case spoils one thing in a form that would pass, and the refusal is expected from the check
// alone as well as from the whole run. What the databases hold is looked at once, after all the
// cases, since a single row would show that one of the runs had written.
TEST_F(CreationOperationTest, TheChecksRefuseInTheirOrderAndARefusedRunWritesNothing) {
    struct Case {
        std::function<void(CreationForm&)> change;
        const char* refusal;
        CreationField field;
    };
    // The cases stand in the order of the checks. The last one breaks two rules at once to show
    // that the earlier one is told.
    const Case cases[] = {
        {[](CreationForm& f) { f.ids.clear(); }, "You need to specify at least one trader id",
         CreationField::NewUsers},
        // Letter case and blanks aside, an id the trader list knows is made no more.
        {[](CreationForm& f) {
             f.ids.append({" bob ", "", "", "", "", "", "", ""});
         },
         "Trader id bob already exists: remove it from the list before you create the others.",
         CreationField::NewUsers},
        {[](CreationForm& f) { f.accountSource.reset(); },
         "Please specify from which Trader Account you want to copy the setting!",
         CreationField::AccountSource},
        {[](CreationForm& f) { f.comm.source.reset(); },
         "Please specify from which Trader Account you want to copy the setting of Comm Rate!",
         CreationField::CommSource},
        {[](CreationForm& f) { f.rebate.source.reset(); },
         "Please specify from which Trader Account you want to copy the setting of Admin Rebates!",
         CreationField::RebateSource},
        {[](CreationForm& f) { f.server.source.reset(); },
         "Please specify from which Trader Account you want to copy the setting of Admin Server!",
         CreationField::ServerSource},
        {[](CreationForm& f) { f.categories[1].source.reset(); },
         "Please specify from which Account you want to copy the QB Setting of 'Alerts'!",
         CreationField::Categories},
        {[](CreationForm& f) { f.password = "  "; },
         "Please specify the password of the new trader ids", CreationField::Password},
        {[](CreationForm& f) { f.webConnected = false; },
         "The web database is not connected; ids with a primary e-mail cannot be created",
         CreationField::NewUsers},
        // The first check that fails is told.
        {[](CreationForm& f) {
             f.accountSource.reset();
             f.password.clear();
         },
         "Please specify from which Trader Account you want to copy the setting!",
         CreationField::AccountSource},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        // Each case starts from a fresh form, so the changes of one do not add up with those of
        // the next.
        CreationForm form = fullForm({"NEW1"});
        c.change(form);
        // The check is given the form and no Access, so what it knows of the traders and the web
        // connection is what the form says.
        const Outcome<CreationChoices> checked = CheckCreation(form);
        ASSERT_TRUE(checked.isRefused());
        EXPECT_EQ(checked.refusal().text, c.refusal);
        EXPECT_EQ(checked.refusal().style, vbCritical);
        EXPECT_EQ(checked.refusal().title, "Nothing to Create");
        EXPECT_EQ(checked.refusal().field, c.field);

        // The run makes the same checks itself, so a caller that did not check first gets the same
        // refusal and nothing is written.
        const Outcome<CreationRunEnd> refused = run(form);
        ASSERT_TRUE(refused.isRefused());
        EXPECT_EQ(refused.refusal().text, c.refusal);
        // An empty log shows that the run was refused before it reported its first step.
        EXPECT_EQ(log_, "");
    }
    EXPECT_EQ(tradingRows("NEW1"), "0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(db().ownerColumn("select count(*) from tblAudit"), QStringList{"0"});
    // The web database is asked as well, because undoing the trading database would not take back
    // a contact written there.
    EXPECT_TRUE(web_->ownerColumn("select TraderID from tblOfficeContact").isEmpty());

    const Outcome<CreationChoices> full = CheckCreation(fullForm({"NEW1"}));
    ASSERT_TRUE(full.isDone());
    EXPECT_EQ(full.value().summary, kSummary);
    EXPECT_EQ(full.value().password, "Pw#7secret");
    // A copy step not checked needs no source and is not named; no office
    // chosen is no line; an id without e-mail needs no web database.
    CreationForm least = fullForm({});
    // With no ids given to fullForm, this nameless one is the only id of the form. The account
    // source stays ALICE, because the account copy is not optional: a form without it is refused
    // above.
    least.ids.append({"NEW2", "", "", "", "", "", "", ""});
    least.office.reset();
    least.comm = {false, std::nullopt};
    least.rebate = {false, std::nullopt};
    least.server = {false, std::nullopt};
    least.categories.clear();
    least.webConnected = false;
    // The blanks around the password are dropped by the check, and the value expected below has
    // none.
    least.password = " Pw#7secret ";
    const Outcome<CreationChoices> fewer = CheckCreation(least);
    ASSERT_TRUE(fewer.isDone());
    EXPECT_EQ(fewer.value().summary,
              "The following settings will be used to set up these accounts:\r\n\r\n"
              "\tAccount settings are being copied from ALICE\r\n"
              "\r\nIs this correct?");
    EXPECT_EQ(fewer.value().password, "Pw#7secret");
    // A copy that is not checked comes out of the check without a source, so a later step can tell
    // from the source alone that there is nothing to copy.
    EXPECT_FALSE(fewer.value().commSource.has_value());
}

// Each step made to fail by a trigger on the table it writes: the id's
// steps on the trading database are undone with it, the run ends there,
// and the audit records only what the web and historic databases keep.
TEST_F(CreationOperationTest, AFailureAtEachStepUndoesTheIdAndRecordsOnlyWhatTheOthersKeep) {
    // This names the database the trigger is put on, which is the one the failing step writes to.
    enum On { Trading, Historic, Web };
    struct Case {
        const char* id;
        On on;
        const char* trigger; // on the table, "before ... for each row [when ...]"
        bool emailKept;
        bool consentKept;
    };
    // The cases follow the order of the steps in a run. The e-mail is kept from NEW03 on, the
    // first failure after the web step, and the consent from NEW05 on, the first after the
    // historic step. Each case has an id of its own, because what the other databases keep of it
    // stays there for the rest of the test.
    const Case cases[] = {
        {"NEW01", Trading, "insert on tblUser", false, false},
        {"NEW02", Web, "insert on tblOfficeContact", false, false},
        {"NEW03", Trading, "update on tblUser", true, false},
        {"NEW04", Historic, "insert on tblZarnixConsent", true, false},
        {"NEW05", Trading, "insert on tblFutTraders", true, true},
        {"NEW06", Trading, "insert on tblTraderMarketClass", true, true},
        {"NEW07", Trading, "insert on tblCommRates", true, true},
        {"NEW08", Trading, "insert on upload.tblAdminRebates", true, true},
        {"NEW09", Trading, "insert on Configuration for each row when (new.UserKey like 'SRV%')",
         true, true},
        {"NEW10", Trading, "insert on Configuration for each row when (new.UserKey = 'AlertSound')",
         true, true},
        {"NEW11", Trading,
         "insert on tblAudit for each row when (new.auditDetails like 'Created trader id%')", true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        qbtest::TestDatabase& on = c.on == Trading ? db() : c.on == Historic ? *historic_ : *web_;
        QString trigger = c.trigger;
        // The cases with a "when" condition already say "for each row", as it has to stand before
        // the condition. For the others it is added here: "insert on tblUser" becomes "insert on
        // tblUser for each row".
        if (!trigger.contains("for each row"))
            trigger += " for each row";
        on.exec("create trigger qb_fail before " + trigger + " execute function qb_fail()");

        // The second id would go through, apart from the trigger. It is there to show that the run
        // ends at the first failure and lists the rest as not tried.
        const Outcome<CreationRunEnd> end = run(fullForm({c.id, "LATER"}));
        // An id that fails is not a refusal: the run was made and is done, and its value tells
        // which id failed and what was kept.
        ASSERT_TRUE(end.isDone());
        EXPECT_EQ(end.value().failedId, QString(c.id));
        EXPECT_TRUE(end.value().created.isEmpty());
        EXPECT_EQ(end.value().notTried, QStringList{"LATER"});
        EXPECT_FALSE(end.value().passwordRefused);
        EXPECT_EQ(end.value().kept.email, c.emailKept ? QString(c.id).toLower() + "@x.com" : "");
        EXPECT_EQ(end.value().kept.consent, c.consentKept);

        // The steps before the failing one had written rows by then. For NEW08, for instance, the
        // user, the account and the commission rates were in place, and all of them must be gone.
        EXPECT_EQ(tradingRows(c.id), "0 0 0 0 0 0 0 0 0");
        EXPECT_EQ(tradingRows("LATER"), "0 0 0 0 0 0 0 0 0");
        // The expected sentence is built from the parts that stay. NEW01 keeps nothing, so its
        // sentence ends after "trading database"; NEW03 adds the e-mail after a semicolon; from
        // NEW05 on both are named, joined by " and ".
        QStringList stays;
        if (c.emailKept)
            stays << "its primary email " + QString(c.id).toLower() +
                         "@x.com is set in the web database";
        if (c.consentKept)
            stays << "its consent record is in the historic database";
        const QString notCreated =
            "Trader id " + QString(c.id) +
            " was not created: nothing of it was kept in the trading database" +
            (stays.isEmpty() ? QString() : "; " + stays.join(" and ")) + ".";
        // A failure that leaves nothing behind is not recorded at all. The record of the others
        // must outlive the undoing of the id, and for NEW11 it gets past the trigger because its
        // text does not begin with "Created trader id".
        EXPECT_EQ(auditsOf(c.id),
                  stays.isEmpty() ? QStringList() : QStringList{"9 " + notCreated + "\r\n"});

        const bool update = QString(c.trigger) == "update on tblUser";
        if (update) {
            // The account update's failure is the window's to tell, before its FAILED.
            const DbFailure* failure = end.failedParts().of(CreationPart::AccountUpdate);
            // The pointer is null when the part did not fail, so the test has to stop here before
            // the description is read through it.
            ASSERT_NE(failure, nullptr);
            EXPECT_TRUE(failure->description.contains("injected"))
                << failure->description.toStdString();
            EXPECT_EQ(end.failedParts().size(), 1);
            EXPECT_FALSE(log_.contains("FAILED"));
            EXPECT_FALSE(log_.contains("was not created"));
        } else {
            // These failures are told in the log, with the same sentence the audit gets, and not
            // as parts.
            EXPECT_TRUE(end.failedParts().empty());
            EXPECT_TRUE(log_.endsWith(notCreated + "\r\n")) << log_.toStdString();
        }
        // For NEW11 all the steps are done and logged as such, and just the record of the creation
        // fails. The log therefore has a sentence of its own in place of FAILED, yet the id is
        // undone like the others.
        if (QString(c.id) == "NEW11") {
            EXPECT_TRUE(log_.contains("Setting up QB settings for NEW11...done\r\n"
                                      "The creation of NEW11 could not be recorded: "))
                << log_.toStdString();
        } else if (!update) {
            EXPECT_TRUE(log_.contains("FAILED\r\n" + notCreated)) << log_.toStdString();
        }
        // The third word of the text is the table, as in "insert on tblUser". The trigger has to
        // go before the next case, whose run would otherwise fail at the old place. NEW09 and
        // NEW10 also use the same trigger name on the same table, which PostgreSQL does not allow
        // twice.
        on.exec(QString("drop trigger qb_fail on ") + trigger.split(' ').value(2));
    }

    // With nothing in the way the id is made whole, with its audit record.
    const Outcome<CreationRunEnd> end = run(fullForm({"NEW05"}));
    ASSERT_TRUE(end.isDone());
    EXPECT_EQ(end.value().created, QStringList{"NEW05"});
    EXPECT_FALSE(end.value().failed());
    EXPECT_TRUE(end.failedParts().empty());
    // The three Configuration rows are HK_F1 from ALICE and SRV_Ip_Order and AlertSound from BOB.
    // ALICE's own server key is not among them, as the servers were chosen from BOB.
    EXPECT_EQ(tradingRows("NEW05"), "1 1 1 1 1 1 1 1 3");
    // This id already failed once above, so its first record, at index 0, is the one on what was
    // kept. The creation is the second. The e-mail and consent left from then do not stand in the
    // way of the new run.
    EXPECT_EQ(auditsOf("NEW05").value(1), "9 Created trader id NEW05 from trader id ALICE\r\n"
                                          "Set primary email to new05@x.com\r\n"
                                          "Set Name to Name NEW05\r\n"
                                          "Set Office To New York\r\n"
                                          "Set Futures Account # to FNEW05\r\n"
                                          "Set classification to Non Pro\r\n"
                                          "Copied comm rates from ALICE\r\n"
                                          "Copied admin rebates from ALICE\r\n"
                                          "Copied servers from BOB\r\n");
    EXPECT_TRUE(log_.endsWith("Successfully created trader id NEW05\r\n")) << log_.toStdString();
    // The log is text for the user to read, so the password must not turn up in it.
    EXPECT_FALSE(log_.contains("Pw#7secret"));
}

// The record of what the other databases keep cannot be written either: the
// run still ends with its account, the failure a part beside it.
TEST_F(CreationOperationTest, AKeptRecordThatCannotBeWrittenIsAFailedPartOfTheRun) {
    // With no condition on the trigger, each insert into tblAudit fails. First the record of the
    // creation fails, which undoes NEW1, and then the record of what the web and historic
    // databases keep.
    db().exec("create trigger qb_fail before insert on tblAudit for each row "
              "execute function qb_fail()");
    const Outcome<CreationRunEnd> end = run(fullForm({"NEW1"}));
    ASSERT_TRUE(end.isDone());
    EXPECT_EQ(end.value().failedId, QString("NEW1"));
    EXPECT_TRUE(end.value().kept.consent);
    ASSERT_EQ(end.failedParts().size(), 1);
    // KeptAudit tells the caller that the e-mail and the consent stay although no audit record
    // says so.
    const DbFailure* kept = end.failedParts().of(CreationPart::KeptAudit);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->description.contains("injected")) << kept->description.toStdString();
    EXPECT_EQ(tradingRows("NEW1"), "0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(db().ownerColumn("select count(*) from tblAudit"), QStringList{"0"});
}

// The window's load: a web database that does not open and categories
// that cannot be read are parts of their own.
TEST_F(CreationOperationTest, TheLoadTellsTheWebDatabaseAndTheCategoriesApart) {
    // The load is first made with everything in place, so that the failures below come from the
    // two changes and not from the seed data.
    const Outcome<CreationWindowLoad> loaded = LoadCreationWindow(access_);
    ASSERT_TRUE(loaded.isDone());
    EXPECT_TRUE(loaded.failedParts().empty());
    ASSERT_EQ(loaded.value().categories.size(), 2);
    EXPECT_EQ(loaded.value().categories[1].description, "Alerts");

    access_.webDB = "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=x;";
    // Without its procedure the category list cannot be read, while the trading database itself
    // still opens.
    db().exec("drop function usp_GetQBCategoryNames");
    const Outcome<CreationWindowLoad> failing = LoadCreationWindow(access_);
    // The load is done even with both parts failed, and each failure is kept under its own part.
    ASSERT_TRUE(failing.isDone());
    QList<CreationLoadPart> parts;
    for (const auto& entry : failing.failedParts())
        parts << entry.part;
    // The list compares the order as well: the web database's failure comes before the
    // categories'.
    EXPECT_EQ(parts,
              (QList<CreationLoadPart>{CreationLoadPart::Web, CreationLoadPart::Categories}));
    // The rest of the text depends on the driver, so just its fixed beginning is compared.
    EXPECT_TRUE(WebConnectionErrorText(*failing.failedParts().of(CreationLoadPart::Web))
                    .startsWith("Connection error to web database.\r\n"));
}

// The wizard's creation: its checks refuse before anything is written, a
// status other than 0 is refused as a creation that did not go through, and
// an audit record that cannot be written leaves the trader created, the
// failure a part beside it.
TEST_F(CreationOperationTest,
       TheWizardRefusesWhatItsChecksOrTheDatabaseRefuseAndTellsAFailedAudit) {
    // The fixture has just Hotkeys and Alerts, and the wizard copies other categories, so these
    // are added for the creation to go through.
    db().exec("insert into tblQBCategory (ID, CategoryDescription) values (3, 'Servers'), "
              "(4, 'Config'), (5, 'Trading'), (6, 'Layout'), (7, 'Keyboard Mapping'), "
              "(8, 'Keyboard Mapping and Config')");
    WizardForm form;
    // The blanks around the id and the small letters of the account source are there on purpose:
    // neither may keep the creation from going through.
    form.id = " wiz1 ";
    form.fullName = "Wiz One";
    form.password = "Pw#7secret";
    form.officeName = "New York";
    form.accountNumber = "123";
    form.accountSource = "alice";
    form.sources = {"ALICE", "BOB", "ALICE", "BOB", "ALICE", "BOB"};
    // IVAN is among the known users but not among the traders. His id is therefore taken, and yet
    // he cannot be a source to copy from, which the first two cases use. He has no row in the
    // database, so both refusals rest on the lists in the form.
    form.knownUsers = TraderList::OfIds({"ALICE", "BOB", "IVAN"});
    form.traders = TraderList::OfIds({"ALICE", "BOB"});
    form.offices = {{"NYC01", "New York", "001"}, {"CHI01", "Chicago", "002"}};

    // Ids are compared without regard to letter case, as "ivan" is found to be IVAN, but an office
    // name has to match exactly, so "new york" is refused.
    const struct {
        std::function<void(WizardForm&)> change;
        const char* refusal;
        WizardField field;
    } cases[] = {
        {[](WizardForm& f) { f.id = "ivan"; }, "TraderID already exist", WizardField::Id},
        {[](WizardForm& f) { f.sources[2] = "IVAN"; }, "Some categories contain invalid TraderID",
         WizardField::TradingSource},
        {[](WizardForm& f) { f.officeName = "new york"; },
         "New TraderID wiz1 was not created successfully", WizardField::Office},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        WizardForm changed = form;
        c.change(changed);
        const Outcome<WizardCreated> refused = CreateWizardTrader(access_, changed);
        ASSERT_TRUE(refused.isRefused());
        EXPECT_EQ(refused.refusal().text, c.refusal);
        EXPECT_EQ(refused.refusal().style, vbCritical);
        EXPECT_EQ(refused.refusal().field, c.field);
    }
    const Outcome<NewTrader> checked = CheckWizardTrader(form);
    ASSERT_TRUE(checked.isDone());
    // The check drops the blanks but leaves the letter case, and turns the office name into its
    // account code.
    EXPECT_EQ(checked.value().id, "wiz1");
    EXPECT_EQ(checked.value().accountCode, "NYC01");
    // Neither the refused creations nor the check alone wrote the trader. The same query gives 1
    // further down, so the 0 here is not due to the letter case of the id.
    EXPECT_EQ(db().ownerColumn("select count(*) from tblUser where TraderID = 'WIZ1'"),
              QStringList{"0"});

    db().exec("create trigger qb_fail before insert on tblAudit for each row "
              "execute function qb_fail()");
    const Outcome<WizardCreated> created = CreateWizardTrader(access_, form);
    // The creation stands although its record could not be written, unlike in a run, where a
    // failed record undoes the id.
    ASSERT_TRUE(created.isDone());
    ASSERT_NE(created.failedParts().of(WizardPart::Audit), nullptr);
    EXPECT_EQ(db().ownerColumn("select count(*) from tblUser where TraderID = 'WIZ1'"),
              QStringList{"1"});

    // The database refuses it the second time (the id exists): no audit either.
    db().exec("drop trigger qb_fail on tblAudit");
    // WIZ1 is still missing from knownUsers in the form, so the form's checks pass and the refusal
    // comes from the database.
    const Outcome<WizardCreated> again = CreateWizardTrader(access_, form);
    ASSERT_TRUE(again.isRefused());
    EXPECT_EQ(again.refusal().text, "New TraderID wiz1 was not created successfully");
    // The first creation's record was stopped by the trigger, and the refused second one writes
    // none.
    EXPECT_EQ(db().ownerColumn("select count(*) from tblAudit"), QStringList{"0"});
}
