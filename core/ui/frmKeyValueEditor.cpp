/*
 * Lets the user edit one key and its value in two text boxes. The first show copies sKey and
 * sValue into the boxes and reads iFlag, so all three must be set before it. OK writes the trimmed
 * texts back to sKey and sValue, Cancel leaves both as they were, and iResult tells the two apart:
 * 1 for OK, 2 for Cancel.
 */
#include "qb/frmKeyValueEditor.h"

#include "qb/KeyTyping.h"
#include "qb/VbRuntime.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

frmKeyValueEditor::frmKeyValueEditor(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmKeyValueEditor"));
    setWindowTitle(QStringLiteral("Key / Value Editor"));
    resize(601, 136);
    QFont bold(QStringLiteral("Tahoma"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);

    auto* lblKey = new QLabel(QStringLiteral("Key Data:"), this);
    lblKey->setObjectName(QStringLiteral("lblKeyData"));
    auto* lblValue = new QLabel(QStringLiteral("Value Data:"), this);
    lblValue->setObjectName(QStringLiteral("lblValueData"));
    txtKeyData = new QLineEdit(this);
    txtKeyData->setObjectName(QStringLiteral("txtKeyData"));
    HoldAtMost(txtKeyData, 30);
    txtValueData = new QLineEdit(this);
    txtValueData->setObjectName(QStringLiteral("txtValueData"));
    HoldAtMost(txtValueData, 250);
    for (QWidget* widget : {static_cast<QWidget*>(lblKey), static_cast<QWidget*>(lblValue),
                            static_cast<QWidget*>(txtKeyData), static_cast<QWidget*>(txtValueData)})
        widget->setFont(bold);
    txtKeyData->setMinimumWidth(585);
    txtValueData->setMinimumWidth(585);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter on a focused Cancel goes to the default OK instead of pressing Cancel.
    cmdCancel->setAutoDefault(false);

    auto* rows = new QVBoxLayout(this);
    rows->addWidget(lblKey);
    rows->addWidget(txtKeyData);
    rows->addWidget(lblValue);
    rows->addWidget(txtValueData);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    rows->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // The members are filled before accept() ends the dialog, so its caller reads finished
        // values.
        sKey = Trim(txtKeyData->text());
        sValue = Trim(txtValueData->text());
        iResult = 1;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        iResult = 2;
        done(QDialog::Rejected);
    });
}

void frmKeyValueEditor::showEvent(QShowEvent* event) {
    // Show events can come again, after a hide for example: loading once keeps them from
    // overwriting what was typed.
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

void frmKeyValueEditor::Form_Load() {
    loaded_ = true;
    txtKeyData->setText(sKey);
    txtValueData->setText(sValue);
    // Only iFlag 1 opens the key: with 0 or 2, say, just the value can be changed, and the
    // disabled key box takes no focus.
    const bool keyEditable = iFlag == 1;
    txtKeyData->setReadOnly(!keyEditable);
    txtKeyData->setEnabled(keyEditable);
    iResult = 0;
}

} // namespace qb
