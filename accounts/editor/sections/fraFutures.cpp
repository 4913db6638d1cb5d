/*
 * Shows and saves one trader's futures settings: products with check boxes, account, buying power
 * and the formula's multiple and delta. Loading fills the controls and keeps what was read in
 * loaded_ and loadedChecks_; edits set marks; SaveFutures then writes the marked parts and hands
 * the loaded values along, so that a change made elsewhere is detected. Parts refused for that
 * reason gather in changedElsewhere_ and are named in one box. While code sets check boxes,
 * settingChecks_ must be true, or OnItemChanged would treat the change as the user's.
 */
#include "qb/fraFutures.h"

#include "qb/AccountCalls.h"
#include "qb/AccountRules.h"
#include "qb/Audit.h"
#include "qb/BuyingPowerOnTheFly.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/FuturesCalls.h"
#include "qb/KeyTyping.h"
#include "qb/Marks.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"
#include "qb/frmUserMgmt.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace qb {

namespace {

const QString kNoFuturesAccountText =
    QStringLiteral("Futures products cannot be set for the user with no futures account");
const QString kNotAllowedToRaise =
    QStringLiteral("You are not allowed to raise trader's futures buying power");

// The object name lets the window's control() find the box.
QLineEdit* box(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A futures amount as the save reads its box: empty is 0, anything else must
// be a number (the type-mismatch error otherwise).
Currency BoxAmountOf(const QString& text) {
    const QString plain = Trim(account::WithoutSeparators(text));
    if (plain.isEmpty())
        return Currency();
    return CCur(plain);
}

// A formula part to two places, rounded as its digits are written (1.005
// gives 1.01); 0 for a text that is no number.
Currency TwoPlaces(const QLineEdit* box) {
    const std::optional<Currency> value =
        account::AmountOf(account::WithoutSeparators(box->text()));
    return value ? value->rounded(2) : Currency();
}

} // namespace

fraFutures::fraFutures(frmUserMgmt& editor) : EditorSection(editor, 9) {
    lvProducts = new QTreeWidget(this);
    lvProducts->setObjectName(QStringLiteral("lvProducts"));
    lvProducts->setHeaderLabels(
        {QStringLiteral("Symbol"), QStringLiteral("Type"), QStringLiteral("Name")});
    lvProducts->setRootIsDecorated(false);
    lvProducts->setUniformRowHeights(true);
    lvProducts->header()->setStretchLastSection(true);
    cmdFutSelectAll = button(this, "cmdFutSelectAll", "Select All");
    cmdFutDeselectAll = button(this, "cmdFutDeselectAll", "Deselect All");

    txtFuturesAccount = box(this, "txtFuturesAccount");
    // Ten characters is also the size of the account parameter that UpdateFuturesAccount sends.
    HoldAtMost(txtFuturesAccount, 10);
    cmbMember = new QComboBox(this);
    cmbMember->setObjectName(QStringLiteral("cmbMember"));
    cmbMember->setEditable(true);
    // Shown only until the first load, which replaces it with the trader's own member text or
    // clears it.
    cmbMember->setEditText(QStringLiteral("SPEC"));
    txtFuturesBuyingPower = box(this, "txtFuturesBuyingPower");
    HoldAtMost(txtFuturesBuyingPower, 32);
    cmdFBPOnFly = button(this, "cmdFBPOnFly", "Modify FBP On The Fly");
    QFont bold = cmdFBPOnFly->font();
    bold.setBold(true);
    cmdFBPOnFly->setFont(bold);
    txtFuturesEquity = box(this, "txtFuturesEquity");
    txtFuturesReq = box(this, "txtFuturesReq");
    txtFBPMultiple = box(this, "txtFBPMultiple");
    txtFBPDelta = box(this, "txtFBPDelta");

    auto* products = new QVBoxLayout;
    products->addWidget(new QLabel(QStringLiteral("Products"), this));
    products->addWidget(lvProducts, 1);
    auto* productButtons = new QHBoxLayout;
    productButtons->addWidget(cmdFutSelectAll);
    productButtons->addWidget(cmdFutDeselectAll);
    productButtons->addStretch();
    products->addLayout(productButtons);

    auto* account = new QFormLayout;
    account->addRow(QStringLiteral("Account #:"), txtFuturesAccount);
    account->addRow(QStringLiteral("Member:"), cmbMember);
    account->addRow(QStringLiteral("Futures BP:"), txtFuturesBuyingPower);
    account->addRow(QString(), cmdFBPOnFly);
    account->addRow(QStringLiteral("Equity:"), txtFuturesEquity);
    account->addRow(QStringLiteral("Requirement:"), txtFuturesReq);
    account->addRow(QStringLiteral("Multiple:"), txtFBPMultiple);
    account->addRow(QStringLiteral("Delta:"), txtFBPDelta);

    auto* columns = new QHBoxLayout(this);
    columns->addLayout(products, 3);
    columns->addLayout(account, 2);

    for (QLineEdit* filtered :
         {txtFuturesAccount, txtFuturesBuyingPower, txtFBPMultiple, txtFBPDelta}) {
        // The event filter judges keys before the box takes them. The textEdited signal is not
        // emitted by setText, so the loaders can fill these boxes without marking them.
        filtered->installEventFilter(this);
        // Deletions and pastes change the text without a typed key.
        connect(filtered, &QLineEdit::textEdited, this, [this, filtered] { markEdited(filtered); });
    }
    // This signal also fires for changes made by code, which is why the list is filled under
    // settingChecks_.
    connect(lvProducts, &QTreeWidget::itemChanged, this, &fraFutures::OnItemChanged);
    connect(cmdFutSelectAll, &QPushButton::clicked, this, &fraFutures::SelectAll);
    connect(cmdFutDeselectAll, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
    connect(cmdFBPOnFly, &QPushButton::clicked, this, [this] {
        try {
            // The name needs this-> because a plain editor would mean the constructor's parameter.
            cmdFBPOnFly_Click(this->editor());
        } catch (const std::exception& error) {
            ShowDBError(error, session().cnCurrent);
        }
    });

    // The saver answers true even when a part failed, as the result counts only for the commission
    // section. A failure shows in the marks that SaveFutures leaves standing.
    editor.RegisterSaver(QStringLiteral("fraFutures"), [this] {
        SaveFutures();
        return true;
    });
}

// The order matters: LoadUserFutures resets the whole of loaded_, so run second it would wipe the
// buying power that LoadFuturesBalances stores there. The balances also replace the first loader's
// buying power, equity and requirement texts.
void fraFutures::RunLoaders() {
    LoadUserFutures(editor().msUser);
    LoadFuturesBalances();
}

// ---------------------------------------------------------------- loading

void fraFutures::ClearProducts() {
    settingChecks_ = true;
    lvProducts->clear();
    settingChecks_ = false;
}

// Boxes and loaded values are emptied before the first read, so a trader without a futures
// account, or a failed read, does not show or compare the previous trader's data.
void fraFutures::LoadUserFutures(const QString& traderId) {
    try {
        for (QLineEdit* edit : {txtFuturesAccount, txtFuturesBuyingPower, txtFuturesEquity,
                                txtFuturesReq, txtFBPDelta, txtFBPMultiple})
            edit->clear();
        cmbMember->setEditText(QString());
        loaded_ = {};
        loadedChecks_.clear();

        if (const std::optional<futures::FuturesInfo> info =
                futures::ReadFuturesInfo(session().cnBackup, traderId)) {
            txtFuturesAccount->setText(info->account);
            cmbMember->setEditText(info->member);
            txtFuturesBuyingPower->setText(info->buyingPower.toShortText());
            txtFuturesEquity->setText(info->equity.toShortText());
            txtFuturesReq->setText(info->requirement.toShortText());
            txtFBPDelta->setText(futures::ShortestDecimal(info->delta));
            txtFBPMultiple->setText(futures::ShortestDecimal(info->multiple));
            // The stored parts are kept rather than the box texts, because UpdateFuturesFormula
            // sends them for comparison with the database.
            loaded_.account = info->account;
            loaded_.multiple = info->storedMultiple;
            loaded_.delta = info->storedDelta;
        }

        ClearProducts();
        // The products read before a bad row stay listed, unchecked.
        const RowsSoFar<futures::ListedProduct> products =
            futures::ProductsOfType(session().cnBackup, cmbMember->currentText());
        QList<futures::Product> listed;
        settingChecks_ = true;
        for (const futures::ListedProduct& row : products.rows) {
            auto* item =
                new QTreeWidgetItem(lvProducts, {row.product.symbol, row.product.type, row.name});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            listed.append(row.product);
        }
        settingChecks_ = false;
        // Thrown only after the good rows are listed; the trader's own products are then not read.
        if (products.error)
            throw *products.error;

        const QList<futures::Product> held = futures::TraderProducts(session().cnBackup, traderId);
        // One check per listed product, in list order, so index i here is also row i of the tree.
        const QList<bool> checks = futures::StoredChecks(listed, held);
        settingChecks_ = true;
        for (int i = 0; i < checks.size(); ++i)
            lvProducts->topLevelItem(i)->setCheckState(0, checks[i] ? Qt::Checked : Qt::Unchecked);
        settingChecks_ = false;
        // The starting point from which SaveFuturesProducts finds the changed rows.
        loadedChecks_ = CurrentChecks();
    } catch (const std::exception& error) {
        // The exception may have come while the flag was set; left true, it would make
        // OnItemChanged ignore the user's clicks. The checks are recorded again so that they match
        // the rows now listed.
        settingChecks_ = false;
        loadedChecks_ = CurrentChecks();
        ShowDBError(error, session().cnBackup);
    }
}

// Reads from cnCurrent, whereas LoadUserFutures reads from cnBackup. Without a balances row the
// three boxes stay empty and the loaded buying power stays invalid, even if the first loader had
// filled them.
void fraFutures::LoadFuturesBalances() {
    try {
        txtFuturesBuyingPower->clear();
        txtFuturesReq->clear();
        txtFuturesEquity->clear();
        loaded_.buyingPower = QVariant();
        if (const std::optional<futures::FuturesBalances> balances =
                futures::ReadFuturesBalances(session().cnCurrent, editor().msUser)) {
            loaded_.buyingPower = balances->buyingPower;
            const QList<QPair<std::optional<QString>, QLineEdit*>> columns = {
                {balances->buyingPowerText, txtFuturesBuyingPower},
                {balances->requirement, txtFuturesReq},
                {balances->equity, txtFuturesEquity}};
            // A missing amount leaves its box empty rather than showing 0.
            for (const auto& [amount, edit] : columns)
                if (amount)
                    edit->setText(*amount);
        }
    } catch (const std::exception& error) {
        ShowDBError(error, session().cnCurrent);
    }
}

// One entry per row in list order; loadedChecks_ holds the same shape, so the two can be compared
// by index.
QList<bool> fraFutures::CurrentChecks() const {
    QList<bool> checks;
    for (const futures::ProductRow& row : ProductRows())
        checks.append(row.checked);
    return checks;
}

QList<futures::ProductRow> fraFutures::ProductRows() const {
    QList<futures::ProductRow> rows;
    for (int i = 0; i < lvProducts->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvProducts->topLevelItem(i);
        rows.append(
            {{Trim(item->text(0)), Trim(item->text(1))}, item->checkState(0) == Qt::Checked});
    }
    return rows;
}

// ---------------------------------------------------------------- edits

bool fraFutures::NoFuturesAccount() {
    if (!Trim(txtFuturesAccount->text()).isEmpty())
        return false;
    MsgBox(kNoFuturesAccountText, vbOKOnly, QStringLiteral("No Futures Account"));
    return true;
}

// Runs after the check has already changed, so a refused click has to be undone rather than
// prevented. Columns other than the first hold no check box and are ignored.
void fraFutures::OnItemChanged(QTreeWidgetItem* item, int column) {
    if (settingChecks_ || column != 0)
        return;
    const Qt::CheckState now = item->checkState(0);
    // Setting the state fires itemChanged again; the flag stops that second call at the top of
    // OnItemChanged.
    auto undo = [&](Qt::CheckState state) {
        settingChecks_ = true;
        item->setCheckState(0, state);
        settingChecks_ = false;
    };
    // Without an account no product may be checked, so the row ends unchecked whichever way it was
    // clicked. The undo comes before the message, so the list is already right while the box is
    // open.
    if (Trim(txtFuturesAccount->text()).isEmpty()) {
        undo(Qt::Unchecked);
        NoFuturesAccount();
    } else if (isAllowed(QStringLiteral("cmdFutSelectAll"))) {
        markEdited(lvProducts);
    } else {
        // The state read above is the one after the click, so its opposite restores the row: a
        // refused Checked goes back to Unchecked.
        undo(now == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// Marks the list once for the whole pass, and only if some row differed: Select All on a fully
// checked list leaves no mark.
void fraFutures::SetAllChecks(bool checked) {
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    bool changed = false;
    settingChecks_ = true;
    for (int i = 0; i < lvProducts->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvProducts->topLevelItem(i);
        changed = changed || item->checkState(0) != state;
        item->setCheckState(0, state);
    }
    settingChecks_ = false;
    // The new checks are an edit like any other: unmarked, Update would not save them.
    if (changed)
        markEdited(lvProducts);
}

void fraFutures::SelectAll() {
    if (NoFuturesAccount())
        return;
    SetAllChecks(true);
}

// Returning true swallows the key, false lets the box handle it. Accepted keys are marked here,
// before the text changes. Events other than key presses, and objects other than the four filtered
// boxes, go to the base class.
bool fraFutures::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return EditorSection::eventFilter(watched, event);
    auto* edit = qobject_cast<QLineEdit*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    futures::Box which;
    if (edit == txtFuturesAccount)
        which = futures::Box::Account;
    else if (edit == txtFuturesBuyingPower)
        which = futures::Box::BuyingPower;
    else if (edit == txtFBPMultiple)
        which = futures::Box::Multiple;
    else if (edit == txtFBPDelta)
        which = futures::Box::Delta;
    else
        return EditorSection::eventFilter(watched, event);

    try {
        // Only keys that type a character, or a control character such as
        // Backspace or Ctrl+C, are filtered; Tab, Delete, arrows and the like
        // reach the box as they are (some platforms give Tab and Delete a text).
        const QString text = key->text();
        // An access key that carries a text is swallowed, so its character does not land in the
        // box.
        if (IsAccessKey(key))
            return !text.isEmpty();
        // Puts the whole account text on the clipboard, then lets the box do its own copy. With
        // nothing selected the whole text stays there; with a selection, the box's copy replaces
        // it.
        if (which == futures::Box::Account && key->matches(QKeySequence::Copy)) {
            QClipboard* clipboard = QApplication::clipboard();
            clipboard->clear();
            clipboard->setText(edit->text());
            return false;
        }
        if (IsEditingKey(key)) {
            if (EditingKeyChangesText(key))
                markEdited(edit);
            return false;
        }
        bool accepted = false;
        if (IsPasteKey(key)) {
            // A paste goes in when each of its characters would, typed.
            const QString pasted = PastedLine();
            accepted = std::all_of(pasted.begin(), pasted.end(),
                                   [which](QChar c) { return futures::KeyAccepted(which, c); });
        } else {
            // Keys that give no text or several characters pass unfiltered, and so do Tab and
            // Backtab even where they carry a text.
            if (text.size() != 1 || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return false;
            // Backspace is judged as character 8 on every platform, whatever text the key event
            // carries.
            const QChar typed = key->key() == Qt::Key_Backspace ? QChar(8) : text.at(0);
            // Lets through characters such as 127, which do not print but lie above the control
            // range; those below 32 go on to KeyAccepted.
            if (!typed.isPrint() && typed.unicode() >= 32)
                return false;
            accepted = futures::KeyAccepted(which, typed);
        }
        if (accepted) {
            markEdited(edit);
            return false;
        }
        Beep();
        // For some boxes even a refused key counts as an edit, and futures::RefusedKeyMarks
        // decides which.
        if (futures::RefusedKeyMarks(which))
            markEdited(edit);
        return true;
    } catch (...) {
        return false; // the filter never stops the typing with an error
    }
}

// ---------------------------------------------------------------- saving

void fraFutures::SaveFutures() {
    const QString trader = editor().msUser;
    try {
        if (Trim(txtFuturesAccount->text()).isEmpty()) {
            MsgBox(QStringLiteral("Unable to save trader with no futures account #"),
                   vbOKOnly + vbExclamation, QStringLiteral("Futures Account required"));
            return;
        }

        // The box stands for what the connection reported.
        const std::optional<int32_t> created = futures::CreateFuturesTrader(
            session().cnCurrent, Trim(trader), Trim(txtFuturesAccount->text()));
        // No value and an unexpected value are told apart by the box title: "Database Error" here,
        // "Save failed" below.
        if (!created) {
            MsgBox(QStringLiteral("Unable to save futures account information"),
                   vbOKOnly + vbCritical, QStringLiteral("Database Error"));
            return;
        }
        if (*created != 0 && *created != 1) {
            MsgBox(QStringLiteral("Unable to save futures account information"),
                   vbOKOnly + vbCritical, QStringLiteral("Save failed"));
            return;
        }
        // A futures account this save created is what its writes change.
        if (*created == 0)
            loaded_ = futures::ReadStoredFutures(session().cnCurrent, Trim(trader));
        // The list belongs to one save; names left from an earlier one would be reported again.
        changedElsewhere_.clear();

        bool allSaved = true;
        // Skips an unmarked part, and clears the marks of a saved one at once, so that a later
        // save repeats only what is still marked.
        auto part = [&](QObject* holder, bool marked, const std::function<bool()>& save) {
            if (!marked)
                return;
            if (save())
                marks::ClearSavedMarks(holder);
            else
                allSaved = false;
        };
        part(lvProducts, marks::IsMarked(lvProducts), [&] { return SaveFuturesProducts(trader); });
        part(txtFuturesAccount, marks::IsMarked(txtFuturesAccount),
             [&] { return SaveFuturesAccount(); });
        part(txtFuturesBuyingPower, marks::IsMarked(txtFuturesBuyingPower),
             [&] { return SaveFuturesBuyingPower(); });
        // Handled outside the helper because two boxes share one call and each clears its own
        // mark. The call stands before && so that it runs even when an earlier part failed.
        if (marks::IsMarked(txtFBPDelta) || marks::IsMarked(txtFBPMultiple))
            allSaved = SaveFuturesBPFormula() && allSaved;
        // The section's own mark goes only when each attempted part succeeded; otherwise it stays
        // and the saver runs again at the next Update.
        if (allSaved)
            editor().ClearSavedMarks(this);
        if (!changedElsewhere_.isEmpty())
            MsgBox(account::ChangedElsewhereText(trader, changedElsewhere_), vbExclamation);
    } catch (const std::exception& error) {
        setCurrentErrorFrom(error);
        MsgBox(QStringLiteral("Error ") + QString::number(currentError().number()) +
               QStringLiteral(" (") + currentError().description() +
               QStringLiteral(") in procedure SaveFutures of Form frmUser"));
    }
}

// Works from the products stored now, read afresh from cnCurrent, as well as from the checks at
// load time. A failed read stops here, because without the stored list no difference can be
// formed.
bool fraFutures::SaveFuturesProducts(const QString& traderId) {
    QList<futures::Product> stored;
    try {
        stored = futures::TraderProducts(session().cnCurrent, traderId);
    } catch (const std::exception& error) {
        ShowDBError(error, session().cnCurrent);
        return false;
    }
    const futures::ProductChanges changes =
        futures::DiffProducts(futures::ChangedRows(ProductRows(), loadedChecks_), stored);
    bool ok = true;
    // The call stands before && ok, so the remaining products are still written after one fails.
    for (const futures::Product& p : changes.inserts)
        ok = InsertTraderProduct(traderId, p.symbol, p.type) == 1 && ok;
    for (const futures::Product& p : changes.deletes)
        ok = DeleteTraderProduct(traderId, p.symbol, p.type) == 1 && ok;
    // The starting point moves only after full success. After a partial failure the same rows
    // still count as changed, and the next attempt compares them with the products stored by then.
    if (ok)
        loadedChecks_ = CurrentChecks();
    return ok;
}

// Answers 1 when written and -1 after an error, which CallShowingError turns into false; the
// caller tests for 1.
int fraFutures::InsertTraderProduct(const QString& traderId, const QString& symbol,
                                    const QString& type) {
    const bool written = CallShowingError([&] {
        futures::InsertTraderProduct(session().cnCurrent, traderId, {symbol, type});
    });
    return written ? 1 : -1;
}

int fraFutures::DeleteTraderProduct(const QString& traderId, const QString& symbol,
                                    const QString& type) {
    const bool written = CallShowingError([&] {
        futures::DeleteTraderProduct(session().cnCurrent, traderId, {symbol, type});
    });
    return written ? 1 : -1;
}

// The text is sent as typed, together with the loaded account. A conflict is only noted in
// changedElsewhere_, since SaveFutures shows one box for all parts.
bool fraFutures::SaveFuturesAccount() {
    const QString trader = editor().msUser;
    const QString account = txtFuturesAccount->text();
    try {
        if (!futures::UpdateFuturesAccount(session().cnCurrent, trader, account, loaded_.account)) {
            changedElsewhere_ << QStringLiteral("Account #");
            return false;
        }
    } catch (const std::exception& error) {
        ShowDBError(error, session().cnCurrent);
        return false;
    }
    // Without this a second save in the same session would compare the new stored account with the
    // old one and report a conflict.
    loaded_.account = Trim(account);
    WriteAudit(session(), AuditTraderChange,
               trader + QStringLiteral(", New Futures Account = ") + account);
    return true;
}

// True means the part is settled and its mark may go, which includes a raise refused for lack of
// the right and a trader not permissioned for futures.
bool fraFutures::SaveFuturesBuyingPower() {
    const QString trader = editor().msUser;
    const Currency amount =
        BoxAmountOf(txtFuturesBuyingPower->text()); // a bad text reaches SaveFutures
    try {
        // The right to raise is judged against the amount stored now, not the one loaded; the
        // loaded amount serves only the conflict check in the write.
        const Currency current = GetFuturesBuyingPower(session().cnCurrent, trader);
        if (!isAllowed(QStringLiteral("phRaiseBP")) && amount > current) {
            MsgBox(kNotAllowedToRaise);
            // The refused amount is replaced by the stored one, so nothing remains to save.
            txtFuturesBuyingPower->setText(current.toShortText());
            return true;
        }
        // The servers hear the amount only once the database holds it.
        switch (WriteFuturesBuyingPower(session(), trader, amount, loaded_.buyingPower)) {
        // WriteFuturesBuyingPower has already shown the reason, so the box is just emptied.
        case futures::FuturesWrite::NotPermissioned:
            txtFuturesBuyingPower->clear();
            return true;
        case futures::FuturesWrite::ChangedSinceLoaded:
            changedElsewhere_ << QStringLiteral("Futures BP");
            return false;
        case futures::FuturesWrite::Written:
            break;
        }
        // Set before the servers are told: if the sending throws, the database already holds this
        // amount, and a repeated save must compare with it.
        loaded_.buyingPower = QVariant::fromValue(amount);
        ModifyFuturesBuyingPowerOnTheFly(session(), trader, amount.toShortText());
        return true;
    } catch (const std::exception& error) {
        ShowDBError(error, session().cnCurrent);
        return false;
    }
}

// Saves multiple and delta in one call, yet each can succeed or conflict by itself. With both
// edited and only the delta changed elsewhere, the multiple is written, audited and unmarked,
// while the delta keeps its mark and old loaded value.
bool fraFutures::SaveFuturesBPFormula() {
    futures::FormulaValues values;
    values.trader = editor().msUser;
    values.account = txtFuturesAccount->text();
    values.multiple = TwoPlaces(txtFBPMultiple).toDouble();
    values.delta = TwoPlaces(txtFBPDelta);
    const struct {
        QLineEdit* box;
        const char* field;
        QString caption;
    } parts[] = {{txtFBPMultiple, futures::kMultipleField, QStringLiteral("Multiple")},
                 {txtFBPDelta, futures::kDeltaField, QStringLiteral("Delta")}};
    // Only marked boxes are named, so the value of an untouched box is sent but not listed as a
    // change.
    QStringList changed;
    for (const auto& part : parts)
        if (marks::IsMarked(part.box))
            changed << QString::fromLatin1(part.field);
    QStringList conflicts;
    try {
        conflicts = futures::UpdateFuturesFormula(session().cnCurrent, values, changed, loaded_);
    } catch (const std::exception& error) {
        ShowDBError(error, session().cnCurrent);
        return false;
    }
    // A part counts as written when it was asked for and not named as a conflict.
    auto written = [&](const char* field) {
        const QString name = QString::fromLatin1(field);
        return changed.contains(name) && !conflicts.contains(name);
    };
    for (const auto& part : parts) {
        if (written(part.field))
            marks::ClearSavedMarks(part.box);
        else if (changed.contains(QString::fromLatin1(part.field)))
            changedElsewhere_ << part.caption;
    }
    if (written(futures::kMultipleField))
        loaded_.multiple = values.multiple;
    if (written(futures::kDeltaField))
        loaded_.delta = QVariant::fromValue(values.delta);
    // A part that was not written goes in as nullopt, so the audit names only what the database
    // took.
    const QString details = futures::FormulaAuditDetails(
        values.trader,
        written(futures::kDeltaField) ? std::optional<Currency>(values.delta) : std::nullopt,
        written(futures::kMultipleField) ? std::optional<double>(values.multiple) : std::nullopt);
    if (!details.isEmpty())
        WriteAudit(session(), AuditTraderChange, details);
    // Any conflict makes the part unsaved as a whole, which keeps the section's mark.
    return conflicts.isEmpty();
}

} // namespace qb
