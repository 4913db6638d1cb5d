/*
 * Builds the account section of the trader editor, fills it from the database and saves its edits.
 * A load reads in the background, shows the parts in a fixed order and then records the shown
 * texts; a field counts as changed when one of its controls is marked and its text differs from
 * that record. A save passes through stages that hand next along: reads for the checks, the
 * checks, the write, then marks, server push, audit record and messages. loaded_ carries the
 * stored values from the load to the write, and blLoading keeps filling from passing as editing.
 */
#include "qb/fraAccount.h"

#include "qb/AccountOperations.h"
#include "qb/AccountRules.h"
#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/BuyingPowerOnTheFly.h"
#include "qb/BuyingPowerPushes.h"
#include "qb/BuyingPowerTexts.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/EditorText.h"
#include "qb/KeyTyping.h"
#include "qb/Marks.h"
#include "qb/PasteGuard.h"
#include "qb/ReportText.h"
#include "qb/SectionReads.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"
#include "qb/TextFit.h"
#include "qb/VbRuntime.h"
#include "qb/frmUserMgmt.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>

#include <algorithm>
#include <memory>
#include <optional>

namespace qb {

using namespace account;

namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The limit is looked up by object name, so the name has to be set before this. A result of 0
    // or less adds no limit.
    const int max = MaxLengthOf(box->objectName());
    if (max > 0)
        HoldAtMost(box, max);
    return box;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

bool Marked(const QObject* control) {
    return marks::IsMarked(control);
}

QString LastLoginText(const QDateTime& when) {
    // The time as the workstation's long format shows it, without a zone name.
    QString timeFormat = QLocale().timeFormat(QLocale::LongFormat);
    // A run of t is Qt's placeholder for the zone: "h:mm:ss AP t" becomes "h:mm:ss AP". The word
    // boundaries leave a t inside a longer run of letters alone, and the later trim removes the
    // blank left by a zone that stood first.
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return QLocale().toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           QLocale().toString(when.time(), timeFormat.trimmed());
}

// A null from the database gives whenNull, which is empty unless the caller says otherwise; equity
// and requirement ask for "0".
QString WholeText(const std::optional<double>& value, const QString& whenNull = {}) {
    return value ? FormatNumber(*value, 0) : whenNull;
}

QString WholeText(const std::optional<Currency>& value, const QString& whenNull = {}) {
    return value ? FormatNumber(*value, 0) : whenNull;
}

// Windows keeps red in the lowest byte, the reverse of the usual RGB notation: 0xFF8000 gives red
// 0, green 128 and blue 255.
QColor WindowsColour(int32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

fraAccount::fraAccount(frmUserMgmt& editor) : EditorSection(editor, 1) {
    // Taken before anything paints the frame: the captions keep this colour, and PaintFirmColour
    // falls back on it.
    designWindowColour_ = palette().color(QPalette::Window);
    BuildLayout();

    // The boxes are found by object name, so BuildLayout must have run. A name without a box is
    // passed over.
    for (const QString& name : KeyRuleBoxes())
        if (QWidget* box = findChild<QWidget*>(name))
            box->installEventFilter(this);
    lblMassBPUpdate->installEventFilter(this);

    connect(txtTraderNotes, &QPlainTextEdit::textChanged, this, [this] {
        // A paste may bring more than the box takes; a line break counts two.
        const QString text = txtTraderNotes->toPlainText();
        const QString fitting = NotesFitting(text, MaxLengthOf(QStringLiteral("txtTraderNotes")));
        if (fitting.size() < text.size()) {
            // setPlainText would emit textChanged and enter this handler again.
            const QSignalBlocker blocker(txtTraderNotes);
            txtTraderNotes->setPlainText(fitting);
            txtTraderNotes->moveCursor(QTextCursor::End);
        }
    });
    // clicked comes from the user or from click(), not from setChecked, so filling the box in code
    // does not mark it; blLoading guards the time of a load besides.
    connect(chkSubAccount, &QCheckBox::clicked, this, [this] {
        if (!this->editor().blLoading)
            markEdited(chkSubAccount);
    });
    connect(cmbOffice, &QComboBox::activated, this, [this] {
        if (!this->editor().blLoading)
            markEdited(cmbOffice);
    });
    // currentIndexChanged also fires when code changes the index, so the frame takes the colour of
    // a firm shown by a load. The activated handler below is the one that marks, since it stands
    // for the user's own pick.
    connect(txtFirm, &QComboBox::currentIndexChanged, this, [this] { PaintFirmColour(); });
    connect(txtFirm, &QComboBox::activated, this, [this] {
        PaintFirmColour();
        if (!this->editor().blLoading)
            markEdited(txtFirm);
    });
    connect(txtUserType, &QComboBox::activated, this, [this] { markEdited(txtUserType); });
    // clicked rather than toggled, so that ShowAllowedPlatforms and OnPlatformAllClick can set
    // these boxes without setting off the handlers.
    for (QCheckBox* box : {chkPlatformQB, chkPlatformW, chkPlatformM})
        connect(box, &QCheckBox::clicked, this, [this, box] { OnPlatformClick(box); });
    connect(chkPlatformAll, &QCheckBox::clicked, this, [this] { OnPlatformAllClick(); });

    // The callback holds this, so the section must live for as long as the window may run its
    // savers.
    editor.RegisterSaver(QStringLiteral("fraAccount"),
                         [this](const Sequence::Next& next) { SaveAccountSettings(next); });
}

void fraAccount::BuildLayout() {
    // The object names matter beyond finding the controls: the length limits, the key rules and
    // the questions to isAllowed go by them, so renaming a control changes how it behaves.
    txtName = lineEdit(this, "txtName");
    txtOptLevelApproval = lineEdit(this, "txtOptLevelApproval");
    txtOptLevelApproval->setReadOnly(true);
    txtOptLevelApproval->setEnabled(false);
    txtPrimaryEmail = lineEdit(this, "txtPrimaryEmail");
    cmbOffice = new QComboBox(this);
    cmbOffice->setObjectName(QStringLiteral("cmbOffice"));
    txtFirm = new QComboBox(this);
    txtFirm->setObjectName(QStringLiteral("txtFirm"));
    txtQBTOptLevel = lineEdit(this, "txtQBTOptLevel");
    txtQBTOptLevel->setEnabled(false);
    chkSubAccount = checkBox(this, "chkSubAccount", "SubAccount");
    txtBuyingPower = lineEdit(this, "txtBuyingPower");
    lblMassBPUpdate = new QLabel(QStringLiteral("(Mass Update)"), this);
    lblMassBPUpdate->setObjectName(QStringLiteral("lblMassBPUpdate"));
    lblMassBPUpdate->setStyleSheet(QStringLiteral("color: blue;"));
    lblMassBPUpdate->setCursor(Qt::PointingHandCursor);
    txtUserType = new QComboBox(this);
    txtUserType->setObjectName(QStringLiteral("txtUserType"));
    txtUserType->setEditable(true);
    // An account type typed by hand stays in the edit field and is not added to the list.
    txtUserType->setInsertPolicy(QComboBox::NoInsert);
    txtBPMultiple = lineEdit(this, "txtBPMultiple");
    txtNyseVan = lineEdit(this, "txtNyseVan");
    txtEquity = lineEdit(this, "txtEquity");
    txtBPDelta = lineEdit(this, "txtBPDelta");
    txtShortRequestInputLimit = lineEdit(this, "txtShortRequestInputLimit");
    txtRequir = lineEdit(this, "txtRequir");
    chkPlatformQB = checkBox(this, "chkPlatformQB", "QBT");
    chkPlatformW = checkBox(this, "chkPlatformW", "Web");
    chkPlatformM = checkBox(this, "chkPlatformM", "Mobile");
    chkPlatformAll = checkBox(this, "chkPlatformAll", "All");
    txtTraderNotes = new QPlainTextEdit(this);
    txtTraderNotes->setObjectName(QStringLiteral("txtTraderNotes"));
    // Tab moves on to the next field instead of putting a tab character into the notes.
    txtTraderNotes->setTabChangesFocus(true);
    GuardPastes(txtTraderNotes);
    txtTraderNotes->setMaximumHeight(70);
    txtShares = lineEdit(this, "txtShares");
    txtMaxContracts = lineEdit(this, "txtMaxContracts");
    txtManualShares = lineEdit(this, "txtManualShares");
    txtFloatBP = lineEdit(this, "txtFloatBP");
    lblLastLogin = new QLabel(this);
    lblLastLogin->setObjectName(QStringLiteral("lblLastLogin"));
    QFont bold = lblLastLogin->font();
    bold.setBold(true);
    lblLastLogin->setFont(bold);
    txtMaxFloatBP = lineEdit(this, "txtMaxFloatBP");
    txtRule80 = lineEdit(this, "txtRule80");
    phRaiseBP = new QLabel(this);
    phRaiseBP->setObjectName(QStringLiteral("phRaiseBP"));
    // The label stays hidden; what counts is its name, under which the save asks isAllowed for the
    // right to raise buying power.
    phRaiseBP->setVisible(false);

    auto* grid = new QGridLayout(this);
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    // The caption takes the given column and the control the one after it, so a pair given column
    // 2 fills columns 2 and 3.
    auto pair = [&](int row, int column, const char* caption, QWidget* control) {
        grid->addWidget(label(caption), row, column);
        grid->addWidget(control, row, column + 1);
    };
    pair(0, 0, "Name:", txtName);
    pair(0, 2, "Clearing Firm Options Level", txtOptLevelApproval);
    pair(1, 0, "Primary Email:", txtPrimaryEmail);
    pair(1, 2, "QBT Options Level:", txtQBTOptLevel);
    grid->addWidget(chkSubAccount, 1, 5);
    pair(2, 0, "Office:", cmbOffice);
    pair(2, 2, "Firm", txtFirm);
    auto* bp = new QHBoxLayout;
    bp->addWidget(txtBuyingPower);
    bp->addWidget(lblMassBPUpdate);
    grid->addWidget(label("Buying Power:"), 3, 0);
    grid->addLayout(bp, 3, 1);
    pair(3, 2, "Account Type:", txtUserType);
    pair(3, 4, "Multiple:", txtBPMultiple);
    pair(4, 0, "NYSE VAN :", txtNyseVan);
    pair(4, 2, "Equity:", txtEquity);
    pair(4, 4, "Static BP:", txtBPDelta);
    pair(5, 0, "Short Request Input Limit:", txtShortRequestInputLimit);
    pair(5, 2, "Requirement:", txtRequir);
    auto* platforms = new QHBoxLayout;
    for (QCheckBox* box : {chkPlatformQB, chkPlatformW, chkPlatformM, chkPlatformAll})
        platforms->addWidget(box);
    platforms->addStretch();
    grid->addWidget(label("Allowed Platform :"), 6, 0);
    grid->addLayout(platforms, 6, 1, 1, 3);
    grid->addWidget(label("Notes:"), 7, 0);
    // The notes take rows 7 to 9 of column 1, beside the pairs that fill columns 2 to 5 of the
    // same rows.
    grid->addWidget(txtTraderNotes, 7, 1, 3, 1);
    pair(7, 2, "Max Quantity:", txtShares);
    pair(7, 4, "Max Contracts:", txtMaxContracts);
    pair(8, 2, "Max Order Size:", txtManualShares);
    pair(8, 4, "Float BP:", txtFloatBP);
    pair(9, 2, "Max Float BP:", txtMaxFloatBP);
    pair(9, 4, "Capacity:", txtRule80);
    pair(10, 0, "Last Login:", lblLastLogin);
    // The empty row below the last one takes the spare height, so the fields stay together at the
    // top.
    grid->setRowStretch(11, 1);

    // Captions keep their own background and text colour on a frame painted
    // in a firm's colour.
    for (QWidget* caption : findChildren<QWidget*>()) {
        // The captions are found by searching the children, which is why this comes after the last
        // control has been made.
        if (!qobject_cast<QLabel*>(caption) && !qobject_cast<QCheckBox*>(caption))
            continue;
        QPalette own = caption->palette();
        own.setColor(QPalette::Window, designWindowColour_);
        // Each colour is set to the value it already has. That makes it an explicit entry of this
        // palette, so it no longer follows the frame's palette when PaintFirmColour changes the
        // text colour there.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            own.setColor(group, QPalette::WindowText, own.color(group, QPalette::WindowText));
        caption->setPalette(own);
        caption->setAutoFillBackground(true);
    }
}

void fraAccount::RunLoaders() {
    LoadUserInfo(editor().msUser);
}

// ---------------------------------------------------------------- loading

void fraAccount::EmptyForNewTrader(bool everything) {
    frmUserMgmt& ed = editor();
    // Raised while the boxes are emptied, so handlers that look at it do not take the clearing for
    // edits.
    ed.blLoading = true;
    for (QLineEdit* box : {txtName, txtNyseVan, txtPrimaryEmail, txtShortRequestInputLimit,
                           txtShares, txtBuyingPower, txtRule80, txtEquity, txtRequir})
        box->clear();
    txtUserType->setCurrentIndex(-1);
    txtUserType->clearEditText();
    cmbOffice->setCurrentIndex(-1);
    txtFirm->setCurrentIndex(-1);
    // Stays disabled until ShowTraderInfo has a trader's row to show and the right allows it.
    if (ed.cmdDisableID)
        ed.cmdDisableID->setEnabled(false);
    lblLastLogin->clear();
    if (everything) {
        // A trader without an account row shows nothing of the one before.
        for (QLineEdit* box :
             {txtOptLevelApproval, txtQBTOptLevel, txtManualShares, txtMaxContracts, txtMaxFloatBP,
              txtBPDelta, txtBPMultiple, txtFloatBP})
            box->clear();
        txtTraderNotes->clear();
        for (QCheckBox* box :
             {chkSubAccount, chkPlatformAll, chkPlatformQB, chkPlatformW, chkPlatformM})
            box->setChecked(false);
        // Unchecking chkPlatformAll in code does not run OnPlatformAllClick, so the boxes it may
        // have locked are released here.
        for (QCheckBox* box : {chkPlatformQB, chkPlatformW, chkPlatformM})
            box->setEnabled(true);
        msLoadedAccountType.clear();
    }
    ed.blLoading = false;
}

// Empties the boxes at once, reads the account in the background and shows what comes back. then
// runs after the showing, also when the outcome handed in was no success, so that a caller waiting
// on it can go on.
void fraAccount::LoadUserInfo(const QString& traderId, std::function<void()> then) {
    EmptyForNewTrader(false);
    loaded_.clear();
    // EmptyForNewTrader(false) leaves these three alone, so they are emptied here.
    txtFloatBP->clear();
    txtBPDelta->clear();
    txtBPMultiple->clear();
    // For this subcategory the formula is not shown, and ClearAccountFormula disables the static
    // buying power and multiple boxes.
    const bool inv = editor().msSubCategory.toLower() == QLatin1String("inv");
    startLoad([access = access(), trader = Trim(traderId),
               inv] { return ReadAccount(access, trader, !inv); },
              [this, inv, then = std::move(then)](const Outcome<AccountRead>& read) {
                  ShowUserInfo(read, inv);
                  if (then)
                      then();
              });
}

void fraAccount::ShowUserInfo(const Outcome<AccountRead>& read, bool inv) {
    frmUserMgmt& ed = editor();
    // The order of the parts matters. The trader's row comes first because ShowTraderInfo replaces
    // loaded_ as a whole, and the parts after it add their own fields. The formula fields are set
    // to null before the formula is shown, and the platforms come last because showing them also
    // clears the section's marks.
    Show(read,
         {StopAt(AccountPart::Info),
          [this](const AccountRead& shown) { return ShowTraderInfo(shown); },
          StopAt(AccountPart::LastLogin),
          [this, &ed](const AccountRead& shown) {
              if (shown.lastLogin)
                  lblLastLogin->setText(LastLoginText(*shown.lastLogin));
              ed.blLoading = true;
              // Null until ShowFloatingBPMultiple has a stored value to put in its place.
              loaded_[AccountField::FloatingMultiple] = QVariant();
          },
          FailedOr(AccountPart::Floating,
                   [this](const AccountRead& shown) { ShowFloatingBPMultiple(shown.floating); }),
          [this, inv] { ClearAccountFormula(inv); },
          FailedOr(AccountPart::Formula,
                   [this, inv](const AccountRead& shown) {
                       if (!inv)
                           ShowAccountFormula(shown.formula);
                   }),
          FailedOr(AccountPart::Platforms,
                   [this](const AccountRead& shown) { ShowAllowedPlatforms(shown.platforms); })});
    if (!read.isDone())
        return;
    ed.blLoading = false;
    // Taken when the parts are on show, so that ChangedFields compares with the texts as the boxes
    // format them and not with the raw stored values.
    RememberShownValues();
}

// Gives false for a trader without an account row, after emptying also the boxes that the first
// clearing left alone.
bool fraAccount::ShowTraderInfo(const AccountRead& read) {
    frmUserMgmt& ed = editor();
    if (!read.info) {
        EmptyForNewTrader(true);
        return false;
    }
    const TraderInfoRow& info = *read.info;
    loaded_ = info.loaded;
    msLoadedAccountType = info.accountType;
    // findText gives -1 for a type that is not on the list; setEditText then still shows the
    // stored type.
    txtUserType->setCurrentIndex(txtUserType->findText(msLoadedAccountType));
    txtUserType->setEditText(msLoadedAccountType);
    txtNyseVan->setText(info.nyseVan);
    txtShortRequestInputLimit->setText(info.shortRequestRateLimit);
    txtPrimaryEmail->setText(info.email);
    txtName->setText(Trim(info.name));
    txtOptLevelApproval->setText(Trim(info.optApprLevel));
    txtQBTOptLevel->setText(Trim(info.qbtOptionsLevel));
    txtShares->setText(WholeText(info.defaultShares));
    txtBuyingPower->setText(WholeText(info.beginningBalance));
    txtManualShares->setText(WholeText(info.secondaryMaxShareQuantity));
    txtMaxContracts->setText(WholeText(info.maxContracts));
    txtRule80->setText(info.orderCapacity);
    ed.blLoading = true;
    txtFirm->setCurrentIndex(txtFirm->findText(info.firm, Qt::MatchExactly));
    // Called directly because currentIndexChanged stays silent when the index does not change: the
    // combo was emptied to -1, and a firm that is not on the list gives -1 again.
    PaintFirmColour();
    ed.blLoading = false;
    if (ed.cmdDisableID)
        ed.cmdDisableID->setEnabled(isAllowed(QStringLiteral("cmdDisableID")));
    txtEquity->setText(WholeText(info.equity, QStringLiteral("0")));
    txtRequir->setText(WholeText(info.requirement, QStringLiteral("0")));
    txtTraderNotes->setPlainText(NotesFromStored(info.notes));
    txtMaxFloatBP->setText(WholeText(info.secondaryMaxFloatingBP));
    ed.blLoading = true;
    // An office that is not on the list gives -1, which leaves the combo without a choice;
    // TraderInfoFromBoxes turns that into nulls.
    cmbOffice->setCurrentIndex(cmbOffice->findText(Trim(info.officeName), Qt::MatchExactly));
    ed.blLoading = false;
    return true;
}

void fraAccount::ShowAllowedPlatforms(const QVariant& stored) {
    // Starts from nothing ticked and nothing locked, which is also how a trader without a stored
    // platform list ends up.
    for (QCheckBox* box : {chkPlatformQB, chkPlatformW, chkPlatformM, chkPlatformAll})
        box->setChecked(false);
    for (QCheckBox* box : {chkPlatformQB, chkPlatformW, chkPlatformM})
        box->setEnabled(true);

    loaded_[AccountField::Platforms] = stored;
    if (stored.isValid()) {
        const Platforms platforms = ParsePlatforms(stored.toString());
        chkPlatformQB->setChecked(platforms.qb);
        chkPlatformW->setChecked(platforms.w);
        chkPlatformM->setChecked(platforms.m);
        // "All" has no stored value of its own: it is ticked when the stored list names the three
        // platforms, which are then locked until the user unticks it.
        if (platforms.all()) {
            chkPlatformAll->setChecked(true);
            for (QCheckBox* box : {chkPlatformM, chkPlatformQB, chkPlatformW})
                box->setEnabled(false);
        }
    }
    ClearSectionMarks();
}

// Resets the frame and the four platform controls; the marks of the other boxes are not touched
// here. The tag "0" is the unmarked state, the same one that TakeAccountSave sets.
void fraAccount::ClearSectionMarks() {
    for (QObject* control :
         {static_cast<QObject*>(chkPlatformQB), static_cast<QObject*>(chkPlatformW),
          static_cast<QObject*>(chkPlatformM), static_cast<QObject*>(chkPlatformAll),
          static_cast<QObject*>(this)})
        marks::SetTag(control, QStringLiteral("0"));
    // Update stays enabled while another section holds unsaved edits.
    editor().DisableUpdateUnlessMarked();
}

// chkPlatformAll is left out because it is a shorthand for the three boxes; its handler has
// already ticked them.
QString fraAccount::GetAllowedPlatformList() const {
    return PlatformList(
        {chkPlatformQB->isChecked(), chkPlatformW->isChecked(), chkPlatformM->isChecked()});
}

// Comes before the formula is shown, so the three fields are null when that part fails, finds no
// row or is skipped. The two boxes are disabled here for inv because ShowAccountFormula, which
// otherwise sets them by the user's rights, does not run for it.
void fraAccount::ClearAccountFormula(bool inv) {
    for (AccountField field :
         {AccountField::Formula, AccountField::Delta, AccountField::SubAccount})
        loaded_[field] = QVariant();
    if (inv) {
        txtBPDelta->setEnabled(false);
        txtBPMultiple->setEnabled(false);
    }
}

void fraAccount::ShowAccountFormula(const std::optional<AccountFormulaRow>& formula) {
    if (formula) {
        loaded_[AccountField::Formula] = formula->formula;
        loaded_[AccountField::Delta] = formula->delta;
        loaded_[AccountField::SubAccount] = formula->subAccount;
        txtBPDelta->setText(FormatNumber(formula->deltaValue, 0));
        txtBPMultiple->setText(formula->formulaText);
        chkSubAccount->setChecked(formula->subAccount.toString() == QLatin1String("Y"));
    } else {
        // Without a formula row the stored values stay null from ClearAccountFormula, and the
        // boxes below are still enabled as the rights allow.
        chkSubAccount->setChecked(false);
    }
    txtBPDelta->setEnabled(isAllowed(QStringLiteral("txtBPDelta")));
    txtBPMultiple->setEnabled(isAllowed(QStringLiteral("txtBPMultiple")));
    chkSubAccount->setEnabled(isAllowed(QStringLiteral("chkSubAccount")));
    txtTraderNotes->setEnabled(true);
}

void fraAccount::ShowFloatingBPMultiple(const QVariant& stored) {
    // Without a stored multiple the box stays empty, as LoadUserInfo left it.
    if (stored.isValid()) {
        loaded_[AccountField::FloatingMultiple] = stored;
        txtFloatBP->setText(stored.toString());
    }
}

// ---------------------------------------------------------------- editing

void fraAccount::PaintFirmColour() {
    // A firm listed in dictMPIDColor gives the frame its own colour. Without a firm, or with one
    // that is not listed, the frame goes back to the window's saved colour, so the colour of the
    // trader before does not linger.
    const QString firm = txtFirm->currentText();
    if (!firm.isEmpty() && session().dictMPIDColor.Exists(firm)) {
        FillWithColour(this, WindowsColour(session().dictMPIDColor.Item(firm)));
        return;
    }
    // Before the window's load has saved the design colour (its firm list is
    // filled first), the design palette stands in for it.
    QPalette pal = palette();
    const QColor fill =
        editor().colorAccountFrame.isValid() ? editor().colorAccountFrame : designWindowColour_;
    pal.setColor(QPalette::Window, fill);
    pal.setColor(QPalette::WindowText, TextColourOn(fill));
    setPalette(pal);
}

void fraAccount::OnPlatformClick(QCheckBox* box) {
    markEdited(box);
}

void fraAccount::OnPlatformAllClick() {
    // Ticking All ticks and locks the three boxes and marks those that changed; with QBT already
    // ticked, Web, Mobile and All are marked and QBT is not. Unticking it unlocks the boxes but
    // leaves them ticked.
    const bool all = chkPlatformAll->isChecked();
    for (QCheckBox* box : {chkPlatformQB, chkPlatformW, chkPlatformM}) {
        box->setEnabled(!all);
        if (all && !box->isChecked()) {
            box->setChecked(true);
            markEdited(box);
        }
    }
    markEdited(chkPlatformAll);
}

// True uses the event up, false lets the control handle it as usual.
bool fraAccount::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblMassBPUpdate) {
        // A QLabel has no clicked signal, so the release of a mouse button stands for the click,
        // and a disabled label ignores it.
        if (event->type() == QEvent::MouseButtonRelease && lblMassBPUpdate->isEnabled()) {
            lblMassBPUpdate_Click(editor(), lblMassBPUpdate);
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress)
        if (auto* box = qobject_cast<QWidget*>(watched))
            return KeyPress(box, static_cast<QKeyEvent*>(event));
    return false;
}

// True means the key is used up here, false that the box still gets it. The order of the tests
// matters: window keys, access keys, paste and editing keys are sorted out first, so that the rule
// for typed characters at the end does not refuse or mark them as if they were text.
bool fraAccount::KeyPress(QWidget* box, QKeyEvent* key) {
    // Escape and Enter go to the window as they are: they change no field, so
    // they mark none and Close asks nothing for them.
    if (IsWindowKey(box, key))
        return false;
    // An access key that carries text is used up, so that its character does not land in the box.
    if (IsAccessKey(key))
        return !key->text().isEmpty();
    if (IsPasteKey(key))
        return PasteInto(box);
    if (IsEditingKey(key)) {
        // The box carries it out; it marks as the box's rule marks its key.
        const QChar code = TypedCharacter(key);
        if (EditingKeyChangesText(key) ||
            (!code.isNull() && AccountKeyRule(box->objectName(), code).marked))
            markEdited(box);
        return false;
    }
    const QChar typed = TypedCharacter(key);
    if (typed.isNull())
        return false;
    const KeyOutcome outcome = AccountKeyRule(box->objectName(), typed);
    // Marking and accepting are separate answers of the rule: a refused key can still mark the
    // box.
    if (outcome.marked)
        markEdited(box);
    if (!outcome.accepted) {
        Beep();
        return true;
    }
    // The limit counts a line break as two characters, CR LF, while the box holds one. The
    // selection is taken off because the key replaces it, and its U+2029 separators become line
    // feeds so that they count alike. "ab", a break and "cd" count 6; with "cd" selected 4 are
    // kept, and Enter (character 13) brings them to 6 again.
    if (box == txtTraderNotes && (typed.isPrint() || typed == QChar(char16_t(13)))) {
        QString selected = txtTraderNotes->textCursor().selectedText();
        selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        const qsizetype kept =
            NotesWithCrLf(txtTraderNotes->toPlainText()).size() - NotesWithCrLf(selected).size();
        if (kept + (typed.isPrint() ? 1 : 2) > MaxLengthOf(QStringLiteral("txtTraderNotes")))
            return true;
    }
    // The rule may turn the typed character into another. insert puts that one in at the cursor,
    // replacing a selection, and the typed key is used up so that it does not appear as well.
    if (outcome.character != typed) {
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            line->insert(QString(outcome.character));
            return true;
        }
    }
    return false;
}

