/*
 * Takes a stock split as an old symbol, a new symbol and two share counts, and has
 * RecordStockSplit record it through work_. An event filter keeps anything but digits out of the
 * share boxes while typing. When the split is refused, EntryOf turns the field named in the
 * refusal into its box and the focus goes there.
 */
#include "qb/frmStockSplit.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/RefdataWidgets.h"
#include "qb/Session.h"
#include "qb/SymbolOperations.h"
#include "qb/VbRuntime.h"
#include "qb/WindowFocus.h"
#include "qb/WindowWork.h"

#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qb {

frmStockSplit::frmStockSplit(Session& session, QWidget* parent)
    : QWidget(parent, kFixedWindow), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmStockSplit"));
    setWindowTitle(QStringLiteral("Stock Splits"));
    QFont tahoma(QStringLiteral("Tahoma"), 9);
    setFont(tahoma);

    txtOldSymbol = NewBox(this, "txtOldSymbol", 6);
    txtSymbol = NewBox(this, "txtSymbol", 6);
    txtOldShares = NewBox(this, "txtOldShares", 3);
    txtNewShares = NewBox(this, "txtNewShares", 3);
    txtAnnounced = NewBox(this, "txtAnnounced", 10);
    txtEffectiveDate = NewBox(this, "txtEffectiveDate", 10);
    Label1 = NewLabel(this, "Label1", "Old Symbol:");
    Label3 = NewLabel(this, "Label3", "New Symbol:");
    Label2 = NewLabel(this, "Label2", "Old Shares:");
    Label4 = NewLabel(this, "Label4", "New Shares:");
    Label5 = NewLabel(this, "Label5", "for");
    lblAnnounced = NewLabel(this, "lblAnnounced", "Announced:");
    lblEffectiveDate = NewLabel(this, "lblEffectiveDate", "Effective Date:");
    // These two captions stay out of the grid. The share row reads as one phrase instead, with the
    // old count on the left: 1 and 2 appear as 1 for 2, meaning oldShares 1 and newShares 2.
    Label2->hide();
    Label4->hide();
    cmdSplit = NewButton(this, "cmdSplit", "&Split");
    cmdClose = NewButton(this, "cmdClose", "&Close");

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtOldSymbol, 0, 1, 1, 3);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(txtSymbol, 1, 1, 1, 3);
    grid->addWidget(txtOldShares, 2, 1);
    grid->addWidget(Label5, 2, 2, Qt::AlignCenter);
    grid->addWidget(txtNewShares, 2, 3);
    grid->addWidget(lblAnnounced, 3, 0);
    grid->addWidget(txtAnnounced, 3, 1, 1, 3);
    grid->addWidget(lblEffectiveDate, 4, 0);
    grid->addWidget(txtEffectiveDate, 4, 1, 1, 3);
    grid->addWidget(cmdSplit, 5, 1);
    grid->addWidget(cmdClose, 5, 3);
    // Ties the window to the size its layout asks for, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    txtAnnounced->setText(today);
    txtEffectiveDate->setText(today);

    TypeInCapitals(txtOldSymbol);
    TypeInCapitals(txtSymbol);
    txtOldShares->installEventFilter(this);
    txtNewShares->installEventFilter(this);
    // The new symbol follows each change of the old one, so a split that keeps its symbol needs a
    // single entry. A different new symbol has to be typed last: with ABC and then XYZ entered,
    // correcting ABC overwrites XYZ.
    connect(txtOldSymbol, &QLineEdit::textChanged, txtSymbol, &QLineEdit::setText);
    connect(cmdSplit, &QPushButton::clicked, this, &frmStockSplit::cmdSplit_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // A return from a box is no activation: a refusal's focus stays where it put it.
    OnWindowActivation(this, [this] { txtOldSymbol->setFocus(); });
}

bool frmStockSplit::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == txtOldShares || watched == txtNewShares) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tested first, so that keys meant for the window get past the digit check below.
        if (IsWindowKey(watched, key))
            return false;
        // A paste brings a whole text at once, which the test of a single typed character cannot
        // judge, so RefusedKey gets the permitted characters and decides.
        if (IsPasteKey(key))
            return RefusedKey(watched, key, QStringLiteral("0123456789"));
        const QString typed = key->text();
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Arrow and function keys carry no text and pass, as does Backspace. Tab does carry a text
        // that is no digit, so without its exception the focus could not leave the box by
        // keyboard. A 5 goes through, while a letter or a point beeps and is swallowed.
        if (!tab && !typed.isEmpty() && typed != QStringLiteral("\b") && !typed.at(0).isDigit()) {
            Beep();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The switch has no default, so a compiler can warn when a new field is added to SplitField
// without a box here. None gives a null pointer, which the caller must test.
QLineEdit* frmStockSplit::EntryOf(SplitField field) const {
    switch (field) {
    case SplitField::OldSymbol:
        return txtOldSymbol;
    case SplitField::NewSymbol:
        return txtSymbol;
    case SplitField::NewShares:
        return txtNewShares;
    case SplitField::OldShares:
        return txtOldShares;
    case SplitField::None:
        break;
    }
    return nullptr;
}

void frmStockSplit::cmdSplit_Click() {
    StockSplit split;
    split.oldSymbol = Trim(txtOldSymbol->text());
    split.newSymbol = Trim(txtSymbol->text());
    split.oldShares = Trim(txtOldShares->text());
    split.newShares = Trim(txtNewShares->text());
    // The work gets its own copy of the trimmed texts, share counts included, and does not read
    // the boxes.
    work_->start(
        {txtOldSymbol, txtSymbol, txtOldShares, txtNewShares, cmdSplit, cmdClose},
        [access = Access::Of(session_), split] { return RecordStockSplit(access, split); },
        [this](const Outcome<SplitRecorded>& result) {
            if (ShowIfNotDone(result)) {
                // Only a refusal names a field; after any other failure the focus is left alone.
                // It is set after the message, so the user returns straight to the entry to
                // correct.
                if (result.isRefused())
                    if (QLineEdit* entry = EntryOf(result.refusal().field))
                        entry->setFocus();
                return;
            }
            // A call that went through can still report failure: only result 0 counts as success.
            // value() is read here because the test above has already dealt with outcomes that are
            // not done.
            if (result.value().result == 0)
                MsgBox(QStringLiteral("Operation Completed Successfully"), vbOKOnly,
                       QStringLiteral("Action Completed"));
            else
                MsgBox(QStringLiteral("Operation failed"), vbCritical,
                       QStringLiteral("Unable to complete the action"));
        });
}

} // namespace qb
