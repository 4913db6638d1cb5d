#pragma once
#include <QWidget>

namespace qb {

// Away trade entry.
class frmAwayTrade : public QWidget {
    Q_OBJECT
public:
    explicit frmAwayTrade(QWidget* parent = nullptr);
};

} // namespace qb
