#include "qb/fraLinks.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/LinkRules.h"
#include "qb/SectionOperations.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"
#include "qb/VbRuntime.h"
#include "qb/frmUserMgmt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

fraLinks::fraLinks(frmUserMgmt& editor) : EditorSection(editor, 15) {
    lblSourceTraderId = new QLabel(this);
    lblSourceTraderId->setObjectName(QStringLiteral("lblSourceTraderId"));
    QFont bold = lblSourceTraderId->font();
    bold.setBold(true);
    lblSourceTraderId->setFont(bold);
    lvLinks = new QTreeWidget(this);
    lvLinks->setObjectName(QStringLiteral("lvLinks"));
    lvLinks->setHeaderLabels({QStringLiteral("Link ID"), QStringLiteral("Source ID"),
                              QStringLiteral("Account ID"), QStringLiteral("Description")});
    lvLinks->setRootIsDecorated(false);
    lvLinks->setFrameShape(QFrame::Box);
    txtAddNewLink = new QLineEdit(this);
    txtAddNewLink->setObjectName(QStringLiteral("txtAddNewLink"));
    TypeInCapitals(txtAddNewLink);
    txtLinkDescr = new QLineEdit(this);
    txtLinkDescr->setObjectName(QStringLiteral("txtLinkDescr"));
    cmdAddNewLink = new QPushButton(QStringLiteral("Add / Update"), this);
    cmdAddNewLink->setObjectName(QStringLiteral("cmdAddNewLink"));
    cmdDeleteLink = new QPushButton(QStringLiteral("Delete"), this);
    cmdDeleteLink->setObjectName(QStringLiteral("cmdDeleteLink"));

    auto* fields = new QHBoxLayout;
    for (auto [caption, field] :
         {std::pair<const char*, QWidget*>{"Source ID :", lblSourceTraderId},
          {"Account ID :", txtAddNewLink},
          {"Description :", txtLinkDescr}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(QString::fromLatin1(caption), this));
        column->addWidget(field);
        fields->addLayout(column, field == txtLinkDescr ? 2 : 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAddNewLink);
    buttons->addWidget(cmdDeleteLink);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(lvLinks, 1);
    rows->addLayout(fields);
    rows->addLayout(buttons);

    connect(cmdAddNewLink, &QPushButton::clicked, this, &fraLinks::cmdAddNewLink_Click);
    connect(cmdDeleteLink, &QPushButton::clicked, this, &fraLinks::cmdDeleteLink_Click);
    auto showRow = [this](QTreeWidgetItem* row) {
        if (!row)
            return;
        txtAddNewLink->setText(row->text(2));
        txtLinkDescr->setText(row->text(3));
    };
    connect(lvLinks, &QTreeWidget::itemClicked, this,
            [showRow](QTreeWidgetItem* row, int) { showRow(row); });
    // Moving through the rows with the keys shows them as clicks do.
    connect(lvLinks, &QTreeWidget::currentItemChanged, this,
            [this, showRow](QTreeWidgetItem* row, QTreeWidgetItem*) {
                if (lvLinks->hasFocus())
                    showRow(row);
            });
}

void fraLinks::RunLoaders() {
    LoadUserLinks(editor().msUser);
}

void fraLinks::LoadUserLinks(const QString& sUser) {
    lvLinks->clear();
    txtAddNewLink->clear();
    txtLinkDescr->clear();
    startLoad([access = access(), sUser] { return links::ReadTraderLinks(access, sUser); },
              [this](const Outcome<std::optional<QList<links::LinkRow>>>& rows) {
                  if (ShowIfNotDone(rows)) {
                      lvLinks->clear();
                      return;
                  }
                  if (!rows.value())
                      return;
                  for (const links::LinkRow& link : *rows.value())
                      new QTreeWidgetItem(lvLinks, {link.linkId, link.sourceTraderId, link.traderId,
                                                    link.description});
              });
}

void fraLinks::cmdAddNewLink_Click() {
    const QString source = Trim(editor().msUser);
    const QString account = Trim(txtAddNewLink->text());
    if (const auto refused = links::NewLinkRefusal(source, account)) {
        ShowRefusal(*refused);
        if (refused->field == links::LinkField::Source)
            editor().txtUser->setFocus();
        else
            txtAddNewLink->setFocus();
        return;
    }
    const QString description = links::LinkDescription(txtLinkDescr->text());
    if (MsgBox(links::AddLinkQuestion(source, account, description), vbYesNoCancel,
               QStringLiteral("Add New Link")) != vbYes)
        return;
    start(
        {cmdAddNewLink, cmdDeleteLink},
        [access = access(), source, account, description] {
            return links::AddLink(access, source, account, description);
        },
        [this](const Outcome<Nothing>& created) {
            if (ShowIfNotDone(created))
                return;
            MsgBox(QStringLiteral("New link inserted successfully"), vbOKOnly);
            txtAddNewLink->clear();
            txtLinkDescr->clear();
            LoadUserLinks(editor().msUser);
        });
}

void fraLinks::cmdDeleteLink_Click() {
    QTreeWidgetItem* row = lvLinks->currentItem();
    if (!row) {
        MsgBox(QStringLiteral("Please select a link to delete"), vbExclamation);
        return;
    }
    bool isNumber = false;
    const int linkId = Trim(row->text(0)).toInt(&isNumber);
    if (!isNumber)
        return;
    if (MsgBox(editor().AboutTrader(QStringLiteral("Are you sure you want to delete link id: ") +
                                    QString::number(linkId) + QStringLiteral(" ?")),
               vbYesNo) != vbYes)
        return;
    start(
        {cmdAddNewLink, cmdDeleteLink},
        [access = access(), linkId] { return links::RemoveLink(access, linkId); },
        [this](const Outcome<Nothing>& deleted) {
            if (ShowIfNotDone(deleted))
                return;
            MsgBox(QStringLiteral("Deletion succeeded."), vbInformation);
            LoadUserLinks(editor().msUser);
        });
}

} // namespace qb
