#pragma once
// One section of the account editor: a frame in the section area with its
// tree node, its loaders and (through frmUserMgmt::RegisterSaver) its saver.
//
// Adding a section: derive from EditorSection, pass the frame id to the base
// (the id fixes the frame's objectName, caption, node text and section key,
// see SectionInfo), build the controls inside the frame with their objectNames
// as the rights name them, override RunLoaders and, for a section that saves,
// call editor().RegisterSaver("<mark holder>", ...) in the constructor, and
// register the class (RegisterSection<T>() in RegisterAccountsWindows). The
// editor creates every registered section once, in the order of the frame ids.
#include <QGroupBox>
#include <QList>
#include <QString>

#include <functional>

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

    // The section's loaders for editor().msUser, in their fixed order. The
    // editor has reset the frame's marks and shows the hourglass; the section
    // key is recorded afterwards whatever the loaders did. Loaders report
    // their own failures; an exception that leaves here goes to the error box.
    virtual void RunLoaders() {}
    // Every time a tree click shows the section, before the loaded check.
    virtual void OnVisit() {}
    // After the loaders of a first load started by a tree click.
    virtual void AfterFirstLoad() {}
    // Once in each load of the window, before its rights are applied (the
    // editor is loading meanwhile).
    virtual void OnFormLoad() {}

protected:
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
    frmUserMgmt& editor_;
    SectionInfo info_;
};

// Makes a section class known to the editor by its frame name (its class
// name), so the editor creates it without linking it.
using SectionFactory = std::function<EditorSection*(frmUserMgmt& editor)>;
void RegisterSection(const QString& frameName, SectionFactory factory);
template <class T> void RegisterSection() {
    const QString full = QString::fromLatin1(T::staticMetaObject.className());
    RegisterSection(full.mid(full.lastIndexOf(u':') + 1),
                    [](frmUserMgmt& editor) -> EditorSection* { return new T(editor); });
}
// The factory of a frame name; empty when none is registered.
SectionFactory RegisteredSection(const QString& frameName);

} // namespace qb
