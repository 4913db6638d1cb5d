#include "qb/frmAdjustments.h"

#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/Global.h"
#include "qb/ListExport.h"
#include "qb/ReportPrinting.h"
#include "qb/VbRuntime.h"
#include "qb/WorkstationLocale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <type_traits>

namespace qb {

namespace {

template <typename T> T* make(QWidget* parent, const char* name, const QString& text = {}) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel>)
        w->setText(text);
    return w;
}

QString AmountText(double amount) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(amount, 'f', 5);
}

} // namespace

frmAdjustments::frmAdjustments(QWidget* parent) : QDialog(parent) {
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

    lvRebates = make<QTreeWidget>(this, "lvRebates");
    lvRebates->setRootIsDecorated(false);
    lvRebates->setSelectionMode(QAbstractItemView::SingleSelection);
    lvRebates->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvRebates->setAllColumnsShowFocus(true);
    lvRebates->setSortingEnabled(false);
    lvRebates->setHeaderLabels(
        {QStringLiteral("Amount"), QStringLiteral("Reason"), QStringLiteral("Date")});

    cmdGO = make<QPushButton>(this, "cmdGO", QStringLiteral("Get Details"));
    cmdGO->setDefault(true);
    cmdDelete = make<QPushButton>(this, "cmdDelete", QStringLiteral("Delete"));
    cmdDelete->setEnabled(false); // deleting an open adjustment comes with the rest of this window
    cmdCopy = make<QPushButton>(this, "cmdCopy", QStringLiteral("Copy"));
    cmdPrint = make<QPushButton>(this, "cmdPrint", QStringLiteral("Print"));
    cmdClose = make<QPushButton>(this, "cmdClose", QStringLiteral("Close"));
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

    connect(optOpen, &QRadioButton::clicked, this, [this] { EnableRange(false); });
    connect(optPrior, &QRadioButton::clicked, this, [this] { EnableRange(true); });
    connect(cmdGO, &QPushButton::clicked, this, [this] { GetDetails(); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] {
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(msCopyText);
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        try {
            PrintListView(QStringLiteral("Firm Adjustments for ") + msTrader, lvRebates, 360, 360);
        } catch (const std::exception& error) {
            ShowDBError(error, cnBackup);
        }
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
}

void frmAdjustments::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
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
    DTStart->setDateTime(now.addDays(-1));
    DTEnd->setDateTime(now);
    // The trader loaded in the account editor, never a text typed into its
    // search box and not looked up.
    if (QWidget* editor = forms::Find(QStringLiteral("frmUserMgmt")))
        msTrader = forms::Property(*editor, "msUser").toString();
    if (Trim(msTrader).isEmpty()) {
        MsgBox(QStringLiteral("Please load trader information first"), vbCritical);
        QTimer::singleShot(0, this, [this] { reject(); });
    }
}

void frmAdjustments::EnableRange(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{lblStart, lblEnd, DTStart, DTEnd})
        w->setEnabled(enabled);
}

void frmAdjustments::GetDetails() {
    lvRebates->clear();
    if (optOpen->isChecked())
        retrieveOpenRebates();
    else
        retrievePriorRebates();
}

void frmAdjustments::retrieveOpenRebates() {
    Fill(false);
}

void frmAdjustments::retrievePriorRebates() {
    Fill(true);
}

void frmAdjustments::Fill(bool prior) {
    try {
        const QVariantList args =
            prior ? QVariantList{Trim(msTrader), DTStart->dateTime(), DTEnd->dateTime()}
                  : QVariantList{Trim(msTrader)};
        ado::Recordset rs = cnBackup.call(QStringLiteral("UAD_GetOpenRebates"), args);
        if (rs.eof()) {
            rs.close();
            msCopyText.clear();
            cmdPrint->setEnabled(false);
            cmdCopy->setEnabled(false);
            return;
        }
        SetMousePointer(vbHourglass);
        int widths[3] = {0, 0, prior ? 0 : 4};
        for (; !rs.eof(); rs.moveNext()) {
            QString date = QStringLiteral("OPEN");
            if (prior) {
                const ado::Field uploaded = rs.field(QStringLiteral("UploadDate"));
                date = uploaded.isNull() ? QString() : ShortDate(uploaded.toDateTime().date());
            }
            const QStringList cells = {AmountText(rs.field(QStringLiteral("Amount")).toDouble()),
                                       Trim(rs.field(QStringLiteral("Reason")).text()), date};
            new QTreeWidgetItem(lvRebates, cells);
            for (int c = 0; c < 3; ++c)
                widths[c] = std::max(widths[c], int(cells[c].size()));
        }
        rs.close();
        for (int c = 0; c < 3; ++c) {
            lvRebates->headerItem()->setData(c, ColumnTagRole, widths[c]);
            lvRebates->resizeColumnToContents(c);
        }
        msCopyText = ListViewToText(lvRebates);
        cmdPrint->setEnabled(true);
        cmdCopy->setEnabled(true);
        SetMousePointer(vbDefault);
    } catch (const std::exception& error) {
        SetMousePointer(vbDefault);
        ShowDBError(error, cnBackup);
    }
}

} // namespace qb
