/*
 * Makes the futures section's decisions that need no database: whether a save or a raise is
 * refused, which products to insert or delete, which keys a box takes and how an audit entry
 * reads. Products are compared through a key of trimmed symbol and type, so surrounding spaces do
 * not make two products differ.
 */
#include "qb/FuturesRules.h"

#include "qb/Dialogs.h"
#include "qb/VbRuntime.h"

#include <QLocale>
#include <QSet>
#include <QStringList>

namespace qb::futures {

std::optional<Outcome<>::Refusal> SaveRefusal(const QString& account) {
    if (!Trim(account).isEmpty())
        return std::nullopt;
    return Outcome<>::Refusal{QStringLiteral("Unable to save trader with no futures account #"),
                              vbOKOnly + vbExclamation, QStringLiteral("Futures Account required")};
}

// An unchanged amount passes: with 100 stored, 100 is accepted and 101 is refused, unless the user
// may raise.
std::optional<Outcome<>::Refusal> RaiseRefusal(bool mayRaise, Currency amount, Currency stored) {
    if (mayRaise || amount <= stored)
        return std::nullopt;
    return Outcome<>::Refusal{
        QStringLiteral("You are not allowed to raise trader's futures buying power"), vbOKOnly};
}

namespace {
QString keyOf(const Product& p) {
    // A unit separator cannot occur in a symbol or a type typed in a box.
    return Trim(p.symbol) + QChar(0x1F) + Trim(p.type);
}

QSet<QString> keysOf(const QList<Product>& products) {
    QSet<QString> keys;
    for (const Product& p : products)
        keys.insert(keyOf(p));
    return keys;
}

Product trimmed(const Product& p) {
    return {Trim(p.symbol), Trim(p.type)};
}
} // namespace

// Only a row whose check disagrees with the stored list gives a change: checked but not stored is
// an insert, unchecked but stored is a delete. For a product listed twice, the first row decides.
ProductChanges DiffProducts(const QList<ProductRow>& rows, const QList<Product>& stored) {
    const QSet<QString> storedKeys = keysOf(stored);
    ProductChanges changes;
    QSet<QString> seen;
    for (const ProductRow& row : rows) {
        const QString key = keyOf(row.product);
        if (seen.contains(key))
            continue; // a product listed twice is written once
        seen.insert(key);
        const bool isStored = storedKeys.contains(key);
        if (row.checked && !isStored)
            changes.inserts.append(trimmed(row.product));
        else if (!row.checked && isStored)
            changes.deletes.append(trimmed(row.product));
    }
    return changes;
}

// Rows and loaded checks are matched by position, and a row beyond the loaded ones counts as
// changed. Checks of true, false, true against loaded true, true return the second and third rows.
QList<ProductRow> ChangedRows(const QList<ProductRow>& rows, const QList<bool>& loaded) {
    QList<ProductRow> changed;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (i >= loaded.size() || rows[i].checked != loaded[i])
            changed.append(rows[i]);
    return changed;
}

// Gives one check per row in the same order, which is the form ChangedRows expects for its loaded
// checks.
QList<bool> StoredChecks(const QList<Product>& rows, const QList<Product>& stored) {
    const QSet<QString> storedKeys = keysOf(stored);
    QList<bool> checks;
    checks.reserve(rows.size());
    for (const Product& row : rows)
        checks.append(storedKeys.contains(keyOf(row)));
    return checks;
}

bool KeyAccepted(Box box, QChar key) {
    const char16_t c = key.unicode();
    // Code 8 is Backspace, which must pass in each box or typed text could not be erased.
    if (c == 8)
        return true;
    const bool digit = c >= '0' && c <= '9';
    switch (box) {
    case Box::Account:
        return digit || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
    case Box::BuyingPower:
    case Box::Multiple:
        return digit || c == '.';
    case Box::Delta:
        return digit || c == '.' || c == '-';
    }
    return false;
}

bool RefusedKeyMarks(Box box) {
    return box == Box::BuyingPower;
}

QString ShortestDecimal(double value) {
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // The 'f' format keeps exponents out of the text: 0.0000001 is written like that and not as
    // 1e-07.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString ShortestDecimal(Currency value) {
    return value.toShortText();
}

// Names only the values that are present. A multiple of 2.5 without a delta gives "Trader X has
// FBP Multiple of 2.5"; with neither, the text is empty and callers skip the audit.
QString FormulaAuditDetails(const QString& trader, std::optional<Currency> delta,
                            std::optional<double> multiple) {
    QStringList parts;
    if (delta)
        parts << QStringLiteral("FBP delta of ") + ShortestDecimal(*delta);
    if (multiple)
        parts << QStringLiteral("FBP Multiple of ") + ShortestDecimal(*multiple);
    if (parts.isEmpty())
        return {};
    return QStringLiteral("Trader ") + trader + QStringLiteral(" has ") +
           parts.join(QStringLiteral(" and "));
}

} // namespace qb::futures
