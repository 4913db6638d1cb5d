#pragma once
#include <QWidget>

namespace qb {

// Creates an office.
class frmNewOffice : public QWidget {
    Q_OBJECT
public:
    explicit frmNewOffice(QWidget* parent = nullptr);
};

} // namespace qb
