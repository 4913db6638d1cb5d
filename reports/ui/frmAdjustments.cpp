/*
 * Lists a trader's firm adjustments, open ones or those of a date range, and lets an open one be
 * deleted. The trader is taken once, from the account editor at the first show; without a
 * permitted one the dialog closes itself. GetDetails leads to Fill, which starts the load, and
 * Filled then prepares the copy text and the buttons. While rows are filled, amounts_ collects
 * their unformatted amounts; it must stay in step with the list's rows, since Delete looks up the
 * amount by row number.
 */
#include "qb/frmAdjustments.h"

#include "qb/Access.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/ListCopy.h"
#include "qb/ListExport.h"
#include "qb/ReportList.h"
#include "qb/ReportQueries.h"
#include "qb/ReportText.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/ShowOutcome.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
#include "qb/WorkstationLocale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <type_traits>

namespace qb {

namespace {

// The text is set for buttons and labels only. For another type, such as QDateTimeEdit, the branch
// is not compiled, so a text passed for it is silently dropped.
template <typename T> T* make(QWidget* parent, const char* name, const QString& text = {}) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel>)
        w->setText(text);
    return w;
}

// Five decimals, no digit grouping.
QString AmountText(const QVariant& amount) {
    // A Currency is formatted as it is, without a detour through double. Other values go through
    // double: 1234.5 becomes 1234.50000 with the locale's decimal sign, and no group separator
    // after the 1.
    if (amount.metaType() == QMetaType::fromType<Currency>())
        return FormatPicture(amount.value<Currency>(), QStringLiteral("0.00000"));
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const double value =
        amount.typeId() == QMetaType::QString ? CDbl(amount.toString()) : amount.toDouble();
    return locale.toString(value, 'f', 5);
}

} // namespace

