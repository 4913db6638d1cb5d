/*
 * Prints list views and text documents on landscape pages, on the default printer or into a PDF.
 * Each print function makes a PrintJob, which picks the target, and stops with an empty result
 * when the save was cancelled. The list printers draw through Canvas, which works in twips and
 * keeps a current position; the text printer paints a laid-out copy of the document page by page.
 * A file kept in the session by SetPrintToFile goes before any printer. The result names a PDF
 * only if the user chose it in the dialog.
 */
#include "qb/ReportPrinting.h"

#include "qb/Clock.h"
#include "qb/CurrentError.h"
#include "qb/Dialogs.h"
#include "qb/ListExport.h"
#include "qb/ReportText.h"
#include "qb/Session.h"
#include "qb/cRegistry.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTableView>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeView>

#include <cmath>
#include <memory>

namespace qb {

namespace {

constexpr double kTwipsPerPoint = 20;
constexpr double kTwipsPerInch = 1440;
// 1440 twips / 96 pixels per inch: a column 100 pixels wide becomes 1500 twips.
constexpr double kTwipsPerPixel = 15; // the screen's scale, as the list widths are given
constexpr double kRichTextPoints = 7;

// The PDF file the session's print jobs go to instead of the printer.
struct PrintTarget {
    QString file;
};

[[noreturn]] void printerError(const QString& detail) {
    throw RuntimeError(482, QStringLiteral("Printer error: ") + detail, QStringLiteral("Printer"));
}

// The user setting that keeps the folder of the last PDF saved for want of a printer.
const QString kPdfFolderSetting = QStringLiteral("PrintFolder");

// A file name made of the job's name: characters no file name takes become "-".
QString proposedFileName(const QString& jobName) {
    // Simplifying first makes a name of blanks empty, so that it gets the fallback below. "Calls
    // 3/4: open" becomes "Calls 3-4- open.pdf".
    QString name = jobName.simplified();
    static const QRegularExpression refused(QStringLiteral(R"([\\/:*?"<>|])"));
    name.replace(refused, QStringLiteral("-"));
    if (name.isEmpty())
        name = QStringLiteral("Report");
    return name + QStringLiteral(".pdf");
}

// On a workstation without a printer the pages go to a PDF file the
// administrator names; the folder is offered again next time. Empty: cancelled.
QString askForPdfFile(const QString& jobName) {
    FileDialogRequest request;
    request.title = QStringLiteral("No printer is installed: save as PDF");
    request.fileName = proposedFileName(jobName);
    request.initialDir = ReadUserSetting(kPdfFolderSetting, QDir::homePath());
    request.filter = QStringLiteral("PDF file (*.pdf)|*.pdf");
    const std::optional<QString> chosen = dialogs().saveFileName(request);
    // An empty name counts as a cancel too; the remembered folder is left as it was.
    if (!chosen || chosen->isEmpty())
        return {};
    QString file = *chosen;
    // Only a name without a suffix is completed: "report" becomes "report.pdf", "report.txt"
    // stays.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    WriteUserSetting(kPdfFolderSetting, QFileInfo(file).absolutePath());
    return file;
}

// Where a job's pages go: the system's default printer, the file set for
// tests, or the PDF named when no printer is installed. Always landscape,
// drawing from the corner of the printable area.
class PrintJob {
public:
    PrintJob(Session& session, const QString& jobName) {
        // A file set in the session is taken first and keeps the dialog from appearing. savedFile_
        // stays empty in that case, so the print functions do not report that path.
        QString pdf = session.Kept<PrintTarget>().file;
        if (pdf.isEmpty()) {
            const QPrinterInfo info = QPrinterInfo::defaultPrinter();
            if (info.isNull()) {
                savedFile_ = askForPdfFile(jobName);
                // Leaving printer_ null is what started() reports as a cancel; printer() must not
                // be called after that.
                if (savedFile_.isEmpty())
                    return;
                pdf = savedFile_;
            } else {
                printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
                printer_->setPrinterName(info.printerName());
            }
        }
        // No printer object yet means a PDF is wanted. Letter is set just for this case; an
        // installed printer keeps its own paper size.
        if (!printer_) {
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer_->setOutputFormat(QPrinter::PdfFormat);
            printer_->setOutputFileName(pdf);
            printer_->setPageSize(QPageSize(QPageSize::Letter));
        }
        printer_->setPageOrientation(QPageLayout::Landscape);
        // With full page off, Qt puts the painter's origin at the corner of the printable area,
        // which the drawing code counts from.
        printer_->setFullPage(false);
        printer_->setPageMargins(QMarginsF(0, 0, 0, 0),
                                 QPageLayout::Point); // raised to the device's least
    }

