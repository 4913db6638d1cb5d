#pragma once
#include <QWidget>

namespace qb {

// The executor maintenance checks.
class frmMaint : public QWidget {
    Q_OBJECT
public:
    explicit frmMaint(QWidget* parent = nullptr);
};

} // namespace qb
