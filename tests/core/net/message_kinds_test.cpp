// Every kind of message refuses, field by field, what its format reserves,
// naming the field; plain values build as they always have.
#include "qb/LogoffMessages.h"
#include "qb/MessageKinds.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qb;

namespace {

// One row of the table the first test walks: a field of one builder, with a closure that puts a
// test value into that field alone.
struct Field {
    const char* name; // as the refusal names it
    bool recipient;   // "%" and an empty value are refused too
    // The kind's builder with this field holding `value`, the others plain;
    // the refusal's text, empty when it built.
    std::function<QString(const QString& value)> build;
};

// Folds builders with different result types into one string, so a table can hold them all. An
// empty string stands for success, so a refusal must carry a text to be noticed.
template <class T> QString reasonOf(const Outcome<T>& built) {
    return built.isRefused() ? built.reason() : QString();
}

// Filled by position, so a change in the order of TradeReport's members would shift these values.
// "XYZ" is the MMID; the tests replace one member at a time and leave the rest acceptable.
TradeReport plainTrade() {
    return {"T1", "ABC", "100", "B", "12.5", "NONE", "XYZ", "A", "x", 77};
}

// One field of a trade's messages, through each of the three builders.
QList<Field> tradeFields() {
    // The pointer to member lets one row drive all three trade builders: 8 rows give 24 entries,
    // and the MMID adds three more below.
    struct TradeField {
        const char* name;
        QString TradeReport::*member;
        bool recipient;
    };
    const TradeField fields[] = {
        {"trader id", &TradeReport::trader, true},     {"symbol", &TradeReport::symbol, false},
        {"quantity", &TradeReport::quantity, false},   {"side", &TradeReport::side, false},
        {"price", &TradeReport::price, false},         {"market", &TradeReport::market, false},
        {"liquidity", &TradeReport::liquidity, false}, {"kind", &TradeReport::kind, false},
    };
    QList<Field> all;
    for (const TradeField& f : fields) {
        // Holds the member pointer by value, and the closures below copy `with` in turn, because
        // they run long after this loop and its locals are gone.
        auto with = [member = f.member](const QString& value) {
            TradeReport trade = plainTrade();
            trade.*member = value;
            return trade;
        };
        all.append({f.name, f.recipient,
                    [with](const QString& v) { return reasonOf(ManualExecutionReport(with(v))); }});
        all.append({f.name, f.recipient,
                    [with](const QString& v) { return reasonOf(AddTradeNotice(with(v))); }});
        all.append({f.name, f.recipient,
                    [with](const QString& v) { return reasonOf(AwayExecutionReport(with(v))); }});
    }
    // Kept out of the table because the same member goes by two names: two builders refuse it as
    // "MMID", the away report as "broker".
    auto mmid = [](const QString& value) {
        TradeReport trade = plainTrade();
        trade.mmid = value;
        return trade;
    };
    all.append({"MMID", false,
                [mmid](const QString& v) { return reasonOf(ManualExecutionReport(mmid(v))); }});
    all.append(
        {"MMID", false, [mmid](const QString& v) { return reasonOf(AddTradeNotice(mmid(v))); }});
    all.append({"broker", false,
                [mmid](const QString& v) { return reasonOf(AwayExecutionReport(mmid(v))); }});
    return all;
}

QList<Field> allFields() {
    QList<Field> all = tradeFields();
    const QStringList ids = {"T1", "T2"};
    // The tested value goes second, behind a plain "T1", so a builder that checked just the first
    // id of a list would be caught. The list is captured by copy because the closures outlive this
    // function.
    auto twoIds = [ids](const QString& v) { return QStringList{ids[0], v}; };
    all += {
        {"recipient id", true,
         [twoIds](const QString& v) { return reasonOf(AdminTextMessage(twoIds(v), "Hello")); }},
        {"message", false, [ids](const QString& v) { return reasonOf(AdminTextMessage(ids, v)); }},
        {"recipient id", true,
         [twoIds](const QString& v) { return reasonOf(RecipientTextMessage(twoIds(v), "Hi")); }},
        {"message", false,
         [ids](const QString& v) { return reasonOf(RecipientTextMessage(ids, v)); }},
        {"recipient id", true,
         [twoIds](const QString& v) {
             return reasonOf(ServerChangeMessage(twoIds(v), ServerKind::Executor, "10.0.0.1"));
         }},
        {"server address", false,
         [ids](const QString& v) {
             return reasonOf(ServerChangeMessage(ids, ServerKind::QuoteServer, v));
         }},
        {"trader id", true, [](const QString& v) { return reasonOf(BuyingPowerPush(v, "0")); }},
        {"buying power", false,
         [](const QString& v) { return reasonOf(BuyingPowerPush("T1", v)); }},
        {"trader id", true,
         [](const QString& v) { return reasonOf(FuturesBuyingPowerPush(v, "5")); }},
        {"buying power", false,
         [](const QString& v) { return reasonOf(FuturesBuyingPowerPush("T1", v)); }},
        {"trader id", true,
         [](const QString& v) { return reasonOf(logoff::TraderLogoffTexts(v, 1)); }},
        {"recipient id", true,
         [twoIds](const QString& v) { return reasonOf(logoff::GroupLogoffTexts(twoIds(v), 0)); }},
    };
    return all;
}

// A character refused in recipients and plain values alike. "%" is left out because its refusal
// depends on the field.
struct Reserved {
    char16_t character;
    const char* reason; // after "The <field>[ <id>] cannot contain "
};

} // namespace

