#pragma once
// "Pick a user": the traders that matched a lookup, one to load. The list is
// a view over the lookup's rows, which may still be arriving while it shows.
#include <QDialog>
#include <QPersistentModelIndex>

class QPushButton;
class QTreeView;

namespace qb {

class frmUserMgmt;
class RowsModel;

class diaUsers : public QDialog {
    Q_OBJECT
public:
    diaUsers(frmUserMgmt& editor, QWidget* parent = nullptr);

    // The lookup's rows (columns TraderId and TraderName), set before the dialog shows.
    void setTraders(RowsModel* traders);

    QTreeView* lvTraders;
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

    QString traderAt(const QModelIndex& index) const;

    frmUserMgmt& editor_;
    RowsModel* traders_ = nullptr;
    QPersistentModelIndex lastReleased_; // the row under the last left-button release
    bool loaded_ = false;
};

} // namespace qb
