#pragma once
// "Copy Confirmation": the rows about to be copied (the highlighted rows of
// the caller's list, with its columns) and the target traders. The caller
// sets ref_Listview and ref_Users, calls Init, shows it modally and reads
// iResult (1 proceed, 2 stop).
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace qb {

class dlgCopyConfirmation : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QObject* ref_Listview MEMBER ref_Listview)
    Q_PROPERTY(QString ref_Users MEMBER ref_Users)
    Q_PROPERTY(int iResult MEMBER iResult)
public:
    explicit dlgCopyConfirmation(QWidget* parent = nullptr);

    QObject* ref_Listview = nullptr; // an item view (QAbstractItemView)
    QString ref_Users;
    int iResult = 2;

    // Fills the dialog from ref_Listview and ref_Users; once per load.
    Q_INVOKABLE void Init();

    QLabel* lblBanner;
    QTreeWidget* lvParams;
    QPlainTextEdit* txtUserList;
    QPushButton* CancelButton;
    QPushButton* OKButton;
};

} // namespace qb
