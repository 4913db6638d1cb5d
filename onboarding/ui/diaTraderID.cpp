/*
 * Asks for the details of one trader and checks them when OK is pressed. The constructor builds
 * the fields and fills both combo boxes, so a caller can preset the controls before exec. Nothing
 * is packed into a result object: the caller reads cancelled, 0 after OK and 1 otherwise, and then
 * takes the values from the controls themselves. A failed check shows a message and leaves the
 * dialog open with its input.
 */
#include "qb/diaTraderID.h"

#include "DialogLook.h"
#include "qb/DialogLayout.h"
#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/Session.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace qb {

namespace {

QLineEdit* NewBox(QWidget* parent, const char* name, int maxLength) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    HoldAtMost(box, maxLength);
    return box;
}

} // namespace

diaTraderID::diaTraderID(Session& session, QWidget* parent)
    : QDialog(parent, look::kFixedDialog), session_(session) {
    setObjectName(QStringLiteral("diaTraderID"));
    setWindowTitle(QStringLiteral("New Trader ID"));
    // The lengths the creation run can pass on whole.
    txtID = NewBox(this, "txtID", 6);
    txtTraderName = NewBox(this, "txtTraderName", 50);
    txtPrimaryEmail = NewBox(this, "txtPrimaryEmail", 100);
    cboFirm = new QComboBox(this);
    cboFirm->setObjectName(QStringLiteral("cboFirm"));
    txtSWAccount = NewBox(this, "txtSWAccount", 20);
    txtNyseVan = NewBox(this, "txtNyseVan", 32);
    txtFuturesAccount = NewBox(this, "txtFuturesAccount", 10);
    cboClass = new QComboBox(this);
    cboClass->setObjectName(QStringLiteral("cboClass"));
    // The id check in OKButton_Click accepts capitals and digits alone, so this typing help goes
    // hand in hand with it.
    for (QLineEdit* box : {txtID, txtSWAccount}) {
        TypeInCapitals(box);
        DropBlanks(box);
    }

    const DialogButtons buttons =
        LayOutDialog(this, {{QStringLiteral("Trader ID:"), txtID},
                            {QStringLiteral("Trader Name:"), txtTraderName},
                            {QStringLiteral("Primary Email:"), txtPrimaryEmail},
                            {QStringLiteral("Firm:"), cboFirm},
                            {QStringLiteral("Account #:"), txtSWAccount},
                            {QStringLiteral("NYSE VAN :"), txtNyseVan},
                            {QStringLiteral("Futures Account #:"), txtFuturesAccount},
                            {QStringLiteral("Classification:"), cboClass}});
    // The form layout is looked up among the children LayOutDialog made; if there is none, the
    // labels keep their default alignment.
    if (auto* fields = findChild<QFormLayout*>())
        fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    OKButton = buttons.cmdOK;
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = buttons.cmdCancel;
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });

    // Load.
    for (const auto& [mpid, colour] : session_.dictMPIDColor.entries())
        cboFirm->addItem(mpid);
    // A combo box selects its first entry as it is filled. Resetting to -1 makes "no firm" the
    // start, which frmCreateUser::RowOf turns into an empty text.
    cboFirm->setCurrentIndex(-1);
    // The blank first entry stands for no classification. frmCreateUser::cmdEdit_Click counts on
    // it and on this order when it adds 1 to a position.
    cboClass->addItems({QString(), QStringLiteral("Pro Internal"), QStringLiteral("Pro External"),
                        QStringLiteral("Non Pro")});
    cboClass->setCurrentIndex(0);
}

void diaTraderID::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // When an id is edited the box is disabled and could not take the focus, so Qt's own choice
    // stands.
    if (txtID->isEnabled())
        txtID->setFocus();
}

// The checks run in order and stop at the first failure. Firm, both account numbers, NYSE VAN and
// classification may stay empty, as nothing here tests them.
void diaTraderID::OKButton_Click() {
    if (Trim(txtID->text()).isEmpty()) {
        MsgBox(QStringLiteral("You have to specify trader id"), vbOKOnly,
               QStringLiteral("Invalid Trader ID"));
        return;
    }
    static const QRegularExpression lettersAndDigits(QStringLiteral("^[A-Z0-9]+$"));
    // Tests the text as it stands, not trimmed: "AB1" passes, while "AB 1" and "ab1" are refused.
    if (!lettersAndDigits.match(txtID->text()).hasMatch()) {
        MsgBox(QStringLiteral("Trader ID may hold only letters and digits"), vbOKOnly,
               QStringLiteral("Invalid Trader ID"));
        return;
    }
    if (Trim(txtTraderName->text()).isEmpty()) {
        MsgBox(QStringLiteral("You have to specify trader name"), vbOKOnly,
               QStringLiteral("Invalid Trader Name"));
        return;
    }
    if (Trim(txtPrimaryEmail->text()).isEmpty()) {
        MsgBox(QStringLiteral("You have to specify primary email"), vbOKOnly,
               QStringLiteral("Invalid Primary Email"));
        return;
    }
    if (!IsEmailAddress(Trim(txtPrimaryEmail->text()))) {
        MsgBox(EmailAddressRuleText(QStringLiteral("Primary Email")), vbOKOnly,
               QStringLiteral("Invalid Primary Email"));
        return;
    }
    // Set before done, because the caller reads it as soon as exec returns.
    cancelled = 0;
    done(QDialog::Accepted);
}

// The Cancel button, Esc and the title bar's close button all come through here, so leaving
// without OK sets cancelled to 1.
void diaTraderID::reject() {
    cancelled = 1;
    done(QDialog::Rejected);
}

} // namespace qb
