#include "qb/frmIPO.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/RefdataWidgets.h"
#include "qb/Session.h"
#include "qb/SymbolCalls.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"
#include "qb/WorkstationLocale.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

frmIPO::frmIPO(Session& session, QWidget* parent)
    : QWidget(parent, kListWindow), session_(session) {
    setObjectName(QStringLiteral("frmIPO"));
    setWindowTitle(QStringLiteral("IPO"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    lvIPO = NewReportList(this, QStringLiteral("lvIPO"),
                          {QStringLiteral("Symbol"), QStringLiteral("Date")});
    lvIPO->setMinimumSize(300, 280);
    lvIPO->setColumnWidth(0, 160);
    dtIPODate = new QDateEdit(this);
    dtIPODate->setObjectName(QStringLiteral("dtIPODate"));
    dtIPODate->setCalendarPopup(true);
    txtSymbol = new QLineEdit(this);
    txtSymbol->setObjectName(QStringLiteral("txtSymbol"));
    HoldAtMost(txtSymbol, 35);
    TypeInCapitals(txtSymbol);
    // Blanks around the symbol are dropped when it is used.
    TakeOnlyTexts(
        txtSymbol,
        [](const QString& text) { return Trim(text).isEmpty() || IsSymbolText(Trim(text)); },
        {.text = SymbolRuleText(), .style = vbExclamation});
    cmdAdd = new QPushButton(QStringLiteral("Add"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* entry = new QGridLayout;
    auto* symbolLabel = new QLabel(QStringLiteral("Symbol"), this);
    symbolLabel->setBuddy(txtSymbol);
    auto* dateLabel = new QLabel(QStringLiteral("IPO Date"), this);
    dateLabel->setBuddy(dtIPODate);
    entry->addWidget(symbolLabel, 0, 0);
    entry->addWidget(txtSymbol, 0, 1);
    entry->addWidget(dateLabel, 1, 0);
    entry->addWidget(dtIPODate, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdClose);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(lvIPO, 1);
    rows->addLayout(entry);
    rows->addLayout(buttons);

    connect(cmdAdd, &QPushButton::clicked, this, &frmIPO::cmdAdd_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmIPO::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

void frmIPO::Form_Load() {
    dtIPODate->setDisplayFormat(ShortDateFormat());
    dtIPODate->setDate(QDate::currentDate());
    SetMousePointer(vbHourglass);
    const RowsSoFar<IpoEntry> entries = IpoList(session_.cnBackup);
    for (const IpoEntry& entry : entries.rows)
        new QTreeWidgetItem(lvIPO, {entry.symbol, ShortDate(entry.date)});
    SetMousePointer(vbDefault);
    if (entries.error)
        ShowDBError(*entries.error, session_.cnBackup);
}

void frmIPO::cmdAdd_Click() {
    const QString symbol = Trim(txtSymbol->text());
    if (symbol.isEmpty()) {
        MsgBox(QStringLiteral("Please specify IPO symbol"), vbExclamation,
               QStringLiteral("Nothing to Add"));
        return;
    }
    for (int i = 0; i < lvIPO->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvIPO->topLevelItem(i);
        if (row->text(0).compare(symbol, Qt::CaseInsensitive) == 0) {
            SelectRow(lvIPO, row);
            MsgBox(QStringLiteral("Specified IPO symbol has already been added"), vbExclamation,
                   QStringLiteral("Nothing to Add"));
            return;
        }
    }
    // The box types capitals; a text that got in otherwise is held to the rule too.
    if (!IsSymbolText(symbol.toUpper())) {
        MsgBox(SymbolRuleText(), vbExclamation, QStringLiteral("Nothing to Add"));
        return;
    }
    if (MsgBox(QStringLiteral("Are you sure you want to add IPO entry for ") + symbol +
                   QStringLiteral("?"),
               vbYesNo, QStringLiteral("New IPO Entry")) != vbYes)
        return;
    const QDate date = dtIPODate->date();
    try {
        if (InsertIpoStock(session_.cnCurrent, symbol, date) != 0) {
            MsgBox(QStringLiteral("Unable to add IPO symbol"), vbCritical,
                   QStringLiteral("Operation Failed"));
            return;
        }
    } catch (const std::exception& failure) {
        setCurrentErrorFrom(failure);
        const RuntimeError& error = currentError();
        MsgBox(QStringLiteral("Error ") + QString::number(error.number()) + QStringLiteral(" (") +
               error.description() + QStringLiteral(") in procedure cmdAdd_Click of Form frmIPO"));
        return;
    }
    new QTreeWidgetItem(lvIPO, {symbol, ShortDate(date)});
    WriteAudit(session_, AuditIPOAdd,
               QStringLiteral("IPO has been added for symbol ") + symbol +
                   QStringLiteral(" set to go public on ") + ShortDate(date));
    txtSymbol->clear();
}

} // namespace qb
