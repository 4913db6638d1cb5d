/*
 * Builds runs of blanks, and checks dotted IPv4 text by splitting it at the dots and converting
 * each piece with CLng, whose RuntimeError counts as a refusal.
 */
#include "qb/TextHelpers.h"

#include "qb/VbRuntime.h"

namespace qb {

QString PadSpaces(int16_t n) {
    return n <= 0 ? QString() : QString(n, QLatin1Char(' '));
}

bool IsValidIP(const QString& text) {
    if (Trim(text).isEmpty())
        return false;
    const QStringList pieces = Split(text, QStringLiteral("."));
    if (pieces.size() != 4)
        return false;
    for (const QString& piece : pieces) {
        try {
            const int32_t value = CLng(piece);
            if (value < 0 || value > 255)
                return false;
        } catch (const RuntimeError&) {
            return false;
        }
    }
    return true;
}

} // namespace qb
