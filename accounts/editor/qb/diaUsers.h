#pragma once
// "Pick a user": the traders that matched a lookup, one to load.
#include "ado/Ado.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class frmUserMgmt;

class diaUsers : public QDialog {
    Q_OBJECT
public:
    diaUsers(frmUserMgmt& editor, QWidget* parent = nullptr);

    ado::Recordset rst; // the lookup's rows, set before the dialog shows

    QTreeWidget* lvTraders;
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load();
    void OnOK();
    void OnCancel();

    frmUserMgmt& editor_;
    QTreeWidgetItem* lastReleased_ = nullptr; // the row under the last left-button release
    bool loaded_ = false;
};

} // namespace qb
