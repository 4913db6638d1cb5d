#pragma once
// "New Office": an office with the next free account code, granted to the
// administrators who take new offices, in one transaction, then audited.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qb {

class Session;
class WindowWork;
class frmNewOffice : public QDialog {
    Q_OBJECT
public:
    explicit frmNewOffice(Session& session, QWidget* parent = nullptr); // proposes the account code

    QLineEdit* txtName;
    QLineEdit* txtAccount; // proposed, not typed
    QLineEdit* txtBrSeq;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void reject() override; // not while the office is being added

private:
    Session& session_;
    WindowWork* work_;
    void Form_Load();
    void cmdOK_Click();
};

} // namespace qb