    // False when the administrator cancelled the save: nothing is printed.
    bool started() const { return printer_ != nullptr; }
    QPrinter& printer() { return *printer_; }

    // The PDF made for want of a printer (none: empty).
    const QString& savedFile() const { return savedFile_; }

private:
    std::unique_ptr<QPrinter> printer_;
    QString savedFile_;
};

// The printer as the console's reports draw on it: positions in twips from
// the corner of the printable area, a current position that printing a line
// moves down, and a current font.
class Canvas {
public:
    explicit Canvas(QPrinter& printer) : printer_(printer) {
        if (!painter_.begin(&printer_))
            printerError(QStringLiteral("the print job could not be started"));
        // At 1200 dots per inch this is 0.833, so 1440 twips cover 1200 device pixels.
        scale_ = printer_.resolution() / kTwipsPerInch;
        const QPageLayout layout = printer_.pageLayout();
        // The size of the whole sheet, not of the printable area: Letter in landscape is 792 by
        // 612 points, so 15840 by 12240 twips.
        paper_ = layout.fullRectPoints().size() * kTwipsPerPoint;
        // Creates metrics_, which is null until a font is set and which every measurement
        // dereferences.
        setFont(QFont().family(), 10, false, false);
    }

    double paperWidth() const { return paper_.width(); }
    double paperHeight() const { return paper_.height(); }

    void setFont(const QString& family, double points, bool bold, bool italic) {
        QFont font(family);
        font.setPointSizeF(points);
        font.setBold(bold);
        font.setItalic(italic);
        setFont(font);
    }
    void setFont(const QFont& font) {
        font_ = font;
        // Measured for the printer instead of the screen: the metrics come in device pixels, which
        // textWidth and lineHeight divide by scale_ to get twips. They must be rebuilt with each
        // change of font_, or text would be placed by the old font's size.
        metrics_ = std::make_unique<QFontMetricsF>(font_, &printer_);
    }
    const QFont& font() const { return font_; }

    double textWidth(const QString& text) const {
        return metrics_->horizontalAdvance(text) / scale_;
    }
    double lineHeight() const { return metrics_->height() / scale_; }

    // Prints at the current position and moves to the start of the next line.
    void printLine(const QString& text) {
        // An empty text draws nothing but still moves down a line; the callers use that for blank
        // lines.
        if (!text.isEmpty()) {
            painter_.setFont(font_);
            // drawText takes the baseline, so the ascent is added to make y the top of the line.
            painter_.drawText(QPointF(x * scale_, y * scale_ + metrics_->ascent()), text);
        }
        y += lineHeight();
        // x does not survive a line, so a caller that wants another start sets it before each
        // print.
        x = 0;
    }

    void line(double x1, double y1, double x2, double y2) {
        // A pen of width 0 draws a line one device pixel thick at any resolution.
        painter_.setPen(QPen(Qt::black, 0));
        painter_.drawLine(QPointF(x1 * scale_, y1 * scale_), QPointF(x2 * scale_, y2 * scale_));
    }

    void newPage() {
        if (!printer_.newPage())
            printerError(QStringLiteral("a new page could not be started"));
        // The position goes back to the corner, with no margin; callers set y themselves. The font
        // stays as it was.
        x = 0;
        y = 0;
    }

    void endDoc() {
        if (!painter_.end())
            printerError(QStringLiteral("the print job could not be finished"));
    }

