#include "qb/frmPosition.h"

#include "qb/Global.h"
#include "qb/VbRuntime.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace qb {

frmPosition::frmPosition(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmPosition"));
    setWindowTitle(QStringLiteral("Positions"));

    lstUsers = new QComboBox(this);
    lstUsers->setObjectName(QStringLiteral("lstUsers"));
    lstUsers->setEditable(true);
    lstUsers->setInsertPolicy(QComboBox::NoInsert);
    for (const QString& id : aTraderIDs)
        if (!id.isEmpty())
            lstUsers->addItem(id);
    lstUsers->setCurrentIndex(-1);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(lstUsers);
    rows->addStretch();
}

int frmPosition::FindID() {
    const QString wanted = Trim(lstUsers->currentText()).toUpper();
    const int index = lstUsers->findText(wanted, Qt::MatchFixedString);
    if (index >= 0)
        lstUsers->setCurrentIndex(index);
    return index;
}

void frmPosition::ShowPositions() {}

void frmPosition::ShowTrader(const QString& traderId) {
    lstUsers->setCurrentText(traderId);
    FindID();
    ShowPositions();
}

} // namespace qb
