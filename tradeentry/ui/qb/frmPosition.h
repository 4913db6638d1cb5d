#pragma once
#include <QWidget>

class QComboBox;

namespace qb {

// The open positions of the administrator's traders.
class frmPosition : public QWidget {
    Q_OBJECT
public:
    explicit frmPosition(QWidget* parent = nullptr);

    // The trader combo, filled with the administrator's trader ids.
    QComboBox* lstUsers;

    // Selects the entry of lstUsers equal to its text, trimmed and upper-cased
    // (letter case ignored); the index found, or -1.
    int FindID();
    // Lists the open positions of the trader in lstUsers.
    void ShowPositions();
    // What other windows open it for: the trader's id into lstUsers, found
    // in the list, and its positions shown.
    Q_INVOKABLE void ShowTrader(const QString& traderId);
};

} // namespace qb
