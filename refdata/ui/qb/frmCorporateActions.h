#pragma once
#include <QWidget>

namespace qb {

// Pending corporate actions.
class frmCorporateActions : public QWidget {
    Q_OBJECT
public:
    explicit frmCorporateActions(QWidget* parent = nullptr);
};

} // namespace qb
