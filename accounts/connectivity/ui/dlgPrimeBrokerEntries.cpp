/*
 * Shows a dialog in which one DoneTradeRecord is added or changed. The caller passes the action,
 * the record and the acronyms already in use through Initialize before the dialog is shown, and
 * the first show event fills the controls from aRecord. Save checks the entries, copies them back
 * into aRecord and asks for confirmation. Nothing is written to a database here: the caller looks
 * at Result, where 1 means that the user confirmed, and then takes aRecord. One table, boxes(),
 * ties the text boxes to their record fields for limiting, loading and saving.
 */
#include "qb/dlgPrimeBrokerEntries.h"

#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/NumberEntry.h"
#include "qb/VbRuntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

namespace {

const QString kValidationError = QStringLiteral("Validation Error");

// Reports a refusal but does not stop anything, so a caller must still return or put the text
// right itself.
void RefuseEntry(const QString& text) {
    MsgBox(text, vbOKOnly + vbCritical, kValidationError);
}

bool IsDTCEntry(const QString& text) {
    return IsNumberEntry(NumberField{.name = QStringLiteral("DTC")}, text);
}

// The indexes 0, 1 and 2 must match the order in which the constructor adds the items: blank,
// Sent, Completed. Case and outer spaces do not count, so " sent " selects 1. Text that is neither
// word, empty text included, selects the blank item.
void SelectFormStatus(QComboBox* list, const QString& stored) {
    const QString status = Trim(stored).toUpper();
    list->setCurrentIndex(status == QLatin1String("COMPLETED") ? 2
                          : status == QLatin1String("SENT")    ? 1
                                                               : 0);
}

} // namespace

