/*
 * Shows and edits one trader's RUXA settings in a column of text boxes with a rights check box
 * below. Loading empties the editable boxes, reads the settings and keeps them in stored_ as the
 * baseline. Typing in a box or clicking the check box marks the section and enables the update.
 * Saving sends the texts together with the baseline, and what the write returns becomes the next
 * baseline.
 */
#include "qb/fraRUXA.h"

#include "qb/ConnectivityOperations.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Marks.h"
#include "qb/RuxaSettings.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"
#include "qb/VbRuntime.h"
#include "qb/frmUserMgmt.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qb {

fraRUXA::fraRUXA(frmUserMgmt& editor) : EditorSection(editor, 13) {
    auto* box = new QFrame(this); // the rounded rectangle around the settings
    box->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(box);
    QFont boxFont(QStringLiteral("Tahoma"), 9);
    boxFont.setBold(true);
    QFont labelFont(QStringLiteral("MS Sans Serif"));
    labelFont.setPointSizeF(8.25);
    labelFont.setBold(true);
    // Builds one line of the form and returns its box. Narrow lines are for the flags and get a
    // hint about the two values they take.
    auto row = [&](const char* labelName, const char* caption, const char* boxName, bool narrow) {
        auto* label = named<QLabel>(labelName, box);
        label->setText(QString::fromLatin1(caption));
        label->setFont(labelFont);
        auto* edit = named<QLineEdit>(boxName, box);
        edit->setFont(boxFont);
        label->setBuddy(edit);
        if (narrow)
            edit->setMaximumWidth(40);
        // Read once for the whole line, because adding the label already raises the grid's row
        // count.
        const int r = grid->rowCount();
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1, Qt::AlignLeft);
        if (narrow)
            grid->addWidget(new QLabel(QStringLiteral("( 0 or 1 )"), box), r, 2);
        return edit;
    };
    txtRUXA_BrokerID = row("lblRUXA_BrokerId", "Broker ID:", "txtRUXA_BrokerID", false);
    // The broker ID is the trader's own id, filled in by LoadRUXAUserConfig and not typed.
    txtRUXA_BrokerID->setReadOnly(true);
    txtRUXA_Executor = row("lblRUXA_Executor", "Executor:", "txtRUXA_Executor", false);
    txtRUXA_QuoteServer = row("lblRUXA_QuoteServer", "Quote Server:", "txtRUXA_QuoteServer", false);
    txtRUXA_MaxShares = row("lblRUXA_MaxShares", "Max. Shares:", "txtRUXA_MaxShares", false);
    txtRUXA_ExemptShortSale =
        row("lblRUXA_Exempt", "Exempt Short Sale:", "txtRUXA_ExemptShortSale", true);
    txtRUXA_BpOverride = row("lblRUXA_BpOverride", "BP Override: ", "txtRUXA_BpOverride", true);
    // The boxes' rules first: this section's key filter then sees each key,
    // a paste's included, before them.
    SetRUXABoxRules(boxes());
    // Qt calls the filter installed last before the earlier ones, which is why this loop follows
    // the rules.
    for (QLineEdit* edit : boxes())
        edit->installEventFilter(this);
    chkRUXA_UserRights = named<QCheckBox>("chkRUXA_UserRights", box);
    chkRUXA_UserRights->setText(QStringLiteral("User Rights"));
    chkRUXA_UserRights->setFont(labelFont);
    grid->addWidget(chkRUXA_UserRights, grid->rowCount(), 0, 1, 2);
    grid->setColumnStretch(3, 1);
    // The clicked signal comes from the user's action, not from setChecked, so setting the box in
    // code would not mark the section.
    connect(chkRUXA_UserRights, &QCheckBox::clicked, this, [this] { MarkSection(); });

    auto* rows = new QVBoxLayout(this);
    rows->addWidget(box);
    rows->addStretch();

    editor.RegisterSaver(QStringLiteral("fraRUXA"),
                         [this](const Sequence::Next& next) { SaveRUXAConfigurations(next); });
}

