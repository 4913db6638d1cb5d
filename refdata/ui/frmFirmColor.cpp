/*
 * Edits the red, green and blue parts of one of three colours, picked by clearing firm, and keeps
 * the packed results in members of the dialog. Each opening starts again at the first firm.
 * Choosing a firm splits its colour into the text boxes, and OK checks the three texts, packs them
 * and stores the result through chosenColor, which both reading and writing go through.
 */
#include "qb/frmFirmColor.h"

#include "qb/Dialogs.h"
#include "qb/FirmColors.h"
#include "qb/VbRuntime.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qb {

frmFirmColor::frmFirmColor(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmFirmColor"));
    setWindowTitle(QStringLiteral("Clearing Firm Color"));

    cmbFirm = new QComboBox(this);
    cmbFirm->setObjectName(QStringLiteral("cmbFirm"));
    // The order matters: chosenColor maps index 1 and 2 to their colours and anything else to the
    // first.
    cmbFirm->addItems(
        {QStringLiteral("Ostrevane"), QStringLiteral("Vevirozur"), QStringLiteral("Training")});
    fraRGB = new QGroupBox(QStringLiteral("RGB Color"), this);
    fraRGB->setObjectName(QStringLiteral("fraRGB"));
    auto* components = new QFormLayout(fraRGB);
    auto component = [this, components](const char* name, const char* label) {
        auto* box = new QLineEdit(fraRGB);
        box->setObjectName(QString::fromLatin1(name));
        components->addRow(QString::fromLatin1(label), box);
        connect(box, &QLineEdit::textChanged, this, [this, box] { component_Change(box); });
        return box;
    };
    txtRed = component("txtRed", "Red:");
    txtGreen = component("txtGreen", "Green:");
    txtBlue = component("txtBlue", "Blue:");
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* firm = new QHBoxLayout;
    auto* firmLabel = new QLabel(QStringLiteral("Clearing Firm:"), this);
    firmLabel->setBuddy(cmbFirm);
    firm->addWidget(firmLabel);
    firm->addWidget(cmbFirm, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(firm);
    rows->addWidget(fraRGB);
    rows->addLayout(buttons);
    rows->setSizeConstraint(QLayout::SetFixedSize);

    // The activated signal follows a user's choice and not setCurrentIndex, which is why Form_Load
    // calls cmbFirm_Click itself.
    connect(cmbFirm, &QComboBox::activated, this, &frmFirmColor::cmbFirm_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmFirmColor::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmFirmColor::showEvent(QShowEvent* event) {
    // Closing only hides the dialog, so its colours outlive each showing;
    // its owner releases it at the end.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window. Reloading then would discard what the user has typed.
    if (!event->spontaneous())
        Form_Load();
    QDialog::showEvent(event);
}

void frmFirmColor::Form_Load() {
    cmdOK->setEnabled(false);
    cmbFirm->setCurrentIndex(0);
    cmbFirm_Click();
}

// Returns a reference, so the same choice of member serves reading in cmbFirm_Click and assigning
// in cmdOK_Click.
int32_t& frmFirmColor::chosenColor() {
    switch (cmbFirm->currentIndex()) {
    case 1:
        return colorVevirozur;
    case 2:
        return colorTraining;
    default:
        return colorOstrevane;
    }
}

void frmFirmColor::cmbFirm_Click() {
    const firmcolors::Rgb rgb = firmcolors::SplitColor(chosenColor());
    // setText emits textChanged, so without the flag filling the boxes would count as an edit and
    // enable OK.
    filling_ = true;
    txtRed->setText(QString::number(rgb.red));
    txtGreen->setText(QString::number(rgb.green));
    txtBlue->setText(QString::number(rgb.blue));
    filling_ = false;
}

void frmFirmColor::component_Change(QLineEdit* box) {
    if (filling_)
        return;
    // Empty text passes without a message so that a box can be cleared before retyping. Bad text
    // is reported but left in place, and cmdOK_Click tests the boxes again before storing.
    if (!box->text().isEmpty() && !IsNumeric(box->text()))
        MsgBox(QStringLiteral("Only numeric data allowed."), vbCritical);
    cmdOK->setEnabled(true);
}

void frmFirmColor::cmdOK_Click() {
    const auto red = firmcolors::ComponentOf(txtRed->text());
    const auto green = firmcolors::ComponentOf(txtGreen->text());
    const auto blue = firmcolors::ComponentOf(txtBlue->text());
    if (!red || !green || !blue) {
        MsgBox(QStringLiteral("Only numeric data allowed."), vbCritical);
        return;
    }
    chosenColor() = firmcolors::PackColor(*red, *green, *blue);
    accept();
}

} // namespace qb
