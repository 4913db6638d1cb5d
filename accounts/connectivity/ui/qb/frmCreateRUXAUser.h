#pragma once
#include "qb/RuxaSettings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qb {

class Session;
class WindowWork;

// One trader's RUXA settings in a dialog of their own, opened from the
// editor's "RUXA Configurations". The Broker ID box shows sUser and is not
// edited: the settings are written for sUser only.
class frmCreateRUXAUser : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString sUser MEMBER sUser)
public:
    explicit frmCreateRUXAUser(Session& session, QWidget* parent = nullptr);

    QString sUser; // set by the opener before the dialog is shown
    QString sBrokerID, sExecutor, sQuoteServer, sMaxShares, sExempt, sBuyingPowerOverride;
    bool iUserRight = false;

    QLineEdit* txtCreateRUXAUser_BrokerID;
    QLineEdit* txtCreateRUXAUser_Executor;
    QLineEdit* txtCreateRUXAUser_QuoteServer;
    QLineEdit* txtCreateRUXAUser_MaxShares;
    QLineEdit* txtCreateRUXAUser_ExemptShortSale;
    QLineEdit* txtCreateRUXAUser_BpOverride;
    QCheckBox* chkUserRights;
    QPushButton* btnCreateRUXAUser_Save;
    QPushButton* btnCreateRUXAUser_Cancel;

    static QString ParseSocketAddress(const QString& address) {
        return qb::ParseSocketAddress(address);
    }

protected:
    void showEvent(QShowEvent* e) override;

private:
    Session& session_;
    WindowWork* work_;
    void Form_Load();
    void Save_Click();
    QList<QLineEdit*> boxes() const;

    bool loaded_ = false;
    RuxaSettings stored_;
};

} // namespace qb