void fraRUXA::RunLoaders() {
    LoadRUXAConfigurations(editor().msUser);
}

// The box rules, the key filter and the saved texts all draw on this list and its order, so a new
// box has to be added here to take part in them.
QList<QLineEdit*> fraRUXA::boxes() const {
    return {txtRUXA_BrokerID,  txtRUXA_Executor,        txtRUXA_QuoteServer,
            txtRUXA_MaxShares, txtRUXA_ExemptShortSale, txtRUXA_BpOverride};
}

bool fraRUXA::eventFilter(QObject* watched, QEvent* e) {
    // Anything that is not a line edit casts to null and is not found among the boxes.
    if (e->type() == QEvent::KeyPress && watched != txtRUXA_BrokerID &&
        boxes().contains(qobject_cast<QLineEdit*>(watched))) {
        const auto* key = static_cast<QKeyEvent*>(e);
        // Arrow keys and the like produce no text and leave the section unmarked. The test looks
        // at the key and not at its effect, so a character that the box's rules then refuse still
        // marks it.
        if (!key->text().isEmpty() || key->key() == Qt::Key_Backspace ||
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            MarkSection();
    }
    // Marking does not consume the key; it goes on to the base filter.
    return EditorSection::eventFilter(watched, e);
}

void fraRUXA::MarkSection() {
    marks::SetTag(this, QStringLiteral("1"));
    editor().EnableUpdateByRight();
}

// ---------------------------------------------------------------- loading

void fraRUXA::LoadRUXAConfigurations(const QString&) {
    for (QLineEdit* box : boxes())
        if (box != txtRUXA_BrokerID)
            box->clear();
    // Reset along with the boxes, so that a failed read leaves no other trader's settings as the
    // baseline for a save.
    stored_ = {};
    LoadRUXAUserConfig();
}

void fraRUXA::LoadRUXAUserConfig() {
    const QString trader = Trim(editor().msUser);
    // Set before the read, so the id is shown even for a trader who has no settings yet.
    txtRUXA_BrokerID->setText(trader);
    startLoad(
        [access = access(), trader] { return connectivity::ReadRuxaSettings(access, trader); },
        [this](const Outcome<std::optional<RuxaSettings>>& read) {
            // A failed read has been reported by now, while a trader without settings is no error.
            // In both cases the boxes stay empty and stored_ keeps its defaults.
            if (ShowIfNotDone(read) || !read.value())
                return;
            const RuxaSettings& stored = *read.value();
            // The baseline holds the settings as read, while two of the boxes show the result of
            // ParseSocketAddress, so their texts may differ from it.
            stored_ = stored;
            txtRUXA_Executor->setText(ParseSocketAddress(stored.executor));
            txtRUXA_QuoteServer->setText(ParseSocketAddress(stored.quoteServer));
            txtRUXA_MaxShares->setText(stored.maxShares);
            txtRUXA_ExemptShortSale->setText(stored.exempt);
            txtRUXA_BpOverride->setText(stored.bpOverride);
        });
}

// ---------------------------------------------------------------- saving

void fraRUXA::SaveRUXAConfigurations(const Sequence::Next& next) {
    // The texts and the baseline are collected before the work starts, so the work itself does not
    // touch the widgets.
    start(
        {this},
        [access = access(),
         edits = connectivity::RuxaEdits{Trim(editor().msUser), RuxaTexts(boxes()), stored_}] {
            return connectivity::WriteRuxaSettings(access, edits);
        },
        [this, next](const Outcome<RuxaSettings>& written) {
            const auto showFailure = [](const DbFailure& failure) {
                ShowRUXASaveError(failure);
                MsgBox(QStringLiteral("Error saving RUXA data"), vbOKOnly);
            };
            // On failure the baseline and the marks stay as they were, so the edits can be saved
            // again; the sequence goes on regardless.
            if (ShowIfNotDone(written, showFailure))
                return next();
            // The next save has to compare with what is stored now and not with what was first
            // loaded.
            stored_ = written.value();
            editor().ClearSavedMarks(this);
            next();
        });
}

} // namespace qb