TEST(MessageKinds, EveryFieldRefusesWhatItsMessageReservesNamingTheField) {
    const Reserved reserved[] = {
        {u'|', "\"|\": it separates the fields of a message."},
        {u'@', "\"@\": it ends a message."},
        {u'\0', "a control character (code 0)."},
        {u'\x01', "a control character (code 1)."},
        {u'\x07', "a control character (code 7)."},
        {u'\t', "a control character (code 9)."},
        {u'\n', "a control character (code 10)."},
        {u'\r', "a control character (code 13)."},
        {u'\x1b', "a control character (code 27)."},
        {u'\x7f', "a control character (code 127)."},
        {u'\x85', "a control character (code 133)."},
    };
    for (const Field& field : allFields()) {
        SCOPED_TRACE(field.name);
        // The plain value must build first; otherwise a refusal below could come from another
        // field and not from the character under test.
        EXPECT_EQ(field.build(QStringLiteral("AB1")), QString());
        for (const Reserved& r : reserved) {
            // The character sits between two letters, so trimming cannot remove a tab or a line
            // break before the check. Adding it as a QChar keeps code 0 inside the string, where a
            // C string would end.
            const QString value = QStringLiteral("A") + QChar(r.character) + QStringLiteral("B");
            const QString reason = field.build(value);
            // A recipient id is one of several, so its refusal also quotes the value: "The
            // recipient id A|B cannot contain ...", against "The symbol cannot contain ..." for a
            // field that occurs once.
            const QString named =
                QStringLiteral("The ") + QString::fromLatin1(field.name) +
                (QString::fromLatin1(field.name) == "recipient id" ? QStringLiteral(" ") + value
                                                                   : QString());
            EXPECT_EQ(reason,
                      named + QStringLiteral(" cannot contain ") + QString::fromLatin1(r.reason))
                << int(r.character);
        }
        // In a recipient's place "%" could be taken for the start of the message kind, as in
        // "T1|%SM|Hello@", so the rule covers ids and not values.
        const QString percent = field.build(QStringLiteral("A%B"));
        if (field.recipient)
            EXPECT_TRUE(percent.endsWith("cannot contain \"%\": it marks the kind of a message."))
                << percent.toStdString();
        else
            EXPECT_EQ(percent, QString()); // a "%" inside a value marks nothing
        // Greek omega has no Windows-1252 byte. The builder refuses it, so the text never reaches
        // the conversion that would put "?" in its place.
        const QString outside = field.build(QString::fromUtf8("A\u03a9"));
        EXPECT_TRUE(outside.contains(QString::fromUtf8("the character \"\u03a9\" is not in the "
                                                       "character set the front ends read")))
            << outside.toStdString();
    }
}

TEST(MessageKinds, AnEmptyRecipientIsRefusedAndAnEmptyValueIsNot) {
    // A single space counts as empty, since an id is judged after trimming.
    EXPECT_EQ(BuyingPowerPush(" ", "0").reason(), "The trader id cannot be empty.");
    EXPECT_TRUE(AdminTextMessage({"T1"}, "").isDone());
    TradeReport noMmid = plainTrade();
    noMmid.mmid.clear();
    // The cleared MMID keeps its place between two bars, "NONE||T1@", so the parts after it do not
    // move up.
    EXPECT_EQ(AddTradeNotice(noMmid).value(), "T1|%AT|ABC|B|100|12.5|NONE||T1@");
}

TEST(MessageKinds, PlainFieldsBuildEveryKindAsBefore) {
    // The same change in both layouts: one admin message listing both ids, and for the
    // configuration servers one message per id, repeated at its end.
    EXPECT_EQ(ServerChangeMessage({"T1", "T2"}, ServerKind::Executor, "10.0.0.1").value().admin,
              "T1|T2|%XC|10.0.0.1@");
    EXPECT_EQ(ServerChangeMessage({"T1", "T2"}, ServerKind::Executor, "10.0.0.1").value().config,
              "T1|%XC|10.0.0.1|T1@T2|%XC|10.0.0.1|T2@");
    EXPECT_EQ(RecipientTextMessage({"T1", "T3"}, "Hello").value(), "T1|T3|%SM|Hello@");
    const BuyingPowerTexts bp = BuyingPowerPush("T1", "25000").value();
    EXPECT_EQ(bp.update, "T1@|BP@25000@|");
    EXPECT_EQ(bp.admin, "T1|%BP|25000|T1@");
    // The comma passes through untouched; it is not reserved, and the amount is sent as the text
    // it came as.
    EXPECT_EQ(FuturesBuyingPowerPush("T1", "1,000").value(), "T1|%FP|1,000|T1@");
}