    double x = 0; // CurrentX
    double y = 0; // CurrentY

private:
    QPrinter& printer_;
    QPainter painter_;
    double scale_ = 1; // device pixels per twip
    QSizeF paper_;     // twips
    QFont font_;
    std::unique_ptr<QFontMetricsF> metrics_;
};

enum class Align { Left, Right, Centre };

struct Column {
    QString caption;
    double width; // twips; 0 for a hidden column
    Align align;
    // The model's column number, needed to fetch cells; the order in the list is the visual one,
    // which differs once columns were moved.
    int logical;
};

QList<Column> columnsOf(const QAbstractItemView* list) {
    if (!list->model())
        throw RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
    const QHeaderView* header = ListHeader(list);
    const QAbstractItemModel* model = list->model();
    QList<Column> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        // Hidden columns stay in the list with width 0, and the drawing loops skip them.
        const double width =
            header->isSectionHidden(logical) ? 0 : header->sectionSize(logical) * kTwipsPerPixel;
        const int alignment =
            model->headerData(logical, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
        // Right is tested before centre; a column with neither flag, or with no alignment at all,
        // is drawn left.
        const Align align = (alignment & Qt::AlignRight)     ? Align::Right
                            : (alignment & Qt::AlignHCenter) ? Align::Centre
                                                             : Align::Left;
        columns.append({model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString(),
                        width, align, logical});
    }
    return columns;
}

// With left 300, width 1500 and a text of 900 twips, right gives 900 and centre 600. A text wider
// than its column is not cut: at 1800 twips, right gives 0 and the text reaches over the column
// before it.
double alignedX(const Column& column, double left, double textWidth) {
    switch (column.align) {
    case Align::Right:
        return left + column.width - textWidth;
    case Align::Centre:
        return left + (column.width - textWidth) / 2;
    default:
        return left;
    }
}

// pointSizeF is -1 for a font set in pixels; such a size is converted at 96 pixels per inch, so 16
// pixels give 12 points.
double listPoints(const QFont& font) {
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return font.pixelSize() * 72.0 / 96.0;
}

void PrintListViewHeader(Canvas& printer, const QList<Column>& columns, const QFont& listFont,
                         int32_t leftMargin) {
    const double y0 = printer.y;
    // Bold stays set on the canvas afterwards, so the caller has to choose the font again before
    // it prints rows.
    printer.setFont(printer.font().family(), listPoints(listFont), true, listFont.italic());
    double left = leftMargin;
    for (const Column& column : columns) {
        if (column.width <= 0)
            continue;
        const double under = printer.y + printer.lineHeight(); // height of "Mg"
        printer.line(left, under, left + column.width, under);
        printer.x = alignedX(column, left, printer.textWidth(column.caption));
        printer.printLine(column.caption);
        printer.line(left, printer.y, left + column.width, printer.y);
        // printLine has moved down a line; putting y back keeps all captions at the same height.
        printer.y = y0;
        left += column.width;
    }
    // Rows start two lines and two screen pixels below the top of the captions: from 1000 with a
    // line of 240 twips, at 1000 + 30 + 240 + 240 = 1510.
    printer.y = y0 + 2 * kTwipsPerPixel + printer.lineHeight();
    printer.y += printer.lineHeight();
}

// The counter belongs to the caller and is raised before it is printed, so starting at 0 gives
// "Page 1" on the first page.
void PrintPageNumber(Canvas& printer, int16_t& pageNumber, int32_t topMargin) {
    printer.setFont(printer.font().family(), 10, false, false);
    ++pageNumber;
    // An absolute place near the foot: 12240 high with a margin of 720 and a line of 240 gives
    // 11040. The current position is lost, so this must be the last thing drawn on a page.
    printer.y = printer.paperHeight() - topMargin - 2 * printer.lineHeight();
    const QString text = QStringLiteral("Page ") + QString::number(pageNumber);
    printer.x = (printer.paperWidth() - printer.textWidth(text)) / 2;
    printer.printLine(text);
}

void printCentred(Canvas& printer, const QString& text) {
    printer.x = (printer.paperWidth() - printer.textWidth(text)) / 2;
    printer.printLine(text);
}

} // namespace

// An empty path sends later jobs back to the printer, because PrintJob tests the text for being
// empty.
void SetPrintToFile(Session& session, const QString& pdfPath) {
    session.Kept<PrintTarget>().file = pdfPath;
}
QString PrintToFile(Session& session) {
    return session.Kept<PrintTarget>().file;
}

QString PrintListView(Session& session, const QString& title, const QAbstractItemView* list,
                      int32_t leftMargin, int32_t topMargin) {
    // Collected before the job is made, so a view that cannot be printed throws before any dialog
    // appears or any printing starts.
    const QList<Column> columns = columnsOf(list);
    const QAbstractItemModel* model = list->model();
    const QModelIndex root = list->rootIndex();
    const QFont listFont = list->font();
    const QString dateLine = QStringLiteral("(Printed on ") + LongDateText(today()) + u')';

    PrintJob job(session, title);
    if (!job.started())
        return {};
    Canvas printer(job.printer());
    printer.setFont(listFont.family(), 14, true, false);
    printer.y = printer.lineHeight() + topMargin;
    printCentred(printer, title);

    printer.setFont(listFont.family(), 12, false, true);
    printer.printLine(QString());
    printCentred(printer, dateLine);
    printer.printLine(QString());

    PrintListViewHeader(printer, columns, listFont, leftMargin);

    int16_t page = 0;
    // A model that fetches incrementally is printed whole.
    auto* fetching = const_cast<QAbstractItemModel*>(model);
    while (fetching->canFetchMore(root))
        fetching->fetchMore(root);
    const int rows = model->rowCount(root);
    for (int row = 0; row < rows; ++row) {
        printer.setFont(listFont.family(), 10, false, false);
        const double lineHeight = printer.lineHeight();
        // The break is tested before a row is drawn, so a new page is started only when a row is
        // left for it. The 10-point line is used because the page number is printed in that size:
        // with 12240 high, a margin of 720 and a line of 240, the limit is 10080, clear of the
        // number at 11040.
        if (printer.y > printer.paperHeight() - 2.0 * topMargin - 3 * lineHeight) {
            PrintPageNumber(printer, page, topMargin);
            printer.newPage();
            printer.y = topMargin + lineHeight;
            printCentred(printer, title + QStringLiteral(" [Cont.]"));
            printer.printLine(QString());
            PrintListViewHeader(printer, columns, listFont, leftMargin);
        }
        // Set again for each row, since the measuring above and the page header both leave another
        // font behind.
        printer.setFont(listFont.family(), listPoints(listFont), false, listFont.italic());
        // Kept because each printLine moves down; y is put back to this after a cell, and the
        // row's one step down is made after the loop.
        const double rowY = static_cast<int32_t>(printer.y);
        double left = leftMargin;
        for (const Column& column : columns) {
            if (column.width <= 0)
                continue;
            const QString cell =
                model->index(row, column.logical, root).data(Qt::DisplayRole).toString();
            printer.x = alignedX(column, left, printer.textWidth(cell));
            printer.printLine(cell);
            printer.y = rowY;
            left += column.width;
        }
        printer.y += printer.lineHeight();
    }
    // The loop numbers just the pages it leaves, so the last one is numbered here; an empty list
    // still gets "Page 1".
    PrintPageNumber(printer, page, topMargin);
    printer.endDoc();
    return job.savedFile();
}

namespace {

constexpr double kSmallestListPoints = 5;

// A shown list as lines of a fixed-pitch font: each column as wide as its
// longest text, two blanks apart, captions and cells aligned alike.
class ShownTable {
public:
    explicit ShownTable(const ShownList& shown) : shown_(shown) {
        for (qsizetype c = 0; c < shown.captions.size(); ++c) {
            // Widths are counted in characters, which lines columns up only in a fixed-pitch font.
            // A row with too few cells counts as having empty ones.
            qsizetype width = shown.captions[c].size();
            for (const QStringList& row : shown.rows)
                width = std::max(width, row.value(c).size());
            widths_.append(width);
        }
    }

