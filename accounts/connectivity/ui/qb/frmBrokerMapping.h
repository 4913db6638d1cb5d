#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qb {

// "Broker Mapping": an inert window; its list stays empty and its buttons do
// nothing. It closes only by its close box.
class frmBrokerMapping : public QDialog {
    Q_OBJECT
public:
    explicit frmBrokerMapping(QWidget* parent = nullptr);

    QTreeWidget* lvBrokerMapping;
    QLineEdit* txtBrokerMappingTrader;
    QLineEdit* txtBrokerMappingVevirozur;
    QPushButton* cmdBrokerMappingAdd;
    QPushButton* cmdBrokerMappingRemove;
};

} // namespace qb
