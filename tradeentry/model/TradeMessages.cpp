/*
 * Finds an action code in a fixed table by exact, case-sensitive match, so F gives " (BO)" while a
 * lower-case f gives an empty string.
 */
#include "qb/TradeMessages.h"

namespace qb {

QString ActionLabel(const QString& code) {
    static const struct {
        const char* code;
        const char* label;
    } labels[] = {{"B", " (Buy)"}, {"S", " (Sell)"}, {"T", " (Short)"}, {"E", " (Short Ex)"},
                  {"C", " (BC)"},  {"F", " (BO)"},   {"G", " (SO)"},    {"H", " (SC)"}};
    for (const auto& entry : labels)
        if (code == QLatin1String(entry.code))
            return QString::fromLatin1(entry.label);
    return {};
}

} // namespace qb
