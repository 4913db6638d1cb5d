/*
 * Copies chosen settings of one source trader to the traders checked in its lists. The first show
 * fills the lists from the session and starts the category read, so sourceTrader has to be set
 * before then. The Copy button turns the check marks into a SettingsCopyChoices, hands it to
 * work_, and the run's log lines and end come back into the activity log. kinds_ ties a lookup
 * box, a list and, for three of its four entries, a "Copy To:" box together for the shared
 * handlers. checkingByWindow_ marks check changes made by code, and running_ holds the dialog open
 * during a run.
 */
#include "qb/diaCopy.h"

#include "DialogLook.h"
#include "qb/CopyOperations.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/NamedControls.h"
#include "qb/Session.h"
#include "qb/SettingsCopy.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

namespace {

QTreeWidget* NewTraderList(QWidget* parent, const char* name) {
    auto* list = Named(new QTreeWidget(parent), name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels({QStringLiteral("Trader")});
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QLineEdit* NewLookup(QWidget* parent, const char* name) {
    auto* box = Named(new QLineEdit(parent), name);
    TypeInCapitals(box);
    return box;
}

// The item joins the end of the list as it is constructed, so setting its check state already
// emits itemChanged. Callers that fill a connected list hold checkingByWindow_ meanwhile.
QTreeWidgetItem* AddEntry(QTreeWidget* list, const QString& text) {
    auto* item = new QTreeWidgetItem(list, {text});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

bool IsChecked(const QTreeWidgetItem* item) {
    return item->checkState(0) == Qt::Checked;
}

// The checked entries' texts in list order.
QStringList CheckedIds(const QTreeWidget* list) {
    QStringList ids;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (IsChecked(list->topLevelItem(i)))
            ids << list->topLevelItem(i)->text(0);
    return ids;
}

} // namespace

// Builds the controls but reads no data; the trader lists stay empty until setVisible first shows
// the dialog.
diaCopy::diaCopy(Session& session, QWidget* parent)
    : QDialog(parent, look::kFixedDialog), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("diaCopy"));
    setWindowTitle(QStringLiteral("Copy Settings"));
    BuildControls();
}

// Fills kinds_ first, then points the named members at the same widgets and connects the signals
// last. Index 0 is rates, 1 rebates, 2 archived configuration and 3 the category targets;
// Form_Load relies on this order.
void diaCopy::BuildControls() {
    auto* rows = new QVBoxLayout(this);

    auto* kindsRow = new QHBoxLayout;
    // Writes the new widgets straight into the Kind passed by reference, so the later connections
    // find them there.
    auto kindFrame = [&](const QString& caption, const char* boxName, const char* lookupName,
                         const char* listName, Kind& kind) {
        auto* frame = new QGroupBox(caption, this);
        auto* frameRows = new QVBoxLayout(frame);
        kind.box = Named(new QCheckBox(QStringLiteral("Copy To:"), frame), boxName);
        kind.lookup = NewLookup(frame, lookupName);
        kind.list = NewTraderList(frame, listName);
        frameRows->addWidget(kind.box);
        frameRows->addWidget(kind.lookup);
        frameRows->addWidget(kind.list, 1);
        kindsRow->addWidget(frame);
    };
    kindFrame(QStringLiteral("Commission Rates"), "chkCopyRates", "txtTradersRatesLookup",
              "lvTradersRates", kinds_[0]);
    kindFrame(QStringLiteral("Admin Rebates"), "chkCopyRebates", "txtTradersRebatesLookup",
              "lvTradersRebates", kinds_[1]);
    kindFrame(QStringLiteral("Archived Configuration"), "chkCopyArchivedConfiguration",
              "txtTradersArchConfigLookup", "lvTradersArchConfig", kinds_[2]);
    rows->addLayout(kindsRow, 3);

    auto* settings = new QGroupBox(QStringLiteral("QB Settings"), this);
    auto* settingsRow = new QHBoxLayout(settings);
    lvCategories = NewTraderList(settings, "lvCategories");
    settingsRow->addWidget(lvCategories, 1);
    auto* targets = new QVBoxLayout;
    auto* copyTo = new QLabel(QStringLiteral("Copy To"), settings);
    copyTo->setFont(look::Tahoma(9));
    targets->addWidget(copyTo);
    // The null box marks the one kind without a "Copy To:" box. Code that handles a Kind has to
    // test box before using it.
    kinds_[3] = {nullptr, NewLookup(settings, "txtTradersCategoriesLookup"),
                 NewTraderList(settings, "lvTradersCategories")};
    targets->addWidget(kinds_[3].lookup);
    targets->addWidget(kinds_[3].list, 1);
    settingsRow->addLayout(targets, 1);
    rows->addWidget(settings, 3);

    auto* logLabel = new QLabel(QStringLiteral("Activity Log"), this);
    logLabel->setFont(look::Tahoma(9));
    rows->addWidget(logLabel);
    txtActivityLog = Named(new QPlainTextEdit(this), "txtActivityLog");
    txtActivityLog->setFont(look::Tahoma(8.25));
    txtActivityLog->setReadOnly(true);
    txtActivityLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rows->addWidget(txtActivityLog, 2);

    auto* buttons = new QHBoxLayout;
    OKButton = Named(new QPushButton(QStringLiteral("&Copy"), this), "OKButton");
    CancelButton = Named(new QPushButton(QStringLiteral("C&lose"), this), "CancelButton");
    for (QPushButton* button : {OKButton, CancelButton}) {
        button->setFont(look::Tahoma(9));
        button->setAutoDefault(false); // no button answers Enter
        button->setDefault(false);
    }
    buttons->addWidget(OKButton);
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    rows->addLayout(buttons);
    resize(640, 640);

    // These members are second names for widgets already in kinds_, not further controls; a change
    // in kinds_ has to come before this point.
    chkCopyRates = kinds_[0].box;
    chkCopyRebates = kinds_[1].box;
    chkCopyArchivedConfiguration = kinds_[2].box;
    txtTradersRatesLookup = kinds_[0].lookup;
    txtTradersRebatesLookup = kinds_[1].lookup;
    txtTradersArchConfigLookup = kinds_[2].lookup;
    txtTradersCategoriesLookup = kinds_[3].lookup;
    lvTradersRates = kinds_[0].list;
    lvTradersRebates = kinds_[1].list;
    lvTradersArchConfig = kinds_[2].list;
    lvTradersCategories = kinds_[3].list;

    for (const Kind& kind : kinds_) {
        kind.lookup->installEventFilter(this);
        // With no box there is nothing to clear or to follow, so the category targets get the
        // lookup filter but neither connection.
        if (!kind.box)
            continue;
        // The lambda copies the Kind, so its pointers must be set by now. clicked comes from the
        // user and not from setChecked, which lets FollowList change the box without clearing the
        // list.
        connect(kind.box, &QCheckBox::clicked, this, [this, kind] { CopyBox_Click(kind); });
        connect(kind.list, &QTreeWidget::itemChanged, this, [this, kind] {
            if (!checkingByWindow_)
                List_ItemChanged(kind);
        });
    }
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { close(); });
}

