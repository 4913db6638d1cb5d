#pragma once
// The trader account editor "User Management": one trader at a time, its
// sections in a tree, each loaded once per trader, edits kept on screen with
// dirty marks until the ordered save. One instance for the run (UserMgmt()).
#include "ado/Ado.h"
#include "qb/BackgroundQuery.h"
#include "qb/Collections.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QShortcut;

namespace qb {

class EditorSection;
class Session;
class UAPerms;

// The root of the settings tree while no trader is loaded.
inline const QString kNoOne = QStringLiteral("(no one)");

class frmUserMgmt : public QWidget {
    Q_OBJECT
    // The loaded trader, for windows of other subsystems that list his data.
    Q_PROPERTY(QString msUser MEMBER msUser)
public:
    // Builds the window and runs its load (the window stays hidden).
    explicit frmUserMgmt(Session& session, QWidget* parent = nullptr);
    ~frmUserMgmt() override;

    // The session the editor and its sections work for.
    Session& session() const { return session_; }

    // ------------------------------------------------------------ state
    // The administrator's rights on this window; null while unloaded.
    std::unique_ptr<UAPerms> UAPermissions;
    int currentFrame = 0; // frame id last shown with a trader loaded
    QString msUser;       // the loaded trader, trimmed
    QString userToLoad;   // chosen by the lookup or the picker; " " = no match
    bool blLoading = false;
    bool blCommissionExists = false;
    QColor colorAccountFrame;
    QString msOtherKeyList;
    // From the account status (LoadUserStatus); empty when it gives none.
    QString msTraderAccount;
    QString msSubCategory;
    QString msSubAccount;
    // Section keys loaded for the current trader; unset until first used.
    std::optional<Dictionary<int>> dictLoadedSections;

    // ------------------------------------------------------------ controls
    QLineEdit* txtUser;
    QPushButton* cmdCopySettings;
    QPushButton* cmdPositions;
    QPushButton* cmdLogoff;
    QPushButton* cmdDisableID;
    QLabel* lblAccStatus;
    QTreeWidget* treeUserSettings;
    QPushButton* txtPassword; // "Change Password"
    QPushButton* cmdNewUser;
    QPushButton* cmdNewUserWizard;
    QPushButton* cmdReportHeader;
    QPushButton* cmdRefresh;
    QPushButton* cmdUpdate;
    QPushButton* cmdExit;
    QPushButton* cmdNewRUXAUser;

    // Every section by frame id; nullptr for an unknown id.
    EditorSection* section(int frameId) const;
    const QList<EditorSection*>& sections() const { return sections_; }
    template <typename T> T* sectionOf() const {
        for (EditorSection* s : sections_)
            if (auto* typed = qobject_cast<T*>(s))
                return typed;
        return nullptr;
    }
    // A control of the window by its name (sections' controls included).
    template <typename T = QWidget> T* control(const QString& name) const {
        return findChild<T*>(name);
    }

    // ------------------------------------------------------------ rights
    // UAPermissions->isAllowed; false while the window is unloaded.
    bool isAllowed(const QString& name) const;

    // A question before an action on the loaded trader, naming him.
    QString AboutTrader(const QString& question) const;

    // ------------------------------------------------------------ sections
    // Shows one section and loads it for msUser when it is not loaded yet;
    // 0 stands for the first section of the tree and is replaced by its id.
    void makeFrameVisible(int& iFrameID);
    void makeFrameVisible(int&& iFrameID) { makeFrameVisible(iFrameID); }
    // Loads a section for msUser (without showing it) unless it is loaded
    // already: a section that writes into another one's lists first makes
    // them the current trader's.
    void EnsureSectionLoaded(int frameId);
    // Opens a connection on the web permissions database (setting WebDB).
    void OpenConnection(ado::Connection& cn);
    // Clears the marks of one frame and of its direct controls.
    void ResetFrameTags(QWidget* frame);

    // ------------------------------------------------------------ marks
    // An edit: the control's mark, its section's mark, then Update enabled by
    // the right "cmdUpdate".
    void MarkEdited(QObject* control);
    // An edit of one list row: the row's tag 1, the list's and the section's marks.
    void MarkRow(QTreeWidgetItem* row);
    // Update enabled when the administrator holds "cmdUpdate", else disabled.
    void EnableUpdateByRight();
    // A mark that the ordered save acts on reads "1".
    bool HasUnsavedMarks() const;
    // What a loader does instead of disabling Update: disable it only when no
    // section holds unsaved marks.
    void DisableUpdateUnlessMarked();
    // After a successful save: the holder (frame or list) and everything in
    // it carry no mark.
    void ClearSavedMarks(QObject* holder);

