#pragma once
// The trader account editor "User Management": one trader at a time, its
// sections in a tree, each loaded once per trader, edits kept on screen with
// dirty marks until the ordered save. One instance for the run (forms::Load<frmUserMgmt>(session)).
#include "qb/Async.h"
#include "qb/BackgroundQuery.h"
#include "qb/Collections.h"
#include "qb/Forms.h"
#include "qb/OrderedSave.h"
#include "qb/Outcome.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QShortcut;

namespace qb {

class EditorSection;
class RowsModel;
struct AccountStatusRow;
class Session;
class UAPerms;
class WindowWork;
struct EditorLoad;
struct SectionInfo;

// The root of the settings tree while no trader is loaded.
inline const QString kNoOne = QStringLiteral("(no one)");

class frmUserMgmt : public QWidget, public forms::BuiltInSteps {
    Q_OBJECT
    // The loaded trader, for windows of other subsystems that list his data.
    Q_PROPERTY(QString msUser MEMBER msUser)
public:
    enum class Build { Whole, InSteps };
    // Builds the window and runs its load (the window stays hidden); in
    // steps, its frame only: each buildNextStep adds a section, the last
    // one runs the load.
    explicit frmUserMgmt(Session& session, QWidget* parent = nullptr, Build build = Build::Whole);
    ~frmUserMgmt() override;
    bool buildNextStep() override;

    // The session the editor and its sections work for.
    Session& session() const { return session_; }
    // The operations of the editor and its sections.
    WindowWork& work() const { return *work_; }
    // Counts the traders loaded: an outcome read for an earlier one is dropped.
    int traderGeneration() const { return traderGeneration_; }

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
    QPushButton*
        cmdChangePassword; // "Change Password"; its object name "txtPassword" names its right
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
    // already, then runs `then`: a section that writes into another one's
    // lists first makes them the current trader's.
    void EnsureSectionLoaded(int frameId, std::function<void()> then);
    // A section's load has shown its outcome.
    void SectionLoadEnded(EditorSection* frame);
    // A section's load read for a trader no longer loaded: nothing of it shows.
    void SectionLoadDropped(EditorSection* frame);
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
    // A box a saver refused: it has the focus, and keeps it once the save
    // gives back what it held.
    void FocusRefused(QWidget* box);

    // ------------------------------------------------------------ save
    // The save of the named mark holder (of account::SaveOrder), run in its
    // turn when it is marked. A saver clears its own marks once its save went
    // through, and ends each step when its work has ended; stopping the save
    // matters for "fraCommission" and for errors.
    void RegisterSaver(const QString& markHolder, account::SectionSave save);
    // A save of one step.
    void RegisterSaver(const QString& markHolder, account::SectionStep step);
    // Runs the savers of the marked sections one after another; `finished`
    // runs at the end (also after a refusal or an answer No), not when the
    // save was never started.
    void SaveAll(std::function<void()> finished = {});
    // The administrator asked the running save to stop: a saver writes
    // nothing more, and says what it wrote all the same.
    bool saveCancelRequested() const;
    // An operation a saver started: a cancel of the save cancels it too.
    void NoteSaveWork(const async::Handle& handle);

    // ------------------------------------------------------------ lookup and loading
    // `then` gets 1 go on, 2 the caller stops (Cancel, or a save that did not
    // go through), 3 the edits were saved.
    void ConfirmSaveChanges(std::function<void(int)> then);
    // The look-up of `typed`: `then` gets userToLoad, or empty after a failure
    // or a cancelled picker.
    void LookupTrader(const QString& typed, std::function<void(const QString&)> then);
    void UpdateUser();
    void LoadUser(const QString& sUser);
    void Refresh();

