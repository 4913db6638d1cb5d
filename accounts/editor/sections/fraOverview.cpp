/*
 * Fills a key/value list with a trader's details and balances, and a second list with the front
 * ends where the trader is logged in. The two tables of rows decide which column feeds each key
 * and which right it needs; one load walks them around the front-end query, so their order is the
 * order on screen. Both queries use the backup connection. An event filter on the key/value list
 * replaces its copy shortcut, keeping the Ctrl state in blCtrlDown between key events.
 */
#include "qb/fraOverview.h"

#include "qb/EditorText.h"
#include "qb/Global.h"
#include "qb/ProcedureCall.h"
#include "qb/ReportText.h"
#include "qb/VbRuntime.h"
#include "qb/frmUserMgmt.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

namespace {

enum class Kind { Text, Number };

struct OverviewRow {
    const char* key;
    const char* column;
    const char* right; // nullptr: always shown
    Kind kind;
};

// Rows 1 to 15; the front ends' row and the balances follow.
const OverviewRow kIdentityRows[] = {
    {"Trader Name", "TraderName", "txtTraderName", Kind::Text},
    {"Account #", "OldAcct", "txtOldAccount", Kind::Text},
    {"SubAccount?", "SubAccount", nullptr, Kind::Text},
    {"Old Branch", "OldBranch", "txtOldBranch", Kind::Text},
    {"Old Rep", "OldRep", "txtOldRepCode", Kind::Text},
    {"Primary Email", "PrimaryEmail", nullptr, Kind::Text},
    {"Secondary Email", "SecondaryEmail", nullptr, Kind::Text},
    {"Home Phone", "HomePhone", nullptr, Kind::Text},
    {"Office Phone", "OfficePhone", nullptr, Kind::Text},
    {"Cell Phone", "CellPhone", nullptr, Kind::Text},
    {"Company", "CompName", "txtPrincipal", Kind::Text},
    {"Principal", "Principal", "txtPrincipal", Kind::Text},
    {"Work Phone", "WorkPhone", "txtPhone", Kind::Text},
    {"Email", "Email", "txtEmail", Kind::Text},
    {"Office Name", "Name", "txtOfficeName", Kind::Text},
};
// Every row here must name a right: unlike the identity loop, the balance loop does not test for
// nullptr before using it.
const OverviewRow kBalanceRows[] = {
    {"Buying Power", "BeginningBalance", "txtTraderBP", Kind::Number},
    {"Equity", "Equity", "txtTraderEq", Kind::Number},
    {"Requirement", "Requirement", "txtTraderReq", Kind::Number},
};

// The trimmed value; a Null leaves the cell empty.
QString cell(const ado::Recordset& rs, const char* column) {
    const ado::Field field = rs.field(QString::fromLatin1(column));
    return field.isNull() ? QString() : Trim(field.text());
}

QTreeWidget* list(QWidget* parent, const char* name, const QStringList& headings) {
    auto* view = new QTreeWidget(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRootIsDecorated(false);
    view->setHeaderLabels(headings);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}

// The caller passes in the command and so keeps it alive while it reads the returned recordset.
// The trader ID is sent as text with a declared size of 6.
ado::Recordset runForTrader(ado::Command& command, const QString& procedure,
                            const QString& trader) {
    command = StoredProcedure(cnBackup, procedure);
    command.addParameter(QStringLiteral("@TraderID"), ado::adVarChar, ado::adParamInput, 6, trader);
    return command.execute();
}

} // namespace

fraOverview::fraOverview(frmUserMgmt& editor) : EditorSection(editor, 10) {
    lvOverview = list(this, "lvOverview", {QStringLiteral("Key"), QStringLiteral("Value")});
    lvOverview->installEventFilter(this);
    lvLogIns =
        list(this, "lvLogIns",
             {QStringLiteral("FrontEnd"), QStringLiteral("Host"), QStringLiteral("Login Time"),
              QStringLiteral("Quote Server"), QStringLiteral("Executor")});
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(lvOverview, 3);
    rows->addWidget(lvLogIns, 1);
}

// The result is dropped: a trader without a row just leaves the key/value list empty, and an error
// has already been shown.
void fraOverview::RunLoaders() {
    LoadUserOverview(editor().msUser);
}

// Answers true only when the whole load went through; both a missing trader row and a database
// error give false.
bool fraOverview::LoadUserOverview(const QString& sUser) {
    lvOverview->clear();
    // Constructing the item with the list as parent appends it and hands over ownership, so the
    // clear() above also deletes the rows of the previous load.
    const auto addRow = [this](const QString& key, const QString& value) {
        new QTreeWidgetItem(lvOverview, {key, value});
    };
    try {
        ado::Command command;
        ado::Recordset rs = runForTrader(command, QStringLiteral("UAD_LoadTraderOverview"), sUser);
        if (rs.eof()) {
            rs.close();
            return false;
        }
        // Rows without a right are added for everyone. Company and Principal share txtPrincipal,
        // so they appear or vanish together.
        for (const OverviewRow& row : kIdentityRows)
            if (!row.right || isAllowed(QString::fromLatin1(row.right)))
                addRow(QString::fromUtf8(row.key), cell(rs, row.column));

        if (isAllowed(QStringLiteral("lvLogIns"))) {
            // These two come from the overview record, not the front-end one, so every login line
            // repeats the same values.
            const QString quoteServer = cell(rs, "currentqs");
            const QString executor = cell(rs, "currentex");
            ado::Command frontEnds;
            ado::Recordset fe =
                runForTrader(frontEnds, QStringLiteral("UAD_TraderFrontEnds"), sUser);
            lvLogIns->clear();
            for (; !fe.eof(); fe.moveNext()) {
                const auto in = static_cast<int16_t>(fe.field(QStringLiteral("LoggedIn")).toInt());
                const auto out =
                    static_cast<int16_t>(fe.field(QStringLiteral("LoggedOut")).toInt());
                // A front end counts as logged in only while its logins exceed its logouts: 3 in
                // and 2 out is listed, 2 and 2 is not.
                if (in > out)
                    new QTreeWidgetItem(lvLogIns,
                                        {cell(fe, "TovrentaVersion"), cell(fe, "Host"),
                                         cell(fe, "LastActionTime"), quoteServer, executor});
            }
            lvLogIns->setEnabled(true);
            // The answer is the number of lines just added, so this must stay after the loop.
            // Without the lvLogIns right this row is left out as well.
            addRow(QStringLiteral("Logged In?"), lvLogIns->topLevelItemCount() == 0
                                                     ? QStringLiteral("No")
                                                     : QStringLiteral("Yes"));
            fe.close();
        }

        for (const OverviewRow& row : kBalanceRows) {
            if (!isAllowed(QString::fromLatin1(row.right)))
                continue;
            // A Null balance gives an empty value, while a stored zero is still formatted as a
            // number.
            const ado::Field field = rs.field(QString::fromLatin1(row.column));
            addRow(QString::fromUtf8(row.key),
                   field.isNull() ? QString() : FormatNumber(field.toDouble(), 0));
        }
        rs.close();
        return true;
    } catch (const std::exception& error) {
        ShowDBError(error, cnCurrent);
        return false;
    }
}

// Copying happens when C is released, not when it is pressed. For Ctrl+C, the Ctrl press sets
// blCtrlDown, the C press is swallowed, and the C release puts the value on the clipboard. If Ctrl
// is let go first, the flag and the modifier are both gone and nothing is copied.
bool fraOverview::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lvOverview &&
        (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (e->type() == QEvent::KeyPress) {
            if (key->key() == Qt::Key_Control)
                blCtrlDown = true;
            // The list's own copy would put the key there, not the value.
            if (key->matches(QKeySequence::Copy))
                return true;
        } else if (!key->isAutoRepeat()) {
            // Auto-repeat releases never get here; otherwise holding Ctrl could reset the flag and
            // holding C could copy again and again.
            if (key->key() == Qt::Key_Control) {
                blCtrlDown = false;
            } else if (key->key() == Qt::Key_C &&
                       (blCtrlDown || (key->modifiers() & Qt::ControlModifier))) {
                QClipboard* clipboard = QApplication::clipboard();
                // The clipboard is emptied before the selection is looked at, so copying with no
                // row selected leaves it empty. Column 1 is the value.
                clipboard->clear();
                const QList<QTreeWidgetItem*> chosen = lvOverview->selectedItems();
                if (!chosen.isEmpty())
                    clipboard->setText(chosen.first()->text(1));
            }
        }
    }
    // Apart from the swallowed copy press, every event still reaches the base class, including
    // those handled above.
    return EditorSection::eventFilter(watched, e);
}

} // namespace qb
