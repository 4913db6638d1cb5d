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

} // namespace qb