// ---------------------------------------------------------------- load and close

void diaCopy::Form_Load() {
    {
        // The inner block limits the flag to the filling. By the time the read starts, checks made
        // by hand are followed again.
        const QScopedValueRollback byWindow(checkingByWindow_, true);
        for (const QString& id : session_.traders.ids()) {
            // The first three lists take every session trader; the fourth is filled apart because
            // it leaves the source out. With ids A, B, C and source B, those three lists show A,
            // B, C and the category targets show A, C.
            for (int k = 0; k < 3; ++k)
                AddEntry(kinds_[k].list, id);
            if (id != sourceTrader)
                AddEntry(lvTradersCategories, id);
        }
        txtActivityLog->clear();
    }
    // Access::Of runs here, as the lambda is made, so the read itself works from the captured
    // access and does not touch the dialog.
    work_->start(
        {lvCategories, OKButton},
        [access = Access::Of(session_)] { return ReadQBCategories(access); },
        [this](const Outcome<QList<QBCategory>>& categories) {
            if (!categories.isDone()) {
                // The dialog closes again.
                loadFailed_ = true;
                ShowIfNotDone(categories);
                // Calls the base directly to hide the dialog. Hiding is not closing, so
                // WA_DeleteOnClose is honoured by hand below, with deleteLater because this
                // callback still belongs to the object.
                QDialog::setVisible(false);
                if (testAttribute(Qt::WA_DeleteOnClose))
                    deleteLater();
                return;
            }
            TakeCategories(categories.value());
        });
}

