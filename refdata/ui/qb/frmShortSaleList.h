#pragma once
// "Short Sale List": which traders may sell a stock short. A stock is
// shortable by all, by the traders listed for it, or by none; traders are
// granted a stock, and a stock's permission row is deleted or restored.
// Every change is audited. One instance: Close hides it with its state kept.
#include <QWidget>
#include <functional>

class QGroupBox;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QStringListModel;

namespace qb {

class Session;
class WindowWork;
struct Access;
struct SymbolWritten;
template <class T> class Outcome;

class frmShortSaleList : public QWidget {
    Q_OBJECT
public:
    explicit frmShortSaleList(Session& session, QWidget* parent = nullptr);

    QListView* lstTraders;
    QLineEdit* txtFindName;
    QLineEdit* txtSymbol;
    QGroupBox* fraShortable;
    QRadioButton* optBuy;
    QRadioButton* optSell;
    QRadioButton* optShortSell;
    QPushButton* cmdAdd;
    QPushButton* cmdReset;
    QPushButton* cmdExit;
    QPushButton* cmdDeleteStock;
    QPushButton* cmdRestoreStock;
    QPushButton* cmdVevirOzurMode;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    WindowWork* work_;
    void Form_Load();
    // The symbol box's text, trimmed.
    QString Symbol() const;
    QStringList SelectedTraders() const;
    void FindTraderById();

    void cmdAdd_Click();
    void cmdReset_Click();
    void cmdDeleteStock_Click();
    void cmdRestoreStock_Click();
    // Runs a change; `done` shows its message once the database took it.
    void Change(const std::function<Outcome<SymbolWritten>(const Access&)>& change,
                const std::function<void()>& done);

    QStringListModel* traders_;
    bool loaded_ = false;
};

} // namespace qb
