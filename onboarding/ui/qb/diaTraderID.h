#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qb {

class Session;

// The data of one new trader id. The caller may fill the controls, shows it
// modal and reads the controls when `cancelled` is 0.
class diaTraderID : public QDialog {
    Q_OBJECT
public:
    explicit diaTraderID(Session& session, QWidget* parent = nullptr);

    int cancelled = 0; // 1 after Cancel (also Esc and the close box), 0 after OK

    QLineEdit* txtID;
    QLineEdit* txtTraderName;
    QLineEdit* txtPrimaryEmail;
    QComboBox* cboFirm;
    QLineEdit* txtSWAccount;
    QLineEdit* txtNyseVan;
    QLineEdit* txtFuturesAccount;
    QComboBox* cboClass;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void reject() override; // Cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    void OKButton_Click();
};

} // namespace qb
