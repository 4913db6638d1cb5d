#pragma once
// "Logoff Users": logs off every trader of an office (or of all the
// administrator's offices), or the traders selected, for one front end or
// all of them. Close hides it; its close box unloads it.
#include "qb/SessionActions.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <utility>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qb {

class SendOrigin;
class Session;
class WindowWork;
class frmLogoff : public QWidget {
    Q_OBJECT
public:
    explicit frmLogoff(Session& session, QWidget* parent = nullptr); // builds and loads

    QListWidget* lstUsers;
    QLineEdit* txtFindName;
    QListWidget* lstOffices; // "All Offices", then the offices; data: the account code as text
    QPushButton* cmdOffice;
    QListWidget* lstQuoteServers;
    QPushButton* cmdQuote;
    QListWidget* lstExecutor;
    QPushButton* cmdExecutor;
    QPushButton* cmdUser;
    QLabel* Label6;
    QRadioButton* Option1; // "QB"
    QRadioButton* Option4; // "W"
    QRadioButton* Option5; // "M"
    QRadioButton* Option7; // "BO"
    QCheckBox* Check1;     // "All together"
    QPushButton* cmdClose;

private:
    Session& session_;
    void Form_Load();
    void LoadTraders();
    void LoadOffices();
    void Check1_Click();
    void cmdOffice_Click();
    void cmdUser_Click();
    int GetFrontEndCode() const;
    // No option and "All together" not ticked: the box, and true.
    bool FrontEndMissing() const;
    // The codes the procedures run for: the front end's, or 1 to 7 all together.
    QList<int> ProcedureCodes(int frontEnd) const;
    // The controls a log-off holds while it writes.
    QList<QWidget*> logoffControls() const;

    // What a log-off shows as it goes; it holds the window only while the
    // window is there.
    LogoffShow Shown();

    WindowWork* work_;
    QButtonGroup* frontEnds_;
};

} // namespace qb
