#pragma once
// The locale the console shows dates and numbers in.
#include <QDate>
#include <QLocale>

namespace qb {

// The workstation's locale where it defines formats; C and POSIX (a
// container's default) define none that a user reads, so they give en_US.
QLocale WorkstationLocale(const QLocale& system = QLocale::system());
// Makes WorkstationLocale() the default of every QLocale() (program start).
void UseWorkstationLocale();

// The short date format of the default locale, with a four-digit year.
QString ShortDateFormat();
// A date in that format.
QString ShortDate(const QDate& date);
// A text in that format read back; an invalid date for any other text.
QDate ShortDateValue(const QString& text);

} // namespace qb
