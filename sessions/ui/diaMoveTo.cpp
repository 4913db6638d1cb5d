/*
 * Asks for a server's address, port and SSL choice, and ends accepted only when the entries are
 * valid and the user confirms the move. Each way of closing sets both the dialog's result and
 * `canceled`, so the two agree once it has closed.
 */
#include "qb/diaMoveTo.h"

#include "qb/DialogLayout.h"
#include "qb/Dialogs.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace qb {

bool IsValidPort(const QString& text) {
    const QString port = Trim(text);
    bool whole = !port.isEmpty();
    for (QChar c : port)
        whole = whole && c >= u'0' && c <= u'9';
    // Five digits at most keep the number within an int. The range test below is still needed:
    // "65536" passes here and fails there, while "00080" passes both as 80.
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
    // The order matters, because SSL() answers the index itself: 0 for No, 1 for Yes.
    cboSSL->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
    cboSSL->setCurrentIndex(0);
    const DialogButtons buttons = LayOutDialog(this, {{QStringLiteral("IP Address"), txtIP},
                                                      {QStringLiteral("Port"), txtPort},
                                                      {QStringLiteral("SSL?"), cboSSL}});
    cmdOK = buttons.cmdOK;
    cmdCancel = buttons.cmdCancel;
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &diaMoveTo::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &diaMoveTo::reject);
}

QString diaMoveTo::IPAddress() const {
    return txtIP->text();
}

QString diaMoveTo::Port() const {
    // The text comes as typed. IsValidPort trims a copy of its own, so " 443 " is accepted and
    // returned with its blanks.
    return txtPort->text();
}

int diaMoveTo::SSL() const {
    return cboSSL->currentIndex();
}

QString diaMoveTo::SSLText() const {
    return cboSSL->currentText();
}

// Escape and the window's close button also end here, so they set `canceled` just as the Cancel
// button does.
void diaMoveTo::reject() {
    canceled = true;
    QDialog::reject();
}

void diaMoveTo::cmdOK_Click() {
    // Set before the checks, so that it holds unless the question below is answered Yes. A failed
    // check leaves the dialog open for correction.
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
    // Answering No closes the dialog too, as rejected. This does not pass through reject(), which
    // is why `canceled` is set in this method.
    done(canceled ? Rejected : Accepted);
}

} // namespace qb
