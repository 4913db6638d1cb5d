#include "qb/fraMarginCalls.h"

#include "qb/DbCalls.h"
#include "qb/MarginCallText.h"
#include "qb/SectionOperations.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"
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
    rows->addWidget(txtMargin, 1);
    rows->addWidget(new QLabel(QStringLiteral("Futures Margin Calls"), this));
    rows->addWidget(txtFutureMargins, 1);
}

void fraMarginCalls::RunLoaders() {
    MarginCallToday();
}

void fraMarginCalls::MarginCallToday() {
    txtMargin->clear();
    txtFutureMargins->clear();
    startLoad(
        [access = access(), trader = editor().msUser,
         equity = isAllowed(QStringLiteral("txtMargin")),
         futures = isAllowed(QStringLiteral("txtFutureMargins"))] {
            return margin::ReadMarginCalls(access, trader, equity, futures);
        },
        [this](const Outcome<margin::MarginCalls>& calls) {
            if (ShowIfNotDone(calls)) {
                txtMargin->clear();
                return;
            }
            if (calls.value().equity)
                txtMargin->setPlainText(margin::EquityCallsText(*calls.value().equity));
            if (calls.value().futures)
                txtFutureMargins->setPlainText(margin::FuturesCallsText(*calls.value().futures));
        });
}

} // namespace qb
