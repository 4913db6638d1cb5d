#pragma once
#include <QWidget>

namespace qb {

// The audit log viewer.
class frmAudit : public QWidget {
    Q_OBJECT
public:
    explicit frmAudit(QWidget* parent = nullptr);
};

} // namespace qb
