#include "qb/fraMarginCalls.h"

#include "qb/Global.h"
#include "qb/MarginCallText.h"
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
    const QString trader = editor().msUser;
    try {
        txtMargin->clear();
        txtFutureMargins->clear();
        if (isAllowed(QStringLiteral("txtMargin"))) {
            QList<margin::EquityCall> calls;
            for (ado::Recordset rs = cnBackup.call(QStringLiteral("UAd_MarginCallToday"), {trader});
                 !rs.eof(); rs.moveNext())
                calls.append({rs.field(0).text(), rs.field(1).text(), rs.field(2).text(),
                              rs.field(3).toDateTime().date(), rs.field(4).text()});
            txtMargin->setPlainText(margin::EquityCallsText(calls));
        }
        if (isAllowed(QStringLiteral("txtFutureMargins"))) {
            QList<margin::FuturesCall> calls;
            for (ado::Recordset rs =
                     cnBackup.call(QStringLiteral("UAd_FuturesMarginCallToday"), {trader});
                 !rs.eof(); rs.moveNext())
                calls.append({rs[QStringLiteral("FUTAccount")].text(),
                              rs[QStringLiteral("FuturesCallAmount")].toDouble(),
                              rs[QStringLiteral("Date")].toDateTime().date()});
            txtFutureMargins->setPlainText(margin::FuturesCallsText(calls));
        }
    } catch (const std::exception& error) {
        ShowDBError(error, cnBackup);
        txtMargin->clear();
    }
}

} // namespace qb
