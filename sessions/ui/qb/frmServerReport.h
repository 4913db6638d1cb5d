#pragma once
#include <QWidget>

namespace qb {

// The per-trader server settings report.
class frmServerReport : public QWidget {
    Q_OBJECT
public:
    explicit frmServerReport(QWidget* parent = nullptr);
};

} // namespace qb