    QString line(const QStringList& cells) const {
        QString text;
        for (qsizetype c = 0; c < widths_.size(); ++c) {
            const QString cell = cells.value(c);
            const qsizetype room = widths_[c] - cell.size();
            const Qt::Alignment align = shown_.alignments.value(c);
            // The blanks put before the text; the rest of the room follows it. With widths 5 and
            // 4, "ab" left and "7" right give "ab", eight blanks and "7". An odd room of 3 is
            // split 1 and 2 when centred.
            const qsizetype before = (align & Qt::AlignRight)     ? room
                                     : (align & Qt::AlignHCenter) ? room / 2
                                                                  : 0;
            if (c > 0)
                text += QStringLiteral("  ");
            text += QString(before, u' ') + cell + QString(room - before, u' ');
        }
        // Trailing blanks can go without moving anything, since lines are drawn from their left
        // end.
        while (text.endsWith(u' '))
            text.chop(1);
        return text;
    }
    QString header() const { return line(shown_.captions); }
    // As long as the longest line can be: widths 5 and 4 give 7 + 6 - 2 = 11 dashes. With no
    // columns the sum would be negative, so at least one dash is made.
    QString rule() const {
        qsizetype width = 0;
        for (qsizetype w : widths_)
            width += w + 2;
        return QString(std::max<qsizetype>(1, width - 2), u'-');
    }

private:
    // Held by reference, so the list must outlive the table.
    const ShownList& shown_;
    QList<qsizetype> widths_;
};

// `font` in its fixed-pitch form, at the largest size (in quarter points, down
// to the smallest) at which `widest` fits `usable` twips; the canvas is left in it.
void fitFixedPitch(Canvas& printer, QFont font, const QString& widest, double usable) {
    // The hint makes Qt look for a monospaced font when the family asked for is not available.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    for (;;) {
        printer.setFont(font);
        const double width = printer.textWidth(widest);
        const double points = font.pointSizeF();
        // At the smallest size the loop ends even if the text is still too wide; such lines run
        // past the right margin.
        if (width <= usable || points <= kSmallestListPoints)
            return;
        // Scales by the ratio and rounds down to a quarter: 10 points, 15000 twips wide with 12600
        // usable, give 8.4 and so 8.25.
        const double smaller = std::floor(points * usable / width * 4) / 4;
        // Widths do not shrink exactly with the size, so a second round may be needed; the forced
        // step of a quarter point makes sure that the loop ends.
        font.setPointSizeF(std::max(kSmallestListPoints, std::min(smaller, points - 0.25)));
    }
}

// Draws a text at (x, y) without moving the canvas's line.
void drawAt(Canvas& printer, double x, double y, const QString& text) {
    printer.x = x;
    printer.y = y;
    printer.printLine(text);
    printer.y = y;
}

} // namespace

