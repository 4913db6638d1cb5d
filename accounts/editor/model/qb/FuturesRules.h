#pragma once
// The Futures section's rules that need no window: which products a save
// writes, which rows the load checks, what each box's key filter accepts.
#include "qb/Currency.h"
#include "qb/Outcome.h"

#include <QChar>
#include <QList>
#include <QString>

#include <optional>

namespace qb::futures {

// A save needs the futures account # (as typed).
std::optional<Outcome<>::Refusal> SaveRefusal(const QString& account);
// A futures buying power above the stored one takes the right to raise it.
std::optional<Outcome<>::Refusal> RaiseRefusal(bool mayRaise, Currency amount, Currency stored);

// A product is its symbol and its type (trimmed; letter case counts).
struct Product {
    QString symbol;
    QString type;
    friend bool operator==(const Product&, const Product&) = default;
};

// One row of the product list as shown.
struct ProductRow {
    Product product;
    bool checked = false;
};

struct ProductChanges {
    QList<Product> inserts; // checked rows not stored, in list order
    QList<Product> deletes; // unchecked rows that are stored, in list order
};

// Compares the list with the stored products by (symbol, type), whatever the
// order of either. A stored product that the list does not show is left alone.
ProductChanges DiffProducts(const QList<ProductRow>& rows, const QList<Product>& stored);

// The rows whose check mark is no longer the one loaded (`loaded`, one per
// row in list order; a row beyond them counts as changed). A save writes only
// these, so a product someone else gave or took meanwhile stays so.
QList<ProductRow> ChangedRows(const QList<ProductRow>& rows, const QList<bool>& loaded);

// For each list row: the trader holds it.
QList<bool> StoredChecks(const QList<Product>& rows, const QList<Product>& stored);

// The boxes of the section with a key filter.
enum class Box { Account, BuyingPower, Multiple, Delta };

// The key is accepted by the box (Backspace always is).
bool KeyAccepted(Box box, QChar key);
// A refused key still marks the box and the section (the buying-power box, as
// the Account section's numeric boxes do).
bool RefusedKeyMarks(Box box);

// A number in its shortest decimal form ("25000", "0.1", "-2.25").
QString ShortestDecimal(double value);
QString ShortestDecimal(Currency value);

// The formula's audit details, naming the parts a save wrote: "Trader T has
// FBP delta of D and FBP Multiple of M", or either part alone.
QString FormulaAuditDetails(const QString& trader, std::optional<Currency> delta,
                            std::optional<double> multiple);

} // namespace qb::futures
