#include "qb/ReportPrinting.h"

#include "qb/Clock.h"
#include "qb/CurrentError.h"
#include "qb/Dialogs.h"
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

#include <memory>

namespace qb {

namespace {

constexpr double kTwipsPerPoint = 20;
constexpr double kTwipsPerInch = 1440;
constexpr double kTwipsPerPixel = 15; // the screen's scale, as the list widths are given
constexpr double kRichTextPoints = 7;

QString& printFile() {
    static QString file;
    return file;
}

[[noreturn]] void printerError(const QString& detail) {
    throw RuntimeError(482, QStringLiteral("Printer error: ") + detail, QStringLiteral("Printer"));
}

// The user setting that keeps the folder of the last PDF saved for want of a printer.
const QString kPdfFolderSetting = QStringLiteral("PrintFolder");

// A file name made of the job's name: characters no file name takes become "-".
QString proposedFileName(const QString& jobName) {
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
    if (!chosen || chosen->isEmpty())
        return {};
    QString file = *chosen;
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
    explicit PrintJob(const QString& jobName) {
        QString pdf = printFile();
        if (pdf.isEmpty()) {
            const QPrinterInfo info = QPrinterInfo::defaultPrinter();
            if (info.isNull()) {
                savedFile_ = askForPdfFile(jobName);
                if (savedFile_.isEmpty())
                    return;
                pdf = savedFile_;
            } else {
                printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
                printer_->setPrinterName(info.printerName());
            }
        }
        if (!printer_) {
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer_->setOutputFormat(QPrinter::PdfFormat);
            printer_->setOutputFileName(pdf);
            printer_->setPageSize(QPageSize(QPageSize::Letter));
        }
        printer_->setPageOrientation(QPageLayout::Landscape);
        printer_->setFullPage(false);
        printer_->setPageMargins(QMarginsF(0, 0, 0, 0),
                                 QPageLayout::Point); // raised to the device's least
    }

    // False when the administrator cancelled the save: nothing is printed.
    bool started() const { return printer_ != nullptr; }
    QPrinter& printer() { return *printer_; }

    // After the last page: says where a PDF made for want of a printer went.
    void finished() const {
        if (!savedFile_.isEmpty())
            MsgBox(QStringLiteral("No printer is installed. The pages were saved as a PDF file:") +
                       QStringLiteral("\r\n") + QDir::toNativeSeparators(savedFile_),
                   vbInformation);
    }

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
        scale_ = printer_.resolution() / kTwipsPerInch;
        const QPageLayout layout = printer_.pageLayout();
        paper_ = layout.fullRectPoints().size() * kTwipsPerPoint;
        setFont(QFont().family(), 10, false, false);
    }

    double paperWidth() const { return paper_.width(); }
    double paperHeight() const { return paper_.height(); }

    void setFont(const QString& family, double points, bool bold, bool italic) {
        font_ = QFont(family);
        font_.setPointSizeF(points);
        font_.setBold(bold);
        font_.setItalic(italic);
        metrics_ = std::make_unique<QFontMetricsF>(font_, &printer_);
    }
    const QFont& font() const { return font_; }

    double textWidth(const QString& text) const {
        return metrics_->horizontalAdvance(text) / scale_;
    }
    double lineHeight() const { return metrics_->height() / scale_; }

    // Prints at the current position and moves to the start of the next line.
    void printLine(const QString& text) {
        if (!text.isEmpty()) {
            painter_.setFont(font_);
            painter_.drawText(QPointF(x * scale_, y * scale_ + metrics_->ascent()), text);
        }
        y += lineHeight();
        x = 0;
    }

    void line(double x1, double y1, double x2, double y2) {
        painter_.setPen(QPen(Qt::black, 0));
        painter_.drawLine(QPointF(x1 * scale_, y1 * scale_), QPointF(x2 * scale_, y2 * scale_));
    }

