/*
 * Lists futures products beside an editor that is in one of three states: viewing, adding or
 * updating. iEditState holds the state, and ApplyEditState derives captions, enabled controls and
 * cleared boxes from it and from the user's rights, so a change of state is followed by a call to
 * it. Clicking a row reads that product's values into the boxes. Add and Update first switch the
 * state and on the next click save, and TakeSave returns to viewing once the store reports 0.
 */
#include "qb/frmFutProducts.h"

#include "qb/ConfigOperations.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/RefdataWidgets.h"
#include "qb/Session.h"
#include "qb/UAPerms.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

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

frmFutProducts::frmFutProducts(Session& session, QWidget* parent)
    : QWidget(parent, kListWindow), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmFutProducts"));
    setWindowTitle(QStringLiteral("Futures Products"));

    // The column order is relied on elsewhere: ShowProduct reads 0, 1 and 2 as symbol, type and
    // name, and TakeSave rewrites column 2.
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
    cmdAdd = NewButton(this, "cmdAdd", "&Add");
    cmdUpdate = NewButton(this, "cmdUpdate", "&Update");
    cmdClose = NewButton(this, "cmdClose", "&Close");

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
        // The increment comes after the box is placed, so caption and box share a row. Seven
        // fields use rows 0 to 6, the buttons row 7, and row 8 takes the spare height.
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

    // The symbol box and the type list need no filter, because ApplyEditState disables them
    // outside AddState.
    for (QLineEdit* box : {txtSymbolName, txtInitMaint, txtMaint, txtContractValue, txtTickSize})
        box->installEventFilter(this);

    connect(lvProducts->header(), &QHeaderView::sectionClicked, this, &frmFutProducts::SortBy);
    connect(lvProducts, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* row) { ShowProduct(row); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmFutProducts::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmFutProducts::cmdUpdate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmFutProducts::cmdClose_Click);
}

// Destroying perms_ needs the complete UAPerms type, which is included here.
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
    iEditState = ViewState;
    work_->start(
        {lvProducts, cmdAdd, cmdUpdate},
        [access = Access::Of(session_)] { return ReadFutProductLists(access); },
        [this](const Outcome<FutProductLists>& lists) {
            // Rights are taken first because the closing ApplyEditState asks perms_ about them.
            // That last step also blanks the type list, which would otherwise show its first entry
            // after being filled.
            Show(lists,
                 {FailedOr(ConfigPart::Rights,
                           [this](const FutProductLists& read) {
                               CallShowingError([&] { perms_->TakeFormObjects(read.rights); });
                           }),
                  // A failed read ends the load where it stands, with the rows read so far.
                  [this](const FutProductLists& read) {
                      for (const FutProductRow& product : read.products)
                          new QTreeWidgetItem(lvProducts,
                                              {product.symbol, product.type, product.name});
                  },
                  StopAt(ConfigPart::Products),
                  [this](const FutProductLists& read) { cmbTypes->addItems(read.types); },
                  StopAt(ConfigPart::ProductTypes), [this] { ApplyEditState(); }});
        });
}

// ---------------------------------------------------------------- states

void frmFutProducts::ApplyEditState() {
    // Without perms_ both rights count as refused.
    const bool mayAdd = perms_ && perms_->isAllowed(QStringLiteral("cmdAdd"));
    const bool mayUpdate = perms_ && perms_->isAllowed(QStringLiteral("cmdUpdate"));
    const bool viewing = iEditState == ViewState;
    const bool adding = iEditState == AddState;
    lvProducts->setEnabled(viewing);
    if (adding)
        lvProducts->clearSelection();
    // Each caption keeps an Alt letter of its own in every state.
    cmdAdd->setText(adding ? QStringLiteral("&Save") : QStringLiteral("&Add"));
    cmdAdd->setEnabled(iEditState != UpdateState && mayAdd);
    cmdUpdate->setText(iEditState == UpdateState ? QStringLiteral("Sa&ve")
                                                 : QStringLiteral("&Update"));
    // While viewing, this turns Update off; ShowProduct turns it on again after reading a product,
    // so an update starts from a row that was clicked.
    cmdUpdate->setEnabled(iEditState == UpdateState && mayUpdate);
    cmdClose->setText(viewing ? QStringLiteral("&Close") : QStringLiteral("Ca&ncel"));
    txtSymbol->setEnabled(adding);
    cmbTypes->setEnabled(adding);
    // Returning to view drops unsaved entries and reads the selected row again. UpdateState clears
    // nothing, as the values shown are the ones to be edited.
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
    // The list is editable, so both parts are reset: Save notes whether an entry is chosen, while
    // the type itself is checked against the text.
    cmbTypes->setCurrentIndex(-1);
    cmbTypes->setEditText(QString());
}

QTreeWidgetItem* frmFutProducts::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = lvProducts->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

