/*
 * Builds the futures section of a user editor: a checkable product list beside the account, buying
 * power, equity, requirement and formula boxes. LoadUserFutures blanks the section, reads a
 * trader's data and keeps the loaded values in loaded_ and loadedChecks_. Edits pass through
 * eventFilter or OnItemChanged, which leave marks on the widgets they accept. SaveFutures turns
 * those marks into an ordered chain of steps, and several writes hand over the loaded value so
 * that a change made elsewhere is noticed. Each step must finish through its callback or through
 * EndSaveEarly, or the chain stops there.
 */
#include "qb/fraFutures.h"

#include "qb/AccountCalls.h"
#include "qb/AccountRules.h"
#include "qb/BuyingPowerOnTheFly.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/FuturesOperations.h"
#include "qb/KeyTyping.h"
#include "qb/Marks.h"
#include "qb/MessageKinds.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"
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

// The parent owns the new box, so nothing in this class deletes it; the same goes for button
// below.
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
    // Separators go before the empty test, so a text made of nothing else also counts as 0. What
    // CCur throws is left to the caller: SaveFuturesBuyingPower catches it and ends the save.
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

// An error the save does not handle, in its box; the save then ends (EndSaveEarly).
void ShowSaveError(const DbFailure& failure) {
    // A failure numbered 13 and described as "Type mismatch" reads "Error 13 (Type mismatch) in
    // procedure SaveFutures of Form frmUser".
    ShowFailureText(failure, QStringLiteral("Error ") + QString::number(failure.number) +
                                 QStringLiteral(" (") + failure.description +
                                 QStringLiteral(") in procedure SaveFutures of Form frmUser"));
}

} // namespace

// Builds the widgets, wires the edits and registers the save. No data is read here; that waits for
// RunLoaders.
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
    HoldAtMost(txtFuturesAccount, 10);
    cmbMember = new QComboBox(this);
    cmbMember->setObjectName(QStringLiteral("cmbMember"));
    cmbMember->setEditable(true);
    // Stands only until the first LoadUserFutures, which blanks the member before the read.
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

    // These four boxes are the ones the save steps read, so their edits must leave marks. Equity
    // and Requirement are shown but not written by any step, hence no filter for them.
    for (QLineEdit* filtered :
         {txtFuturesAccount, txtFuturesBuyingPower, txtFBPMultiple, txtFBPDelta}) {
        filtered->installEventFilter(this);
        // Deletions and pastes change the text without a typed key.
        connect(filtered, &QLineEdit::textEdited, this, [this, filtered] { markEdited(filtered); });
    }
    connect(lvProducts, &QTreeWidget::itemChanged, this, &fraFutures::OnItemChanged);
    connect(cmdFutSelectAll, &QPushButton::clicked, this, &fraFutures::SelectAll);
    connect(cmdFutDeselectAll, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
    // Inside the constructor the parameter named editor hides the accessor of the same name, so
    // this-> is needed to reach it.
    connect(cmdFBPOnFly, &QPushButton::clicked, this,
            [this] { CallShowingError([&] { cmdFBPOnFly_Click(this->editor()); }); });

    // What is registered is a function that builds steps, so the marks and box texts are looked at
    // when a save begins and not when the section is created.
    editor.RegisterSaver(QStringLiteral("fraFutures"),
                         account::SectionSave([this] { return SaveFutures(); }));
}

void fraFutures::RunLoaders() {
    LoadUserFutures(editor().msUser);
}

// ---------------------------------------------------------------- loading

void fraFutures::ClearProducts() {
    // The flag makes OnItemChanged ignore what the tree reports while its rows go away, so that
    // emptying the list is not taken for a user's edit.
    settingChecks_ = true;
    lvProducts->clear();
    settingChecks_ = false;
}

