#pragma once
#include <QWidget>

namespace qb {

// The trader account editor: one trader at a time.
class frmUserMgmt : public QWidget {
  Q_OBJECT
public:
  explicit frmUserMgmt(QWidget *parent = nullptr);
};

} // namespace qb
