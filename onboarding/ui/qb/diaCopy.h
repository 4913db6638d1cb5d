#pragma once
#include "qb/Outcome.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class Session;
class WindowWork;
struct QBCategory;
struct SettingsCopyEnd;

// "Copy Settings": copies commission rates, admin rebates, the archived
// configuration and chosen settings categories of one trader (the source) to
// the traders ticked for each kind, with an activity log. Modeless; its lists
// are filled when it is first shown, its categories as soon as they are read.
class diaCopy : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString sourceTrader MEMBER sourceTrader)
public:
    explicit diaCopy(Session& session, QWidget* parent = nullptr);

    // The trader whose settings are copied; set by the opener before showing,
    // read again at every call of a run.
    QString sourceTrader;

    QCheckBox* chkCopyRates;
    QCheckBox* chkCopyRebates;
    QCheckBox* chkCopyArchivedConfiguration;
    QLineEdit* txtTradersRatesLookup;
    QLineEdit* txtTradersRebatesLookup;
    QLineEdit* txtTradersArchConfigLookup;
    QLineEdit* txtTradersCategoriesLookup;
    QTreeWidget* lvTradersRates;
    QTreeWidget* lvTradersRebates;
    QTreeWidget* lvTradersArchConfig;
    QTreeWidget* lvTradersCategories;
    QTreeWidget* lvCategories; // each entry's tag (Qt::UserRole): the category's id
    QPlainTextEdit* txtActivityLog;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    bool running() const { return running_; }

    void setVisible(bool visible) override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Session& session_;
    // One kind of target: its "Copy To:" box (none for the categories), its
    // lookup box and its list.
    struct Kind {
        QCheckBox* box;
        QLineEdit* lookup;
        QTreeWidget* list;
    };

    void BuildControls();
    void Form_Load();
    void TakeCategories(const QList<QBCategory>& categories);
    void CopyBox_Click(const Kind& kind);
    void List_ItemChanged(const Kind& kind);
    void FollowList(const Kind& kind);
    void Lookup_KeyUp(const Kind& kind, int key);
    void SetCheck(QTreeWidgetItem* item, bool checked);
    void OKButton_Click();
    // True when the run ended other than completed.
    bool ShowRun(const Outcome<SettingsCopyEnd>& end);
    void SetRunning(bool running);

    WindowWork* work_;
    Kind kinds_[4];
    bool loaded_ = false;
    bool loadFailed_ = false;
    bool running_ = false;
    bool checkingByWindow_ = false;
};

} // namespace qb