bool frmFutProducts::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the key, which makes the boxes read-only while viewing. Typing "5"
    // carries text and is stopped, while the Left arrow carries none and still moves the cursor.
    // Tab carries text too, so it is let through by name to keep focus moving, and Delete and
    // Backspace are named so that they are blocked whatever text they carry.
    if (iEditState == ViewState && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (!tab && !IsWindowKey(watched, key) &&
            (!key->text().isEmpty() || key->key() == Qt::Key_Delete ||
             key->key() == Qt::Key_Backspace))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmFutProducts::SortBy(int column) {
    // Clicking the same header again reverses the order; another column starts ascending. Two
    // clicks on a new column therefore give ascending, then descending.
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
    // The texts are copied so that the read and its result do not depend on the row still existing
    // later.
    const QStringList shown{row->text(0), row->text(1), row->text(2)};
    // A later click replaces the read; Add and Update wait for what it shows.
    work_->startNamed(
        QStringLiteral("product"), {cmdAdd, cmdUpdate},
        [access = Access::Of(session_), shown] {
            return ReadFutProductValues(access, shown[0], shown[1]);
        },
        [this, shown](const Outcome<std::optional<FutProductValues>>& values) {
            if (ShowIfNotDone(values))
                return;
            if (const std::optional<FutProductValues>& found = values.value()) {
                txtSymbol->setText(shown[0]);
                // A type that is not in the list gives index -1, and the next line still shows its
                // text.
                cmbTypes->setCurrentIndex(cmbTypes->findText(shown[1]));
                cmbTypes->setEditText(shown[1]);
                txtSymbolName->setText(shown[2]);
                txtContractValue->setText(found->contractValue);
                txtMaint->setText(found->maintenance);
                txtInitMaint->setText(found->initialMaintenance);
                txtTickSize->setText(found->tickSize);
            }
            if (perms_ && perms_->isAllowed(QStringLiteral("cmdUpdate")))
                cmdUpdate->setEnabled(true);
        });
}

// ---------------------------------------------------------------- saving

QString frmFutProducts::TypeToSave() const {
    // Typing into the list can leave the index on the earlier entry, so the text is compared as
    // well. An entry picked from the list is returned exactly as listed, spaces included, while
    // typed text such as " Index " becomes "Index".
    const int chosen = cmbTypes->currentIndex();
    if (chosen >= 0 && cmbTypes->itemText(chosen) == cmbTypes->currentText())
        return cmbTypes->itemText(chosen);
    return Trim(cmbTypes->currentText());
}

void frmFutProducts::Save(bool adding, const QString& type) {
    const FutProductEntry entry{txtSymbol->text(),
                                type,
                                cmbTypes->currentIndex() >= 0,
                                txtSymbolName->text(),
                                txtInitMaint->text(),
                                txtMaint->text(),
                                txtContractValue->text(),
                                txtTickSize->text()};
    // Worked out before the store starts, so the row shown afterwards comes from the same entry
    // that was sent.
    const FutProduct product = FutProductOf(entry);
    work_->start(
        {lvProducts, cmdAdd, cmdUpdate, cmdClose, txtSymbol, cmbTypes, txtSymbolName, txtInitMaint,
         txtMaint, txtContractValue, txtTickSize},
        [access = Access::Of(session_), entry, adding] {
            return StoreFutProduct(access, entry, adding);
        },
        [this, product, adding](const Outcome<FutProductStored>& saved) {
            TakeSave(saved, product, adding);
        });
}

void frmFutProducts::TakeSave(const Outcome<FutProductStored>& saved, const FutProduct& product,
                              bool adding) {
    // A failed save keeps the state and the entries.
    Show(saved,
         {[](const FutProductStored& stored) {
              // A result of 0 means stored; any other value gives the message and returns false.
              const int32_t result = stored.result;
              if (result != 0)
                  MsgBox(QStringLiteral("Unable to save futures product"), vbCritical,
                         QStringLiteral("Save Failed"));
              return result == 0;
          },
          EveryFailedPart(),
          [&] {
              // An update changes just the name in the list, since symbol and type are locked in
              // that state.
              if (adding)
                  new QTreeWidgetItem(lvProducts, {product.symbol, product.type, product.name});
              else if (QTreeWidgetItem* row = SelectedRow())
                  row->setText(2, product.name);
              // The state must change first because ApplyEditState reads it. After an update the
              // selected row is read again; after an add the boxes end up blank, as entering
              // AddState cleared the selection.
              iEditState = ViewState;
              ApplyEditState();
          }});
}

void frmFutProducts::cmdAdd_Click() {
    // Outside ViewState the click means Save. Add is disabled during an update, so that case is an
    // add in progress.
    if (iEditState == ViewState) {
        iEditState = AddState;
        ApplyEditState();
        return;
    }
    Save(true, TypeToSave());
}

void frmFutProducts::cmdUpdate_Click() {
    if (iEditState == ViewState) {
        iEditState = UpdateState;
        ApplyEditState();
        return;
    }
    Save(false, Trim(cmbTypes->currentText()));
}

void frmFutProducts::cmdClose_Click() {
    if (iEditState == ViewState) {
        close();
        return;
    }
    // Any answer other than Yes keeps the state and the entries.
    if (MsgBox(QStringLiteral("Would you like to discard all the changes?"), vbYesNo | vbQuestion,
               QStringLiteral("Cancel Operation")) != vbYes)
        return;
    iEditState = ViewState;
    ApplyEditState();
}

} // namespace qb