// Blanks the boxes, the list and the remembered values before the read starts, so a slow or failed
// read cannot leave one trader's figures under another's name, nor let a save compare against
// them. clear() and setText() do not emit textEdited, so filling the boxes from code leaves no
// marks.
void fraFutures::LoadUserFutures(const QString& traderId) {
    for (QLineEdit* edit : {txtFuturesAccount, txtFuturesBuyingPower, txtFuturesEquity,
                            txtFuturesReq, txtFBPDelta, txtFBPMultiple})
        edit->clear();
    cmbMember->setEditText(QString());
    ClearProducts();
    loaded_ = {};
    // The job carries copies of the access and the trader and touches no widget; the boxes are
    // filled only in the result handler.
    loadedChecks_.clear();
    // The account with its products, then the balances: read together,
    // shown in that order, each with its own failure.
    startLoad([access = access(), traderId] { return futures::ReadFutures(access, traderId); },
              [this](const Outcome<futures::FuturesRead>& read) {
                  using futures::FuturesPart;
                  Show(read,
                       {[this](const futures::FuturesRead& shown) { ShowFutures(shown); },
                        FuturesPart::Account, [this] { ClearFuturesBalances(); },
                        FailedOr(FuturesPart::Balances, [this](const futures::FuturesRead& shown) {
                            ShowFuturesBalances(shown.balances);
                        })});
              });
}

// Fills the section from the account row and then lists the products. With no account row the
// boxes stay as LoadUserFutures blanked them, but the products are still listed.
void fraFutures::ShowFutures(const futures::FuturesRead& read) {
    if (const std::optional<futures::FuturesInfo>& info = read.info) {
        txtFuturesAccount->setText(info->account);
        cmbMember->setEditText(info->member);
        txtFuturesBuyingPower->setText(info->buyingPower.toShortText());
        txtFuturesEquity->setText(info->equity.toShortText());
        txtFuturesReq->setText(info->requirement.toShortText());
        txtFBPDelta->setText(futures::ShortestDecimal(info->delta));
        txtFBPMultiple->setText(futures::ShortestDecimal(info->multiple));
        loaded_.account = info->account;
        // The remembered values are the stored ones, not the figures put in the boxes, because the
        // formula save hands them back to be compared with the database. The buying power to
        // compare with is not set here; it comes with the balances.
        loaded_.multiple = info->storedMultiple;
        loaded_.delta = info->storedDelta;
    }
    // The products read before a bad row stay listed, unchecked.
    QList<futures::Product> listed;
    // Setting flags or checks on a row that is already in the tree emits itemChanged. Without this
    // guard each listed row would reach OnItemChanged as if the user had clicked it.
    settingChecks_ = true;
    for (const futures::ListedProduct& row : read.products) {
        auto* item =
            new QTreeWidgetItem(lvProducts, {row.product.symbol, row.product.type, row.name});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        listed.append(row.product);
    }
    if (read.held) {
        // The result is matched to the tree by position. Row i of the tree is listed[i] because
        // ClearProducts emptied the tree before the load and both were filled in the same loop.
        const QList<bool> checks = futures::StoredChecks(listed, *read.held);
        for (int i = 0; i < checks.size(); ++i)
            lvProducts->topLevelItem(i)->setCheckState(0, checks[i] ? Qt::Checked : Qt::Unchecked);
    }
    settingChecks_ = false;
    // Taken last, once the stored checks are in place, so that an untouched list later compares as
    // unchanged.
    loadedChecks_ = CurrentChecks();
}

void fraFutures::ClearFuturesBalances() {
    txtFuturesBuyingPower->clear();
    txtFuturesReq->clear();
    txtFuturesEquity->clear();
    // An empty QVariant means that no buying power is known from the load, which is different from
    // a known amount of 0.
    loaded_.buyingPower = QVariant();
}

// Runs after ShowFutures and overwrites its three amounts. A column without a value leaves its box
// as it is, and with no balances at all nothing changes, including the remembered buying power.
void fraFutures::ShowFuturesBalances(const std::optional<futures::FuturesBalances>& balances) {
    if (!balances)
        return;
    loaded_.buyingPower = balances->buyingPower;
    const QList<QPair<std::optional<QString>, QLineEdit*>> columns = {
        {balances->buyingPowerText, txtFuturesBuyingPower},
        {balances->requirement, txtFuturesReq},
        {balances->equity, txtFuturesEquity}};
    for (const auto& [amount, edit] : columns)
        if (amount)
            edit->setText(*amount);
}

