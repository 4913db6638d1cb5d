// The window-free rules of the administrators and Offices windows.
#include "qb/AdminRules.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace qb::admins;

// The first check that fails decides the text. With nothing filled in the answer is "Save who?",
// and a login that is too long is reported before the missing type.
TEST(AdminSaveChecks, RefusalsComeInTheirOrderWithTheirTitles) {
    struct Case {
        QString login;
        std::optional<int16_t> type;
        bool hasOffices;
        QString text; // empty: the save goes on
        QString title;
        bool focusType;
    };
    const QString accounts = "Accounts";
    const QString tooLong = "Login name is too long (max. length is 6 chars) ";
    const QString noOffices = "User is not permissioned for any offices";
    // ABCDEF with 6 characters is the longest login accepted and ABCDEFG with 7 is refused.
    // Offices are demanded for UserAdmin and Both, whereas WebSite is saved without them.
    const Case cases[] = {
        {"", std::nullopt, false, "Save who?", accounts, false},
        {"ABCDEFG", std::nullopt, false, tooLong, accounts, false},
        {"ABCDEF", std::nullopt, true, "A type is not selected ", accounts, true},
        {"ABCDEF", UserAdmin, false, noOffices, "No save for you", false},
        {"A", Both, false, noOffices, "No save for you", false},
        {"ABCDEF", UserAdmin, true, "", "", false},
        {"A", Both, true, "", "", false},
        {"A", WebSite, false, "", "", false},
    };
    for (const Case& c : cases) {
        const auto refusal = CheckSave(c.login, c.type, c.hasOffices);
        // A missing type shows as -1 in the trace.
        SCOPED_TRACE(c.login.toStdString() + " " + std::to_string(c.type.value_or(-1)));
        if (c.text.isEmpty()) {
            EXPECT_FALSE(refusal.has_value());
            continue;
        }
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->text, c.text);
        EXPECT_EQ(refusal->title, c.title);
        EXPECT_EQ(refusal->style, qb::vbOKOnly);
        // For the other refusals this demands merely that they do not point at the type.
        EXPECT_EQ(refusal->field == TypeField, c.focusType);
    }
}

TEST(AdminAuditTexts, NameApostrophesDoubledFrontEndsOnlyInTheChange) {
    // The two texts differ in more than their first word: the change also lists the front ends and
    // writes isBillable where the addition writes billable.
    const AdminRecord admin{"PAT", "Pat O'Hara's", 7, "Y", Both, "Tovrenta|Mobile", "N"};
    EXPECT_EQ(AddAuditDetails(admin), "Added PAT, Pat O''Hara''s, 7, Y, 1, billable: N");
    EXPECT_EQ(ModifyAuditDetails(admin),
              "Modified PAT, Pat O''Hara''s, 7, Y, 1, Tovrenta|Mobile, isBillable: N");
    EXPECT_EQ(DeleteAuditDetails("PAT"), "Deleted administrator: PAT");
    // The name is recorded with its blanks as given.
    EXPECT_EQ(OfficeAuditDetails("42", " Austin ", "0007"), "Added office: 42,  Austin , 0007");
}

TEST(OfficeCodes, ComparedAsIdsAndListedTrimmed) {
    // Letter case and trailing blanks do not count when ids are compared. The list below trims its
    // codes but keeps their case and leading zeros.
    EXPECT_TRUE(SameId("nyc01 ", "NYC01"));
    EXPECT_FALSE(SameId("NYC01", "NYC02"));
    EXPECT_EQ(OfficeCodeList({" NYC01", "0041 ", "chi01"}), "NYC01, 0041, chi01");
    EXPECT_EQ(OfficeCodeList({}), "");
}

TEST(OfficeCodes, NextCodeAfterTheHighestDigitCodeWithin16Bits) {
    // The result is the number plus one, without leading zeros, so "0041" gives "42". 32766 gives
    // 32767, the largest signed 16-bit number, and from 32767 on there is nothing to propose. Text
    // that is not purely digits, empty text and null give an empty proposal too.
    const std::pair<QVariant, QString> cases[] = {
        {QVariant("41"), "42"},
        {QVariant("0041"), "42"},
        {QVariant(" 7 "), "8"},
        {QVariant(41), "42"},
        {QVariant("32766"), "32767"},
        {QVariant("32767"), ""},
        {QVariant("99999"), ""},
        {QVariant("4A"), ""},
        {QVariant("-5"), ""},
        {QVariant(""), ""},
        {QVariant(), ""},
        {QVariant(QMetaType(QMetaType::QString)), ""},
    };
    for (const auto& [last, proposed] : cases)
        EXPECT_EQ(ProposedOfficeCode(last), proposed) << last.toString().toStdString();
}

TEST(OneTimePasswords, HoldEveryKindOfCharacterAndDiffer) {
    QSet<QString> seen;
    // The characters are random, so one password would prove little; each of the 200 must hold all
    // four kinds.
    for (int i = 0; i < 200; ++i) {
        const QString password = OneTimePassword();
        ASSERT_EQ(password.size(), 16);
        int upper = 0, lower = 0, digit = 0, sign = 0;
        for (const QChar c : password) {
            upper += c.isUpper();
            lower += c.isLower();
            digit += c.isDigit();
            sign += !c.isLetterOrNumber();
        }
        EXPECT_TRUE(upper && lower && digit && sign) << password.toStdString();
        seen.insert(password);
    }
    // A set keeps equal entries once, so a smaller size would mean that a password was repeated.
    EXPECT_EQ(seen.size(), 200);
}
