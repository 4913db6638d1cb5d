#pragma once
#include <QWidget>

class QAction;
class QMenuBar;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qb {

class Session;
class WindowWork;
// The firm's contacts: the list of contact ids with the commands to add,
// find and delete one; a double click opens a contact's details. Contacts
// are read and written through the backup connection.
class frmContacts : public QWidget {
    Q_OBJECT
public:
    explicit frmContacts(Session& session, QWidget* parent = nullptr);

    // Empties the list and fills it again from the database.
    void loadContacts();

    QMenuBar* menuBar;
    QAction* mnuContact;
    QAction* mnuFindContact;
    QAction* mnuDelete;
    QTreeWidget* lvContacts;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    WindowWork* work_;
    void mnuContact_Click();
    void mnuFindContact_Click();
    void mnuDelete_Click();
    void lvContacts_DblClick();
    void openDetails(const QString& contactName, int formMode);

    bool loaded_ = false;
};

// One contact: shown and updated ("Update"), or a new one ("Add").
// Set contactName and formMode before it is shown.
class frmContactDetails : public QWidget {
    Q_OBJECT
public:
    explicit frmContactDetails(Session& session, QWidget* parent = nullptr);

    QString contactName;
    int formMode = 0; // 0 an existing contact; any other value a new one

    QLineEdit* txtContactID;
    QLineEdit* txtContactName;
    QLineEdit* txtContactNumber;
    QLineEdit* txtContactTDesk;
    QLineEdit* txtListedDept;
    QLineEdit* txtLineID;
    QLineEdit* txtErrFax;
    QLineEdit* txtWebsite;
    QLineEdit* txtUserID;
    QLineEdit* txtPassword;
    QPushButton* cmdAdd;
    QPushButton* cmdCancel;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    WindowWork* work_;
    void Form_Load();
    void cmdAdd_Click();
    bool existing() const { return formMode == 0; }

    QList<QLineEdit*> boxes_; // in the order of the record
    bool loaded_ = false;
};

} // namespace qb
