#pragma once
#include <QString>
#include <cstdint>

class QAbstractItemView;
class QFont;
class QPlainTextEdit;
class QTextDocument;
class QTextEdit;

namespace qb {

class Session;

// Print jobs go to the system's default printer, always landscape, with no
// print dialog. With a file set here the session's jobs go to that PDF file
// instead (each job replaces it). Empty: back to the default printer. On a
// workstation without a printer a job asks in a save dialog for a PDF file
// (named after the job, in the folder of the last one) and writes the pages
// there; a cancelled dialog prints nothing. Each print returns that file, for
// the window to say where the pages went (empty when they went elsewhere or
// nowhere).
void SetPrintToFile(Session& session, const QString& pdfPath);
QString PrintToFile(Session& session);

// Prints the whole text of a rich-text box page by page within the margins
// (twips), at 7 points so fixed-width reports fit the landscape page. The
// box itself is left exactly as it was (text, formats and selection): the
// job prints a copy. An empty box prints one blank page. Errors (a printer
// that cannot start the job) raise a RuntimeError for the caller. The job's
// name proposes the PDF's name when there is no printer.
QString PrintRTF(Session& session, const QTextEdit* box, int32_t leftMargin, double topMargin,
                 double rightMargin, double bottomMargin, const QString& jobName = {});
QString PrintRTF(Session& session, const QPlainTextEdit* box, int32_t leftMargin, double topMargin,
                 double rightMargin, double bottomMargin, const QString& jobName = {});
QString PrintRTF(Session& session, const QTextDocument& text, int32_t leftMargin, double topMargin,
                 double rightMargin, double bottomMargin, const QString& jobName = {});

// Prints a list view (QTableView or QTreeView over a model, top-level rows)
// as a titled table: title, "(Printed on <long date>)", header line, one line
// per row, "<title> [Cont.]" and the header again on every further page,
// "Page n" at every foot. Margins in twips. Columns come in the header's
// visual order with the model's header captions and the header's
// TextAlignmentRole (right, centred, else left); a column is as wide as its
// section (15 twips a pixel), and a hidden section is not printed and takes
// no room. Cells are the model's DisplayRole texts, neither clipped nor wrapped.
QString PrintListView(Session& session, const QString& title, const QAbstractItemView* list,
                      int32_t leftMargin, int32_t topMargin);

// Prints a list as it shows on the screen (ShownListOf: its shown columns
// and sorted rows, with the texts they show) as a table that reads whole:
// in the fixed-pitch form of `font`, each caption over its column and
// aligned as its cells, one line per row, and on every page the title, the
// print date and "Page n". When a row is wider than the landscape page, the
// whole table is set smaller (down to 5 points) rather than broken inside a
// value. Margins in twips on every side.
QString PrintShownList(Session& session, const QString& title, const QAbstractItemView* list,
                       const QFont& font, int32_t margin);

} // namespace qb