// The entry shows the description and keeps the category id under Qt::UserRole in column 0, where
// OKButton_Click reads it back. Both places must use the same role.
void diaCopy::TakeCategories(const QList<QBCategory>& categories) {
    const QScopedValueRollback byWindow(checkingByWindow_, true);
    for (const QBCategory& category : categories)
        AddEntry(lvCategories, category.description)->setData(0, Qt::UserRole, category.id);
}

// Loads on the first show and not again on later ones. loaded_ is set before Form_Load so that a
// show arriving during the load cannot start a second one. After a failed load, requests to show
// are dropped while requests to hide still pass.
void diaCopy::setVisible(bool visible) {
    if (visible && !loaded_) {
        loaded_ = true;
        Form_Load();
    }
    if (visible && loadFailed_)
        return;
    QDialog::setVisible(visible);
}

// Esc arrives here without passing closeEvent first, so both test running_.
void diaCopy::reject() {
    if (!running_)
        QDialog::reject(); // Esc unloads as Close does (the dialog is deleted on close)
}

void diaCopy::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore(); // a run ends before the dialog can close
        return;
    }
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------- boxes and lists

void diaCopy::SetCheck(QTreeWidgetItem* item, bool checked) {
    // With the flag up, the itemChanged handler stays silent and the box keeps its state. A caller
    // that wants the box to follow has to call FollowList itself.
    const QScopedValueRollback byWindow(checkingByWindow_, true);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// Unchecking the box drops the whole choice of targets; checking it again does not bring the old
// marks back.
void diaCopy::CopyBox_Click(const Kind& kind) {
    if (kind.box->isChecked())
        return; // checking by hand changes nothing in the list
    for (int i = 0; i < kind.list->topLevelItemCount(); ++i)
        SetCheck(kind.list->topLevelItem(i), false);
}

// Keeps the box checked exactly while the list has a checked entry. With two entries checked,
// unchecking one leaves the box on and unchecking the second turns it off.
void diaCopy::FollowList(const Kind& kind) {
    kind.box->setChecked(!CheckedIds(kind.list).isEmpty());
}

void diaCopy::List_ItemChanged(const Kind& kind) {
    FollowList(kind);
}

// Selects the first entry that begins with the typed text, matching case: with AB1, AC2, AC3 in
// the list, "AC" finds AC2. Without a match the list scrolls to its top and the selection stays as
// it was.
void diaCopy::Lookup_KeyUp(const Kind& kind, int key) {
    const QString typed = Trim(kind.lookup->text());
    QTreeWidgetItem* found = nullptr;
    if (!typed.isEmpty())
        for (int i = 0; i < kind.list->topLevelItemCount() && !found; ++i)
            if (kind.list->topLevelItem(i)->text(0).startsWith(typed, Qt::CaseSensitive))
                found = kind.list->topLevelItem(i);
    if (found) {
        kind.list->setCurrentItem(found, 0, QItemSelectionModel::ClearAndSelect);
        kind.list->scrollToItem(found);
    } else if (kind.list->topLevelItemCount() > 0) {
        kind.list->scrollToItem(kind.list->topLevelItem(0));
    }
    if (!found || (key != Qt::Key_Return && key != Qt::Key_Enter))
        return;
    // Enter toggles the match, so a second Enter takes the mark off again. FollowList has the last
    // word on the box, which therefore ends unchecked when the last mark goes.
    SetCheck(found, !IsChecked(found));
    if (kind.box) {
        kind.box->setChecked(true);
        FollowList(kind);
    }
    // The full id replaces the typed part and is selected, so the next id can be typed straight
    // over it.
    kind.lookup->setText(found->text(0));
    kind.lookup->selectAll();
}

// Waits for the key release because the box's text already holds the new character by then. The
// event is passed on, not swallowed.
bool diaCopy::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease)
        for (const Kind& kind : kinds_)
            if (watched == kind.lookup) {
                Lookup_KeyUp(kind, static_cast<QKeyEvent*>(event)->key());
                break;
            }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the run

