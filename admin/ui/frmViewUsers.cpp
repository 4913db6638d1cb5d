/*
 * Shows the users of one firm in a grid and writes them to a CSV file. Form_Load fills the firm
 * list and selects its first row; each change of row makes FillUsers empty the grid and stream in
 * that firm's traders. Export is off while rows arrive and comes back when the load ends. It then
 * takes the headers and rows from users_, the same model the grid shows.
 */
#include "qb/frmViewUsers.h"

#include "qb/Ansi.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/FirmOperations.h"
#include "qb/FirmPickList.h"
#include "qb/FirmRules.h"
#include "qb/FlexGrid.h"
#include "qb/RowsModel.h"
#include "qb/Session.h"
#include "qb/WindowWork.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>

namespace qb {

namespace {
constexpr int kUsersGridTwips = 6495;
}

frmViewUsers::frmViewUsers(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmViewUsers"));
    setWindowTitle(QStringLiteral("View Users"));

    lstMPID = new QListWidget(this);
    lstMPID->setObjectName(QStringLiteral("lstMPID"));
    // Whole-number arithmetic: 1695 / 15 is 113, plus 20 gives at most 133 pixels.
    lstMPID->setMaximumWidth(1695 / 15 + 20);
    users_ = new RowsModel({}, this);
    users_->setNullText(firms::kNullText);
    grdUsers = new QTableView(this);
    grdUsers->setObjectName(QStringLiteral("grdUsers"));
    grdUsers->setModel(users_);
    grdUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PrepareFlexGrid(grdUsers, kUsersGridTwips);
    cmdExport = new QPushButton(QStringLiteral("Export"), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    QFont bold = cmdClose->font();
    bold.setBold(true);
    cmdClose->setFont(bold);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdExport);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* right = new QVBoxLayout;
    right->addWidget(grdUsers, 1);
    right->addLayout(buttons);
    auto* columns = new QHBoxLayout(this);
    columns->addWidget(lstMPID);
    columns->addLayout(right, 1);
    resize(570, 455);

    // The row is -1 when no firm is current, and item() would then return null.
    connect(lstMPID, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            FillUsers(lstMPID->item(row)->text());
    });
    // The model is created without columns, so the widths are spread anew at each reset instead of
    // once here.
    connect(users_, &QAbstractItemModel::modelReset, this,
            [this] { SpreadFlexGridColumns(grdUsers, kUsersGridTwips); });
    // Runs however the load ended, so after a failed one Export writes the rows that did arrive.
    connect(&usersLoad_, &BackgroundQuery::finished, this, [this] {
        Show(usersLoad_.outcome());
        cmdExport->setEnabled(true);
    });
    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Comes last because selecting the first firm relies on the connections made above.
    Form_Load();
}

void frmViewUsers::Form_Load() {
    FillAdministratorFirms(*work_, session_, lstMPID, [this] {
        // Selecting the row emits currentRowChanged, which loads the first firm's users without a
        // click; with no firms the grid stays empty.
        if (lstMPID->count() > 0)
            lstMPID->setCurrentRow(0);
    });
}

void frmViewUsers::FillUsers(const QString& MPID) {
    users_->clear();
    cmdExport->setEnabled(false);
    usersLoad_.start(Access::Of(session_).like(Db::Backup), FirmTradersJob(MPID),
                     [this](const ado::Rows& batch) { users_->append(batch); });
}

// Builds the header line and then one line per row, so three users give four lines and none gives
// the header alone. The model hands out received rows bit by bit as the view scrolls, and
// rowCount() covers only those handed out; without the fetch loop, rows not yet scrolled to would
// be left out.
QString frmViewUsers::ExportText() {
    while (users_->canFetchMore())
        users_->fetchMore();
    QString text;
    QStringList cells;
    for (int c = 0; c < users_->columnCount(); ++c)
        cells.append(users_->headerData(c, Qt::Horizontal).toString());
    text += firms::CsvLine(cells);
    for (int r = 0; r < users_->rowCount(); ++r) {
        cells.clear();
        for (int c = 0; c < users_->columnCount(); ++c)
            cells.append(users_->text(r, c));
        text += firms::CsvLine(cells);
    }
    return text;
}

void frmViewUsers::cmdExport_Click() {
    FileDialogRequest request;
    const QList<QListWidgetItem*> selected = lstMPID->selectedItems();
    // The selected firm's name is proposed as the file name; with no selection the proposal is
    // empty.
    request.fileName = selected.isEmpty() ? QString() : selected.first()->text();
    request.filter = QStringLiteral("CSV file (.csv)|*.csv|All files (*.*)|*.*");
    request.filterIndex = 1;
    request.overwritePrompt = true;
    request.pathMustExist = true;
    const std::optional<QString> path = dialogs().saveFileName(request);
    // No path means the dialog was cancelled, and nothing is written.
    if (!path)
        return;
    // Written beside the old file and put in its place only when complete.
    QSaveFile file(*path);
    const QByteArray bytes = ToAnsi(ExportText());
    // The tests run in this order and stop at the first failure, so commit() is reached only after
    // every byte was accepted. Without a commit QSaveFile drops its temporary file and an existing
    // export keeps its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        MsgBox(QStringLiteral("The users could not be exported to ") + *path +
                   QStringLiteral(":\r\n") + file.errorString(),
               vbCritical, QStringLiteral("Export"));
}

} // namespace qb
