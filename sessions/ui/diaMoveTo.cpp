#include "qb/diaMoveTo.h"

#include "qb/Dialogs.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

bool IsValidPort(const QString& text) {
    const QString port = Trim(text);
    bool whole = !port.isEmpty();
    for (QChar c : port)
        whole = whole && c >= u'0' && c <= u'9';
    if (!whole || port.size() > 5)
        return false;
    const int value = port.toInt();
    return value >= 1 && value <= 65535;
}

diaMoveTo::diaMoveTo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("diaMoveTo"));
    setWindowTitle(QStringLiteral("Move To"));
    setModal(true);

    txtIP = new QLineEdit(this);
    txtIP->setObjectName(QStringLiteral("txtIP"));
    txtPort = new QLineEdit(this);
    txtPort->setObjectName(QStringLiteral("txtPort"));
    cboSSL = new QComboBox(this);
    cboSSL->setObjectName(QStringLiteral("cboSSL"));
    cboSSL->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
    cboSSL->setCurrentIndex(0);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("IP Address"), txtIP);
    fields->addRow(QStringLiteral("Port"), txtPort);
    fields->addRow(QStringLiteral("SSL?"), cboSSL);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &diaMoveTo::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &diaMoveTo::reject);
}

void diaMoveTo::reject() {
    canceled = true;
    QDialog::reject();
}

void diaMoveTo::cmdOK_Click() {
    canceled = true;
    if (!IsValidIP(txtIP->text())) {
        MsgBox(QStringLiteral("Please enter valid IP address"), vbOKOnly,
               QStringLiteral("Invalid IP Address"));
        return;
    }
    if (!IsValidPort(txtPort->text())) {
        MsgBox(QStringLiteral("Please enter valid port number"), vbOKOnly,
               QStringLiteral("Invalid port number"));
        return;
    }
    if (MsgBox(QStringLiteral("Are you sure you want to move selected traders to this server?"),
               vbYesNo, QStringLiteral("Confirm Move")) == vbYes)
        canceled = false;
    done(canceled ? Rejected : Accepted);
}

} // namespace qb