// Creates the controls, then limits them, lays them out and connects the signals. Two orders
// matter: boxes() reads the member pointers, so the text boxes must exist before it is called, and
// AcronymChange must be connected before Form_Load puts a stored acronym into its box.
dlgPrimeBrokerEntries::dlgPrimeBrokerEntries(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgPrimeBrokerEntries"));
    setWindowTitle(QStringLiteral("Prime Broker Info"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The whole-number divisions give 586 by 429 pixels.
    resize(8790 / 15, 6435 / 15);
    QFont frameFont(QStringLiteral("MS Sans Serif"));
    frameFont.setPointSizeF(9.75);
    frameFont.setBold(true);
    QFont boxFont(QStringLiteral("MS Sans Serif"));
    boxFont.setPointSizeF(8.25);
    boxFont.setBold(true);

    frame_BrokerInfo_TraderId = new QGroupBox(this);
    frame_BrokerInfo_TraderId->setObjectName(QStringLiteral("frame_BrokerInfo_TraderId"));
    frame_BrokerInfo_TraderId->setFont(frameFont);
    // The parent decides in which group a box appears, and through Qt's ownership the group also
    // deletes it. The lambda borrows the local fonts by reference, so it must not be kept beyond
    // the constructor.
    auto box = [&](const char* name, QWidget* parent) {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setFont(boxFont);
        return edit;
    };
    // The first item is a single space, which SaveClick trims to empty text. If the items change
    // order, the indexes in SelectFormStatus must change with them.
    auto status = [&](const char* name) {
        auto* list = new QComboBox(frame_BrokerInfo_TraderId);
        list->setObjectName(QString::fromLatin1(name));
        list->setFont(boxFont);
        list->addItems({QStringLiteral(" "), QStringLiteral("Sent"), QStringLiteral("Completed")});
        return list;
    };
    QWidget* f = frame_BrokerInfo_TraderId;
    txt_DoneTrade_TaxId = box("txt_DoneTrade_TaxId", f);
    txt_DoneTrade_BrokerAccount = box("txt_DoneTrade_BrokerAccount", f);
    txt_DoneTrade_ExecutingBroker = box("txt_DoneTrade_ExecutingBroker", f);
    txt_DoneTrade_ClearingFirm = box("txt_DoneTrade_ClearingFirm", f);
    cmb_DoneTrade_Form150 = status("cmb_DoneTrade_Form150");
    txt_DoneTrade_Acronym = box("txt_DoneTrade_Acronym", f);
    TypeInCapitals(txt_DoneTrade_Acronym);
    txt_DoneTrade_ClearingAcronym = box("txt_DoneTrade_ClearingAcronym", f);
    txt_DoneTrade_DTC = box("txt_DoneTrade_DTC", f);
    cmb_DoneTrade_Form1ScheduleA = status("cmb_DoneTrade_Form1ScheduleA");

    auto* brokerInfo = new QGroupBox(QStringLiteral("Broker Info"), f);
    txt_DoneTrade_BrokerContact = box("txt_DoneTrade_BrokerContact", brokerInfo);
    txt_DoneTrade_BrokerPhone = box("txt_DoneTrade_BrokerPhone", brokerInfo);
    txt_DoneTrade_BrokerFax = box("txt_DoneTrade_BrokerFax", brokerInfo);
    txt_DoneTrade_BrokerEmail = box("txt_DoneTrade_BrokerEmail", brokerInfo);
    auto* backOffice = new QGroupBox(QStringLiteral("Back Office Info"), f);
    txt_DoneTrade_ClearingContact = box("txt_DoneTrade_ClearingContact", backOffice);
    txt_DoneTrade_ContactPhone = box("txt_DoneTrade_ContactPhone", backOffice);
    txt_DoneTrade_ContactFax = box("txt_DoneTrade_ContactFax", backOffice);
    txt_DoneTrade_ContactEmail = box("txt_DoneTrade_ContactEmail", backOffice);

    chkActive = new QCheckBox(QStringLiteral("Active"), f);
    chkActive->setObjectName(QStringLiteral("chkActive"));
    chkActive->setFont(frameFont);
    chkActive->setStyleSheet(QStringLiteral("color: red;"));

    // Every box takes no more than its field (and its parameter) holds.
    for (const Box& entry : boxes())
        HoldAtMost(entry.box, DoneTradeRecord::WidthOf(entry.field));
    // Only a typed or pasted non-digit is refused; moving and editing keys pass.
    TakeOnlyTexts(txt_DoneTrade_DTC, IsDTCEntry,
                  {QStringLiteral("'DTC' must be numeric value!"), kValidationError, vbCritical});

    // The left and right layouts start without a parent, and the grid takes ownership of them in
    // addLayout. The layouts of the two inner groups are given their group at once and so become
    // its layout directly.
    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Tax ID"), txt_DoneTrade_TaxId);
    left->addRow(QStringLiteral("Broker Account"), txt_DoneTrade_BrokerAccount);
    left->addRow(QStringLiteral("Executing Broker"), txt_DoneTrade_ExecutingBroker);
    left->addRow(QStringLiteral("Clearing Firm"), txt_DoneTrade_ClearingFirm);
    left->addRow(QStringLiteral("Form 150"), cmb_DoneTrade_Form150);
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("Acronym"), txt_DoneTrade_Acronym);
    right->addRow(QStringLiteral("Clearing Acronym"), txt_DoneTrade_ClearingAcronym);
    right->addRow(QStringLiteral("DTC #"), txt_DoneTrade_DTC);
    right->addRow(QStringLiteral("Form 1 to Sch. A"), cmb_DoneTrade_Form1ScheduleA);
    auto* brokerRows = new QFormLayout(brokerInfo);
    brokerRows->addRow(QStringLiteral("Contact"), txt_DoneTrade_BrokerContact);
    brokerRows->addRow(QStringLiteral("Phone"), txt_DoneTrade_BrokerPhone);
    brokerRows->addRow(QStringLiteral("Fax"), txt_DoneTrade_BrokerFax);
    brokerRows->addRow(QStringLiteral("Email"), txt_DoneTrade_BrokerEmail);
    auto* officeRows = new QFormLayout(backOffice);
    officeRows->addRow(QStringLiteral("BO Cl."), txt_DoneTrade_ClearingContact);
    officeRows->addRow(QStringLiteral("Phone"), txt_DoneTrade_ContactPhone);
    officeRows->addRow(QStringLiteral("Fax"), txt_DoneTrade_ContactFax);
    officeRows->addRow(QStringLiteral("Email"), txt_DoneTrade_ContactEmail);
    auto* grid = new QGridLayout(f);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addWidget(brokerInfo, 1, 0);
    grid->addWidget(backOffice, 1, 1);
    grid->addWidget(chkActive, 2, 0);

    OKButton = new QPushButton(QStringLiteral("Save"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setStyleSheet(QStringLiteral("background-color: rgb(192, 255, 192);"));
    OKButton->setDefault(true); // Enter saves
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setStyleSheet(QStringLiteral("background-color: rgb(255, 192, 192);"));
    // Without this, Cancel would become the default button while it has the focus, and Enter would
    // then cancel instead of save.
    CancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(f);
    rows->addLayout(buttons);

    // Qt sends clicked for the user's own clicks but not for setChecked. So ticking the box in
    // Form_Load, or unticking it in ActiveClick, does not start the checks again.
    connect(chkActive, &QCheckBox::clicked, this, [this](bool ticked) { ActiveClick(ticked); });
    connect(txt_DoneTrade_Acronym, &QLineEdit::textChanged, this, [this] { AcronymChange(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { SaveClick(); });
    // Gives the caller the same Result as closing the window by its title bar, which leaves the 2
    // set by Form_Load.
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        Result = 2;
        reject();
    });
}

// Pairs each text box with the record member it edits, so a new text box needs one line here to be
// limited, loaded and saved. The two status lists, the Active box and the trader id are not in the
// table; Form_Load and SaveClick handle them separately.
QList<dlgPrimeBrokerEntries::Box> dlgPrimeBrokerEntries::boxes() const {
    using R = DoneTradeRecord;
    return {
        {txt_DoneTrade_ExecutingBroker, &R::ExecutingBroker},
        {txt_DoneTrade_ClearingFirm, &R::ClearingFirm},
        {txt_DoneTrade_Acronym, &R::Acronym},
        {txt_DoneTrade_DTC, &R::DTCNumber},
        {txt_DoneTrade_ClearingAcronym, &R::ClearingAcronym},
        {txt_DoneTrade_BrokerAccount, &R::BrokerAccount},
        {txt_DoneTrade_TaxId, &R::TaxId},
        {txt_DoneTrade_BrokerContact, &R::BrokerContact},
        {txt_DoneTrade_BrokerPhone, &R::BrokerPhone},
        {txt_DoneTrade_BrokerFax, &R::BrokerFax},
        {txt_DoneTrade_BrokerEmail, &R::BrokerEmail},
        {txt_DoneTrade_ClearingContact, &R::BOClearingContact},
        {txt_DoneTrade_ContactPhone, &R::ContactPhone},
        {txt_DoneTrade_ContactFax, &R::ContactFax},
        {txt_DoneTrade_ContactEmail, &R::ContactEmail},
    };
}

// Must run before the dialog is first shown, because Form_Load reads aRecord then and does not run
// again. The dialog works on its own aRecord, so the caller's record stays as it was until the
// caller copies the result back. The acronyms arrive as one text with a line break after each.
void dlgPrimeBrokerEntries::Initialize(const QString& sAction, const DoneTradeRecord& oRecord,
                                       const QString& existAcronym) {
    action_ = sAction;
    aRecord.CopyFrom(oRecord);
    existing_ = Split(existAcronym, kCrLf);
}

// A dialog can receive more than one show event, for instance after being hidden. The flag keeps a
// later one from loading the record again over what the user has typed.
void dlgPrimeBrokerEntries::showEvent(QShowEvent* e) {
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QDialog::showEvent(e);
}

void dlgPrimeBrokerEntries::Form_Load() {
    frame_BrokerInfo_TraderId->setTitle(aRecord.TraderId);
    for (const Box& entry : boxes()) {
        // A longer stored text reaches the box's own check (the acronym's) first.
        const int width = entry.box->maxLength();
        // This is Qt's own default limit. With the field's narrower limit in place, setText would
        // cut a long acronym silently and AcronymChange would have nothing to report.
        entry.box->setMaxLength(32767);
        entry.box->setText(aRecord.*entry.field);
        // Restoring the limit also cuts a text that is still too long, since setMaxLength
        // truncates what the box holds.
        entry.box->setMaxLength(width);
    }
    SelectFormStatus(cmb_DoneTrade_Form150, aRecord.Form150);
    SelectFormStatus(cmb_DoneTrade_Form1ScheduleA, aRecord.Form1toScheduleA);
    // Ticked as stored; the checks of an active account run when the
    // administrator ticks the box, and again at Save.
    chkActive->setChecked(aRecord.Active == QLatin1String("Y") ||
                          aRecord.Active == QLatin1String("y"));
    // Starts from "not confirmed", so every way of closing the dialog without a Yes in SaveClick
    // leaves the caller with 2.
    Result = 2;
}

// Stops at the first missing entry, so the user sees one message at a time. An empty clearing
// acronym is not refused but filled from the acronym, which is why the acronym is checked first.
// That filling stays in the box even if the DTC or executing broker check then fails.
bool dlgPrimeBrokerEntries::ActiveChecksPass() {
    if (Trim(txt_DoneTrade_Acronym->text()).isEmpty()) {
        RefuseEntry(QStringLiteral("Acronym field is not valid!"));
        return false;
    }
    if (Trim(txt_DoneTrade_ClearingAcronym->text()).isEmpty())
        txt_DoneTrade_ClearingAcronym->setText(txt_DoneTrade_Acronym->text());
    if (Trim(txt_DoneTrade_DTC->text()).isEmpty()) {
        RefuseEntry(QStringLiteral("DTC# field is not valid!"));
        return false;
    }
    if (Trim(txt_DoneTrade_ExecutingBroker->text()).isEmpty()) {
        RefuseEntry(QStringLiteral("Executing Broker field is not valid!"));
        return false;
    }
    return true;
}

// The box is already ticked when this runs, so a failed check has to untick it. Unticking by the
// user needs no check.
void dlgPrimeBrokerEntries::ActiveClick(bool ticked) {
    if (ticked && !ActiveChecksPass())
        chkActive->setChecked(false);
}

// Runs at every change of the text, including the setText in Form_Load. The length is measured
// without outer spaces, so spaces around a short acronym cause no message.
void dlgPrimeBrokerEntries::AcronymChange() {
    const QString trimmed = Trim(txt_DoneTrade_Acronym->text());
    if (trimmed.size() <= DoneTradeRecord::kAcronymWidth)
        return;
    RefuseEntry(QStringLiteral("'Acronym' can only 4 characters in length!"));
    // This changes the text and so calls the method once more. The shortened text fits the width,
    // so the second call returns at once. With the 4 characters the message speaks of, "ABCDEF"
    // becomes "ABCD".
    txt_DoneTrade_Acronym->setText(trimmed.left(DoneTradeRecord::kAcronymWidth));
}

// Every refusal comes before aRecord is touched, so a refused save leaves both the record and the
// open dialog as they were. An acronym is required even for an inactive entry; the other required
// fields are checked for an active one.
void dlgPrimeBrokerEntries::SaveClick() {
    const QString acronym = Trim(txt_DoneTrade_Acronym->text());
    if (acronym.isEmpty()) {
        RefuseEntry(QStringLiteral("Acronym field must be valid to save!"));
        return;
    }
    // The list ends each acronym with a line break, so a single "ABCD" splits into "ABCD" and an
    // empty last piece. Fewer than two pieces means that there is nothing to compare with. The
    // empty piece cannot match, because an empty acronym has already been refused.
    if (existing_.size() >= 2)
        for (const QString& piece : existing_)
            if (acronym.toUpper() == piece.toUpper()) {
                RefuseEntry(
                    QStringLiteral("Duplicated Acronym field - Please specify new Acronym!"));
                return;
            }
    if (chkActive->isChecked() && !ActiveChecksPass())
        return;

    for (const Box& entry : boxes())
        aRecord.*entry.field = Trim(entry.box->text());
    // The blank item is a space and is stored as empty text, which SelectFormStatus turns back
    // into the blank item at the next load.
    aRecord.Form150 = Trim(cmb_DoneTrade_Form150->currentText());
    aRecord.Form1toScheduleA = Trim(cmb_DoneTrade_Form1ScheduleA->currentText());
    aRecord.Active = chkActive->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    Result = 2;

    // "A" is the action for a new record; any other action is worded as an update.
    const QString word = action_ == QLatin1String("A") ? QStringLiteral("Add Record")
                                                       : QStringLiteral("Update Record");
    const QString text = QStringLiteral("Are You Sure You Want To ") + word + kCrLf +
                         QStringLiteral("Broker Account = ") + aRecord.BrokerAccount + kCrLf +
                         QStringLiteral("Clearing Acronym = ") + aRecord.ClearingAcronym + kCrLf +
                         QStringLiteral("To 'Done Trade' Database?");
    // Either answer closes the dialog through accept(), so the caller must test Result and not the
    // dialog's return code. After a No, aRecord holds the new entries but Result stays 2.
    if (MsgBox(text, vbYesNo + vbQuestion, word + QStringLiteral(": ") + aRecord.TraderId) == vbYes)
        Result = 1;
    accept();
}

} // namespace qb
