/*
 * Shows what is about to be copied and to whom, and asks whether to go on; it copies no settings
 * itself. The caller sets ref_Listview and ref_Users, calls Init to fill the preview, and runs the
 * dialog. Proceed leaves 1 in iResult and the Cancel button leaves 2.
 */
#include "qb/dlgCopyConfirmation.h"

#include "DialogLook.h"
#include "qb/PasteGuard.h"
#include "qb/TextFit.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

namespace {

QPushButton* colouredButton(QWidget* parent, const char* name, const char* caption,
                            const char* face) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false); // neither button answers Enter
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; }").arg(QString::fromLatin1(face)));
    return button;
}

} // namespace

dlgCopyConfirmation::dlgCopyConfirmation(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("dlgCopyConfirmation"));
    setWindowTitle(QStringLiteral("Copy Confirmation"));
    auto* rows = new QVBoxLayout(this);

    lblBanner = new QLabel(
        QStringLiteral(
            "Are you sure you want to copy the following parameters to specified users below?"),
        this);
    lblBanner->setObjectName(QStringLiteral("lblBanner"));
    lblBanner->setWordWrap(true);
    lblBanner->setFont(look::Bold(font(), 9.75));
    // A label does not paint its own background by default; without this the yellow set below
    // would not show.
    lblBanner->setAutoFillBackground(true);
    QPalette yellow = lblBanner->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 128));
    lblBanner->setPalette(yellow);
    rows->addWidget(lblBanner);

    lvParams = new QTreeWidget(this);
    lvParams->setObjectName(QStringLiteral("lvParams"));
    lvParams->setRootIsDecorated(false);
    // A new QTreeWidget starts with one column. Init appends after the existing columns, so
    // without the zero an empty column would stand in front of the copied ones.
    lvParams->setColumnCount(0);
    rows->addWidget(lvParams, 1);

    auto* to = new QLabel(QStringLiteral("To:"), this);
    to->setFont(look::Bold(font(), 8.25));
    rows->addWidget(to);
    txtUserList = new QPlainTextEdit(this);
    txtUserList->setObjectName(QStringLiteral("txtUserList"));
    GuardPastes(txtUserList);
    txtUserList->setFont(look::Bold(font(), 8.25));
    txtUserList->setMaximumHeight(60);
    rows->addWidget(txtUserList);

    auto* buttons = new QHBoxLayout;
    CancelButton = colouredButton(this, "CancelButton", "Cancel", "rgb(255, 128, 128)");
    OKButton = colouredButton(this, "OKButton", "Proceed  >>", "rgb(128, 255, 128)");
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    rows->addLayout(buttons);
    // Whole-number division gives 419 by 319 pixels.
    resize(6285 / 15, 4785 / 15);

    // Both handlers set iResult before done, so it is in place when exec returns.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        iResult = 1;
        done(QDialog::Accepted);
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        iResult = 2;
        done(QDialog::Rejected);
    });
}

// Copies headers, alignments, widths and the selected rows out of the caller's view. It appends
// and does not clear, so it is meant for one call per dialog: a second call would add the columns
// and rows again.
void dlgCopyConfirmation::Init() {
    // The cast gives null for a null pointer or a widget that is no item view. The parameter list
    // then stays empty, but the user list is still filled.
    auto* view = qobject_cast<QAbstractItemView*>(ref_Listview);
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (model) {
        const int columns = model->columnCount();
        // On a fresh dialog this is 0, so four source columns land in columns 0 to 3.
        const int first = lvParams->columnCount();
        lvParams->setColumnCount(first + columns);
        QHeaderView* header = ColumnHeader(view);
        QList<Qt::Alignment> alignments;
        for (int c = 0; c < columns; ++c) {
            // A header without an alignment role gives 0, which leaves the alignment to the
            // default. The value is kept for the cells below, which follow their header rather
            // than the source cells.
            const Qt::Alignment alignment =
                Qt::Alignment(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
            alignments << alignment;
            lvParams->headerItem()->setText(
                first + c, model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
            lvParams->headerItem()->setTextAlignment(first + c, alignment);
            if (header)
                lvParams->setColumnWidth(first + c, header->sectionSize(c));
        }
        QItemSelectionModel* selection = view->selectionModel();
        // Walks the model from the top, so the preview keeps the source's order and not the order
        // of selection.
        for (int r = 0; r < model->rowCount(); ++r) {
            // A row counts as selected when its first cell is. Without a selection model no row is
            // taken.
            if (!selection || !selection->isSelected(model->index(r, 0)))
                continue;
            auto* row = new QTreeWidgetItem(lvParams);
            for (int c = 0; c < columns; ++c) {
                // The text is copied, so later changes in the source view do not reach the
                // preview.
                row->setText(first + c, model->index(r, c).data().toString());
                row->setTextAlignment(first + c, alignments[c]);
            }
        }
    }
    txtUserList->setPlainText(ref_Users);
    // The two sizing calls come last, when headers and rows are in place to be measured.
    FitColumnsToContents(lvParams);
    WidenToShowColumns(lvParams);
}

} // namespace qb
