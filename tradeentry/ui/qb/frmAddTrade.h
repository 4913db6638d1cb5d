#pragma once
#include <QWidget>

namespace qb {

// Manual trade entry.
class frmAddTrade : public QWidget {
    Q_OBJECT
public:
    explicit frmAddTrade(QWidget* parent = nullptr);
};

} // namespace qb
