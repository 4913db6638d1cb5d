#pragma once
// "Logoff Users": logs off every trader of an office (or of all the
// administrator's offices), or the traders selected, for one front end or
// all of them. Close hides it; its close box unloads it.
#include "qb/SessionOperations.h"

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

    struct OfficeToLogOff {
        QString accountCode;
        QString name;
    };
    struct OfficeRun {
        int frontEnd = 0;
        QList<int> procedureCodes;
        QString chosen; // the item's text
        bool allOffices = false;
        bool failed = false; // a write failed (shown): not all are logged off
    };
    // A log-off under way belongs to the session, not to the window
    // (SendOrigin): closed meanwhile, the window lets it run to its end.
    using Window = QPointer<frmLogoff>;
    // Each office in turn: its users marked logged off and read, told, their
    // sessions ended and the log-off audited; then the confirmation.
    static void LogoffOffices(Session& session, const SendOrigin& origin,
                              QList<OfficeToLogOff> offices, OfficeRun run);
    // The writes ending a log-off, their failures shown; `then` learns
    // whether a procedure failed.
    static void StartWrites(Session& session, const SendOrigin& origin, const LogoffWrites& writes,
                            std::function<void(bool failed)> then);
    struct UserRun {
        QList<std::pair<int, QString>> rows; // the selected rows still to log off, with their ids
        int frontEnd = 0;
        QList<int> procedureCodes;
        QStringList traders;
        LogoffWrites writes;
    };
    // One selected trader at a time: his texts go out, then his item is
    // deselected; after the last, the writes and the confirmation.
    static void LogoffUsers(Session& session, const Window& window, const SendOrigin& origin,
                            UserRun run);

    WindowWork* work_;
    QButtonGroup* frontEnds_;
};

} // namespace qb
