#pragma once
#include <QWidget>

namespace qb {

// Administrator messages to the front ends.
class frmMessage : public QWidget {
    Q_OBJECT
public:
    explicit frmMessage(QWidget* parent = nullptr);
};

} // namespace qb
