#include "qb/frmFutProducts.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/FirmConfigCalls.h"
#include "qb/RefdataWidgets.h"
#include "qb/Session.h"
#include "qb/UAPerms.h"
#include "qb/VbRuntime.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>

#include <optional>

namespace qb {

namespace {

// The workstation's reading of a number, as the value sent is made.
std::optional<double> NumberOf(const QString& text) {
    bool ok = false;
    const double value = QLocale().toDouble(Trim(text), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString NumberText(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

frmFutProducts::frmFutProducts(Session& session, QWidget* parent)
    : QWidget(parent, kListWindow), session_(session) {
    setObjectName(QStringLiteral("frmFutProducts"));
    setWindowTitle(QStringLiteral("Futures Products"));

    lvProducts = NewReportList(
        this, QStringLiteral("lvProducts"),
        {QStringLiteral("Symbol"), QStringLiteral("Product Type"), QStringLiteral("Name")});
    lvProducts->setMinimumSize(360, 300);
    lvProducts->header()->setSectionsClickable(true);
    txtSymbol = NewBox(this, "txtSymbol");
    cmbTypes = new QComboBox(this);
    cmbTypes->setObjectName(QStringLiteral("cmbTypes"));
    cmbTypes->setEditable(true);
    cmbTypes->setInsertPolicy(QComboBox::NoInsert);
    txtSymbolName = NewBox(this, "txtSymbolName");
    txtInitMaint = NewBox(this, "txtInitMaint");
    txtMaint = NewBox(this, "txtMaint");
    txtContractValue = NewBox(this, "txtContractValue");
    txtTickSize = NewBox(this, "txtTickSize");
    cmdAdd = NewButton(this, "cmdAdd", "Add");
    cmdUpdate = NewButton(this, "cmdUpdate", "Update");
    cmdClose = NewButton(this, "cmdClose", "Close");

    QFont bold(QStringLiteral("MS Sans Serif"), 9);
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    auto* editor = new QGridLayout;
    const std::pair<const char*, QWidget*> fields[] = {
        {"Product Symbol", txtSymbol},   {"Product Type", cmbTypes},
        {"Product Name", txtSymbolName}, {"Initial Maintenance", txtInitMaint},
        {"Maintenance", txtMaint},       {"Contract Value", txtContractValue},
        {"Tick Size", txtTickSize},
    };
    int line = 0;
    for (const auto& [caption, box] : fields) {
        QLabel* label = NewCaption(this, caption, box);
        label->setFont(bold);
        editor->addWidget(label, line, 0);
        editor->addWidget(box, line++, 1);
    }
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {cmdAdd, cmdUpdate, cmdClose}) {
        button->setFont(bold);
        buttons->addWidget(button);
    }
    editor->addLayout(buttons, line, 0, 1, 2);
    editor->setRowStretch(line + 1, 1);
    auto* columns = new QHBoxLayout(this);
    columns->addWidget(lvProducts, 1);
    columns->addLayout(editor);

    for (QLineEdit* box : {txtSymbolName, txtInitMaint, txtMaint, txtContractValue, txtTickSize})
        box->installEventFilter(this);

    connect(lvProducts->header(), &QHeaderView::sectionClicked, this, &frmFutProducts::SortBy);
    connect(lvProducts, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* row) { ShowProduct(row); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmFutProducts::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmFutProducts::cmdUpdate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmFutProducts::cmdClose_Click);
}

frmFutProducts::~frmFutProducts() = default;

void frmFutProducts::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

void frmFutProducts::Form_Load() {
    perms_ = std::make_unique<UAPerms>(session_);
    perms_->RetrieveFormObjects(QStringLiteral("frmFutProducts"));
    iEditState = ViewState;
    // A failed read ends the load where it stands, with the rows read so far.
    const RowsSoFar<FutProductRow> products = FutProducts(session_.cnBackup);
    for (const FutProductRow& product : products.rows)
        new QTreeWidgetItem(lvProducts, {product.symbol, product.type, product.name});
    if (products.error)
        return ShowDBError(*products.error, session_.cnBackup);
    const RowsSoFar<QString> types = FutTypes(session_.cnBackup);
    cmbTypes->addItems(types.rows);
    if (types.error)
        return ShowDBError(*types.error, session_.cnBackup);
    ApplyEditState();
}

// ---------------------------------------------------------------- states

void frmFutProducts::ApplyEditState() {
    const bool mayAdd = perms_ && perms_->isAllowed(QStringLiteral("cmdAdd"));
    const bool mayUpdate = perms_ && perms_->isAllowed(QStringLiteral("cmdUpdate"));
    const bool viewing = iEditState == ViewState;
    const bool adding = iEditState == AddState;
    lvProducts->setEnabled(viewing);
    if (adding)
        lvProducts->clearSelection();
    cmdAdd->setText(adding ? QStringLiteral("Save") : QStringLiteral("Add"));
    cmdAdd->setEnabled(iEditState != UpdateState && mayAdd);
    cmdUpdate->setText(iEditState == UpdateState ? QStringLiteral("Save")
                                                 : QStringLiteral("Update"));
    cmdUpdate->setEnabled(iEditState == UpdateState && mayUpdate);
    cmdClose->setText(viewing ? QStringLiteral("Close") : QStringLiteral("Cancel"));
    txtSymbol->setEnabled(adding);
    cmbTypes->setEnabled(adding);
    if (viewing) {
        ClearValues();
        if (QTreeWidgetItem* row = SelectedRow())
            ShowProduct(row);
    } else if (adding) {
        ClearValues();
    }
}

void frmFutProducts::ClearValues() {
    for (QLineEdit* box :
         {txtSymbol, txtSymbolName, txtInitMaint, txtMaint, txtContractValue, txtTickSize})
        box->clear();
    cmbTypes->setCurrentIndex(-1);
    cmbTypes->setEditText(QString());
}

QTreeWidgetItem* frmFutProducts::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = lvProducts->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

bool frmFutProducts::eventFilter(QObject* watched, QEvent* event) {
    if (iEditState == ViewState && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() || key->key() == Qt::Key_Delete ||
            key->key() == Qt::Key_Backspace)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmFutProducts::SortBy(int column) {
    if (column == sortColumn_) {
        sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        sortColumn_ = column;
        sortOrder_ = Qt::AscendingOrder;
    }
    lvProducts->sortItems(sortColumn_, sortOrder_);
}

// ---------------------------------------------------------------- showing a product

void frmFutProducts::ShowProduct(QTreeWidgetItem* row) {
    try {
        if (const std::optional<FutProductValues> values =
                FutProductDetail(session_.cnBackup, row->text(0), row->text(1))) {
            txtSymbol->setText(row->text(0));
            cmbTypes->setCurrentIndex(cmbTypes->findText(row->text(1)));
            cmbTypes->setEditText(row->text(1));
            txtSymbolName->setText(row->text(2));
            txtContractValue->setText(values->contractValue);
            txtMaint->setText(values->maintenance);
            txtInitMaint->setText(values->initialMaintenance);
            txtTickSize->setText(values->tickSize);
        }
        if (perms_ && perms_->isAllowed(QStringLiteral("cmdUpdate")))
            cmdUpdate->setEnabled(true);
    } catch (const std::exception& error) {
        ShowDBError(error, session_.cnBackup);
    }
}

// ---------------------------------------------------------------- saving

bool frmFutProducts::ValidateProduct() {
    const bool adding = iEditState == AddState;
    const struct {
        bool fails;
        const char* message;
    } checks[] = {
        {adding && Trim(txtSymbol->text()).isEmpty(), "Please specify symbol"},
        {adding && cmbTypes->currentIndex() < 0 && Trim(cmbTypes->currentText()).isEmpty(),
         "Please specify product type"},
        {!NumberOf(txtTickSize->text()), "Please specify valid tick size value"},
        {!NumberOf(txtMaint->text()), "Please specify valid maintenance value"},
        {!NumberOf(txtInitMaint->text()), "Please specify valid initia maintenance value"},
        {Trim(txtSymbolName->text()).isEmpty(), "Please specify symbol name"},
        {!NumberOf(txtContractValue->text()), "Please specify valid contract value"},
    };
    for (const auto& check : checks)
        if (check.fails) {
            MsgBox(QString::fromLatin1(check.message), vbExclamation,
                   QStringLiteral("Invalid Data"));
            return false;
        }
    return true;
}

QString frmFutProducts::TypeToSave() const {
    const int chosen = cmbTypes->currentIndex();
    if (chosen >= 0 && cmbTypes->itemText(chosen) == cmbTypes->currentText())
        return cmbTypes->itemText(chosen);
    return Trim(cmbTypes->currentText());
}

bool frmFutProducts::Save(bool adding, const QString& type, const char* heading) {
    const FutProduct product{Trim(txtSymbol->text()),       type,
                             Trim(txtSymbolName->text()),   *NumberOf(txtInitMaint->text()),
                             *NumberOf(txtMaint->text()),   *NumberOf(txtContractValue->text()),
                             *NumberOf(txtTickSize->text())};
    int32_t result = 0;
    try {
        result = adding ? InsertFutProduct(session_.cnCurrent, product)
                        : UpdateFutProduct(session_.cnCurrent, product);
    } catch (const std::exception& error) {
        ShowDBError(error, session_.cnCurrent);
        return false;
    }
    if (result != 0) {
        MsgBox(QStringLiteral("Unable to save futures product"), vbCritical,
               QStringLiteral("Save Failed"));
        return false;
    }
    WriteAudit(session_, AuditFuturesProduct,
               QString::fromLatin1(heading) + kCrLf + QStringLiteral("Symbol: ") + product.symbol +
                   kCrLf + QStringLiteral("Type: ") + type + kCrLf + QStringLiteral("Name: ") +
                   product.name + kCrLf + QStringLiteral("Initial Maintenance: ") +
                   NumberText(product.initialMaintenance) + kCrLf +
                   QStringLiteral("Future Maintenance: ") + NumberText(product.maintenance) +
                   kCrLf + QStringLiteral("Contract Value: ") + NumberText(product.contractValue) +
                   kCrLf + QStringLiteral("Tick Size: ") + NumberText(product.tickSize) + kCrLf);
    return true;
}

void frmFutProducts::cmdAdd_Click() {
    if (iEditState == ViewState) {
        iEditState = AddState;
        ApplyEditState();
        return;
    }
    if (!ValidateProduct())
        return;
    const QString type = TypeToSave();
    if (!Save(true, type, "The following futures product has been added:"))
        return;
    new QTreeWidgetItem(lvProducts, {Trim(txtSymbol->text()), type, Trim(txtSymbolName->text())});
    iEditState = ViewState;
    ApplyEditState();
}

void frmFutProducts::cmdUpdate_Click() {
    if (iEditState == ViewState) {
        iEditState = UpdateState;
        ApplyEditState();
        return;
    }
    if (!ValidateProduct())
        return;
    if (!Save(false, Trim(cmbTypes->currentText()),
              "The following futures product has been updated:"))
        return;
    if (QTreeWidgetItem* row = SelectedRow())
        row->setText(2, Trim(txtSymbolName->text()));
    iEditState = ViewState;
    ApplyEditState();
}

void frmFutProducts::cmdClose_Click() {
    if (iEditState == ViewState) {
        close();
        return;
    }
    if (MsgBox(QStringLiteral("Would you like to discard all the changes?"), vbYesNo | vbQuestion,
               QStringLiteral("Cancel Operation")) != vbYes)
        return;
    iEditState = ViewState;
    ApplyEditState();
}

} // namespace qb
