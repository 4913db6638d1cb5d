/*
 * Shows a trader's equity and futures margin calls as plain text in two read-only boxes. A load
 * takes the trader from the editor, then queries the backup connection and turns the result into
 * text for each box the rights allow.
 */
#include "qb/fraMarginCalls.h"

#include "qb/DbCalls.h"
#include "qb/MarginCallText.h"
#include "qb/SectionCalls.h"
#include "qb/Session.h"
#include "qb/frmUserMgmt.h"

#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qb {

namespace {
QPlainTextEdit* callsBox(QWidget* parent, const char* name) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    QPalette grey = box->palette();
    grey.setColor(QPalette::Base, parent->palette().color(QPalette::Button)); // the scroll-bar grey
    box->setPalette(grey);
    return box;
}
} // namespace

fraMarginCalls::fraMarginCalls(frmUserMgmt& editor) : EditorSection(editor, 5) {
    txtMargin = callsBox(this, "txtMargin");
    txtFutureMargins = callsBox(this, "txtFutureMargins");
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(new QLabel(QStringLiteral("Equity Margin Calls"), this));
    // Both boxes have stretch 1, so they share the spare height equally while the captions keep
    // theirs.
    rows->addWidget(txtMargin, 1);
    rows->addWidget(new QLabel(QStringLiteral("Futures Margin Calls"), this));
    rows->addWidget(txtFutureMargins, 1);
}

void fraMarginCalls::RunLoaders() {
    MarginCallToday();
}

// Both boxes are emptied before the rights are checked, so a box without its right stays blank and
// its query is not run.
void fraMarginCalls::MarginCallToday() {
    const QString trader = editor().msUser;
    try {
        txtMargin->clear();
        txtFutureMargins->clear();
        if (isAllowed(QStringLiteral("txtMargin")))
            txtMargin->setPlainText(
                margin::EquityCallsText(margin::LoadEquityCalls(session().cnBackup, trader)));
        if (isAllowed(QStringLiteral("txtFutureMargins")))
            txtFutureMargins->setPlainText(
                margin::FuturesCallsText(margin::LoadFuturesCalls(session().cnBackup, trader)));
    } catch (const std::exception& error) {
        // A failure is shown here and goes no further, so RunLoaders returns normally.
        ShowDBError(error, session().cnBackup);
        txtMargin->clear();
    }
}

} // namespace qb