frmAdjustments::frmAdjustments(Session& session, QWidget* parent)
    : QDialog(parent), work_(new WindowWork(this)), load_(session, this), session_(session) {
    setObjectName(QStringLiteral("frmAdjustments"));
    setWindowTitle(QStringLiteral("Firm Adjustments"));

    auto* reportType = new QGroupBox(QStringLiteral("Report Type"), this);
    optOpen = make<QRadioButton>(reportType, "optOpen", QStringLiteral("Open Only"));
    optPrior = make<QRadioButton>(reportType, "optPrior", QStringLiteral("Prior Adjustments"));
    optOpen->setChecked(true);
    lblStart = make<QLabel>(reportType, "lblStart", QStringLiteral("Start Date"));
    lblEnd = make<QLabel>(reportType, "lblEnd", QStringLiteral("End Date"));
    DTStart = make<QDateTimeEdit>(reportType, "DTStart");
    DTEnd = make<QDateTimeEdit>(reportType, "DTEnd");
    for (QDateTimeEdit* picker : {DTStart, DTEnd}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(ShortDateFormat());
    }
    auto* grid = new QGridLayout(reportType);
    grid->addWidget(optOpen, 0, 0, 1, 2);
    grid->addWidget(optPrior, 1, 0, 1, 2);
    grid->addWidget(lblStart, 2, 0);
    grid->addWidget(DTStart, 2, 1);
    grid->addWidget(lblEnd, 3, 0);
    grid->addWidget(DTEnd, 3, 1);

    // Every copy width starts at 0 and grows; "OPEN" makes the date's 4.
    lvRebates = new ReportList(
        this, "lvRebates",
        {{QStringLiteral("Amount"),
          1800,
          {},
          0,
          {},
          true,
          [this](const ReportRow& row) {
              const QVariant amount = row.value(QStringLiteral("Amount"));
              if (row.isNull(QStringLiteral("Amount")))
                  Raise(vbErrInvalidNull);
              // Keeps the amount as the database gave it, because the cell's text is cut to five
              // decimals and Delete needs the exact value. The null check comes first, so a
              // refused row leaves no entry behind.
              amounts_.push_back(amount);
              return AmountText(amount);
          }},
         {QStringLiteral("Reason"), 4000, QStringLiteral("Reason"), 0, {}, true},
         {QStringLiteral("Date"),
          1500,
          {},
          0,
          {},
          true,
          [this](const ReportRow& row) {
              // Open rows show a fixed word and never touch UploadDate; only for prior rows is a
              // null date an error.
              if (!prior_)
                  return QStringLiteral("OPEN");
              if (row.isNull(QStringLiteral("UploadDate")))
                  Raise(vbErrInvalidNull);
              return ShortDate(row.value(QStringLiteral("UploadDate")).toDateTime().date());
          }}},
        {.fontFamily = QStringLiteral("MS Sans Serif"), .pointSize = 8.25, .bold = true});

    cmdGO = make<QPushButton>(this, "cmdGO", QStringLiteral("Get Details"));
    cmdGO->setDefault(true);
    cmdDelete = make<QPushButton>(this, "cmdDelete", QStringLiteral("Delete"));
    cmdDelete->setEnabled(false);
    cmdCopy = make<QPushButton>(this, "cmdCopy", QStringLiteral("Copy"));
    cmdPrint = make<QPushButton>(this, "cmdPrint", QStringLiteral("Print"));
    cmdClose = make<QPushButton>(this, "cmdClose", QStringLiteral("Close"));
    // In a dialog a push button with the focus would otherwise take over Enter; with this off,
    // Enter stays with Get Details and cannot set off Delete.
    for (QPushButton* b : {cmdDelete, cmdCopy, cmdPrint, cmdClose})
        b->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(reportType);
    buttons->addWidget(cmdGO);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdPrint);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* rows = new QHBoxLayout(this);
    rows->addWidget(lvRebates, 1);
    rows->addLayout(buttons);
    resize(640, 360);

    // The clicked signal comes from the user's action and not from setChecked, which is why
    // Form_Load sets the state of the date range itself.
    connect(optOpen, &QRadioButton::clicked, this, [this] { EnableRange(false); });
    connect(optPrior, &QRadioButton::clicked, this, [this] { EnableRange(true); });
    connect(cmdGO, &QPushButton::clicked, this, [this] { GetDetails(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { Delete(); });
    SetListCopyButton(lvRebates, cmdCopy);
    connect(cmdCopy, &QPushButton::clicked, this, [this] {
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(msCopyText);
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        PrintList(session_, QStringLiteral("Firm Adjustments for ") + msTrader, lvRebates, 360,
                  360);
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(&load_, &ReportLoad::finished, this, [this](const Outcome<>& outcome) {
        Show(outcome);
        Filled(outcome.isDone());
    });
}

void frmAdjustments::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event comes again whenever the dialog is shown after being hidden. The flag is set
    // before Form_Load runs, so the trader and dates are set up once and later choices survive.
    if (loaded_)
        return;
    loaded_ = true;
    Form_Load();
}

void frmAdjustments::Form_Load() {
    EnableRange(false);
    cmdPrint->setEnabled(false);
    cmdCopy->setEnabled(false);
    const QDateTime now = QDateTime::currentDateTime();
    // The pickers display dates only but hold the time of day as well, and Fill sends the whole
    // moment: opened on the 10th at 14:30, the range starts on the 9th at 14:30.
    DTStart->setDateTime(now.addDays(-1));
    DTEnd->setDateTime(now);
    // The trader loaded in the account editor (never a text typed into its
    // search box), and only one of the administrator's.
    if (QWidget* editor = forms::Find(session_, QStringLiteral("frmUserMgmt")))
        msTrader = forms::Property(*editor, "msUser").toString();
    work_->afterTraderList(session_, {cmdGO}, [this] {
        // Covers both a blank trader, as when the account editor is not open, and one outside the
        // administrator's traders. The check needs the trader list, hence the wait, with Get
        // Details held meanwhile.
        if (!Trim(msTrader).isEmpty() && IsAllowedTrader(session_, msTrader))
            return;
        msTrader.clear();
        MsgBox(QStringLiteral("Please load trader information first"), vbCritical);
        // Closing is put off to the next turn of the event loop, so the dialog is not rejected
        // while it may still be in the middle of being shown.
        QTimer::singleShot(0, this, [this] { reject(); });
    });
}

void frmAdjustments::EnableRange(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{lblStart, lblEnd, DTStart, DTEnd})
        w->setEnabled(enabled);
}

void frmAdjustments::GetDetails() {
    if (optOpen->isChecked())
        retrieveOpenRebates();
    else
        retrievePriorRebates();
}

// Delete is offered for the open report alone; retrievePriorRebates switches it off. It is enabled
// before rows arrive, which does no harm because Delete returns when nothing is selected.
void frmAdjustments::retrieveOpenRebates() {
    cmdDelete->setEnabled(true);
    Fill(false);
}

void frmAdjustments::retrievePriorRebates() {
    cmdDelete->setEnabled(false);
    Fill(true);
}

void frmAdjustments::Fill(bool prior) {
    // Set before the load starts, because the Date column reads it as the rows are filled.
    prior_ = prior;
    // Row numbers start again at 0 with the new load, so amounts left from the last one would be
    // matched to the wrong rows.
    amounts_.clear();
    QList<ReportParameter> parameters = {
        {QStringLiteral("TraderID"), ado::adVarChar, 8, Trim(msTrader)}};
    if (prior)
        parameters += {{QStringLiteral("StartDate"), ado::adDBTimeStamp, 0, DTStart->dateTime()},
                       {QStringLiteral("EndDate"), ado::adDBTimeStamp, 0, DTEnd->dateTime()}};
    load_.setHourglass(true);
    load_.start(Access::Of(session_).like(Db::Backup),
                {{QStringLiteral("UAD_GetOpenRebates"), parameters, lvRebates}});
}

// A failed load, or one without rows, empties the copy text and disables Print and Copy. The
// filled signal is emitted in either case.
void frmAdjustments::Filled(bool complete) {
    const bool rows = complete && lvRebates->rowCount() > 0;
    msCopyText = rows ? ListViewToText(lvRebates) : QString();
    cmdPrint->setEnabled(rows);
    cmdCopy->setEnabled(rows);
    emit filled();
}

void frmAdjustments::Delete() {
    const QList<int> selected = lvRebates->selectedRows();
    if (selected.isEmpty())
        return;
    // Several rows may be selected, but one deletion handles just the first of them.
    const int row = selected.first();
    if (MsgBox(QStringLiteral("Are you sure you want to delete this rebate?"), vbYesNo,
               QStringLiteral("Confirm Delete")) != vbYes)
        return;
    const RebateDeletion rebate{msTrader, amounts_.at(size_t(row)), lvRebates->text(row, 0),
                                lvRebates->text(row, 1)};
    // The list, Get Details and the option buttons are held while the deletion runs, so no new
    // load can change what the row number refers to before the row is removed. The work itself
    // uses copies of the access and the rebate, nothing of the window.
    work_->start(
        {lvRebates, cmdGO, cmdDelete, optOpen, optPrior},
        [access = Access::Of(session_), rebate] { return DeleteRebateAudited(access, rebate); },
        [this, row](const Outcome<bool>& deleted) {
            if (ShowIfNotDone(deleted))
                return;
            // The deletion ran without an error but removed nothing, so the row and its amount
            // both stay.
            if (!deleted.value()) {
                MsgBox(QStringLiteral("Rebate was not deleted."), vbExclamation);
                return;
            }
            // Row and amount go together: after row 1 of three is removed, the old row 2 is row 1
            // and its amount has moved to index 1 as well.
            lvRebates->rows()->removeRow(row);
            amounts_.erase(amounts_.begin() + row);
        });
}

} // namespace qb