    // ------------------------------------------------------------ status
    // Reads the account status, `hold` held meanwhile; `then` runs once it is shown.
    void LoadUserStatus(const QString& sUser, std::function<void()> then = {},
                        const QList<QWidget*>& hold = {});
    // The status read (known false: the read failed); `source` is the
    // settings copy's label of the source trader, when loaded.
    void ShowUserStatus(const std::optional<AccountStatusRow>& status, bool known,
                        const QString& sUser, QLabel* source);
    // True once after a look-up whose shown section reads the status along:
    // that section's load then hands it to ShowStatusReadAlong.
    bool TakeStatusAlong();
    void ShowStatusReadAlong(const std::optional<AccountStatusRow>& status, bool known,
                             const QString& sUser);

    // ------------------------------------------------------------ life
    // The window's load: lists, rights, tree. Runs at construction and again
    // when the window is shown after an unload.
    void Form_Load();
    // Closing through the frame (or at exit): false when the window stays
    // (Cancel, or a save that runs first and unloads the window at its end).
    // Hides the window and releases the rights and the loaded set.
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
    //     forms::Invoke(forms::Load(session_, "frmUserMgmt"), "OpenTrader", id);
    Q_INVOKABLE void OpenTrader(const QString& id);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Session& session_;
    WindowWork* work_;
    // The lookups' query, whose connection stays open from one to the next.
    std::unique_ptr<BackgroundQuery> lookup_;
    int lookupRun_ = 0; // the look-up whose rows count
    void BuildLayout();
    void AddSection(const SectionInfo& info);
    void FinishBuild();
    void SectionsFormLoad(); // each section's part of the load (Commission: LoadCommTypes)
    // The rights taken, what they govern follows; then the trader shown.
    void ApplyEditorRights();
    void BuildSettingsTree();
    void ApplyControlPermissions();
    // The loaded trader (msUser) shown alike everywhere, and the buttons
    // that act on a trader enabled only while one is loaded.
    void ShowLoadedTrader();
    // The controls of the window that its rights govern, held while they are read.
    QList<QWidget*> RightsControls() const;
    // The buttons that act on the trader on screen: held while a look-up or
    // a save runs.
    QList<QWidget*> TraderButtons() const;
    // Starts the section's loaders; `afterwards` runs once they have shown
    // their outcome.
    void RunSectionLoaders(EditorSection* frame, std::function<void()> afterwards = {});
    void EnableRatesFilters();
    void LookUp(const QString& typed);
    // The picker for several matches; `then` gets userToLoad when it closes.
    void PickTrader(const std::shared_ptr<RowsModel>& traders,
                    std::function<void(const QString&)> then);
    void EndSave(bool completed, std::function<void()> finished);
    // The unload's steps after the "Save changes?" prompt.
    void FinishUnload();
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
    QTreeWidgetItem* rootNode() const;

    QList<EditorSection*> sections_;
    qsizetype sectionsBuilt_ = 0; // rows of the section table built so far
    bool built_ = false;
    QSize sectionPlace_; // fits the largest section
    QList<QPair<QString, account::SectionSave>> savers_;
    // What waits for the load of a section that is running.
    QHash<EditorSection*, QList<std::function<void()>>> afterLoad_;
    QWidget* sectionArea_ = nullptr;
    QShortcut* webShortcut_ = nullptr;
    int requestedFrame_ = 0; // the section clicked before any trader was loaded
    bool statusAlong_ = false;
    // The section a trader's load shows: the one on screen, else the one
    // asked for before, else the first of the tree.
    EditorSection* sectionToShow();
    void ClearUserStatus();
    bool formLoaded_ = false;
    bool webReached_ = false;
    bool saving_ = false;
    async::Handle saveHandle_;       // the running save
    std::shared_ptr<void> saveHold_; // the controls a running save holds
    QList<async::Handle> saveWork_;  // the operations its savers started
    QPointer<QWidget> refusedBox_;   // focused when the save ends
    int traderGeneration_ = 0;
    bool traderShown_ = false; // ShowLoadedTrader found a trader loaded
    bool selectingNode_ = false;
    bool treeMouseDown_ = false;
};

// How other screens open a trader in the editor: the office check and the
// "Save changes?" prompt as a lookup, then the trader loaded and the editor shown.
void OpenTraderInEditor(Session& session, const QString& id);

} // namespace qb