    // ------------------------------------------------------------ save
    // The mark holders the ordered save tests, in its order.
    static const QStringList& SaveOrder();
    // The saver run when the named mark holder is marked. A saver clears its
    // own marks once its save went through. Its result matters only for
    // "fraCommission": false stops the save there.
    void RegisterSaver(const QString& markHolder, std::function<bool()> saver);
    void SaveAll();

    // ------------------------------------------------------------ lookup and loading
    // 1 go on, 2 the caller stops (Cancel, or a save that did not go through),
    // 3 the edits were saved.
    int ConfirmSaveChanges();
    QString LookupTrader();
    void UpdateUser();
    void LoadUser(const QString& sUser);
    void Refresh();

    // ------------------------------------------------------------ status and overview
    void LoadUserStatus(const QString& sUser);
    bool LoadUserOverview(const QString& sUser);

    // ------------------------------------------------------------ life
    // The window's load: lists, rights, tree. Runs at construction and again
    // when the window is shown after an unload.
    void Form_Load();
    // Closing through the frame (or at exit): false when the administrator
    // cancelled. Hides the window and releases the rights and the loaded set.
    bool Unload();
    bool isFormLoaded() const { return formLoaded_; }

    // ------------------------------------------------------------ OATS header file
    // Writes the header record of an OATS file (OATS1.dat, made anew) into the
    // folder of the setting ReportHeaderFolder, with the submitter number of
    // the setting OATSSubmitterNumber. The path written; empty after a
    // failure, which is shown.
    QString GenerateOATSFile();
    // The folder the header file goes to.
    static QString ReportHeaderFolder();

    // How windows of other subsystems open a trader here, by name:
    //     forms::Invoke(forms::Load("frmUserMgmt"), "OpenTrader", id);
    Q_INVOKABLE void OpenTrader(const QString& id);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Session& session_;
    bool lookingUp_ = false; // a lookup runs (its rows arrive while events run)
    // The lookups' query, whose connection stays open from one to the next.
    std::unique_ptr<BackgroundQuery> lookup_;
    void BuildLayout();
    void CreateSections();
    void SectionsFormLoad(); // each section's part of the load (Commission: LoadCommTypes)
    void BuildSettingsTree();
    void ApplyControlPermissions();
    // The loaded trader (msUser) shown alike everywhere, and the buttons
    // that act on a trader enabled only while one is loaded.
    void ShowLoadedTrader();
    void RunSectionLoaders(EditorSection* frame);
    // The section's list columns as wide as their captions and texts.
    static void FitListColumns(EditorSection* frame);
    void OnNodeClicked(QTreeWidgetItem* node);
    // Upper-cases the keys typed into txtUser and looks up at Enter or Space;
    // true when the event is done with.
    bool TxtUserEvent(QEvent* e);
    void OnUserKey(const QString& typed);
    void OnExit();
    void OnChangePassword();
    void OnCopySettings();
    void OnNewUser();
    void OnNewUserWizard();
    void OnReportHeader();
    void OnNewRUXAUser();
    void OnPositions();
    void OnWebPermissionManager();
    void ShowSectionArea(EditorSection* shown);
    QTreeWidgetItem* rootNode() const;

    QList<EditorSection*> sections_;
    QList<QPair<QString, std::function<bool()>>> savers_;
    QWidget* sectionArea_ = nullptr;
    QShortcut* webShortcut_ = nullptr;
    int requestedFrame_ = 0; // the section clicked before any trader was loaded
    bool formLoaded_ = false;
    bool traderShown_ = false; // ShowLoadedTrader found a trader loaded
    bool selectingNode_ = false;
    bool treeMouseDown_ = false;
};

// The editor of the run (its single instance), loaded hidden at the first call.
frmUserMgmt& UserMgmt();
// The editor is loaded.
bool UserMgmtExists();
// How other screens open a trader in the editor: the office check and the
// "Save changes?" prompt as a lookup, then the trader loaded and the editor shown.
void OpenTraderInEditor(const QString& id);

} // namespace qb
