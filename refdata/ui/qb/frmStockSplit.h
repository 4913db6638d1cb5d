#pragma once
// "Stock Splits": records a split (and a symbol change when the symbols
// differ) through the trading database's split procedure.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qb {

class Session;
class WindowWork;
enum class SplitField;

class frmStockSplit : public QWidget {
    Q_OBJECT
public:
    explicit frmStockSplit(Session& session, QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* txtOldSymbol;
    QLabel* Label3;
    QLineEdit* txtSymbol;
    QLabel* Label2;
    QLineEdit* txtOldShares;
    QLabel* Label5;
    QLabel* Label4;
    QLineEdit* txtNewShares;
    QLabel* lblAnnounced;
    QLineEdit* txtAnnounced;
    QLabel* lblEffectiveDate;
    QLineEdit* txtEffectiveDate;
    QPushButton* cmdSplit;
    QPushButton* cmdClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    WindowWork* work_;
    void cmdSplit_Click();
    // The entry a refusal names; null for none.
    QLineEdit* EntryOf(SplitField field) const;
};

} // namespace qb
