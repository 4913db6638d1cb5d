/*
 * Holds the rules of the account editor as functions over text: which keys a box takes, whether
 * entered numbers and texts may be saved, how notes and platforms are stored, and how the audit
 * lines read. Number checks take out the commas first and then turn the text into an optional
 * whole number or amount, where no value means not numeric or out of range. The save checks stop
 * at the first refusal and return it with its field; no value means the input passed. Nothing is
 * kept between calls except constant tables.
 */
#include "qb/AccountRules.h"

#include "qb/Dialogs.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <limits>

namespace qb::account {

// ------------------------------------------------------------ numbers

QString WithoutSeparators(const QString& text) {
    QString plain = text;
    plain.remove(QLatin1Char(','));
    return plain;
}

// Text that is not numeric counts as 0, so a caller that must tell a bad entry from a real zero
// has to test IsNumeric itself, as WholeNumber does.
double NumberOf(const QString& text) {
    return IsNumeric(text) ? text.trimmed().toDouble() : 0.0;
}

// Text that is no number and a number too large for Currency both end as no value.
// CheckAccountNumbers tests IsNumeric beforehand, so there a missing value can only mean the
// range.
std::optional<Currency> AmountOf(const QString& text) {
    if (!IsNumeric(text))
        return std::nullopt;
    try {
        return CCur(text);
    } catch (const RuntimeError&) {
        return std::nullopt; // beyond the range
    }
}

namespace {
// Rounds before the range test, with halves going to the even neighbour: "2.5" gives 2 and "3.5"
// gives 4. For int16_t, "32767.4" rounds to 32767 and fits, while "32767.5" rounds to 32768 and
// gives no value.
template <typename T> std::optional<T> WholeNumber(const QString& text) {
    if (!IsNumeric(text))
        return std::nullopt;
    const double whole = RoundHalfEven(NumberOf(text));
    // This has to come before the cast, because converting a double outside the range of the
    // integer type is undefined behaviour. The limits of both types used here are exact in a
    // double.
    if (whole < static_cast<double>(std::numeric_limits<T>::min()) ||
        whole > static_cast<double>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(whole);
}
} // namespace

std::optional<int16_t> ToInt16(const QString& text) {
    return WholeNumber<int16_t>(text);
}
std::optional<int32_t> ToInt32(const QString& text) {
    return WholeNumber<int32_t>(text);
}

// ------------------------------------------------------------ notes

QString NotesToStored(const QString& text) {
    // Spaces and bars are swapped one for one, so the length stays the same. BuildChangeList puts
    // the notes into the audit text in this form too.
    QString stored = text;
    stored.replace(QLatin1Char(' '), QLatin1Char('|'));
    return stored;
}

QString NotesFromStored(const QString& stored) {
    // A bar that was typed as such also comes back as a space, since the stored form cannot tell
    // the two apart. Blanks at either end are lost through Trim.
    QString shown = stored;
    shown.replace(QLatin1Char('|'), QLatin1Char(' '));
    return Trim(shown);
}

// Expects bare line feeds. Run on text that already has "\r\n" it would give "\r\r\n", so it must
// be applied only once.
QString NotesWithCrLf(const QString& boxText) {
    QString text = boxText;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// Cuts the text so that it still fits in max characters after NotesWithCrLf has widened it, which
// is why a line feed counts as two. With max 3, "ab\nc" counts 1, 2, 4 and is cut to "ab"; with
// max 4 the result is "ab\n". A line break is thus kept whole or dropped whole.
QString NotesFitting(const QString& boxText, int max) {
    qsizetype length = 0;
    for (qsizetype i = 0; i < boxText.size(); ++i) {
        length += boxText[i] == QLatin1Char('\n') ? 2 : 1;
        if (length > max)
            return boxText.left(i);
    }
    return boxText;
}

// ------------------------------------------------------------ platforms

Platforms ParsePlatforms(const QString& stored) {
    // Codes must match exactly, case included. Empty and unknown parts are passed over, a repeated
    // code changes nothing and the order is free, so "M|QB" sets m and qb.
    Platforms platforms;
    for (const QString& code : Split(stored, QStringLiteral("|"))) {
        if (code == QLatin1String("QB"))
            platforms.qb = true;
        else if (code == QLatin1String("W"))
            platforms.w = true;
        else if (code == QLatin1String("M"))
            platforms.m = true;
    }
    return platforms;
}

// W and M bring their own leading bar, so qb with m gives "QB|M" and m alone gives "|M".
// ParsePlatforms reads both back correctly, because the empty part before the bar matches no code.
QString PlatformList(const Platforms& platforms) {
    QString list;
    if (platforms.qb)
        list += QStringLiteral("QB");
    if (platforms.w)
        list += QStringLiteral("|W");
    if (platforms.m)
        list += QStringLiteral("|M");
    return list;
}

// ------------------------------------------------------------ key rules

namespace {

// Digits and backspace are taken under each of these; the sets differ only in what they take
// beyond that.
enum class KeySet { Any, Digits, DigitsPoint, DigitsPointMinus };

struct BoxRule {
    const char* box;
    KeySet keys;
    bool upperCase;
    bool marksRefused; // refused keys mark too
    // 0 means that the table sets no length. MaxLengthOf gives the same 0 for a box that is not
    // listed.
    int maxLength;
};

// A box missing from this table is under no key rule and no length. Names are compared exactly,
// and KeyRuleBoxes hands them out in this order.
const BoxRule kRules[] = {
    {"txtName", KeySet::Any, false, true, 50},
    {"txtPrimaryEmail", KeySet::Any, false, true, 0},
    {"txtNyseVan", KeySet::Any, false, true, 0},
    {"txtShortRequestInputLimit", KeySet::Any, false, true, 0},
    {"txtTraderNotes", KeySet::Any, false, true, 255},
    {"txtRule80", KeySet::Any, true, true, 0},
    {"txtBuyingPower", KeySet::Digits, false, true, 32},
    {"txtBPMultiple", KeySet::DigitsPoint, false, false, 0},
    {"txtBPDelta", KeySet::DigitsPointMinus, false, true, 0},
    {"txtFloatBP", KeySet::DigitsPoint, false, true, 0},
    {"txtMaxFloatBP", KeySet::Digits, false, true, 0},
    {"txtShares", KeySet::Digits, false, true, 0},
    {"txtManualShares", KeySet::Digits, false, true, 0},
    {"txtMaxContracts", KeySet::Digits, false, true, 0},
    {"txtQBTOptLevel", KeySet::Digits, false, true, 0},
};

// The result points into the constant table, so it stays valid and is not the caller's to free.
// Null means the box is not listed.
const BoxRule* FindRule(const QString& box) {
    for (const BoxRule& rule : kRules)
        if (box == QLatin1String(rule.box))
            return &rule;
    return nullptr;
}

bool Takes(KeySet keys, QChar key) {
    const char16_t c = key.unicode();
    // Code 8 is the backspace character. It passes ahead of the switch, as otherwise a digits-only
    // box would refuse it and a typing error could not be taken back.
    if (c == 8 || (c >= u'0' && c <= u'9'))
        return true;
    switch (keys) {
    case KeySet::Any:
        return true;
    case KeySet::Digits:
        return false;
    case KeySet::DigitsPoint:
        return c == u'.';
    case KeySet::DigitsPointMinus:
        return c == u'.' || c == u'-';
    }
    return false;
}

} // namespace

// For a listed box the other results follow from whether the key is accepted. An "x" in txtShares
// is refused with a beep and still marks the box, while in txtBPMultiple it is refused with a beep
// and marks nothing. A refused key leaves a null character in the outcome.
KeyOutcome AccountKeyRule(const QString& box, QChar key) {
    KeyOutcome outcome;
    outcome.character = key;
    const BoxRule* rule = FindRule(box);
    // An unlisted box gets its key back unchanged, with the other members left at the defaults of
    // KeyOutcome.
    if (!rule)
        return outcome;
    outcome.accepted = Takes(rule->keys, key);
    outcome.beep = !outcome.accepted;
    outcome.marked = outcome.accepted || rule->marksRefused;
    if (!outcome.accepted)
        outcome.character = QChar();
    else if (rule->upperCase) {
        // Upper case can take more than one character: "ß" becomes "SS". Such a key keeps its
        // typed form, since the outcome has room for a single character.
        const QString upper = QString(key).toUpper();
        if (upper.size() == 1)
            outcome.character = upper.at(0);
    }
    return outcome;
}

const QList<QString>& KeyRuleBoxes() {
    // Built on the first call and kept from then on, so the returned reference stays valid.
    static const QList<QString> boxes = [] {
        QList<QString> list;
        for (const BoxRule& rule : kRules)
            list.append(QString::fromLatin1(rule.box));
        return list;
    }();
    return boxes;
}

int MaxLengthOf(const QString& box) {
    const BoxRule* rule = FindRule(box);
    return rule ? rule->maxLength : 0;
}

// ------------------------------------------------------------ save checks

namespace {

AccountRefusal InvalidValue(AccountField field, const QString& text) {
    return {text, vbCritical, QStringLiteral("Invalid value"), field};
}

AccountRefusal NotNumeric(AccountField field, const char* what) {
    return InvalidValue(field,
                        QString::fromLatin1(what) + QStringLiteral(" has to be a numeric value"));
}

AccountRefusal OutOfRange(AccountField field, const char* what, const char* low, const char* high) {
    return InvalidValue(
        field, QString::fromLatin1(what) + QStringLiteral(" has to be a value from ") +
                   QString::fromLatin1(low) + QStringLiteral(" to ") + QString::fromLatin1(high));
}

// The column that keeps the buying power holds up to 15 whole digits.
constexpr double kMaxBuyingPower = 999999999999999.0;

} // namespace

// All tests for numeric text in the four fields below come before the first range test, so a
// non-numeric Max Contracts is reported ahead of a Max Shares that is too large. The user sees one
// refusal at a time, and changing the order changes which one.
std::optional<AccountRefusal> CheckAccountNumbers(const AccountNumbers& n) {
    const QString shares = WithoutSeparators(n.shares);
    const QString buyingPower = WithoutSeparators(n.buyingPower);
    const QString qbt = WithoutSeparators(n.qbtOptLevel);
    const QString contracts = WithoutSeparators(n.maxContracts);
    const QString manual = WithoutSeparators(n.manualShares);
    const QString shortLimit = WithoutSeparators(n.shortLimit);
    const QString maxFloat = WithoutSeparators(n.maxFloatBP);

    if (!IsNumeric(shares))
        return NotNumeric(AccountField::DefaultShares, "Max Shares");
    if (!IsNumeric(buyingPower))
        return NotNumeric(AccountField::BuyingPower, "Buying power");
    // A blank level is allowed, so blankness is tested first here and again at its range test. The
    // other three fields in this group have no such exception.
    if (!Trim(n.qbtOptLevel).isEmpty() && !IsNumeric(qbt))
        return NotNumeric(AccountField::QBTOptionsLevel, "QBT Options Level");
    if (!IsNumeric(contracts))
        return NotNumeric(AccountField::MaxContracts, "Max Contracts");

    static const char* kMin32 = "-2147483648";
    static const char* kMax32 = "2147483647";
    static const char* kMin16 = "-32768";
    static const char* kMax16 = "32767";
    if (!ToInt32(shares))
        return OutOfRange(AccountField::DefaultShares, "Max Shares", kMin32, kMax32);
    // A double holds whole numbers of this size exactly, so the limit is sharp: 999999999999999
    // passes and 1000000000000000 is refused.
    if (std::fabs(NumberOf(buyingPower)) > kMaxBuyingPower)
        return OutOfRange(AccountField::BuyingPower, "Buying power", "-999999999999999",
                          "999999999999999");
    // The column holds more than an exact amount does; such a value is
    // refused before it is compared or sent.
    if (!AmountOf(buyingPower))
        return OutOfRange(AccountField::BuyingPower, "Buying power", "-922337203685477",
                          "922337203685477");
    if (!Trim(n.qbtOptLevel).isEmpty() && !ToInt32(qbt))
        return OutOfRange(AccountField::QBTOptionsLevel, "QBT Options Level", kMin32, kMax32);
    if (!ToInt32(contracts))
        return OutOfRange(AccountField::MaxContracts, "Max Contracts", kMin32, kMax32);
    // Text that is not numeric is not refused for this field, nor for the short limit and Max
    // Float BP below; only a number is held to the range.
    if (IsNumeric(manual) && !ToInt32(manual))
        return OutOfRange(AccountField::ManualShares, "Max Order Size", kMin32, kMax32);
    if (!Trim(n.shortLimit).isEmpty() && IsNumeric(shortLimit) && !ToInt16(shortLimit))
        return OutOfRange(AccountField::ShortLimit, "Short Request Input Limit", kMin16, kMax16);
    if (IsNumeric(maxFloat) && !ToInt32(maxFloat))
        return OutOfRange(AccountField::MaxFloatBP, "Max Float BP", kMin32, kMax32);
    const QString floatBP = WithoutSeparators(n.floatBP);
    // Float BP is looked at only when it was marked and is not blank. It then narrows the range of
    // Max Float BP as well: 40000 passes the 32-bit test above, but is refused once a marked Float
    // BP is filled in.
    if (n.floatBPMarked && !Trim(floatBP).isEmpty()) {
        if (!IsNumeric(floatBP))
            return NotNumeric(AccountField::FloatingMultiple, "Float BP");
        if (!ToInt16(floatBP))
            return OutOfRange(AccountField::FloatingMultiple, "Float BP", kMin16, kMax16);
        // A marked Float BP is held to its maximum as 16-bit whole numbers.
        if (IsNumeric(maxFloat) && !ToInt16(maxFloat))
            return OutOfRange(AccountField::MaxFloatBP, "Max Float BP", kMin16, kMax16);
    }
    return std::nullopt;
}

std::optional<AccountRefusal> CheckAccountTexts(const AccountTexts& t) {
    // The text pointers lead to members of t and to the local van, so van has to be declared
    // before the table and live as long as it.
    struct Limit {
        const QString* text;
        AccountField field;
        const char* what;
        int max;
    };
    const QString van = Trim(t.nyseVan);
    const Limit limits[] = {
        {&t.userType, AccountField::AccountType, "Account Type", 3},
        {&t.rule80, AccountField::OrderCapacity, "Capacity", 1},
        {&van, AccountField::NyseVan, "NYSE VAN", 32},
        {&t.email, AccountField::Email, "Primary Email", 100},
    };
    // The table order decides which refusal comes first. NYSE VAN is measured after trimming but
    // the email as it stands, so blanks around an address count towards its 100 characters.
    for (const Limit& limit : limits)
        if (limit.text->size() > limit.max)
            return InvalidValue(limit.field, QString::fromLatin1(limit.what) +
                                                 QStringLiteral(" can hold at most ") +
                                                 QString::number(limit.max) +
                                                 (limit.max == 1 ? QStringLiteral(" character")
                                                                 : QStringLiteral(" characters")));
    const QString email = Trim(t.email);
    // The form of the address is judged only when it was changed, so an untouched one does not
    // block saving the other fields. The length test above applies either way.
    if (t.emailChanged && !email.isEmpty() && !IsEmailAddress(email))
        return InvalidValue(AccountField::Email,
                            EmailAddressRuleText(QStringLiteral("Primary Email")));
    return std::nullopt;
}

std::optional<AccountRefusal> CheckAtSigns(bool nameMarked, const QString& name, bool nyseVanMarked,
                                           const QString& nyseVan) {
    auto refused = [](const char* what, AccountField field) {
        return AccountRefusal{QStringLiteral("@ sign cannot be used for ") +
                                  QString::fromLatin1(what),
                              vbExclamation, QString(), field};
    };
    // Only marked fields are tested, so an @ in a field that was left alone does not stop the
    // save. If both hold one, the name is reported.
    if (nameMarked && Trim(name).contains(QLatin1Char('@')))
        return refused("Name", AccountField::Name);
    if (nyseVanMarked && Trim(nyseVan).contains(QLatin1Char('@')))
        return refused("NYSE VAN", AccountField::NyseVan);
    return std::nullopt;
}

std::optional<Outcome<>::Refusal> MaxBuyingPowerRefusal(bool accepted) {
    if (accepted)
        return std::nullopt;
    return Outcome<>::Refusal{
        QStringLiteral("The amount entered exceeds the firm max buying power."), vbCritical,
        QStringLiteral("Max Buying Power Exceeded")};
}

std::optional<Outcome<>::Refusal> SubCategoryRefusal(const QString& subCategory) {
    // Case does not matter, but blanks do: " inv" would not match. LoadAccountStatus trims the
    // subcategory it reads.
    if (subCategory.toLower() != QLatin1String("inv"))
        return std::nullopt;
    return Outcome<>::Refusal{
        QStringLiteral("You cannot set buying power for accounts with subcategory type 'inv'"),
        vbOKOnly};
}

// Gives the order size only when it is above zero and strictly below the shares: "500" with
// "1,000" gives 500, while "1,000" with "1,000" gives no value. If either text is not a 32-bit
// number there is no value either.
std::optional<int32_t> BoundedMaxQuantity(const QString& shares, const QString& manualShares) {
    const QString manual = WithoutSeparators(manualShares);
    if (manual.isEmpty() || !IsNumeric(manual))
        return std::nullopt;
    const auto orderSize = ToInt32(manual);
    const auto quantity = ToInt32(WithoutSeparators(shares));
    if (!orderSize || !quantity || *orderSize <= 0 || *orderSize >= *quantity)
        return std::nullopt;
    return orderSize;
}

// ------------------------------------------------------------ change list

QString BuildChangeList(const AccountEdits& e) {
    // Pairs each field with its label, in the order the lines appear in the text. The pointers
    // lead into e, which the caller keeps alive during the call.
    const QList<QPair<const Edited*, const char*>> lines = {
        {&e.name, "Name = "},
        {&e.shares, "DefaultShares = "},
        {&e.qbtOptLevel, "QBT Options Level = "},
        {&e.firm, "Firm = "},
        {&e.userType, "Account Type = "},
        {&e.rule80, "Order Capacity = "},
        {&e.office, "Office = "},
        {&e.notes, "Notes = "},
        {&e.nyseVan, "NYSE VAN = "},
        {&e.platforms, "Allowed platform set to : "},
        {&e.shortLimit, "Short Request Input Limit = "},
        {&e.email, "Primary Email = "},
        {&e.buyingPower, "Buying Power = "},
        {&e.maxFloatBP, "MaxFloatBP = "},
        {&e.manualShares, "Secondary Max Share Qty = "},
        {&e.maxContracts, "MaxContracts = "},
    };
    QString list;
    for (const auto& [field, label] : lines) {
        if (!field->marked)
            continue;
        // Comparing addresses picks out the notes entry itself, even if another field holds the
        // same text.
        const QString value = field == &e.notes ? NotesToStored(field->value) : field->value;
        list += QString::fromLatin1(label) + value + QStringLiteral("\r\n");
    }
    return list;
}

QString AccountAuditDetails(const QString& trader, const QString& changeList) {
    return trader + QStringLiteral(", ") + changeList;
}

// ------------------------------------------------------------ formula

namespace {
QString Plain(double value) {
    // Fifteen significant digits hide the rounding noise of a double: 0.1 + 0.2 prints as 0.3 and
    // not as 0.30000000000000004.
    return QString::number(value, 'g', 15);
}
} // namespace

QString FormulaAuditDetails(const QString& trader, const std::optional<QString>& subacct,
                            std::optional<int32_t> delta, std::optional<double> formula) {
    // When all three were set they get one full sentence. Otherwise the parts present are joined,
    // so a delta of 5 and a formula of 1.5 read "has Delta set to 5 and multiple set to 1.5" after
    // the trader.
    if (subacct && delta && formula)
        return QStringLiteral("Trader ") + trader + QStringLiteral(" has subaccount set to ") +
               *subacct + QStringLiteral(". Delta has been set ") + QString::number(*delta) +
               QStringLiteral(" and multiple has been set to ") + Plain(*formula);
    QStringList parts;
    if (subacct)
        parts << QStringLiteral("subaccount set to ") + *subacct;
    if (delta)
        parts << QStringLiteral("Delta set to ") + QString::number(*delta);
    if (formula)
        parts << QStringLiteral("multiple set to ") + Plain(*formula);
    // With nothing set the result is an empty string, which tells the caller that there is nothing
    // to record.
    if (parts.isEmpty())
        return {};
    return QStringLiteral("Trader ") + trader + QStringLiteral(" has ") +
           parts.join(QStringLiteral(" and "));
}

QString FloatingMultipleAuditDetails(const QString& trader, const QString& value) {
    return trader + QStringLiteral(" had Floating BP Multiple set to ") + value;
}

double FormulaValue(const QString& text) {
    return NumberOf(text);
}

} // namespace qb::account