// A paste goes in when the box's rule takes each of its characters as it
// takes them typed, converted as typed ones are.
bool fraAccount::PasteInto(QWidget* box) {
    // A line box takes the clipboard as PastedLine gives it, the notes take its text unaltered.
    const QString pasted =
        qobject_cast<QLineEdit*>(box) ? PastedLine() : QGuiApplication::clipboard()->text();
    if (pasted.isEmpty())
        return false;
    auto* line = qobject_cast<QLineEdit*>(box);
    const QString name = box->objectName();
    const auto takes = [&name](QChar c) { return AccountKeyRule(name, c).accepted; };
    // A number copied from the console goes into a number box without its grouping.
    const QString kept = line ? PastedNumberFor(pasted, takes) : pasted;
    QString taken;
    // When nothing is left after the grouping is removed, the pasted text itself goes through the
    // rule, so the check is still made on what the user pasted.
    for (QChar c : kept.isEmpty() ? pasted : kept) {
        const KeyOutcome outcome = AccountKeyRule(name, c);
        // One refused character refuses the whole paste: nothing has been inserted yet, and true
        // keeps the box from pasting by itself.
        if (!outcome.accepted) {
            if (outcome.marked)
                markEdited(box);
            Beep();
            return true;
        }
        taken += outcome.character;
    }
    markEdited(box);
    // Text that the rule left as it was, and a paste into the notes, go in by the box's own paste;
    // a line box gets converted text from InsertPasted.
    if (taken == pasted || !line)
        return false; // the box pastes it, within its own limits
    InsertPasted(line, taken);
    return true;
}

