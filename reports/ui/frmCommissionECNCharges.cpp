/*
 * Lists commission rows in a window of its own and collects the traders found in them into a combo
 * box. The constructor builds the controls, then starts the read; LoadCharges hands the query to
 * the window's work, and a good result goes on to ShowCharges. The combo is filled from the list's
 * first column, so the rows must be in the list first.
 */
#include "qb/frmCommissionECNCharges.h"

#include "qb/DbCalls.h"
#include "qb/ReportQueries.h"
#include "qb/Session.h"
#include "qb/WindowWork.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace qb {

frmCommissionECNCharges::frmCommissionECNCharges(Session& session, const CommissionQuery& rows,
                                                 QWidget* parent)
    : ListReportWindow(
          session, {"frmCommissionECNCharges", QStringLiteral("Commissions"), {960, 420}}, parent),
      rows_(rows) {
    // This replaces the whole flag set: Qt::Window keeps it a window of its own despite the
    // parent, and no minimise or maximise button is asked for.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    cmbTrader = new QComboBox(this);
    cmbTrader->setObjectName(QStringLiteral("cmbTrader"));
    cmbTrader->setEditable(false);
    cmbTrader->setFont(QFont(QStringLiteral("Tahoma"), 9));
    auto* top = new QHBoxLayout;
    top->addWidget(cmbTrader);
    top->addStretch(1);
    Body()->addLayout(top);

    // Only the trader id is filled; the other columns stay empty.
    auto empty = [](const ReportRow&) { return QString(); };
    QList<ReportColumn> columns = {{QStringLiteral("Trader ID"), 2117, QStringLiteral("traderID")}};
    const std::pair<const char*, int> others[] = {
        {"ECN", 2646},          {"Charge", 2646},     {"ChargeDate", 2646},    {"Quantity", 2646},
        {"ecnLiquidity", 2117}, {"ChargeType", 2117}, {"SymbolListing", 2117}, {"isETF", 1058}};
    for (const auto& [caption, twips] : others)
        columns.append({QString::fromLatin1(caption), twips, {}, 0, {}, false, empty});
    lstCommission = AddList("lstCommission", columns, {.multiSelect = true, .checkBoxes = true});
    lstCommission->widthsWhen = CopyWidthsWhen::Never;

    cmdPrint = AddButton("cmdPrint", QStringLiteral("&Print"));
    cmdCopyData = AddButton("cmdCopyData", QStringLiteral("Copy &Data"));
    cmdClose = AddCloseButton("cmdClose", QStringLiteral("&Close"));
    LoadCharges(0);
}

void frmCommissionECNCharges::LoadCharges(int16_t filter) {
    Q_UNUSED(filter); // only the full load is offered
    // Both are emptied before the read, so a failed one leaves no old rows or traders.
    lstCommission->clearRows();
    cmbTrader->clear();
    // The reader gets copies of the access and the query, so it uses no member of the window.
    work().start(
        {cmbTrader},
        [access = Access::Of(session_), rows = rows_] { return ReadCommissionRows(access, rows); },
        [this](const Outcome<ado::Rows>& read) {
            if (ShowIfNotDone(read))
                return;
            CallShowingError([&] { ShowCharges(read.value()); });
        });
}

void frmCommissionECNCharges::ShowCharges(const ado::Rows& rows) {
    lstCommission->appendResult(rows);
    // Letter case counts here: "ab1" and "AB1" give two entries, which the sort then puts side by
    // side.
    QStringList traders;
    for (int r = 0; r < lstCommission->rowCount(); ++r)
        if (!traders.contains(lstCommission->text(r, 0)))
            traders.append(lstCommission->text(r, 0));
    std::sort(traders.begin(), traders.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    // The blank item goes in first and so is the one shown until a trader is picked.
    cmbTrader->addItem(QString());
    cmbTrader->addItems(traders);
}

} // namespace qb
