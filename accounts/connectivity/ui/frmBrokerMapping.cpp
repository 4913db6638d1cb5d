/*
 * Builds a dialog with a three-column list above a group box that holds two entry boxes and the
 * Add and Remove buttons. The constructor makes the widgets first and places them afterwards, with
 * a grid inside the group box and a column for the whole dialog.
 */
#include "qb/frmBrokerMapping.h"

#include "qb/TextFit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

frmBrokerMapping::frmBrokerMapping(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBrokerMapping"));
    setWindowTitle(QStringLiteral("Broker Mapping"));
    // Whole-number division gives 370 by 360 pixels.
    resize(5550 / 15, 5400 / 15);

    lvBrokerMapping = new QTreeWidget(this);
    lvBrokerMapping->setObjectName(QStringLiteral("lvBrokerMapping"));
    lvBrokerMapping->setRootIsDecorated(false);
    lvBrokerMapping->setHeaderLabels({QStringLiteral("Trader Acronym"),
                                      QStringLiteral("Vevirozur Acronym"), QStringLiteral("DTC#")});
    // Comes after the header labels are set; the list has no rows yet, so the captions are its
    // only text.
    FitColumnsToContents(lvBrokerMapping);

    auto* frame = new QGroupBox(QStringLiteral("Broker Mapping"), this);
    txtBrokerMappingTrader = new QLineEdit(frame);
    txtBrokerMappingTrader->setObjectName(QStringLiteral("txtBrokerMappingTrader"));
    txtBrokerMappingVevirozur = new QLineEdit(frame);
    txtBrokerMappingVevirozur->setObjectName(QStringLiteral("txtBrokerMappingVevirozur"));
    cmdBrokerMappingAdd = new QPushButton(QStringLiteral("Add"), frame);
    cmdBrokerMappingAdd->setObjectName(QStringLiteral("cmdBrokerMappingAdd"));
    cmdBrokerMappingAdd->setStyleSheet(QStringLiteral("background-color: rgb(192, 255, 192);"));
    cmdBrokerMappingRemove = new QPushButton(QStringLiteral("Remove"), frame);
    cmdBrokerMappingRemove->setObjectName(QStringLiteral("cmdBrokerMappingRemove"));
    cmdBrokerMappingRemove->setStyleSheet(QStringLiteral("background-color: rgb(255, 192, 192);"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in an entry box
    // could press Add.
    for (QPushButton* b : {cmdBrokerMappingAdd, cmdBrokerMappingRemove})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("Trader Acronym:"), frame), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Vevirozur Acronym:"), frame), 0, 1);
    grid->addWidget(txtBrokerMappingTrader, 1, 0);
    grid->addWidget(txtBrokerMappingVevirozur, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdBrokerMappingAdd);
    buttons->addWidget(cmdBrokerMappingRemove);
    // Row 2, column 0, one row high and two columns wide: the buttons share the width under both
    // boxes.
    grid->addLayout(buttons, 2, 0, 1, 2);

    auto* rows = new QVBoxLayout(this);
    // Stretch 1 gives the list the extra height when the dialog grows; the group box has none.
    rows->addWidget(lvBrokerMapping, 1);
    rows->addWidget(frame);
}

} // namespace qb
