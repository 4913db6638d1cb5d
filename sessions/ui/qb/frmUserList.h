#pragma once
#include <QWidget>

namespace qb {

// Who is logged on.
class frmUserList : public QWidget {
    Q_OBJECT
public:
    explicit frmUserList(QWidget* parent = nullptr);
};

} // namespace qb