// ---------------------------------------------------------------- saving

void fraAccount::RefuseField(const AccountRefusal& refusal) {
    ShowRefusal(refusal);
    // The first control of the field gets the focus; for the platforms that is chkPlatformQB.
    editor().FocusRefused(qobject_cast<QWidget*>(ControlsOf(refusal.field).value(0)));
}

void fraAccount::ReloadStoredValues(const Sequence::Next& next) {
    // The boxes show what is stored again: no edit of theirs is left to save,
    // so a later save cannot push or write a refused value.
    LoadUserInfo(editor().msUser, [this, next] {
        // Runs after the stored values are on show again, and next comes last, so the ordered save
        // does not go on to another section while this one is still loading.
        editor().ClearSavedMarks(this);
        editor().DisableUpdateUnlessMarked();
        next();
    });
}

// Gives true when the formula fields may be written. For false the reason has already been shown,
// and the caller reloads the stored values.
bool fraAccount::FormulaAccepted(const Outcome<SaveChecks>& checks) {
    if (const auto refused = SubCategoryRefusal(editor().msSubCategory)) {
        ShowRefusal(*refused);
        return false;
    }
    // True from Show means that this part of the checks failed and its error has been shown.
    if (Show(checks, {StopAt(SaveCheckPart::FormulaThreshold)}))
        return false;
    const std::optional<bool> threshold = checks.value().formulaThreshold;
    if (!threshold)
        return true; // no static buying power to check
    if (const auto refused = MaxBuyingPowerRefusal(*threshold)) {
        ShowRefusal(*refused);
        return false;
    }
    // The static buying power is written as a 32-bit number, so 3,000,000,000 is refused here as
    // an overflow, the limit being 2,147,483,647.
    if (!ToInt32(WithoutSeparators(txtBPDelta->text()))) {
        ShowDBError(DbFailure::Of(VbRuntimeError(vbErrOverflow)));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- what changed

QList<QObject*> fraAccount::ControlsOf(AccountField field) const {
    // Ties the marks to the fields. The platforms have four controls, and a mark on one of them is
    // enough; the first control listed gets the focus after a refusal. A field without a case here
    // gets an empty list and so cannot count as changed.
    switch (field) {
    case AccountField::Name:
        return {txtName};
    case AccountField::DefaultShares:
        return {txtShares};
    case AccountField::QBTOptionsLevel:
        return {txtQBTOptLevel};
    case AccountField::Firm:
        return {txtFirm};
    case AccountField::AccountType:
        return {txtUserType};
    case AccountField::OrderCapacity:
        return {txtRule80};
    case AccountField::Office:
        return {cmbOffice};
    case AccountField::Notes:
        return {txtTraderNotes};
    case AccountField::NyseVan:
        return {txtNyseVan};
    case AccountField::Platforms:
        return {chkPlatformQB, chkPlatformW, chkPlatformM, chkPlatformAll};
    case AccountField::ShortLimit:
        return {txtShortRequestInputLimit};
    case AccountField::Email:
        return {txtPrimaryEmail};
    case AccountField::BuyingPower:
        return {txtBuyingPower};
    case AccountField::MaxFloatBP:
        return {txtMaxFloatBP};
    case AccountField::ManualShares:
        return {txtManualShares};
    case AccountField::MaxContracts:
        return {txtMaxContracts};
    case AccountField::Formula:
        return {txtBPMultiple};
    case AccountField::Delta:
        return {txtBPDelta};
    case AccountField::SubAccount:
        return {chkSubAccount};
    case AccountField::FloatingMultiple:
        return {txtFloatBP};
    }
    return {};
}

QString fraAccount::ShownText(AccountField field) const {
    // The combos, the notes and the check boxes need their own way of being read; the other fields
    // have a single line box and are read through ControlsOf.
    switch (field) {
    case AccountField::Firm:
        return txtFirm->currentText();
    case AccountField::AccountType:
        return txtUserType->currentText();
    case AccountField::Office:
        return cmbOffice->currentText();
    case AccountField::Notes:
        return txtTraderNotes->toPlainText();
    case AccountField::Platforms:
        return GetAllowedPlatformList();
    case AccountField::SubAccount:
        return chkSubAccount->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    default:
        break;
    }
    const QList<QObject*> controls = ControlsOf(field);
    auto* box = controls.isEmpty() ? nullptr : qobject_cast<QLineEdit*>(controls.first());
    return box ? box->text() : QString();
}

void fraAccount::RememberShownValues() {
    // The array is indexed by the field's number, here and in the save, so the values of
    // AccountField must run from 0 to kAccountFieldCount - 1.
    for (int i = 0; i < kAccountFieldCount; ++i)
        shownAtLoad_[i] = ShownText(static_cast<AccountField>(i));
}

AccountFields fraAccount::ChangedFields() const {
    AccountFields changed;
    for (int i = 0; i < kAccountFieldCount; ++i) {
        const auto field = static_cast<AccountField>(i);
        const QList<QObject*> controls = ControlsOf(field);
        // Both conditions are needed. A box changed from 500 to 600 and back to 500 is marked but
        // has nothing to save, and a text set by code without a mark is no edit of the user's.
        if (std::any_of(controls.begin(), controls.end(), Marked) &&
            ShownText(field) != shownAtLoad_[i])
            changed.insert(field);
    }
    return changed;
}

// ---------------------------------------------------------------- writes

TraderInfoValues fraAccount::TraderInfoFromBoxes() const {
    // The row of the combo is used as the index into aOffices, so the combo must list the offices
    // in the order of that array. With no choice, or an index past its end, the account code and
    // BrSeq are written as null.
    const int office = cmbOffice->currentIndex();
    const bool hasOffice = office >= 0 && office < session().aOffices.size();
    auto whole32 = [](const QString& text) { return QVariant(*ToInt32(WithoutSeparators(text))); };
    const QString shares = WithoutSeparators(txtShares->text());
    const QString manual = WithoutSeparators(txtManualShares->text());
    const QString maxFloat = WithoutSeparators(txtMaxFloatBP->text());
    const QString qbt = WithoutSeparators(txtQBTOptLevel->text());
    const QString contracts = WithoutSeparators(txtMaxContracts->text());
    const QString shortLimit = WithoutSeparators(txtShortRequestInputLimit->text());
    const QString balance = WithoutSeparators(txtBuyingPower->text());

    // What a blank box means differs by field: the quantities, the contracts and the maximum float
    // become 0, the options level becomes null and the short request limit becomes 500.
    TraderInfoValues values;
    values.trader = editor().msUser;
    values.name = Trim(txtName->text());
    values.defaultShares = Trim(shares).isEmpty() ? QVariant(0) : whole32(shares);
    values.accountCode = hasOffice ? QVariant(session().aOffices[office].AccountCode) : QVariant();
    values.beginningBalance = AmountOf(balance).value_or(Currency());
    values.brSeq = hasOffice ? QVariant(session().aOffices[office].BrSeq) : QVariant();
    values.firm = txtFirm->currentText();
    values.orderCapacity = txtRule80->text();
    // The cut to 255 comes last, after the line breaks and the conversion for storage, so that it
    // applies to the text as it is stored and not to what the box shows.
    values.notes = NotesToStored(Trim(NotesWithCrLf(txtTraderNotes->toPlainText()))).left(255);
    values.secondaryMaxShareQuantity =
        !Trim(manual).isEmpty() && IsNumeric(manual) ? whole32(manual) : QVariant(0);
    values.secondaryMaxFloatingBP = IsNumeric(maxFloat) ? whole32(maxFloat) : QVariant(0);
    values.qbtOptionsLevel = Trim(qbt).isEmpty() ? QVariant() : whole32(qbt);
    values.maxContracts = IsNumeric(contracts) ? whole32(contracts) : QVariant(0);
    values.shortRequestInputLimit = !Trim(shortLimit).isEmpty() && IsNumeric(shortLimit)
                                        ? QVariant(int(*ToInt16(shortLimit)))
                                        : QVariant(500);
    values.nyseVan = Trim(txtNyseVan->text());
    values.primaryEmail = txtPrimaryEmail->text();
    return values;
}

// ---------------------------------------------------------------- the save

void fraAccount::SaveAccountSettings(const Sequence::Next& next) {
    // Formula changes are kept apart because they have a check and a write of their own. The notes
    // count among them because their text goes out with the formula as well as with the trader's
    // row.
    const AccountFields changes = ChangedFields();
    AccountFields formulaChanges;
    for (AccountField field : {AccountField::SubAccount, AccountField::Notes, AccountField::Delta,
                               AccountField::Formula})
        if (changes.contains(field))
            formulaChanges.insert(field);

    // The reads every check needs come first, in one operation; the checks
    // follow in their order, and everything is checked before anything is
    // written.
    SaveChecksInput in;
    in.firm = Trim(txtFirm->currentText());
    in.trader = editor().msUser;
    in.mayRaise = isAllowed(QStringLiteral("phRaiseBP"));
    const QString deltaText = WithoutSeparators(txtBPDelta->text());
    // Left unset for inv, for an unchanged formula and for a delta that is not a number;
    // FormulaAccepted then has no threshold to judge.
    if (!formulaChanges.isEmpty() && editor().msSubCategory.toLower() != QLatin1String("inv") &&
        IsNumeric(deltaText))
        in.formulaDelta = deltaText;
    if (changes.contains(AccountField::BuyingPower))
        in.buyingPower = BuyingPowerValue();
    // The input is copied into the operation, which runs after this method has returned and its
    // locals are gone.
    start(
        {this}, [access = access(), in] { return CheckAccountSave(access, in); },
        [this, next, changes, formulaChanges](const Outcome<SaveChecks>& checks) {
            // Stopped before anything was written.
            if (ShowIfNotDone(checks) || editor().saveCancelRequested())
                return next(account::SaveStopped());
            // The formula is judged before the other fields. A refusal brings the stored values
            // back, which drops the section's other edits too, and then lets the ordered save go
            // on.
            if (!formulaChanges.isEmpty() && !FormulaAccepted(checks))
                return ReloadStoredValues(next);
            CheckAccountSettings(next, checks, changes, formulaChanges);
        });
}

// Gives no value for a text that CCur cannot convert, instead of letting the exception out.
std::optional<Currency> fraAccount::BuyingPowerValue() const {
    try {
        return CCur(WithoutSeparators(txtBuyingPower->text()));
    } catch (const std::exception&) {
        return std::nullopt; // not numeric: the checks refuse it
    }
}

// Refusals end in different ways. A field with a bad value gets the focus, keeps its edit and lets
// the ordered save go on with next. A buying power over the threshold reloads the stored values
// first. An error that keeps a check from being made ends the save with SaveStopped. changes is
// taken by value because the checks add and remove fields.
void fraAccount::CheckAccountSettings(const Sequence::Next& next, const Outcome<SaveChecks>& checks,
                                      AccountFields changes, const AccountFields& formulaChanges) {
    // Without the stored buying power no raise can be judged: the save ends
    // after the error box, the edits kept for the next Update.
    if (Show(checks, {StopAt(SaveCheckPart::StoredBalance)}))
        return next(account::SaveStopped());
    // Safe to use only past the test above, which ends the save when the stored balance could not
    // be read.
    const Currency storedBalance = checks.value().storedBalance;

    AccountNumbers numbers;
    numbers.shares = txtShares->text();
    numbers.buyingPower = txtBuyingPower->text();
    numbers.qbtOptLevel = txtQBTOptLevel->text();
    numbers.maxContracts = txtMaxContracts->text();
    numbers.manualShares = txtManualShares->text();
    numbers.shortLimit = txtShortRequestInputLimit->text();
    numbers.maxFloatBP = txtMaxFloatBP->text();
    numbers.floatBP = txtFloatBP->text();
    numbers.floatBPMarked = Marked(txtFloatBP);
    std::optional<AccountRefusal> refusal = CheckAccountNumbers(numbers);
    // The texts are looked at when the numbers have passed, so the user sees one refusal at a
    // time.
    if (!refusal)
        refusal =
            CheckAccountTexts({txtRule80->text(), txtNyseVan->text(), txtPrimaryEmail->text(),
                               txtUserType->currentText(), changes.contains(AccountField::Email)});
    if (refusal) {
        RefuseField(*refusal);
        return next();
    }

    // changes was worked out before this correction of the quantity, so the field is added by
    // hand, and only when the corrected text differs from the one loaded.
    if (const auto bounded = BoundedMaxQuantity(txtShares->text(), txtManualShares->text())) {
        txtShares->setText(FormatNumber(static_cast<double>(*bounded), 0));
        markEdited(txtShares);
        if (txtShares->text() != shownAtLoad_[static_cast<int>(AccountField::DefaultShares)])
            changes.insert(AccountField::DefaultShares);
    }

    if (const std::optional<AccountRefusal> atSign = CheckAtSigns(
            Marked(txtName), txtName->text(), Marked(txtNyseVan), txtNyseVan->text())) {
        RefuseField(*atSign);
        return next();
    }

    if (changes.contains(AccountField::BuyingPower)) {
        const std::optional<Currency> value = BuyingPowerValue();
        if (!value) {
            ShowDBError(DbFailure::Of(VbRuntimeError(vbErrOverflow)));
            return next(account::SaveStopped());
        }
        // Raising takes the right; an equal amount counts as raising.
        if (isAllowed(QStringLiteral("phRaiseBP")) || *value < storedBalance) {
            // Reached with the right to raise, or for a lower amount: with 100,000 stored, 99,999
            // gets here without the right and 100,000 does not.
            if (Show(checks, {StopAt(SaveCheckPart::BuyingPowerThreshold)}))
                return ReloadStoredValues(next);
            const std::optional<bool> threshold = checks.value().buyingPowerThreshold;
            // Without an answer about the threshold the amount cannot be approved, so the stored
            // values come back.
            if (!threshold)
                return ReloadStoredValues(next);
            if (const auto refused = MaxBuyingPowerRefusal(*threshold)) {
                ShowRefusal(*refused);
                return ReloadStoredValues(next);
            }
        } else {
            MsgBox(QStringLiteral("You don't have the right to raise trader's buying power"));
            // Only this field is given up: the box shows the stored amount again and the rest of
            // the changes are still saved.
            txtBuyingPower->setText(FormatNumber(storedBalance, 0));
            changes.remove(AccountField::BuyingPower);
        }
    }
    // The servers hear of a new buying power only once the database holds
    // it; a text they could not take stops the save before any write.
    std::optional<BuyingPowerMessage> push;
    if (changes.contains(AccountField::BuyingPower)) {
        // Built from the text in the box and passed along to TakeAccountSave, which sends it when
        // the run reports the buying power as written.
        const Outcome<BuyingPowerMessage> made =
            MakeBuyingPowerMessage(editor().msUser, txtBuyingPower->text());
        if (ShowIfNotDone(made))
            return next(account::SaveStopped());
        push = made.value();
    }
    if (changes.contains(AccountField::FloatingMultiple)) {
        const QString maxFloat = WithoutSeparators(txtMaxFloatBP->text());
        const QString floatBP = WithoutSeparators(txtFloatBP->text());
        // A floating multiple above the maximum is lowered to it: 8 with a maximum of 6 becomes 6.
        // The field is already among the changes, and the write reads the box again, so the new
        // text is what gets saved. If either box holds no number, nothing is compared.
        if (IsNumeric(maxFloat) && IsNumeric(floatBP) && *ToInt16(floatBP) > *ToInt16(maxFloat))
            txtFloatBP->setText(txtMaxFloatBP->text());
    }
    WriteAccountSettings(next, changes, formulaChanges, push);
}

void fraAccount::WriteAccountSettings(const Sequence::Next& next, const AccountFields& changes,
                                      const AccountFields& formulaChanges,
                                      const std::optional<BuyingPowerMessage>& push) {
    // Everything is read from the boxes before the operation starts, so the write works on copies
    // and touches no control.
    AccountSaveInput in;
    in.user = editor().msUser;
    in.changes = changes;
    in.formulaChanges = formulaChanges;
    // A value that does not fit its type ends the save before any write.
    const bool ran = CallShowingError([&] {
        in.formula.trader = in.user;
        in.formula.formula = FormulaValue(WithoutSeparators(txtBPMultiple->text()));
        const QString deltaText = WithoutSeparators(txtBPDelta->text());
        // A blank or non-numeric static buying power is written as 0.
        in.formula.delta = IsNumeric(deltaText) ? ToInt32(deltaText).value_or(0) : 0;
        in.formula.subacct = chkSubAccount->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
        in.formula.notes = NotesToStored(Trim(NotesWithCrLf(txtTraderNotes->toPlainText())));
        in.info = TraderInfoFromBoxes();
    });
    if (!ran)
        return next(account::SaveStopped());
    in.floatingValue = txtFloatBP->text();
    in.email = txtPrimaryEmail->text();
    in.accountType = txtUserType->currentText();
    in.platformList = GetAllowedPlatformList();
    for (int i = 0; i < kAccountFieldCount; ++i)
        in.texts[i] = ShownText(static_cast<AccountField>(i));
    // ShownText gives the notes with the box's bare line feeds; here they are replaced by the CR
    // LF form that the stored notes are made from.
    in.texts[static_cast<int>(AccountField::Notes)] = NotesWithCrLf(txtTraderNotes->toPlainText());
    // The values as loaded go along with the new ones. Fields that come back in run.conflicts are
    // later reported as changed elsewhere.
    in.loaded = loaded_;
    start(
        {this}, [access = access(), in] { return SaveAccount(access, in); },
        [this, next, push](const Outcome<AccountSaveRun>& run) {
            // Nothing of the section stays written: a refused write lets the
            // ordered save go on, a failure ends it here.
            if (ShowIfNotDone(run))
                return run.isRefused() ? next() : next(account::SaveStopped());
            // The run can come back as done and still have lost its trading part. The save ends
            // before TakeAccountSave, so the marks stay and the edits can be saved again.
            if (run.value().tradingLost) {
                ShowLostTradingPart(run.value());
                return next(account::SaveStopped());
            }
            TakeAccountSave(next, run.value(), push);
        });
}

void fraAccount::ShowLostTradingPart(const AccountSaveRun& run) {
    const QString user = editor().msUser;
    // One message is put together from what the run knows. With webSaved set and tradingUnknown
    // not, it says that the primary email was saved in the web database and nothing in the current
    // one.
    QString text =
        QStringLiteral("Unable to save new account information: ") + run.tradingLost->description;
    const QString current = run.tradingUnknown
                                ? QStringLiteral("whether anything was saved in the current "
                                                 "database could not be learned.")
                                : QStringLiteral("nothing was saved in the current database.");
    if (run.webSaved)
        text += QStringLiteral("\r\nThe primary email ") + txtPrimaryEmail->text() +
                QStringLiteral(" was saved for ") + user +
                QStringLiteral(" in the web database; ") + current;
    else
        text += QStringLiteral("\r\nWhether anything was saved for ") + user +
                QStringLiteral(" in the current database could not be learned.");
    if (run.tradingUnknown)
        text +=
            QStringLiteral("\r\nLook up ") + user + QStringLiteral(" again to see what is stored.");
    // The failure text is joined on without a separator, so it has to bring its own punctuation;
    // the same goes for emailFailure in TakeAccountSave.
    if (!run.webRecordFailure.isEmpty())
        text += QStringLiteral("\r\nThe audit record of the primary email could not be written") +
                run.webRecordFailure;
    MsgBox(text, vbCritical, QStringLiteral("Update Failed"));
}

void fraAccount::TakeAccountSave(const Sequence::Next& next, const AccountSaveRun& run,
                                 const std::optional<BuyingPowerMessage>& push) {
    const QString user = editor().msUser;
    // The stored values, the texts to compare with and the marks are settled before the first
    // message box opens, because a box runs events and the user may act on the section meanwhile.
    loaded_.take(run.stored, run.written);
    // A written field's present text becomes its new point of comparison. The email is left out
    // when the web database did not take it, so that it still counts as changed at the next
    // Update.
    for (AccountField field : run.written.list())
        if (field != AccountField::Email || run.emailFailure.isEmpty())
            shownAtLoad_[static_cast<int>(field)] = ShownText(field);
    if (run.written.contains(AccountField::AccountType))
        msLoadedAccountType = txtUserType->currentText();
    // What was not written stays marked, to be saved again: an e-mail the
    // web database did not take is tried again by the next Update.
    AccountFields unsaved = run.conflicts;
    if (!run.emailFailure.isEmpty())
        unsaved.insert(AccountField::Email);
    // The frame's tag is cleared before the controls are gone through: markEdited for a control
    // that is still unsaved then marks anew after the clearing and is not wiped out by it.
    marks::SetTag(this, QStringLiteral("0"));
    for (int i = 0; i < kAccountFieldCount; ++i) {
        const auto field = static_cast<AccountField>(i);
        for (QObject* control : ControlsOf(field)) {
            if (!unsaved.contains(field))
                marks::SetTag(control, QStringLiteral("0"));
            else if (Marked(control))
                markEdited(control);
        }
    }

    const QString email = txtPrimaryEmail->text();
    // Asked to stop while its writes were on their way: they stand.
    const bool notStopped = editor().saveCancelRequested() && !run.written.isEmpty();
    // The last step, reached either directly or after the push and its audit record. It holds
    // copies because run and push are references that may be gone by the time it is called, and it
    // calls next at its end, after the messages.
    auto boxes = [user, email, run, push, next, notStopped](const Outcome<Nothing>& audit) {
        ShowIfNotDone(audit);
        if (!run.emailFailure.isEmpty())
            MsgBox(QStringLiteral("Primary Email update Failed") + run.emailFailure +
                       QStringLiteral("\r\nEverything else was saved for ") + user +
                       QStringLiteral("; the primary email ") + email + QStringLiteral(" was not."),
                   vbExclamation);
        if (push && run.written.contains(AccountField::BuyingPower))
            MsgBox(push->confirmation, vbOKOnly, QStringLiteral("Quellborne Trading"));
        if (!run.conflicts.isEmpty())
            MsgBox(ChangedElsewhereText(user, run.conflicts), vbExclamation);
        if (notStopped)
            MsgBox(NotStoppedText(user, run.written), vbInformation);
        next();
    };
    // With no written buying power there is nothing to tell the servers and no audit record to
    // write here, so the messages follow at once with an outcome that counts as done.
    if (!push || !run.written.contains(AccountField::BuyingPower))
        return boxes(Outcome<Nothing>::Done());
    // The amount is already in the database at this point, so a failed delivery does not undo it;
    // the audit details then say that it was not sent.
    PushBuyingPower(
        *session().messaging, &work(), *push,
        [this, user, push, boxes, held = work().wait({})](const ConfigDelivery& delivery) {
            const QString details = delivery.delivered()
                                        ? push->auditDetails
                                        : NotSentAuditDetails(user, push->amount, delivery.failed);
            // The record is written after the delivery because its text depends on how that went,
            // and boxes then shows a failure of the record before the other messages.
            start(
                {},
                [access = access(), details] {
                    return WriteAuditRecord(access, AuditTraderChange, details);
                },
                boxes);
        });
}

} // namespace qb
