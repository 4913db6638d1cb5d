/*
 * Asks the user for one line of text and hands it back trimmed. PromptForValue resets the dialog,
 * runs it modally and then reads bCancel and sValue, which the button handlers set before they end
 * the dialog.
 */
#include "qb/frmPrompt.h"

#include "qb/Forms.h"
#include "qb/KeyTyping.h"
#include "qb/VbRuntime.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

frmPrompt::frmPrompt(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPrompt"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    resize(398, 71);

    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblPrompt->setMinimumWidth(249);
    txtValue = new QLineEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    txtValue->setFixedWidth(129);
    TypeInCapitals(txtValue);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(lblPrompt, 1);
    top->addWidget(txtValue);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdCancel);
    bottom->addStretch(1);
    bottom->addWidget(cmdOK);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(top);
    rows->addLayout(bottom);

    connect(cmdOK, &QPushButton::clicked, this, &frmPrompt::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrompt::cmdCancel_Click);
}

void frmPrompt::cmdOK_Click() {
    sValue = Trim(txtValue->text());
    done(QDialog::Accepted);
}

void frmPrompt::cmdCancel_Click() {
    // False marks a cancelled prompt; OK leaves the true that PromptForValue set.
    bCancel = false;
    done(QDialog::Rejected);
}

void frmPrompt::reject() {
    // Escape and the window's close button arrive here, so they count as Cancel. The handler ends
    // with done(), since calling reject() there would recurse.
    cmdCancel_Click();
}

bool PromptForValue(Session& session, const QString& prompt, const QString& caption,
                    QString& value) {
    frmPrompt& dialog = forms::LoadKept<frmPrompt>(session);
    dialog.setWindowTitle(caption);
    dialog.lblPrompt->setText(prompt);
    // Clears what an earlier prompt may have left in the dialog.
    dialog.txtValue->clear();
    dialog.bCancel = true;
    dialog.sValue.clear();
    QWidget* owner = QApplication::activeWindow();
    if (owner && owner != &dialog) {
        dialog.adjustSize();
        // The size is adjusted to the new prompt first, as the offset depends on it: at 398 by 71
        // the dialog's centre is (198, 35), so an owner centred on (500, 400) puts its corner at
        // (302, 365).
        dialog.move(owner->geometry().center() - dialog.rect().center());
    }
    dialog.txtValue->setFocus();
    dialog.exec();
    // On a cancel the caller's value stays untouched; OK on an empty box returns true with an
    // empty text.
    if (!dialog.bCancel)
        return false;
    value = dialog.sValue;
    return true;
}

} // namespace qb
