/*
 * Shows margin calls in a list that four combo boxes can narrow down. Once the load is complete,
 * LoadMarginCalls copies the rows to rsCalls and fills the combos from them. From then on a new
 * choice in a combo rebuilds the list from rsCalls, without another read of the database. The
 * count of different accounts and the "Filtered?" label are brought up to date with each rebuild.
 */
#include "qb/frmMarginCalls.h"

#include "ListReportParts.h"
#include "qb/Session.h"
#include "qb/WorkstationLocale.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>

namespace qb {

namespace {

// Columns of lvCalls.
enum { kAccount, kTrader, kOffice, kBranch, kType, kAmount, kDate, kDescription, kColumns };

QComboBox* FilterCombo(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(false);
    return combo;
}

// The blank item, then the values in sort order (letter case ignored).
void FillCombo(QComboBox* combo, QStringList values) {
    // A stable sort keeps values that differ only in letter case in the order in which they were
    // met, so the same rows give the same combo order.
    std::stable_sort(values.begin(), values.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    combo->addItem(QString());
    combo->addItems(values);
}

} // namespace

frmMarginCalls::frmMarginCalls(Session& session, QWidget* parent)
    : ListReportWindow(session, {"frmMarginCalls", QStringLiteral("Margin Calls"), {900, 480}},
                       parent) {
    cboTrader = FilterCombo(this, "cboTrader");
    cboOffice = FilterCombo(this, "cboOffice");
    cboBranch = FilterCombo(this, "cboBranch");
    cboDate = FilterCombo(this, "cboDate");
    auto* filters = new QGridLayout;
    int column = 0;
    for (auto [caption, combo] :
         {std::pair{"Trader", cboTrader}, std::pair{"Office", cboOffice},
          std::pair{"Branch", cboBranch}, std::pair{"Trade Date", cboDate}}) {
        filters->addWidget(new QLabel(QString::fromLatin1(caption), this), 0, column);
        filters->addWidget(combo, 1, column++);
    }
    Body()->addLayout(filters);

    // The columns must stay in the order of the enum above, since the filters and the count read
    // the cells by those numbers.
    lvCalls = AddList(
        "lvCalls",
        {{QStringLiteral("Account #"), 1300, QStringLiteral("SISAccount"), 10},
         {QStringLiteral("Trader"), 1100, QStringLiteral("TraderId"), 10},
         {QStringLiteral("Office"), 2000, QStringLiteral("Name"), 32},
         {QStringLiteral("Branch"), 900, QStringLiteral("Branch"), 8},
         {QStringLiteral("Type"), 900, QStringLiteral("Type"), 8},
         {QStringLiteral("Amount"), 1400, QStringLiteral("Amount"), 16, ReportFormats::Number(2)},
         {QStringLiteral("Trade Date"), 1300, QStringLiteral("TradeDate"), 16,
          ReportFormats::ShortDate()},
         {QStringLiteral("Description"), 3000, QStringLiteral("Description"), 64}});

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblFiltered = new QLabel(this);
    lblFiltered->setObjectName(QStringLiteral("lblFiltered"));
    auto* labels = new QHBoxLayout;
    labels->addWidget(new QLabel(QStringLiteral("Unique Margin Calls:"), this));
    labels->addWidget(lblCount);
    labels->addSpacing(24);
    labels->addWidget(new QLabel(QStringLiteral("Filtered?"), this));
    labels->addWidget(lblFiltered);
    labels->addStretch(1);
    Body()->addLayout(labels);

    cmdPrint = AddPrintButton("cmdPrint", QStringLiteral("Print"), lvCalls, [this] {
        // The filter state is read back from the label's text, so "Yes" here must match the word
        // ApplyMarginFilter writes.
        QString title = QStringLiteral("Margin Calls as of ") + ShortDate(QDate::currentDate());
        if (lblFiltered->text() == QLatin1String("Yes"))
            title += QStringLiteral("(filtered)");
        return title;
    });
    cmdCopy = AddCopyButton("cmdCopy", QStringLiteral("Copy"), lvCalls);
    cmdClose = AddCloseButton();

    // activated comes from the user's choices and not from setCurrentIndex, so filling the combos
    // starts no filtering. It also comes when the same item is picked again, which ComboClicked
    // sorts out.
    connect(cboTrader, &QComboBox::activated, this,
            [this](int index) { ComboClicked(cboTrader, lastTraderIndex, index); });
    connect(cboOffice, &QComboBox::activated, this,
            [this](int index) { ComboClicked(cboOffice, lastOfficeIndex, index); });
    connect(cboBranch, &QComboBox::activated, this,
            [this](int index) { ComboClicked(cboBranch, lastBranchIndex, index); });
    connect(cboDate, &QComboBox::activated, this,
            [this](int index) { ComboClicked(cboDate, lastDateIndex, index); });
    connect(lvCalls, &ReportList::rowDoubleClicked, this,
            [this](int row) { OpenRowTrader(lvCalls, row, kTrader); });
    // Connected before LoadLists is called, so the end of the load cannot be missed.
    connect(this, &ListReportWindow::loaded, this, &frmMarginCalls::LoadMarginCalls);

    LoadLists(Db::Backup,
              {{QStringLiteral("UAD_GetTodaysMarginCalls"),
                {{QStringLiteral("AdminUser"), ado::adVarChar, 20, session_.sAdminUser}},
                lvCalls}});
}

// After the rows are in the list: keeps them, fills the filters and labels.
// A failed load leaves the rows so far and fills neither.
void frmMarginCalls::LoadMarginCalls(bool complete) {
    if (!complete)
        return;
    // rsCalls keeps the texts as shown, so a trade date is later compared with the same formatted
    // text in cboDate.
    rsCalls.clear();
    for (int r = 0; r < lvCalls->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < kColumns; ++c)
            cells.append(lvCalls->text(r, c));
        rsCalls.push_back(std::move(cells));
    }
    // With no rows the combos get no items here; the index of an empty combo is -1, which counts
    // as no filter.
    if (!rsCalls.empty()) {
        // A value is offered in every combo whose column holds it.
        auto collect = [this](int column) {
            QStringList values;
            QSet<QString> met;
            for (const QStringList& row : rsCalls)
                if (!met.contains(row[column])) {
                    met.insert(row[column]);
                    values.append(row[column]);
                }
            return values;
        };
        FillCombo(cboBranch, collect(kBranch));
        FillCombo(cboTrader, collect(kTrader));
        FillCombo(cboOffice, collect(kOffice));
        FillCombo(cboDate, collect(kDate));
        for (QComboBox* combo : {cboBranch, cboTrader, cboOffice, cboDate})
            combo->setCurrentIndex(0);
    }
    lblCount->setText(QString::number(CountUniqueAccounts()));
    lblFiltered->setText(QStringLiteral("No"));
}

// lastIndex refers to the window's own field for this combo, so the new index is kept for the next
// call: picking item 3 twice in a row rebuilds the list once.
void frmMarginCalls::ComboClicked(QComboBox* combo, int& lastIndex, int index) {
    Q_UNUSED(combo);
    if (index == lastIndex)
        return;
    lastIndex = index;
    ApplyMarginFilter();
}

void frmMarginCalls::ApplyMarginFilter() {
    // An index of 0 or -1 does not filter. A blank value among the rows gives a second blank item
    // at index 1, and that one does.
    const bool filtered = cboTrader->currentIndex() > 0 || cboOffice->currentIndex() > 0 ||
                          cboBranch->currentIndex() > 0 || cboDate->currentIndex() > 0;
    lblFiltered->setText(filtered ? QStringLiteral("Yes") : QStringLiteral("No"));
    ShowMarginCalls();
}

void frmMarginCalls::ShowMarginCalls() {
    struct Chosen {
        QComboBox* combo;
        int column;
    };
    const Chosen chosen[] = {
        {cboTrader, kTrader}, {cboDate, kDate}, {cboBranch, kBranch}, {cboOffice, kOffice}};
    // The list is rebuilt from the kept rows, so rows hidden by an earlier choice come back when
    // the filter is widened.
    lvCalls->clearRows();
    for (const QStringList& row : rsCalls) {
        bool passes = true;
        // A row must match every combo that is set. With trader "AB1" and branch "10" chosen, a
        // row of "AB1" in branch "20" is left out. Letter case counts.
        for (const Chosen& c : chosen)
            if (c.combo->currentIndex() > 0 && row[c.column] != c.combo->currentText())
                passes = false;
        if (passes)
            lvCalls->rows()->appendRow(row);
    }
    lblCount->setText(QString::number(CountUniqueAccounts()));
}

// The different account numbers among the rows shown (letter case counts).
int frmMarginCalls::CountUniqueAccounts() const {
    // Rows "A1", "A1" and "a1" give 2. As the list is read and not rsCalls, the number follows the
    // filter.
    QSet<QString> accounts;
    for (int r = 0; r < lvCalls->rowCount(); ++r)
        accounts.insert(lvCalls->text(r, kAccount));
    return int(accounts.size());
}

} // namespace qb