QString PrintShownList(Session& session, const QString& title, const QAbstractItemView* list,
                       const QFont& font, int32_t margin) {
    const ShownList shown = ShownListOf(list);
    const ShownTable table(shown);
    const QString dateLine = QStringLiteral("Printed on ") + LongDateText(today());
    PrintJob job(session, title);
    if (!job.started())
        return {};
    Canvas printer(job.printer());
    const double usable = printer.paperWidth() - 2.0 * margin;
    const QString rule = table.rule();
    // No line is longer than the rule, so a size that fits it fits the captions and all rows.
    // Title, date and page number are drawn in the same font.
    fitFixedPitch(printer, font, rule, usable);
    // Taken after the fitting and valid for the whole job, since the font is not changed again.
    const double lineHeight = printer.lineHeight();
    const auto printRow = [&](const QString& text) {
        drawAt(printer, margin, printer.y, text);
        printer.y += lineHeight;
    };
    int page = 0;
    const auto startPage = [&] {
        // Beginning to paint has already opened the first page, so a new one is asked for from the
        // second on.
        if (++page > 1)
            printer.newPage();
        printer.y = margin;
        drawAt(printer, margin, printer.y, page > 1 ? title + QStringLiteral(" [Cont.]") : title);
        drawAt(printer, margin + usable - printer.textWidth(dateLine), printer.y, dateLine);
        const QString number = QStringLiteral("Page ") + QString::number(page);
        // Drawn as soon as the page starts; the foot has a fixed place, so nothing has to be added
        // when the page is left.
        drawAt(printer, (printer.paperWidth() - printer.textWidth(number)) / 2,
               printer.paperHeight() - margin - lineHeight, number);
        // One blank line separates the title from the captions, and the rows begin three lines
        // below the margin.
        printer.y = margin + 2 * lineHeight;
        printRow(table.header());
        // printRow has moved to the first row, so the rule lies a quarter line above it.
        const double under = printer.y - lineHeight / 4;
        printer.line(margin, under, margin + printer.textWidth(rule), under);
    };
    startPage();
    // The lowest start of a row: 12240 high with a margin of 720 and a line of 200 gives 10920.
    // That row ends at 11120, a full line above the page number at 11320.
    const double lastLine = printer.paperHeight() - margin - 3 * lineHeight;
    for (const QStringList& row : shown.rows) {
        if (printer.y > lastLine)
            startPage();
        printRow(table.line(row));
    }
    printer.endDoc();
    return job.savedFile();
}

