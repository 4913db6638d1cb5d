#include "qb/frmFutProducts.h"

#include "qb/AuditCode.h"
#include "qb/Dialogs.h"
#include "qb/Global.h"
#include "qb/ProcedureCall.h"
#include "qb/RefdataWidgets.h"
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

frmFutProducts::frmFutProducts(QWidget* parent) : QWidget(parent, kListWindow) {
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
    perms_ = std::make_unique<UAPerms>();
    perms_->RetrieveFormObjects(QStringLiteral("frmFutProducts"));
    iEditState = ViewState;
    try {
        ado::Command products = StoredProcedure(cnBackup, QStringLiteral("UAD_GetFutRequirement"));
        for (ado::Recordset rs = products.execute(); !rs.eof(); rs.moveNext())
            new QTreeWidgetItem(lvProducts,
                                {Trim(rs.field(QStringLiteral("FutSymbol")).text()),
                                 Trim(rs.field(QStringLiteral("FutType")).text()),
                                 Trim(rs.field(QStringLiteral("FutSymbolName")).text())});
        ado::Command types = StoredProcedure(cnBackup, QStringLiteral("UAD_GetFutTypes"));
        for (ado::Recordset rs = types.execute(); !rs.eof(); rs.moveNext())
            cmbTypes->addItem(Trim(rs.field(QStringLiteral("FutType")).text()));
        ApplyEditState();
    } catch (const std::exception& error) {
        ShowDBError(error, cnBackup);
    }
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
        ado::Command detail =
            StoredProcedure(cnBackup, QStringLiteral("UAD_GetFutRequirementDetail"));
        detail.addParameter(QStringLiteral("@FutSymbol"), ado::adVarChar, ado::adParamInput, 5,
                            row->text(0));
        detail.addParameter(QStringLiteral("@FutType"), ado::adVarChar, ado::adParamInput, 50,
                            row->text(1));
        ado::Recordset rs = detail.execute();
        if (!rs.eof()) {
            txtSymbol->setText(row->text(0));
            cmbTypes->setCurrentIndex(cmbTypes->findText(row->text(1)));
            cmbTypes->setEditText(row->text(1));
            txtSymbolName->setText(row->text(2));
            txtContractValue->setText(Trim(rs.field(QStringLiteral("ContractValue")).text()));
            txtMaint->setText(Trim(rs.field(QStringLiteral("FutMaintenance")).text()));
            txtInitMaint->setText(Trim(rs.field(QStringLiteral("FutInitialMaint")).text()));
            txtTickSize->setText(Trim(rs.field(QStringLiteral("TickSize")).text()));
        }
        if (perms_ && perms_->isAllowed(QStringLiteral("cmdUpdate")))
            cmdUpdate->setEnabled(true);
    } catch (const std::exception& error) {
        ShowDBError(error, cnBackup);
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

bool frmFutProducts::Save(const QString& procedure, const QString& type, const char* heading) {
    const QString symbol = Trim(txtSymbol->text());
    const QString name = Trim(txtSymbolName->text());
    const double initial = *NumberOf(txtInitMaint->text());
    const double maintenance = *NumberOf(txtMaint->text());
    const double contract = *NumberOf(txtContractValue->text());
    const double tick = *NumberOf(txtTickSize->text());
    int32_t result = 0;
    try {
        ado::Command save = StoredProcedure(cnCurrent, procedure);
        save.addParameter(QStringLiteral("@FutSymbol"), ado::adVarChar, ado::adParamInput, 5,
                          symbol);
        save.addParameter(QStringLiteral("@FutType"), ado::adVarChar, ado::adParamInput, 50, type);
        save.addParameter(QStringLiteral("@FutSymbolName"), ado::adVarChar, ado::adParamInput, 255,
                          name);
        const struct {
            const char* name;
            int precision;
            int scale;
            double value;
        } numbers[] = {{"@FutInitialMaint", 18, 6, initial},
                       {"@FutMaintenance", 18, 6, maintenance},
                       {"@ContractValue", 16, 8, contract},
                       {"@TickSize", 20, 10, tick}};
        for (const auto& number : numbers)
            AddNumeric(save, QString::fromLatin1(number.name), number.value, number.precision,
                       number.scale);
        save.execute(nullptr, ado::adExecuteNoRecords);
        result = ReturnValueOf(save);
    } catch (const std::exception& error) {
        ShowDBError(error, cnCurrent);
        return false;
    }
    if (result != 0) {
        MsgBox(QStringLiteral("Unable to save futures product"), vbCritical,
               QStringLiteral("Save Failed"));
        return false;
    }
    WriteAudit(AuditFuturesProduct,
               QString::fromLatin1(heading) + kCrLf + QStringLiteral("Symbol: ") + symbol + kCrLf +
                   QStringLiteral("Type: ") + type + kCrLf + QStringLiteral("Name: ") + name +
                   kCrLf + QStringLiteral("Initial Maintenance: ") + NumberText(initial) + kCrLf +
                   QStringLiteral("Future Maintenance: ") + NumberText(maintenance) + kCrLf +
                   QStringLiteral("Contract Value: ") + NumberText(contract) + kCrLf +
                   QStringLiteral("Tick Size: ") + NumberText(tick) + kCrLf);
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
    if (!Save(QStringLiteral("UAD_InsertFutRequirement_V2"), type,
              "The following futures product has been added:"))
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
    if (!Save(QStringLiteral("UAD_UpdateFutRequirement_V2"), Trim(cmbTypes->currentText()),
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
