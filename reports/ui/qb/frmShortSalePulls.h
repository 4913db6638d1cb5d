#pragma once
#include <QWidget>

namespace qb {

// The short-sale violations report.
class frmShortSalePulls : public QWidget {
    Q_OBJECT
public:
    explicit frmShortSalePulls(QWidget* parent = nullptr);
};

} // namespace qb