QString PrintRTF(Session& session, const QTextDocument& text, int32_t leftMargin, double topMargin,
                 double rightMargin, double bottomMargin, const QString& jobName) {
    PrintJob job(session, jobName);
    if (!job.started())
        return {};
    QPrinter& printer = job.printer();

    // A copy at the print size: the box on the screen keeps its own.
    std::unique_ptr<QTextDocument> copy(text.clone());
    QTextCursor all(copy.get());
    all.select(QTextCursor::Document);
    QTextCharFormat size;
    size.setFontPointSize(kRichTextPoints);
    // Merging changes the size alone; bold, italics and colours of the text remain.
    all.mergeCharFormat(size);
    // The default font serves text that carries no format of its own, so it needs the same size.
    QFont base = copy->defaultFont();
    base.setPointSizeF(kRichTextPoints);
    copy->setDefaultFont(base);

    const QPageLayout layout = printer.pageLayout();
    const QSizeF paper = layout.fullRectPoints().size() * kTwipsPerPoint;
    const QPointF offset = layout.paintRectPoints().topLeft() * kTwipsPerPoint;
    const double scale = printer.resolution() / kTwipsPerInch;
    // The margins count from the edge of the sheet, the painter from the printable corner, so the
    // offset between them is taken off. A left margin of 720 twips with an offset of 360 starts at
    // 360 twips, which is 300 pixels at 1200 dots per inch.
    const QRectF area(QPointF(leftMargin - offset.x(), topMargin - offset.y()) * scale,
                      QPointF(paper.width() - rightMargin - offset.x(),
                              paper.height() - bottomMargin - offset.y()) *
                          scale);
    // Stops before painting begins, because an area without width or height cannot be divided into
    // pages.
    if (area.width() <= 0 || area.height() <= 0)
        printerError(QStringLiteral("the margins leave no room on the page"));

    // Makes the layout measure in the printer's pixels, the unit of `area`. It has to be set, like
    // the page size, before pageCount is asked.
    copy->documentLayout()->setPaintDevice(&printer);
    // `area` already leaves out the margins; the document's own would be added to them.
    copy->setDocumentMargin(0);
    copy->setPageSize(area.size());

    QPainter painter;
    if (!painter.begin(&printer))
        printerError(QStringLiteral("the print job could not be started"));
    const int pages = copy->pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !printer.newPage())
            printerError(QStringLiteral("a new page could not be started"));
        // Saved and restored for each page, so that shifts and clips do not add up.
        painter.save();
        // The document is one tall strip with its pages below each other. Shifting it up by the
        // pages already printed brings the right slice to the top of the area: with a height of
        // 9000, the third page moves by -18000.
        painter.translate(area.left(), area.top() - page * area.height());
        // One device pixel short, so a line that starts the next page is not drawn here too.
        const QRectF clip(0, page * area.height(), area.width(), area.height() - 1);
        painter.setClipRect(clip);
        copy->drawContents(&painter, clip);
        painter.restore();
    }
    if (!painter.end())
        printerError(QStringLiteral("the print job could not be finished"));
    return job.savedFile();
}

QString PrintRTF(Session& session, const QTextEdit* box, int32_t leftMargin, double topMargin,
                 double rightMargin, double bottomMargin, const QString& jobName) {
    // The box's own document is only read here: the overload above makes its copy before it
    // changes any size.
    return PrintRTF(session, *box->document(), leftMargin, topMargin, rightMargin, bottomMargin,
                    jobName);
}

QString PrintRTF(Session& session, const QPlainTextEdit* box, int32_t leftMargin, double topMargin,
                 double rightMargin, double bottomMargin, const QString& jobName) {
    return PrintRTF(session, *box->document(), leftMargin, topMargin, rightMargin, bottomMargin,
                    jobName);
}

} // namespace qb
