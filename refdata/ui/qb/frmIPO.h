#pragma once
#include <QDate>
#include <QWidget>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qb {

class Session;
class WindowWork;
struct IpoAdded;
template <class T> class Outcome;
// The symbols that go public in an initial public offering, with their
// dates: listed, and added one at a time with an audit record.
class frmIPO : public QWidget {
    Q_OBJECT
public:
    explicit frmIPO(Session& session, QWidget* parent = nullptr);

    QTreeWidget* lvIPO;
    QDateEdit* dtIPODate;
    QLineEdit* txtSymbol;
    QPushButton* cmdAdd;
    QPushButton* cmdClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    WindowWork* work_;
    void Form_Load();
    void cmdAdd_Click();
    void TakeAdd(const Outcome<IpoAdded>& added, const QString& symbol, const QDate& date);

    bool loaded_ = false;
};

} // namespace qb
