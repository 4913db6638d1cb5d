// The password procedures' rules, called as the console calls them.
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Every test starts with ADM1, whose password is Good#pw1 and who acts on the connection, and
// ADM2, who has no password yet. login and change both go through call, so the numbers the tests
// compare are the procedures' return values: 0 for success, negative for a refusal, positive from
// login for days left.
class PasswordProceduresTest : public qbtest::DatabaseTest {
protected:
    void SetUp() override {
        qbtest::DatabaseTest::SetUp();
        db().exec("insert into tblAdministrator (adminUser) values ('ADM1'), ('ADM2')");
        db().exec("select ua_set_admin_password('ADM1', 'Good#pw1', 1, 0)");
        // ADM1 acts, with the right to reset others' passwords.
        db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) select 'ADM1', ObjectID, "
                  "'F' from UA2_Object where FormName = 'frmAdminUser' and "
                  "ObjectName = 'cmdChangePassword'");
        db().actAs(cn(), "ADM1");
    }

    int login(const QString& user, const QString& password) {
        return call("usp_GetPasswordAdmin", {{"@UserID", 15, user}, {"@PassString", 32, password}});
    }

    int change(const QString& user, const QString& password, std::optional<int> adminReset = {}) {
        // Left empty, adminReset sends no @isAdminReset at all; a given 0 is sent as a parameter.
        // The tests use both forms for a user's own change, and 1 for a reset.
        return call("usp_UPDPasswordAdmin", {{"@UserID", 15, user}, {"@newPassword", 32, password}},
                    adminReset);
    }

private:
    struct Text {
        const char* name;
        long size;
        QString value;
    };
    int call(const char* procedure, std::initializer_list<Text> texts,
             std::optional<int> adminReset = {}) {
        ado::Command cmd(cn());
        cmd.setCommandText(procedure);
        cmd.setCommandType(ado::adCmdStoredProc);
        // The return value is added ahead of the inputs, and returnValue() is read after execute
        // has run.
        cmd.addParameter("@RETURN_VALUE", ado::adInteger, ado::adParamReturnValue);
        for (const Text& text : texts)
            cmd.addParameter(text.name, ado::adVarChar, ado::adParamInput, text.size, text.value);
        if (adminReset)
            cmd.addParameter("@isAdminReset", ado::adTinyInt, ado::adParamInput, 0, *adminReset);
        cmd.execute(nullptr, ado::adExecuteNoRecords);
        return cmd.returnValue().toInt();
    }
};

TEST_F(PasswordProceduresTest, RulesOfTheRuleText) {
    const std::pair<const char*, bool> cases[] = {
        {"Abc12", false},   // five characters
        {"abcdef1", false}, // two groups
        {"ABCDEF!", false}, // two groups
        {"Abcdef1", true},  // upper, lower, digit
        {"abcde1!", true},  // lower, digit, other
        {"ABC 12x", true},  // a blank is a non-alphabetic character
        {"Ab1!Ab", true},   // six characters, four groups
        {"", false},
    };
    // An accepted text becomes ADM1's password at once, so the next accepted one has to differ
    // from it or the answer would be -3 instead of 0. Keep neighbouring accepted cases distinct
    // when adding to the table.
    for (const auto& [password, accepted] : cases) {
        EXPECT_EQ(change("ADM1", password), accepted ? 0 : -2) << password;
    }
}

TEST_F(PasswordProceduresTest, OwnChangeMustDifferAndUnknownLoginsAreRefused) {
    EXPECT_EQ(change("ADM1", "Good#pw1"), -3);
    EXPECT_EQ(change("NOBODY", "Good#pw2"), -1);
    db().actAs(cn(), "ADM2");
    EXPECT_EQ(change("ADM2", "Good#pw2"),
              -1); // no password yet: only an administrator sets the first
    db().actAs(cn(), "ADM1");
    EXPECT_EQ(change("ADM2", "Good#pw2", 1), 0);
    // The password is right, yet one set by an administrator answers -7 until its user has changed
    // it.
    EXPECT_EQ(login("ADM2", "Good#pw2"), -7);
}

TEST_F(PasswordProceduresTest, StoredAsSaltedHashes) {
    EXPECT_EQ(change("ADM2", "Good#pw1", 1), 0); // the same password as ADM1
    const QStringList hashes =
        db().ownerColumn("select PassHash from UA_AdminPassword order by adminUser");
    // The order by adminUser puts ADM1 at 0 and ADM2 at 1. value() gives an empty string for a
    // missing row, so the checks below fail without reading past the list.
    const QString first = hashes.value(0);
    const QString second = hashes.value(1);
    EXPECT_TRUE(first.startsWith("$2"));
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.contains("Good#pw1"));
}

TEST_F(PasswordProceduresTest, ExpiryWarningsAndForcedChange) {
    // Pairs of password age in days and login's answer. With 90 days allowed, the days left are
    // announced at 5, 3, 2 and 1: age 85 gives 90 - 85 = 5, while 86, with four left, stays
    // silent. From 90 on the answer is -6.
    const std::pair<int, int> cases[] = {
        {0, 0}, {84, 0}, {85, 5}, {86, 0}, {87, 3}, {88, 2}, {89, 1}, {90, -6}, {200, -6},
    };
    for (const auto& [age, expected] : cases) {
        db().exec("update UA_AdminPassword set PassChanged = now() - make_interval(days => ?)",
                  {age});
        EXPECT_EQ(login("ADM1", "Good#pw1"), expected) << age << " days old";
    }
    // The age is still 200 days from the last case, which answered -6, so the 0 below comes from
    // the policy alone.
    db().exec("update UA_PasswordPolicy set ExpiryDays = 0");
    EXPECT_EQ(login("ADM1", "Good#pw1"), 0);
}

TEST_F(PasswordProceduresTest, LockOutAndAdministratorsReset) {
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(login("ADM1", "Wrong#1"), -1);
    EXPECT_EQ(login("ADM1", "Good#pw1"), 0); // a success clears the count
    // Four failures, not five, again: had the success not cleared the count, the first of these
    // would already lock. The lower-case name adds to the same count, since the next failure as
    // ADM1 is the fifth and answers -5.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(login("adm1", "Wrong#1"), -1);
    EXPECT_EQ(login("ADM1", "Wrong#1"), -5);
    EXPECT_EQ(login("ADM1", "Good#pw1"), -5);
    EXPECT_EQ(change("ADM1", "Other#pw1"), -5); // no way out but an administrator

    // The reset lifts the lock and replaces the password: the old one is then merely wrong (-1),
    // and the new one asks for a change (-7).
    EXPECT_EQ(change("ADM1", "Reset#pw1", 1), 0);
    EXPECT_EQ(login("ADM1", "Good#pw1"), -1);
    EXPECT_EQ(login("ADM1", "Reset#pw1"), -7);
    EXPECT_EQ(change("ADM1", "Mine#pw22", 0), 0);
    EXPECT_EQ(login("ADM1", "Mine#pw22"), 0);
}

TEST_F(PasswordProceduresTest, UnknownLoginsAndNullsAreInvalid) {
    EXPECT_EQ(login("NOBODY", "Good#pw1"), -1);
    EXPECT_EQ(login("ADM2", "Good#pw1"), -1); // an administrator without a password
    // A leading blank makes another name, while a trailing one, as in the next check, is ignored.
    EXPECT_EQ(login(" ADM1", "Good#pw1"), -1);
    EXPECT_EQ(login("ADM1 ", "Good#pw1"), 0);
    EXPECT_EQ(login("ADM1", QString()), -1);
}

} // namespace
