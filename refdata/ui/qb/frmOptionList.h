#pragma once
// "OptionList": the option series of one underlying (m_sRoot, set before the
// window shows), added, changed and deleted one at a time. A new instance
// for every opening, shown modal.
#include "qb/BackgroundQuery.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

namespace qb {

class Session;
class OptionSeriesModel;
class WindowWork;

class frmOptionList : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString m_sRoot MEMBER m_sRoot)
public:
    explicit frmOptionList(Session& session, QWidget* parent = nullptr);

    QString m_sRoot;

    QTableView* fgOptions;
    QGroupBox* fraDetail;
    QLineEdit* txtOptionSymbol;
    QComboBox* cmbType;
    QLineEdit* txtStrikePrice;
    QLineEdit* txtContractSize;
    QDateEdit* dtpExpirationDate;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QPushButton* cmdExit;

    OptionSeriesModel& series() { return *series_; }
    // The picker holds no date while it shows its lowest date, which it
    // shows blank.
    bool HoldsDate() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    WindowWork* work_;
    void Form_Load();
    void OnLoadEnd(async::Ended outcome);
    void fgOptions_Click(const QModelIndex& cell);
    void cmdAdd_Click();
    void cmdDelete_Click();
    // What a save or a delete holds.
    QList<QWidget*> changeControls() const;

    bool IsKnown(const QString& symbol) const { return known_.value(symbol) > 0; }
    void AddKnown(const QString& symbol) { ++known_[symbol]; }
    void RemoveKnown(const QString& symbol);

    OptionSeriesModel* series_;
    BackgroundQuery loading_{this}; // a child: the window's loads are found among its children
    QHash<QString, int> known_;     // option symbol -> times listed (letter case counts)
    bool emptyGrid_ = false;
    bool loaded_ = false;
};

} // namespace qb
