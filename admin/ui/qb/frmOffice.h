#pragma once
#include <QWidget>

namespace qb {

// The administrator's offices.
class frmOffice : public QWidget {
    Q_OBJECT
public:
    explicit frmOffice(QWidget* parent = nullptr);
};

} // namespace qb
