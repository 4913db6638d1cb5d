#pragma once
// Filter and sort texts of a recordset.
#include "Impl.h"

#include <QRegularExpression>

namespace ado::detail {

struct FilterNode {
    enum Kind { And, Or, Compare } kind = Compare;
    std::vector<std::shared_ptr<FilterNode>> children;
    // Compare
    int column = -1;
    enum Op { Eq, Ne, Lt, Gt, Le, Ge, Like, IsNull, NotNull } op = Eq;
    QVariant value;       // converted to the column's kind
    bool negated = false; // NOT LIKE
    QRegularExpression like;
};

// Throws qb::RuntimeError(err::InvalidArgument) for a malformed text or an unknown column.
std::shared_ptr<FilterNode> parseFilter(const QString& text, const ResultSet& set);
bool passes(const FilterNode& node, const ResultSet& set, long row);

std::vector<std::pair<int, bool>> parseSort(const QString& text, const ResultSet& set);
// <0, 0, >0 as the sort orders two values of one column (NULL first, texts without case).
int compareForSort(const QVariant& a, const QVariant& b);

} // namespace ado::detail
