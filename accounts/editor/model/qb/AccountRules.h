#pragma once
// Rules of the account editor's Account section that need no window: how its
// number texts read, which keys each box takes, the platform list, the notes'
// stored form, the checks made before a save and the change list it audits.
#include "qb/AccountCalls.h"
#include "qb/Currency.h"
#include "qb/Outcome.h"
#include "qb/VbRuntime.h"

#include <QChar>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace qb::account {

// ------------------------------------------------------------ numbers

// The text with every "," removed (the boxes show grouped whole numbers).
QString WithoutSeparators(const QString& text);
using qb::IsNumeric; // separators are not removed by it
// The number of a numeric text; 0 for any other.
double NumberOf(const QString& text);
// A numeric text as an exact amount (CCur); nullopt for any other text and
// beyond the range of an amount.
std::optional<Currency> AmountOf(const QString& text);
// Whole numbers the way the console converts them: halves to the even
// neighbour; nullopt when the text is not numeric or the result does not fit.
std::optional<int16_t> ToInt16(const QString& text);
std::optional<int32_t> ToInt32(const QString& text);
using qb::RoundHalfEven;

// ------------------------------------------------------------ notes

// Stored form: every blank becomes "|" (the text is not trimmed here).
QString NotesToStored(const QString& text);
// Shown form: every "|" becomes a blank, then trimmed.
QString NotesFromStored(const QString& stored);
// The notes box's text as the trader's record keeps it: line breaks CR LF
// (the box itself holds LF only).
QString NotesWithCrLf(const QString& boxText);
// The box text cut so that, with CR LF breaks, it holds at most `max`
// characters; a break is never cut in two.
QString NotesFitting(const QString& boxText, int max);

// ------------------------------------------------------------ platforms

struct Platforms {
    bool qb = false; // desktop front end, code "QB"
    bool w = false;  // web, "W"
    bool m = false;  // mobile, "M"
    bool all() const { return qb && w && m; }
};
// Codes separated by "|", exact letter case; others ignored.
Platforms ParsePlatforms(const QString& stored);
// "QB", then "|W", then "|M" for the boxes checked: QB|W|M, QB|M, |W, |W|M, "".
QString PlatformList(const Platforms& platforms);

// ------------------------------------------------------------ key rules

// What one character key does in a box of the section.
struct KeyOutcome {
    bool accepted = true; // the character reaches the box
    bool beep = false;
    bool marked = false; // the box and the section get the dirty mark
    QChar character;     // what the box receives (Capacity: upper case)
};
// Rules by box name (txtName, txtBuyingPower, ...); a box without rules takes
// every key and marks nothing. Control keys come as their codes (Backspace 8,
// Enter 13, Escape 27, Ctrl+C 3, Ctrl+V 22).
KeyOutcome AccountKeyRule(const QString& box, QChar key);
// The boxes that have key rules, in the order of the section.
const QList<QString>& KeyRuleBoxes();
// The box's own length limit; 0 for none.
int MaxLengthOf(const QString& box);

// ------------------------------------------------------------ save checks

// The texts the checks read, as the boxes hold them.
struct AccountNumbers {
    QString shares;       // txtShares
    QString buyingPower;  // txtBuyingPower
    QString qbtOptLevel;  // txtQBTOptLevel
    QString maxContracts; // txtMaxContracts
    QString manualShares; // txtManualShares
    QString shortLimit;   // txtShortRequestInputLimit
    QString maxFloatBP;   // txtMaxFloatBP
    QString floatBP;      // txtFloatBP
    bool floatBPMarked = false;
};

// A refused value: its field's box takes the focus.
using AccountRefusal = FieldRefusal<AccountField>;

// The checks every save makes before anything is sent or written: the four
// numeric checks, then every value that is converted to a fixed-size whole
// number must fit it. A refusal shows a critical box titled "Invalid value";
// nullopt when all pass.
std::optional<AccountRefusal> CheckAccountNumbers(const AccountNumbers& numbers);

// The texts sent in columns of a fixed size must fit them (an over-long text
// would fail the save after the buying power was already pushed), and a
// changed e-mail must be an address, or empty to clear it.
struct AccountTexts {
    QString rule80;           // txtRule80, one character
    QString nyseVan;          // txtNyseVan, trimmed, 32
    QString email;            // txtPrimaryEmail, 100
    QString userType;         // txtUserType, 3
    bool emailChanged = true; // only a changed e-mail is checked as an address
};
std::optional<AccountRefusal> CheckAccountTexts(const AccountTexts& texts);

// A marked Name or NYSE VAN may not hold an "@".
std::optional<AccountRefusal> CheckAtSigns(bool nameMarked, const QString& name, bool nyseVanMarked,
                                           const QString& nyseVan);

// What stops a buying power before it is written: the firm's maximum
// (`accepted` is the firm's answer), a subcategory "inv" for the formula.
std::optional<Outcome<>::Refusal> MaxBuyingPowerRefusal(bool accepted);
std::optional<Outcome<>::Refusal> SubCategoryRefusal(const QString& subCategory);

// Max Order Size bounds Max Quantity: the lowered Max Quantity, or nullopt
// when it stays (Max Order Size empty, not numeric, 0 or not below it).
std::optional<int32_t> BoundedMaxQuantity(const QString& shares, const QString& manualShares);

// ------------------------------------------------------------ change list

struct Edited {
    bool marked = false;
    QString value;
};

// The marked controls of the section with the values their lines show.
struct AccountEdits {
    Edited name;         // "Name = "
    Edited shares;       // "DefaultShares = "
    Edited qbtOptLevel;  // "QBT Options Level = "
    Edited firm;         // "Firm = "
    Edited userType;     // "Account Type = "
    Edited rule80;       // "Order Capacity = "
    Edited office;       // "Office = "
    Edited notes;        // "Notes = " (the box's text; blanks become "|")
    Edited nyseVan;      // "NYSE VAN = "
    Edited platforms;    // "Allowed platform set to : " (the platform list)
    Edited shortLimit;   // "Short Request Input Limit = "
    Edited email;        // "Primary Email = "
    Edited buyingPower;  // "Buying Power = " (marked: the change was accepted)
    Edited maxFloatBP;   // "MaxFloatBP = "
    Edited manualShares; // "Secondary Max Share Qty = "
    Edited maxContracts; // "MaxContracts = "
};

// One line per marked control, in this order, each ended by CR LF.
QString BuildChangeList(const AccountEdits& edits);
// The audit details of the account update: the trader, ", ", the list.
QString AccountAuditDetails(const QString& trader, const QString& changeList);

// ------------------------------------------------------------ formula

// The formula record's details; the numbers as sent. Only the parts written
// are named; with all three the record reads "Trader T has subaccount set to
// S. Delta has been set D and multiple has been set to M", with fewer "Trader
// T has Delta set to D" and the like; empty with none.
QString FormulaAuditDetails(const QString& trader, const std::optional<QString>& subacct,
                            std::optional<int32_t> delta, std::optional<double> formula);
QString FloatingMultipleAuditDetails(const QString& trader, const QString& value);
// The formula multiple as @formula takes it (numeric(10,2)): the number of a
// numeric text, else 0.
double FormulaValue(const QString& text);

} // namespace qb::account
