#pragma once
#include <QWidget>

namespace qb {

// Contacts.
class frmContacts : public QWidget {
    Q_OBJECT
public:
    explicit frmContacts(QWidget* parent = nullptr);
};

} // namespace qb