void diaCopy::SetRunning(bool running) {
    // The flag matters beyond the two buttons: reject and closeEvent read it to refuse closing.
    running_ = running;
    OKButton->setEnabled(!running);
    CancelButton->setEnabled(!running);
}

void diaCopy::OKButton_Click() {
    if (running_)
        return;
    if (MsgBox(QStringLiteral("Once settings are copied, changes cannot be undone. Proceed?"),
               vbYesNo) != vbYes)
        return;
    SettingsCopyChoices choices;
    choices.sourceTrader = sourceTrader;
    // A list counts only while its box is checked; otherwise that target list stays empty in
    // choices.
    if (chkCopyRates->isChecked())
        choices.rateTargets = CheckedIds(lvTradersRates);
    if (chkCopyRebates->isChecked())
        choices.rebateTargets = CheckedIds(lvTradersRebates);
    if (chkCopyArchivedConfiguration->isChecked())
        choices.archiveTargets = CheckedIds(lvTradersArchConfig);
    // No box guards the category targets, so their check marks alone decide.
    choices.categoryTargets = CheckedIds(lvTradersCategories);
    for (int i = 0; i < lvCategories->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* category = lvCategories->topLevelItem(i);
        if (IsChecked(category))
            choices.categories.append(
                {category->text(0), category->data(0, Qt::UserRole).toString()});
    }
    // Comes before start, so that the end callback's SetRunning(false) is sure to be the later of
    // the two.
    SetRunning(true);
    const auto log = async::Reporter<QString>(
        this, [this](const QString& text) { AppendToActivityLog(txtActivityLog, text); });
    // choices is copied into the job. The lists are not read again, so marks changed during the
    // run do not alter it.
    work_->start(
        {},
        [access = Access::Of(session_), choices, log] {
            return RunSettingsCopy(access, choices, log);
        },
        [this](const Outcome<SettingsCopyEnd>& end) {
            // ShowRun stands first so that it runs for each outcome. The failure line follows just
            // when it returns true and the outcome is neither done nor cancelled.
            if (ShowRun(end) && !end.isDone() && !end.isCancelled())
                EndRunFailed(txtActivityLog);
            SetRunning(false);
        });
}

// A failed archive step ends in the log after its box; a run that did not
// complete ends there.
bool diaCopy::ShowRun(const Outcome<SettingsCopyEnd>& end) {
    QPlainTextEdit* log = txtActivityLog;
    return Show(end, {SettingsCopyPart::Archive,
                      [&] {
                          if (end.failedParts().has(SettingsCopyPart::Archive))
                              EndStep(log, false);
                      },
                      [log](const SettingsCopyEnd& run) {
                          if (!run.completed)
                              EndRunFailed(log);
                          return run.completed;
                      },
                      SettingsCopyPart::Audit, [log] { EndRunCompleted(log); }});
}

} // namespace qb
