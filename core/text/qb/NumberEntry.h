#pragma once
// What a box for one number takes while the administrator types or pastes it,
// and the sentence that tells him so.
#include <QString>
#include <QtGlobal>

namespace qb {

struct NumberField {
    QString name{};            // the field as its label names it
    int decimals = 0;          // digits after one decimal point: 0 none, -1 any number
    qint64 maximum = -1;       // the largest value taken; -1 when only the box's length bounds it
    QString word{};            // a word taken in place of a number ("Null"); empty for none
    bool blanksAround = false; // blanks before and after are taken (the value is trimmed)
};

// True for a text on its way to a value of the field: empty, a value, or the
// beginning of one (a number ending in its decimal point, the first letters of
// the word). Never a sign, a second decimal point or a value above the maximum.
bool IsNumberEntry(const NumberField& field, const QString& text);

// True for a complete value of the field: the word, or a number with a digit.
bool IsNumberValue(const NumberField& field, const QString& text);

// "Max Shares takes a whole number from 0 to 9999.", "Exempt Short Sale takes
// 0 or 1.", "Flat Commission takes a number with at most one decimal point."
QString NumberRuleText(const NumberField& field);

} // namespace qb