// Gives one entry per row in tree order. The list carries no symbols, so it can be compared with a
// later one only while the rows keep their order.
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

// The tree reports a check after it has changed, so a refusal means setting it back. With no
// account number the row ends unchecked whichever way it was clicked; without the right, the click
// is reversed, so a row just checked becomes unchecked and the other way round.
void fraFutures::OnItemChanged(QTreeWidgetItem* item, int column) {
    if (settingChecks_ || column != 0)
        return;
    const Qt::CheckState now = item->checkState(0);
    auto undo = [&](Qt::CheckState state) {
        // Setting the check back emits itemChanged again; the flag stops that second call from
        // being judged as another click.
        settingChecks_ = true;
        item->setCheckState(0, state);
        settingChecks_ = false;
    };
    if (Trim(txtFuturesAccount->text()).isEmpty()) {
        // The check is put back before the message opens, so the list is already right while the
        // user reads it.
        undo(Qt::Unchecked);
        NoFuturesAccount();
    } else if (isAllowed(QStringLiteral("cmdFutSelectAll"))) {
        // The right for the Select All button also governs single checks.
        markEdited(lvProducts);
    } else {
        undo(now == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// Sets the rows with the handler silenced, so the list is marked once at the end and not row by
// row. If the rows already have the wanted state no mark is left, and the next save has no product
// step on this account.
void fraFutures::SetAllChecks(bool checked) {
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    bool changed = false;
    settingChecks_ = true;
    for (int i = 0; i < lvProducts->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvProducts->topLevelItem(i);
        // Must look at the row before the next line sets it; afterwards the states would be equal
        // and no change would be found.
        changed = changed || item->checkState(0) != state;
        item->setCheckState(0, state);
    }
    settingChecks_ = false;
    // The new checks are an edit like any other: unmarked, Update would not save them.
    if (changed)
        markEdited(lvProducts);
}

// Only checking needs an account number; Deselect All goes straight to SetAllChecks.
void fraFutures::SelectAll() {
    if (NoFuturesAccount())
        return;
    SetAllChecks(true);
}

// Decides on each key before the box sees it: returning true swallows the key, returning false
// lets the box handle it. The order of the tests matters, since window, access, copy and editing
// keys must be settled before the character rules, which would otherwise refuse some of them.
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
        if (IsWindowKey(edit, key))
            return false; // Escape and Enter are the window's, no edit
        if (IsAccessKey(key))
            return !text.isEmpty();
        // Puts the whole account number on the clipboard and then lets the box do its own copy.
        // With a selection the box replaces it with the selected part; with none the box copies
        // nothing, and the whole number stays.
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
            // A paste goes in when each of its characters would, typed; a
            // number copied from the console goes in without its grouping.
            const QString pasted = PastedLine();
            const QString taken = PastedNumberFor(
                pasted, [which](QChar c) { return futures::KeyAccepted(which, c); });
            // An empty result for a text that was not empty means the paste is refused. An empty
            // clipboard is let through, as there is nothing to refuse.
            accepted = !taken.isEmpty() || pasted.isEmpty();
            // When the text to insert differs from the clipboard, say 1250 for a copied 1,250, it
            // is inserted here and the key swallowed; otherwise the box would paste the raw text
            // as well. An identical text is left to the box.
            if (accepted && taken != pasted) {
                markEdited(edit);
                InsertPasted(edit, taken);
                return true;
            }
        } else {
            if (text.size() != 1 || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return false;
            // Backspace is judged as character 8 whatever text the platform gave the key.
            const QChar typed = key->key() == Qt::Key_Backspace ? QChar(8) : text.at(0);
            // Unprintable characters from 32 up, such as 127, go to the box unjudged; those below
            // 32 are put to KeyAccepted.
            if (!typed.isPrint() && typed.unicode() >= 32)
                return false;
            accepted = futures::KeyAccepted(which, typed);
        }
        if (accepted) {
            markEdited(edit);
            return false;
        }
        Beep();
        // For some boxes even a refused key counts as an edit, so a mark does not prove that the
        // text changed.
        if (futures::RefusedKeyMarks(which))
            markEdited(edit);
        return true;
    } catch (...) {
        return false; // the filter never stops the typing with an error
    }
}

// ---------------------------------------------------------------- saving

QList<account::SectionStep> fraFutures::SaveFutures() {
    const QString trader = editor().msUser;
    if (const auto refused = futures::SaveRefusal(txtFuturesAccount->text())) {
        ShowRefusal(*refused);
        return {};
    }
    // Each part that went through loses its marks; the frame's go once
    // every part went through. Whatever happens, the ordered save goes on.
    changedElsewhere_.clear();
    // Shared because the steps run after this function has returned; a reference to a local would
    // dangle. One failed part turns it false for the rest of the save.
    auto allSaved = std::make_shared<bool>(true);
    auto part = [this, allSaved](QObject* holder) {
        return [this, holder, allSaved](bool saved) {
            if (saved)
                marks::ClearSavedMarks(holder);
            else
                *allSaved = false;
        };
    };
    // A step that ends the save early (the account refused, an error)
    // leaves the section's steps after it; the next section's still run.
    auto early = std::make_shared<bool>(false);
    using Body = std::function<void(const std::function<void()>& next)>;
    // Wraps a body so that it can be skipped or cut short. Before the body runs, stopSave_ is set
    // to this step's own way out: raise early and go on. Later steps of the section then see early
    // and pass straight on, while the sequence itself continues.
    auto step = [this, early](Body body) -> account::SectionStep {
        return [this, early, body = std::move(body)](const Sequence::Next& next) {
            if (*early)
                return next();
            stopSave_ = [early, next] {
                *early = true;
                next();
            };
            body([next] { next(); });
        };
    };
    // Comes first and has no mark to wait for: it may replace loaded_, and the later steps read
    // loaded_ only when they run, so they compare with the new values.
    QList<account::SectionStep> steps{
        step([this, trader](const std::function<void()>& next) { CreateAccount(trader, next); })};
    if (marks::IsMarked(lvProducts))
        steps << step([this, trader, done = part(lvProducts)](const std::function<void()>& next) {
            SaveFuturesProducts(trader, [done, next](bool saved) {
                done(saved);
                next();
            });
        });
    if (marks::IsMarked(txtFuturesAccount))
        steps << step([this, done = part(txtFuturesAccount)](const std::function<void()>& next) {
            SaveFuturesAccount([done, next](bool saved) {
                done(saved);
                next();
            });
        });
    if (marks::IsMarked(txtFuturesBuyingPower))
        steps << step(
            [this, done = part(txtFuturesBuyingPower)](const std::function<void()>& next) {
                SaveFuturesBuyingPower([done, next](bool saved) {
                    done(saved);
                    next();
                });
            });
    // The two boxes share one write, and SaveFuturesBPFormula clears their marks one by one. That
    // is why this step only lowers allSaved and does not use part().
    if (marks::IsMarked(txtFBPDelta) || marks::IsMarked(txtFBPMultiple))
        steps << step([this, allSaved](const std::function<void()>& next) {
            SaveFuturesBPFormula([allSaved, next](bool saved) {
                *allSaved = saved && *allSaved;
                next();
            });
        });
    steps << step([this, trader, allSaved](const std::function<void()>& next) {
        // This step calls next itself. Dropping the stored way out first keeps a later
        // EndSaveEarly from continuing the same sequence a second time.
        stopSave_ = {};
        if (*allSaved)
            editor().ClearSavedMarks(this);
        // Conflicts gathered by the earlier steps are told in one message, for example Account #
        // and Multiple together.
        if (!changedElsewhere_.isEmpty())
            MsgBox(account::ChangedElsewhereText(trader, changedElsewhere_), vbExclamation);
        next();
    });
    return steps;
}

// Called in place of a step's own callback, never along with it, as both continue the sequence.
// The stored function is taken out before it runs, so a second call does nothing.
void fraFutures::EndSaveEarly() {
    if (const std::function<void()> stop = std::exchange(stopSave_, {}))
        stop();
}

// A creation that was not done ends the section's save, as the other writes need the account. When
// it hands back values they replace loaded_ whole; otherwise the values from the load stay.
void fraFutures::CreateAccount(const QString& trader, const std::function<void()>& next) {
    start(
        {this},
        [access = access(), trader = Trim(trader), account = Trim(txtFuturesAccount->text())] {
            return futures::CreateFuturesAccount(access, trader, account);
        },
        [this, next](const Outcome<std::optional<futures::LoadedFutures>>& creation) {
            if (ShowIfNotDone(creation, &ShowSaveError))
                return EndSaveEarly();
            if (creation.value())
                loaded_ = *creation.value();
            next();
        });
}

void fraFutures::SaveFuturesProducts(const QString& traderId, std::function<void(bool)> done) {
    // The changed rows are worked out while the captures are built, before the job starts, so the
    // job never reads the tree.
    start(
        {this},
        [access = access(), traderId,
         changed = futures::ChangedRows(ProductRows(), loadedChecks_)] {
            return futures::SaveProducts(access, traderId, changed);
        },
        [this, done = std::move(done)](const Outcome<futures::ProductsSaved>& run) {
            // Products not read or not written stay marked for the next Update.
            if (Show(run))
                return done(false);
            const bool ok = run.failedParts().empty();
            if (ok)
                loadedChecks_ = CurrentChecks();
            done(ok);
        });
}

void fraFutures::SaveFuturesAccount(std::function<void(bool)> done) {
    const QString account = txtFuturesAccount->text();
    // The value from the load travels with the new one. A false result means the row no longer
    // held it, and the box is then reported as changed elsewhere.
    start(
        {this},
        [access = access(), trader = editor().msUser, account, loaded = loaded_.account] {
            return futures::SaveFuturesAccount(access, trader, account, loaded);
        },
        [this, account, done = std::move(done)](const Outcome<bool>& written) {
            // Written unless someone else changed it since the load.
            auto taken = [this, account](bool stored) {
                if (stored)
                    loaded_.account = Trim(account);
                else
                    changedElsewhere_ << QStringLiteral("Account #");
                return stored;
            };
            done(!Show(written, {taken, EveryFailedPart()}));
        });
}

// Checks the amount in stages before WriteFuturesBuyingPower: the text must be a number, the
// fields must pass CheckBuyingPowerFields, and a raise must be permitted against the amount read
// from the database just now, not the one from the load. The first two failures end the section's
// save; a failed read fails only this part.
void fraFutures::SaveFuturesBuyingPower(std::function<void(bool)> done) {
    const QString trader = editor().msUser;
    Currency amount;
    try {
        amount = BoxAmountOf(txtFuturesBuyingPower->text());
    } catch (const std::exception& error) {
        ShowSaveError(DbFailure::Of(error));
        return EndSaveEarly(); // a bad text ends the save
    }
    // Nothing is written that the servers could not be told.
    if (const auto refused = CheckBuyingPowerFields(Trim(trader), amount.toShortText())) {
        ShowRefusal(*refused);
        return EndSaveEarly();
    }
    start(
        {this},
        [access = access(), trader = Trim(trader)] {
            return futures::ReadFuturesBuyingPower(access, trader);
        },
        [this, trader, amount, done = std::move(done)](const Outcome<Currency>& read) {
            // No raise is judged against an amount that could not be read:
            // the amount stays typed and marked for the next Update.
            if (ShowIfNotDone(read))
                return done(false);
            const Currency current = read.value();
            if (const auto refused = futures::RaiseRefusal(isAllowed(QStringLiteral("phRaiseBP")),
                                                           amount, current)) {
                ShowRefusal(*refused);
                // The refused raise is replaced by the current amount and reported as saved, which
                // clears the mark: the box now shows what is stored, so nothing is left to write.
                txtFuturesBuyingPower->setText(current.toShortText());
                return done(true);
            }
            WriteFuturesBuyingPower(trader, amount, done);
        });
}

void fraFutures::WriteFuturesBuyingPower(const QString& trader, Currency amount,
                                         std::function<void(bool)> done) {
    // The servers hear the amount only once the database holds it.
    start(
        {this},
        [access = access(), trader, amount, loaded = loaded_.buyingPower] {
            return futures::WriteFuturesBuyingPower(access, trader, amount, loaded);
        },
        [this, trader, amount, done = std::move(done)](const Outcome<bool>& written) {
            // A trader not permissioned keeps no amount to save again.
            if (ShowIfNotDone(written)) {
                // A refusal empties the box and counts as settled, so its mark goes; any other
                // failure keeps the amount and the mark for another try.
                if (written.isRefused())
                    txtFuturesBuyingPower->clear();
                return done(written.isRefused());
            }
            if (!written.value()) {
                changedElsewhere_ << QStringLiteral("Futures BP");
                return done(false);
            }
            // Remembered as soon as the write succeeds, so a second save in the same session
            // compares with this amount and does not mistake its own write for someone else's. The
            // part counts as saved however the messaging ends, since its callback carries no
            // result.
            loaded_.buyingPower = QVariant::fromValue(amount);
            ModifyFuturesBuyingPowerOnTheFly(*session().messaging, work(), access(), trader,
                                             amount.toShortText(), [done] { done(true); });
        });
}

void fraFutures::SaveFuturesBPFormula(std::function<void(bool)> done) {
    futures::FormulaValues values;
    values.trader = editor().msUser;
    values.account = txtFuturesAccount->text();
    try {
        values.multiple = TwoPlaces(txtFBPMultiple).toDouble();
        values.delta = TwoPlaces(txtFBPDelta);
    } catch (const std::exception& error) {
        ShowSaveError(DbFailure::Of(error));
        return EndSaveEarly(); // a bad text ends the save
    }
    // Both values are sent, but only the fields named here count as edited. With Multiple alone
    // marked and typed as 2.505, the job gets 2.51 and a list holding just the multiple field.
    QStringList changed;
    for (const auto& part : FormulaParts())
        if (marks::IsMarked(part.box))
            changed << QString::fromLatin1(part.field);
    start(
        {this},
        [access = access(), values, changed, loaded = loaded_] {
            return futures::SaveFuturesFormula(access, values, changed, loaded);
        },
        [this, values, changed, done = std::move(done)](const Outcome<QStringList>& run) {
            // What someone else changed since the load stays marked.
            auto taken = [&](const QStringList& conflicts) {
                // A field was written if it was asked for and is not among the conflicts. One that
                // was never asked for is neither cleared nor reported.
                auto written = [&](const char* field) {
                    const QString name = QString::fromLatin1(field);
                    return changed.contains(name) && !conflicts.contains(name);
                };
                for (const auto& part : FormulaParts()) {
                    if (written(part.field))
                        marks::ClearSavedMarks(part.box);
                    else if (changed.contains(QString::fromLatin1(part.field)))
                        changedElsewhere_ << part.caption;
                }
                if (written(futures::kMultipleField))
                    loaded_.multiple = values.multiple;
                if (written(futures::kDeltaField))
                    loaded_.delta = QVariant::fromValue(values.delta);
            };
            if (Show(run, {taken, EveryFailedPart()}))
                return done(false);
            // Any conflict makes the part count as unsaved, so the section's own marks stay as
            // well.
            done(run.value().isEmpty());
        });
}

// The one place that ties each formula box to its field name and caption. The save uses it both to
// collect the marked fields and to sort out the result, so the two cannot drift apart.
QList<fraFutures::FormulaPart> fraFutures::FormulaParts() const {
    return {{txtFBPMultiple, futures::kMultipleField, QStringLiteral("Multiple")},
            {txtFBPDelta, futures::kDeltaField, QStringLiteral("Delta")}};
}

} // namespace qb
