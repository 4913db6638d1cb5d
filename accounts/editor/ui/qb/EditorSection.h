#pragma once
// One section of the account editor: a frame in the section area with its
// tree node, its loaders and (through frmUserMgmt::RegisterSaver) its saver.
//
// Adding a section: derive from EditorSection, pass the frame id to the base
// (the id fixes the frame's objectName, caption, node text and section key,
// see SectionInfo), build the controls inside the frame with their objectNames
// as the rights name them, override RunLoaders and, for a section that saves,
// call editor().RegisterSaver("<mark holder>", ...) in the constructor, and
// register the class (RegisterSection<T>(session) in RegisterAccountsWindows). The
// editor creates every registered section once, in the order of the frame ids.
//
// A section never waits for the database: RunLoaders starts one operation
// with startLoad, its buttons start theirs with start, and each step of a
// saver calls its Sequence::Next once its operations have ended.
#include "qb/Access.h"
#include "qb/Forms.h"
#include "qb/OrderedSave.h"
#include "qb/WindowWork.h"

#include <QGroupBox>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace qb {

class frmUserMgmt;
class Session;

struct SectionInfo {
    int frameId;
    const char* frameName;  // objectName of the frame
    const char* caption;    // the frame's caption
    const char* nodeText;   // the tree node's text
    const char* sectionKey; // key in dictLoadedSections
};

// The sections by frame id (11 and 14 are not used).
const QList<SectionInfo>& SectionTable();
// nullptr for an id that is not a section.
const SectionInfo* FindSection(int frameId);
// The frame ids in the order of the settings tree.
const QList<int>& TreeOrder();

class EditorSection : public QGroupBox {
    Q_OBJECT
public:
    EditorSection(frmUserMgmt& editor, int frameId);

    frmUserMgmt& editor() const { return editor_; }
    // The editor's session.
    Session& session() const;
    const SectionInfo& info() const { return info_; }
    int frameId() const { return info_.frameId; }
    QString sectionKey() const { return QString::fromLatin1(info_.sectionKey); }

    // Starts the section's loaders for editor().msUser as one operation
    // (startLoad), whose outcome shows what they read in their fixed order.
    // The editor has reset the frame's marks and recorded the section key.
    // Loaders report their own failures; an exception that leaves here goes
    // to the error box.
    virtual void RunLoaders() {}
    // True for a section whose loaders need nothing of the account status:
    // after a look-up, its load reads the status along (TakeStatusAlong).
    virtual bool readsStatusAlong() const { return false; }
    // Every time a tree click shows the section, before the loaded check.
    virtual void OnVisit() {}
    // Once in each load of the window, before its rights are applied (the
    // editor is loading meanwhile).
    virtual void OnFormLoad() {}

    // The editor's operations.
    WindowWork& work() const;
    // How the section's operations reach the databases, as the session says now.
    Access access() const;

protected:
    // Starts the section's load: the frame is held while it runs, a newer
    // load of the section replaces it, and `ready` runs only while the
    // trader it was read for is still the one loaded.
    template <class Work, class Ready> void startLoad(Work work, Ready ready) {
        const int generation = traderGeneration();
        this->work().startNamed(QStringLiteral("load ") + sectionKey(), {this}, std::move(work),
                                [this, generation, ready = std::move(ready)](auto outcome) mutable {
                                    if (generation != traderGeneration())
                                        return loadDropped();
                                    ready(std::move(outcome));
                                    loadEnded();
                                });
    }
    // An operation of the section (a button's action, a saver's writes):
    // `hold` is held while it runs.
    template <class Work, class Ready>
    void start(const QList<QWidget*>& hold, Work work, Ready ready) {
        noteStarted(this->work().start(hold, std::move(work), std::move(ready)));
    }
    // A new control of the section (or of a frame inside it) with its name.
    template <typename T> T* named(const char* name, QWidget* parent = nullptr) {
        auto* control = new T(parent ? parent : this);
        control->setObjectName(QString::fromLatin1(name));
        return control;
    }
    // Asks the editor's permission object; false before the window's load.
    bool isAllowed(const QString& name) const;
    // The editor's dirty-mark steps for an edit in this section.
    void markEdited(QObject* control) const;

private:
    // A save's cancel reaches the operations its savers run.
    void noteStarted(const async::Handle& handle);
    int traderGeneration() const;
    void loadEnded();
    void loadDropped();

    frmUserMgmt& editor_;
    SectionInfo info_;
};

// The editor a section is made for, as the window registry hands it over.
frmUserMgmt& SectionOwner(QWidget& editor);
// Makes a section class known to the editor by its frame name (its class
// name), so the editor creates it without linking it.
template <class T> void RegisterSection(Session& session) {
    forms::RegisterPart(session, forms::FormName(T::staticMetaObject),
                        [](QWidget& editor) -> QWidget* { return new T(SectionOwner(editor)); });
}
// A new section of a frame name for the editor; nullptr when none is registered.
EditorSection* MakeSection(const QString& frameName, frmUserMgmt& editor);

} // namespace qb
