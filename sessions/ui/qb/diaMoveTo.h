#pragma once
// "Move To": the server address, port and SSL choice that the traders ticked
// in the server settings report move to. A fresh dialog per move; after it is
// hidden the caller reads `canceled`, then the boxes.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qb {

class diaMoveTo : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool canceled MEMBER canceled)
public:
    explicit diaMoveTo(QWidget* parent = nullptr);

    // True unless the last confirmation was answered Yes.
    bool canceled = true;

    QLineEdit* txtIP;
    QLineEdit* txtPort;
    QComboBox* cboSSL; // 0 "No", 1 "Yes"
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void reject() override; // Cancel, Esc and the close box

private:
    void cmdOK_Click();
};

// A port is a whole number from 1 to 65535.
bool IsValidPort(const QString& text);

} // namespace qb
