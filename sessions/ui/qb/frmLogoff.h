#pragma once
// "Logoff Users": logs off every trader of an office (or of all the
// administrator's offices), or the traders selected, for one front end or
// all of them. Close hides it; its close box unloads it.
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qb {

class Session;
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
    void LoadHosts(QListWidget* list, const QString& code, const QString& other);
    void Check1_Click();
    void cmdOffice_Click();
    void cmdUser_Click();
    int GetFrontEndCode() const;
    // No option and "All together" not ticked: the box, and true.
    bool FrontEndMissing() const;

    enum class Outcome { LoggedOff, NoUsers, NobodyListed };
    // One office: its users marked logged off, told, their sessions ended and
    // the log-off audited. Failures of writes set `failed`; any other error
    // is raised to the caller.
    Outcome LogoffOffice(const QString& accountCode, const QString& name, int frontEnd,
                         bool& failed);
    // The log-off procedures for the list; false when one of them failed.
    bool RunLogoffProcedures(const QString& traderList, int frontEnd);

    QButtonGroup* frontEnds_;
};

} // namespace qb
