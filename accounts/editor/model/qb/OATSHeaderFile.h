#pragma once
// The header record of an order report file in the OATS format.
#include <QDate>
#include <QString>

namespace qb {

// The file the editor writes: OATS1.dat in `folder`.
QString OATSFilePath(const QString& folder);

// "#HD#,OATS D1999-01," then `today` as YYYYMMDD, the file id (the firm, "_",
// the fixed report date's mmdd, "_", the file number 1), the submitter
// number, two empty fields and the firm; no line end.
QString OATSHeaderLine(const QDate& today, const QString& submitterNumber,
                       const QString& firm = QString());

// The submitter number is one or more decimal digits.
bool IsOATSSubmitterNumber(const QString& text);

// Creates the file anew (an existing one is replaced) holding the header line
// as single-byte text ended by CR LF. False with `error` set when it could
// not be written.
bool WriteOATSHeaderFile(const QString& path, const QDate& today, const QString& submitterNumber,
                         QString* error = nullptr);

} // namespace qb