    void newPage() {
        if (!printer_.newPage())
            printerError(QStringLiteral("a new page could not be started"));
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
    int logical;
};

const QHeaderView* headerOf(const QAbstractItemView* list) {
    if (const auto* table = qobject_cast<const QTableView*>(list))
        return table->horizontalHeader();
    if (const auto* tree = qobject_cast<const QTreeView*>(list))
        return tree->header();
    throw RuntimeError(438, QStringLiteral("Object doesn't support this property or method"));
}

QList<Column> columnsOf(const QAbstractItemView* list) {
    if (!list->model())
        throw RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
    const QHeaderView* header = headerOf(list);
    const QAbstractItemModel* model = list->model();
    QList<Column> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const double width =
            header->isSectionHidden(logical) ? 0 : header->sectionSize(logical) * kTwipsPerPixel;
        const int alignment =
            model->headerData(logical, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
        const Align align = (alignment & Qt::AlignRight)     ? Align::Right
                            : (alignment & Qt::AlignHCenter) ? Align::Centre
                                                             : Align::Left;
        columns.append({model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString(),
                        width, align, logical});
    }
    return columns;
}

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

double listPoints(const QFont& font) {
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return font.pixelSize() * 72.0 / 96.0;
}

void PrintListViewHeader(Canvas& printer, const QList<Column>& columns, const QFont& listFont,
                         int32_t leftMargin) {
    const double y0 = printer.y;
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
        printer.y = y0;
        left += column.width;
    }
    printer.y = y0 + 2 * kTwipsPerPixel + printer.lineHeight();
    printer.y += printer.lineHeight();
}

void PrintPageNumber(Canvas& printer, int16_t& pageNumber, int32_t topMargin) {
    printer.setFont(printer.font().family(), 10, false, false);
    ++pageNumber;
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

void SetPrintToFile(const QString& pdfPath) {
    printFile() = pdfPath;
}
QString PrintToFile() {
    return printFile();
}

void PrintListView(const QString& title, const QAbstractItemView* list, int32_t leftMargin,
                   int32_t topMargin) {
    const QList<Column> columns = columnsOf(list);
    const QAbstractItemModel* model = list->model();
    const QModelIndex root = list->rootIndex();
    const QFont listFont = list->font();
    const QString dateLine =
        QStringLiteral("(Printed on ") + QLocale().toString(today(), QLocale::LongFormat) + u')';

    PrintJob job(title);
    if (!job.started())
        return;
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
        if (printer.y > printer.paperHeight() - 2.0 * topMargin - 3 * lineHeight) {
            PrintPageNumber(printer, page, topMargin);
            printer.newPage();
            printer.y = topMargin + lineHeight;
            printCentred(printer, title + QStringLiteral(" [Cont.]"));
            printer.printLine(QString());
            PrintListViewHeader(printer, columns, listFont, leftMargin);
        }
        printer.setFont(listFont.family(), listPoints(listFont), false, listFont.italic());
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
    PrintPageNumber(printer, page, topMargin);
    printer.endDoc();
    job.finished();
}

void PrintRTF(const QTextDocument& text, int32_t leftMargin, double topMargin, double rightMargin,
              double bottomMargin, const QString& jobName) {
    PrintJob job(jobName);
    if (!job.started())
        return;
    QPrinter& printer = job.printer();

    // A copy at the print size: the box on the screen keeps its own.
    std::unique_ptr<QTextDocument> copy(text.clone());
    QTextCursor all(copy.get());
    all.select(QTextCursor::Document);
    QTextCharFormat size;
    size.setFontPointSize(kRichTextPoints);
    all.mergeCharFormat(size);
    QFont base = copy->defaultFont();
    base.setPointSizeF(kRichTextPoints);
    copy->setDefaultFont(base);

    const QPageLayout layout = printer.pageLayout();
    const QSizeF paper = layout.fullRectPoints().size() * kTwipsPerPoint;
    const QPointF offset = layout.paintRectPoints().topLeft() * kTwipsPerPoint;
    const double scale = printer.resolution() / kTwipsPerInch;
    const QRectF area(QPointF(leftMargin - offset.x(), topMargin - offset.y()) * scale,
                      QPointF(paper.width() - rightMargin - offset.x(),
                              paper.height() - bottomMargin - offset.y()) *
                          scale);
    if (area.width() <= 0 || area.height() <= 0)
        printerError(QStringLiteral("the margins leave no room on the page"));

    copy->documentLayout()->setPaintDevice(&printer);
    copy->setDocumentMargin(0);
    copy->setPageSize(area.size());

    QPainter painter;
    if (!painter.begin(&printer))
        printerError(QStringLiteral("the print job could not be started"));
    const int pages = copy->pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !printer.newPage())
            printerError(QStringLiteral("a new page could not be started"));
        painter.save();
        painter.translate(area.left(), area.top() - page * area.height());
        // One device pixel short, so a line that starts the next page is not drawn here too.
        const QRectF clip(0, page * area.height(), area.width(), area.height() - 1);
        painter.setClipRect(clip);
        copy->drawContents(&painter, clip);
        painter.restore();
    }
    if (!painter.end())
        printerError(QStringLiteral("the print job could not be finished"));
    job.finished();
}

void PrintRTF(const QTextEdit* box, int32_t leftMargin, double topMargin, double rightMargin,
              double bottomMargin, const QString& jobName) {
    PrintRTF(*box->document(), leftMargin, topMargin, rightMargin, bottomMargin, jobName);
}

void PrintRTF(const QPlainTextEdit* box, int32_t leftMargin, double topMargin, double rightMargin,
              double bottomMargin, const QString& jobName) {
    PrintRTF(*box->document(), leftMargin, topMargin, rightMargin, bottomMargin, jobName);
}

} // namespace qb
