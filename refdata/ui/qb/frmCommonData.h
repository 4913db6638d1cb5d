#pragma once
#include <QWidget>

namespace qb {

// The CommonData key/value editor.
class frmCommonData : public QWidget {
    Q_OBJECT
public:
    explicit frmCommonData(QWidget* parent = nullptr);
};

} // namespace qb
