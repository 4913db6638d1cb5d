/*
 * Shows audit records for a chosen time span and set of filters, and lets the user search and
 * print them. The constructor builds the window and starts a background read of the filter lists,
 * which are filled in when it ends. Get Details gathers the filters and streams rows in batches
 * into a RowsModel held in rtfPhantom_; when the read ends, DetailsEnded hands that model to
 * rtfDetail or drops it. iFindStart carries the search position from one F3 to the next and goes
 * back to the top with each new read.
 */
#include "qb/frmAudit.h"

#include "qb/AuditCalls.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/NamedControls.h"
#include "qb/ReportPrinting.h"
#include "qb/RowsModel.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <functional>

namespace qb {

namespace {

const QString kNone = QStringLiteral("<None>");
const QString kFindTitle = QStringLiteral("User Admin");

// A push button inside a QDialog is auto-default unless told otherwise, so Enter would press
// whichever one has the focus. Switching that off leaves Enter to the button marked as default,
// cmdDetail, even while Close has the focus.
QPushButton* buttonWithoutAutoDefault(QWidget* parent, const char* name, const QString& caption) {
    auto* b = CommandButton(parent, name, caption);
    b->setAutoDefault(false);
    return b;
}

QDateTimeEdit* picker(QWidget* parent, const char* name) {
    auto* p = Named(new QDateTimeEdit(parent), name);
    p->setDisplayFormat(QStringLiteral("MM/dd/yyyy HH:mm:ss "));
    p->setCalendarPopup(true);
    return p;
}

// Groups the digits by the default locale: under US English, 12345 becomes "12,345".
QString count(long n) {
    return QLocale().toString(qlonglong(n));
}

} // namespace

frmAudit::frmAudit(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmAudit"));
    setWindowTitle(QStringLiteral("Audit Logs"));
    setSizeGripEnabled(true);

    DTStart = picker(this, "DTStart");
    DTEnd = picker(this, "DTEnd");
    cmbFilter = Named(new QComboBox(this), "cmbFilter");
    cmbApp = Named(new QComboBox(this), "cmbApp");
    cmbMachine = Named(new QComboBox(this), "cmbMachine");
    cmbUser = Named(new QComboBox(this), "cmbUser");
    cmbUser->setEditable(true);
    cmbUser->setInsertPolicy(QComboBox::NoInsert);
    txtDesc = Named(new QLineEdit(this), "txtDesc");
    txtFind = Named(new QLineEdit(this), "txtFind");
    optWhole = Named(new QRadioButton(QStringLiteral("Whole Word"), this), "optWhole");
    optMatch = Named(new QRadioButton(QStringLiteral("Match Case"), this), "optMatch");
    // Both radio buttons end up in the same group box and exclude each other, so a search is
    // either whole-word or match-case. Checking one here means a mode is set from the start.
    optWhole->setChecked(true);
    rtfDetail = Named(new AuditOutput(this), "rtfDetail");
    cmdDetail = buttonWithoutAutoDefault(this, "cmdDetail", QStringLiteral("Get Details"));
    cmdDetail->setDefault(true);
    cmdStop = buttonWithoutAutoDefault(this, "cmdStop", QStringLiteral("Stop"));
    cmdStop->setEnabled(false);
    cmdPrint = buttonWithoutAutoDefault(this, "cmdPrint", QStringLiteral("&Print"));
    cmdClose = buttonWithoutAutoDefault(this, "cmdClose", QStringLiteral("Close"));
    lblStatus = Named(new QLabel(this), "lblStatus");

    auto* dates = new QFormLayout;
    dates->addRow(QStringLiteral("Start Date and Time"), DTStart);
    dates->addRow(QStringLiteral("End Date and Time"), DTEnd);
    auto* filters = Named(new QGroupBox(QStringLiteral("Filters"), this), "fraFilters");
    auto* filterRows = new QFormLayout(filters);
    filterRows->addRow(QStringLiteral("Category"), cmbFilter);
    filterRows->addRow(QStringLiteral("Application"), cmbApp);
    filterRows->addRow(QStringLiteral("Machine"), cmbMachine);
    filterRows->addRow(QStringLiteral("User"), cmbUser);
    filterRows->addRow(QStringLiteral("Description Contains:"), txtDesc);
    auto* find = Named(new QGroupBox(QStringLiteral("FIND   key F3"), this), "fraFind");
    auto* findRow = new QVBoxLayout(find);
    findRow->addWidget(txtFind);
    findRow->addWidget(optWhole);
    findRow->addWidget(optMatch);
    findRow->addStretch();
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(dates);
    left->addWidget(filters);
    top->addLayout(left, 3);
    top->addWidget(find, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblStatus, 1);
    for (QPushButton* b : {cmdDetail, cmdStop, cmdPrint, cmdClose})
        buttons->addWidget(b);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(top);
    rows->addWidget(rtfDetail, 1);
    rows->addLayout(buttons);
    resize(760, 640);

    txtFind->installEventFilter(this);
    // The user box is editable and can hold text that matches no entry, so the chosen index is
    // kept apart in userPicked_. Qt emits activated for the user's own choice, not for an index
    // set by code. Choosing the third entry gives 2; editing the text afterwards gives -1, which
    // CurrentFilter treats as no user chosen.
    connect(cmbUser, &QComboBox::activated, this, [this](int index) { userPicked_ = index; });
    connect(cmbUser->lineEdit(), &QLineEdit::textEdited, this, [this] { userPicked_ = -1; });
    connect(cmdDetail, &QPushButton::clicked, this, [this] { cmdDetail_Click(); });
    detailsLoad_.setKeepConnection(true); // each Get Details reads on the same connection
    connect(cmdStop, &QPushButton::clicked, &detailsLoad_, &BackgroundQuery::cancel);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(&detailsLoad_, &BackgroundQuery::progress, this, [this](long received) {
        lblStatus->setText(QStringLiteral("Reading: ") + count(received) +
                           QStringLiteral(" records"));
    });
    connect(&detailsLoad_, &BackgroundQuery::finished, this, [this](async::Ended outcome) {
        Show(detailsLoad_.outcome());
        DetailsEnded(outcome);
    });
    // Has to come last, as it sets values in the widgets created above.
    Form_Load();
}

frmAudit::~frmAudit() = default;

void frmAudit::Form_Load() {
    // The date is read once for both ends, so they stay on the same day even if midnight passes in
    // between. The span covers today from 00:00:00 to 23:59:59.
    const QDate today = QDate::currentDate();
    DTStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    DTEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    LoadFilters();
    cmbFilter->setCurrentIndex(0);
}

void frmAudit::LoadFilters() {
    cmbFilter->clear();
    // The entry's data is the category code, and <None> carries 0. In the other three boxes <None>
    // is recognised by its index, 0, so it must stay the first entry there.
    cmbFilter->addItem(kNone, 0);
    for (QComboBox* box : {cmbApp, cmbMachine, cmbUser}) {
        box->clear();
        box->addItem(kNone);
        box->setCurrentIndex(0);
    }
    // Set by hand because refilling the box in code does not emit activated; 0 stands for <None>.
    userPicked_ = 0;
    // The window shows at once; the lists fill in when read.
    work_->start(
        {cmbFilter, cmbApp, cmbMachine, cmbUser},
        [access = Access::Of(session_)] { return audit::LoadFilterLists(access); },
        [this](const Outcome<audit::FilterLists>& lists) {
            // The lists after a failed one are not shown.
            Show(lists, {[this](const audit::FilterLists& read) { TakeFilters(read); },
                         EveryFailedPart()});
        });
}

// Appends to lists that already hold <None>, so a choice made by index stays valid while entries
// arrive.
void frmAudit::TakeFilters(const audit::FilterLists& lists) {
    for (const audit::Category& category : lists.categories)
        cmbFilter->addItem(category.action, category.code);
    const auto add = [](QComboBox* box, const QStringList& values, bool keepBlank) {
        for (const QString& value : values)
            if (keepBlank || !value.isEmpty())
                box->addItem(value);
    };
    // Blank application names are kept as entries that can be chosen, while blank machines and
    // users are left out.
    add(cmbApp, lists.sources, true);
    add(cmbMachine, lists.machines, false);
    add(cmbUser, lists.users, false);
}

// Takes a copy of the form's values, so edits made while a read is running do not change that
// read. A box left on <None> leaves its field at the default of audit::Filter.
audit::Filter frmAudit::CurrentFilter() const {
    audit::Filter filter;
    filter.start = DTStart->dateTime();
    filter.end = DTEnd->dateTime();
    filter.code = cmbFilter->currentData().toInt();
    if (cmbApp->currentIndex() > 0)
        filter.source = cmbApp->currentText();
    if (cmbMachine->currentIndex() > 0)
        filter.machine = cmbMachine->currentText();
    // The upper bound guards against an index beyond the current list. The text comes from the
    // list entry and not from the edit field, which may hold something else.
    if (userPicked_ > 0 && userPicked_ < cmbUser->count())
        filter.user = cmbUser->itemText(userPicked_);
    filter.description = Trim(txtDesc->text());
    return filter;
}

void frmAudit::cmdDetail_Click() {
    // The old search position refers to rows that are about to go.
    iFindStart = {};
    const audit::Filter filter = CurrentFilter();
    // The view lets go of its records before the new read starts, and stays disabled until
    // DetailsEnded gives it the new ones.
    rtfDetail->setRecords(nullptr);
    rtfDetail->setEnabled(false);
    // Not null when a read is still under way, since DetailsEnded clears the pointer. cmdDetail
    // stays enabled during a read, so a second click gets here with the first model still waiting.
    RowsModel* previous = rtfPhantom_;
    auto* phantom = new RowsModel({}, this);
    phantom->setObjectName(QStringLiteral("rtfPhantom"));
    rtfPhantom_ = phantom;
    cmdStop->setEnabled(true);
    lblStatus->setText(QStringLiteral("Reading: 0 records"));
    // The batch handler holds a bare pointer to the new model, so that model must outlive the
    // read. For the same reason the previous model is deleted after this call, once the new read
    // has taken over from the old one.
    detailsLoad_.start(Access::Of(session_).like(Db::Current), audit::RecordsJob(filter),
                       [phantom](const ado::Rows& batch) { phantom->append(batch); });
    if (previous) // its read has stopped: no batch reaches it any more
        previous->clear();
    delete previous;
}

// Settles the model that was being filled. A failed read throws away the rows received so far and
// leaves the view empty and disabled; a stopped read keeps them. Stopping after 1,500 rows shows
// those rows and "Stopped after 1,500 records".
void frmAudit::DetailsEnded(async::Ended outcome) {
    cmdStop->setEnabled(false);
    RowsModel* records = rtfPhantom_;
    // Cleared before the model is handed on or deleted, so the next cmdDetail_Click does not take
    // it for an unfinished read and delete it.
    rtfPhantom_ = nullptr;
    if (outcome == async::Ended::Failed) {
        delete records;
        lblStatus->clear();
        return;
    }
    rtfDetail->setRecords(records);
    rtfDetail->setEnabled(true);
    const QString n = count(rtfDetail->recordCount());
    lblStatus->setText(outcome == async::Ended::Cancelled
                           ? QStringLiteral("Stopped after ") + n + QStringLiteral(" records")
                           : n + QStringLiteral(" records"));
}

// Handles F3 while the focus is in txtFind. Returning true ends the event there; other keys go on
// to the usual handling.
bool frmAudit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtFind && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        txtFind_KeyDown();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAudit::txtFind_KeyDown() {
    if (rtfDetail->isEmpty()) {
        MsgBox(QStringLiteral("The search window is empty"), vbExclamation, kFindTitle);
        return;
    }
    const QString what = Trim(txtFind->text());
    if (what.isEmpty()) {
        MsgBox(QStringLiteral("Please type word in the search box"), vbExclamation, kFindTitle);
        return;
    }
    const audit::FindMode mode =
        optWhole->isChecked() ? audit::FindMode::WholeWord : audit::FindMode::MatchCase;
    SetMousePointer(vbHourglass);
    const std::optional<AuditOutput::Position> found = rtfDetail->find(what, iFindStart, mode);
    SetMousePointer(vbDefault);
    if (found) {
        // The next F3 starts one character after the start of this match, not after its end, so
        // the same match is not found again but an overlapping one can be. A match at row 3,
        // offset 10 gives row 3, offset 11.
        iFindStart = {found->row, found->offset + 1};
        return;
    }
    // Back to the top, so the next F3 after the message begins a new pass.
    iFindStart = {};
    MsgBox(QStringLiteral("The specified region has been searched"), vbExclamation, kFindTitle);
    txtFind->selectAll();
}

// Runs inside CallShowingError, so the error thrown at the end is reported there and does not
// leave the slot.
void frmAudit::cmdPrint_Click() {
    CallShowingError([&] {
        QPrinter printer(QPrinter::HighResolution);
        if (!PrintToFile(session_).isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(PrintToFile(session_));
        }
        PrintDialogRequest request;
        request.allowPageRanges = false;
        request.allowSelection = true;
        request.selectionPreset = rtfDetail->hasSelection();
        const PrintDialogResult chosen = dialogs().printDialog(printer, request);
        if (!chosen.accepted)
            return;
        // Falls back to the whole document if the dialog returned "selection" but nothing is
        // selected. The document is declared after the printer and is therefore destroyed first,
        // while the paint device its layout points to still exists.
        const std::unique_ptr<QTextDocument> text = chosen.selection && rtfDetail->hasSelection()
                                                        ? rtfDetail->selectionDocument()
                                                        : rtfDetail->wholeDocument();
        // Laid out on the printer's own page, so no page numbers are added.
        text->documentLayout()->setPaintDevice(&printer);
        // Measured in device pixels, to match the printer set as the layout's paint device just
        // before.
        text->setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
        text->print(&printer);
        if (printer.printerState() == QPrinter::Error)
            throw RuntimeError(482, QStringLiteral("Printer error"), QStringLiteral("Printer"));
    });
}

} // namespace qb
