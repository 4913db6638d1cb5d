#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class Session;
class WindowWork;
struct OrderRoutingLists;
namespace routing {
struct RouteRule;
}

// The firm's order routing rules: which destination the orders of an ECN go
// to, for every exchange or for Nasdaq only. Every Add, Edit and Remove
// rewrites the whole rule table in one transaction.
class frmOrderRouting : public QWidget {
    Q_OBJECT
public:
    explicit frmOrderRouting(Session& session, QWidget* parent = nullptr);

    QLabel* lblRules;
    QTreeWidget* lvRules;
    QLabel* lblFrom;
    QComboBox* cmbFrom;
    QLabel* lblTo;
    QComboBox* cmbTo;
    QLabel* lblExchange;
    QComboBox* cmbExchange;
    QPushButton* cmdAddEdit;
    QPushButton* cmdRemove;

    // The rule a row shows.
    static routing::RouteRule RuleOf(const QTreeWidgetItem* row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    WindowWork* work_;
    void Form_Load();
    void TakeLists(const OrderRoutingLists& lists);
    // What a load or a rewrite holds.
    QList<QWidget*> controls() const;
    void MatchSelectors();
    void lvRules_ItemClick(QTreeWidgetItem* row);
    void cmdAddEdit_Click();
    void cmdRemove_Click();
    void SaveOrderRoutes();
    QTreeWidgetItem* ruleOfSelectors() const;
    void showRule(QTreeWidgetItem* row, const routing::RouteRule& rule);

    bool loaded_ = false;
};

} // namespace qb
