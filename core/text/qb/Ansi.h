#pragma once
#include <QByteArray>
#include <QString>

namespace qb {

// The system's ANSI code page, Windows-1252. A character it cannot hold
// becomes "?", one byte for every UTF-16 unit of the text.
QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& bytes);
// What a text becomes after a trip through the code page.
QString ThroughAnsi(const QString& text);
// The first character of a text that the code page cannot hold (both halves
// of a character outside the basic plane); empty when every one fits.
QString FirstCharacterOutsideAnsi(const QString& text);

} // namespace qb
