/*
 * Hashes and compares text ignoring case, so that CaseFoldedKey can be a key in Qt's hash
 * containers. ASCII text takes shortcuts and other text goes through Qt's full folding; texts that
 * compare equal must also hash equal.
 */
#include "qb/Collections.h"

namespace qb {

namespace {

constexpr qsizetype kShortKey = 64;

char16_t foldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

bool plainAscii(QStringView text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

size_t HashIgnoringCase(QStringView text, size_t seed) noexcept {
    // Within ASCII this folding matches toCaseFolded, so the path taken never changes the hash:
    // "AbC" hashes as "abc" on both.
    if (text.size() <= kShortKey && plainAscii(text)) {
        char16_t folded[kShortKey];
        for (qsizetype i = 0; i < text.size(); ++i)
            folded[i] = foldAscii(text[i].unicode());
        return qHash(QStringView(folded, text.size()), seed);
    }
    return qHash(text.toString().toCaseFolded(), seed);
}

bool SameIgnoringCase(QStringView x, QStringView y) noexcept {
    if (x.size() == y.size()) {
        qsizetype i = 0;
        for (; i < x.size(); ++i) {
            const char16_t cx = x[i].unicode(), cy = y[i].unicode();
            if (cx >= 0x80 || cy >= 0x80)
                break; // the rest needs the full folding
            if (foldAscii(cx) != foldAscii(cy))
                return false; // the texts agree in length up to here
        }
        if (i == x.size())
            return true;
    } else if (plainAscii(x) && plainAscii(y)) {
        // Unequal sizes settle it only for ASCII, since folding may change the length of other
        // text.
        return false;
    }
    return x.toString().toCaseFolded() == y.toString().toCaseFolded();
}

size_t qHash(const CaseFoldedKey& key, size_t seed) noexcept {
    return HashIgnoringCase(key.text, seed);
}

bool operator==(const CaseFoldedKey& a, const CaseFoldedKey& b) noexcept {
    return SameIgnoringCase(a.text, b.text);
}

} // namespace qb
