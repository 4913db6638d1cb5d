/*
 * Lists the IPO entries by symbol and date, and adds new ones after a check and a confirmation.
 * The first show event starts the read that fills lvIPO, and Add is held back until it ends.
 * cmdAdd_Click checks the symbol against the listed rows, asks the user and starts the write;
 * TakeAdd then shows the result and adds the row. lvIPO is thus both the display and the source
 * for the duplicate check.
 */
#include "qb/frmIPO.h"

#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/RefdataWidgets.h"
#include "qb/Session.h"
#include "qb/SymbolOperations.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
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
    : QWidget(parent, kListWindow), session_(session), work_(new WindowWork(this)) {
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

// The load belongs to the first showing alone; a second run would list the entries twice and set
// the date back to today.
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
    // Add looks for the symbol among the listed ones: not before they are here.
    work_->start(
        {cmdAdd}, [access = Access::Of(session_)] { return ReadIpoEntries(access); },
        [this](const Outcome<IpoEntries>& list) {
            Show(list, {[this](const IpoEntries& read) {
                            for (const IpoEntry& entry : read.entries)
                                new QTreeWidgetItem(lvIPO, {entry.symbol, ShortDate(entry.date)});
                        },
                        SymbolPart::IpoEntries});
        });
}

void frmIPO::cmdAdd_Click() {
    const QString symbol = Trim(txtSymbol->text());
    // The symbols are gathered in row order, so an index into listed is also a row in lvIPO. The
    // search below relies on this to select the right row.
    QStringList listed;
    for (int i = 0; i < lvIPO->topLevelItemCount(); ++i)
        listed << lvIPO->topLevelItem(i)->text(0);
    if (const auto refusal = IpoSymbolRefusal(symbol, listed)) {
        // When the symbol is refused because it is listed already, its row is selected before the
        // message appears. The match ignores case, so abc finds ABC.
        if (refusal->field == IpoField::Listed)
            for (int i = 0; i < listed.size(); ++i)
                if (listed[i].compare(symbol, Qt::CaseInsensitive) == 0) {
                    SelectRow(lvIPO, lvIPO->topLevelItem(i));
                    break;
                }
        ShowRefusal(*refusal);
        return;
    }
    if (MsgBox(QStringLiteral("Are you sure you want to add IPO entry for ") + symbol +
                   QStringLiteral("?"),
               vbYesNo, QStringLiteral("New IPO Entry")) != vbYes)
        return;
    const QDate date = dtIPODate->date();
    // The symbol and date are captured by value, so the row added afterwards shows what was sent.
    // The entry boxes and both buttons are held while the add runs.
    work_->start(
        {txtSymbol, dtIPODate, cmdAdd, cmdClose},
        [access = Access::Of(session_), symbol, date] { return AddIpoEntry(access, symbol, date); },
        [this, symbol, date](const Outcome<IpoAdded>& added) { TakeAdd(added, symbol, date); });
}

// Ends the add through steps given to Show: a database failure goes to showFailure, a non-zero
// result brings up the message box, and a result of 0 lists the new row and clears the symbol box.
// The date is left as it is, so several symbols can be entered for one day.
void frmIPO::TakeAdd(const Outcome<IpoAdded>& added, const QString& symbol, const QDate& date) {
    // This window names the failing procedure in its own box.
    const auto showFailure = [](const DbFailure& error) {
        setCurrentError(error.error());
        MsgBox(QStringLiteral("Error ") + QString::number(error.number) + QStringLiteral(" (") +
               error.description + QStringLiteral(") in procedure cmdAdd_Click of Form frmIPO"));
    };
    Show(added, showFailure,
         {[](const IpoAdded& entry) {
              const int32_t result = entry.result;
              if (result != 0)
                  MsgBox(QStringLiteral("Unable to add IPO symbol"), vbCritical,
                         QStringLiteral("Operation Failed"));
              return result == 0;
          },
          [&] {
              // The row is built like the loaded ones, symbol first and date through ShortDate, so
              // the next click on Add finds it in the duplicate check.
              new QTreeWidgetItem(lvIPO, {symbol, ShortDate(date)});
          },
          EveryFailedPart(), [this] { txtSymbol->clear(); }});
}

} // namespace qb
