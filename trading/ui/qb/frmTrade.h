#pragma once
#include <QWidget>

namespace qb {

// The report criteria form.
class frmTrade : public QWidget {
    Q_OBJECT
public:
    explicit frmTrade(QWidget* parent = nullptr);
};

} // namespace qb
