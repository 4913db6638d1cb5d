#pragma once
// "Move To": the server address, port and SSL choice that the traders ticked
// in the server settings report move to. A fresh dialog per move; after it is
// hidden the caller reads `canceled`, then the boxes (by name: the properties
// canceled, IPAddress, Port, SSL and SSLText).
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qb {

class diaMoveTo : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool canceled MEMBER canceled)
    Q_PROPERTY(QString IPAddress READ IPAddress)
    Q_PROPERTY(QString Port READ Port)
    Q_PROPERTY(int SSL READ SSL)
    Q_PROPERTY(QString SSLText READ SSLText)
public:
    explicit diaMoveTo(QWidget* parent = nullptr);

    // True unless the last confirmation was answered Yes.
    bool canceled = true;

    QLineEdit* txtIP;
    QLineEdit* txtPort;
    QComboBox* cboSSL; // 0 "No", 1 "Yes"
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    QString IPAddress() const; // the text of txtIP
    QString Port() const;      // the text of txtPort
    int SSL() const;           // the selected index of cboSSL
    QString SSLText() const;   // and its text

    void reject() override; // Cancel, Esc and the close box

private:
    void cmdOK_Click();
};

// A port is a whole number from 1 to 65535.
bool IsValidPort(const QString& text);

} // namespace qb
