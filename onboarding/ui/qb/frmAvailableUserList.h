#pragma once
// "Users": the trader pick list of the copy buttons. The caller makes a new
// instance per use, shows it modally and reads iResult and, after OK, Value.
#include <QDialog>

class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;

namespace qb {

class Session;

class frmAvailableUserList : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int iResult MEMBER iResult)
    Q_PROPERTY(QString Value MEMBER Value)
public:
    explicit frmAvailableUserList(Session& session, QWidget* parent = nullptr);

    int iResult = 2; // 1 after OK, 2 otherwise
    QString Value;   // after OK: the selected ids in list order, joined by ","

    QListView* lstUserList;
    QLineEdit* txtSearch;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void reject() override; // Escape and the close box are Cancel

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Session& session_;
    void Form_Load();
    // Scrolls the first entry that matches the typed text as a prefix to the top.
    void txtSearch_Change(const QString& text);
    // Adds the entry equal to the typed text to the selection.
    void SelectTypedEntry();
    void cmdOK_Click();
    void cmdCancel_Click();

    QStringListModel* traders_;
};

} // namespace qb
