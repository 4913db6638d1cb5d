#pragma once
// How windows are loaded, shown and unloaded, the console's way: a window
// class has one single (default) instance that is loaded on first use, and
// further instances can be made on request. Every window made here is tracked
// in load order, so Exit can unload them all and the main window can unload
// named single instances at its end.
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <type_traits>

namespace qb {
class Session;
}

namespace qb::forms {

enum class Mode {
    SingleRestored, // the single instance, modeless, no owner; set back to normal when minimised
    Single,         // the single instance, modeless, no owner; left minimised
    SingleOwned,    // the single instance, modeless, owned by the given window
    NewModeless,    // a new instance per call, modeless, no owner
    NewModalOwned,  // a new instance per call, modal, owned; returns once it is closed
    SingleModal,    // the single instance, modal (owned when an owner is given); returns once
                    // it is hidden or closed. One already shown modeless raises error 400.
};

// A window's name: its class name without the namespace ("frmTrade").
QString FormName(const QMetaObject& meta);
// Whether a window's name is that of a console window (frm..., dia..., dlg...).
bool IsConsoleWindowName(const QString& name);

// The functions below that know windows by name or make them take the
// session the windows are made for: it owns the registry of the windows known
// by name and of those loaded.
class Registry;

// A new window of a class, for the session when the class takes one.
template <class T> T* Make(Session& session) {
    if constexpr (std::is_constructible_v<T, Session&>)
        return new T(session);
    else
        return new T;
}

// Makes a window class known by name, for callers that cannot link it.
void Register(Session& session, const QString& name, std::function<QWidget*(Session&)> factory);
void Register(Session& session, const QString& name, std::function<QWidget*()> factory);
template <class T> void Register(Session& session) {
    Register(session, FormName(T::staticMetaObject),
             [](Session& made) -> QWidget* { return Make<T>(made); });
}
bool IsRegistered(Session& session, const QString& name);

// A part of a window made by its owner without linking its class (the
// account editor's sections), by name.
using PartFactory = std::function<QWidget*(QWidget& owner)>;
void RegisterPart(Session& session, const QString& name, PartFactory factory);
// The factory of a part; empty when none is registered.
PartFactory RegisteredPart(Session& session, const QString& name);
// The names of every registered window, sorted.
QStringList RegisteredNames(Session& session);

// A window that can be built a step at a time, so that no one turn of the
// event loop builds all of it: made with its first step, each call adds the
// next; false once it is whole.
class BuiltInSteps {
public:
    virtual ~BuiltInSteps() = default;
    virtual bool buildNextStep() = 0;
};
// The factory that makes such a window with its first step only (until the
// name is registered again).
void RegisterInSteps(Session& session, const QString& name,
                     std::function<QWidget*(Session&)> firstStep);
// Loads the single instance (hidden) with its first step only, when the
// class registered one; otherwise as Load does.
QWidget& LoadFirstStep(Session& session, const QString& name);
// Adds the next step of a window built in steps; false once it is whole.
bool BuildNextStep(QWidget& window);

// The single instance when it is loaded, else nullptr. One still being built
// in steps is finished first.
QWidget* Find(Session& session, const QString& name);
// The single instance, loaded (hidden) when it is not yet. An unknown name
// raises a RuntimeError.
QWidget& Load(Session& session, const QString& name);
// A new instance of its own, loaded hidden.
QWidget& New(Session& session, const QString& name);
// A new instance that the caller owns and releases, not tracked: a modal
// dialog whose results are read once it has closed.
std::unique_ptr<QWidget> Create(Session& session, const QString& name);
// Opens a window in one of the modes above. Returns the window shown; for
// NewModalOwned nullptr, since the instance is released when it closes, and
// for SingleModal the instance when it is still loaded after it was closed.
QWidget* Open(Session& session, const QString& name, Mode mode, QWidget* owner = nullptr);

// Shows a window modally, owned by `owner` when one is given, and returns
// once it is hidden or gone (a dialog runs its own exec). The window may have
// been released meanwhile: hold it in a QPointer to look at it afterwards.
void ShowModal(QWidget& window, QWidget* owner = nullptr,
               Qt::WindowModality modality = Qt::ApplicationModal);

// A window opened by name is reached through what its class declares: a
// property (Q_PROPERTY) or a method (Q_INVOKABLE) taking one text or none. A name
// the class does not declare raises a RuntimeError (438).
void SetProperty(QWidget& window, const char* name, const QVariant& value);
QVariant Property(const QWidget& window, const char* name);
void Invoke(QWidget& window, const char* method, const QString& argument);
void Invoke(QWidget& window, const char* method); // a method without arguments

// A window made elsewhere joins the loaded windows (as a single instance
// when `single`).
void Adopt(Session& session, QWidget* window, bool single = true);

// Unloads a window: its close handling runs, then it is released. False when
// it refused to close (it stays loaded).
bool Unload(QWidget* window);
// Unloads the single instance of a class when it is loaded.
bool Unload(Session& session, const QString& name);
// Unloads the single instances of these classes in this order, wherever they
// are loaded, ignoring every failure.
void UnloadSingles(Session& session, const QStringList& names);

// Unloads every loaded window but `keep`, in load order, ignoring every
// failure. A window released by an earlier unload (one it owned) is passed over.
void UnloadAll(Session& session, const QWidget* keep);

// Every loaded window in load order: those made or adopted here, then other
// top-level windows of the program (named frm..., dia..., dlg...). Unloading
// one may release others: hold them in a QPointer across an unload.
QList<QWidget*> Loaded(Session& session);

// Typed forms for callers that link the class.
template <class T> T* Find(Session& session) {
    return qobject_cast<T*>(Find(session, FormName(T::staticMetaObject)));
}

namespace detail {
// A window closed is released unless `keptOnClose`.
void Track(Session& session, QWidget* window, const QString& name, bool single,
           bool keptOnClose = false);
[[noreturn]] void WrongClass(const QString& name);
} // namespace detail

template <class T> T& Load(Session& session) {
    const QString name = FormName(T::staticMetaObject);
    if (QWidget* loaded = Find(session, name)) {
        if (T* typed = qobject_cast<T*>(loaded))
            return *typed;
        detail::WrongClass(name);
    }
    T* window = Make<T>(session);
    detail::Track(session, window, name, true);
    return *window;
}

// The single instance of a dialog kept for the run: closing it only hides it.
template <class T> T& LoadKept(Session& session) {
    const QString name = FormName(T::staticMetaObject);
    if (T* loaded = qobject_cast<T*>(Find(session, name)))
        return *loaded;
    T* window = Make<T>(session);
    detail::Track(session, window, name, true, true);
    return *window;
}

template <class T> T& New(Session& session) {
    T* window = Make<T>(session);
    detail::Track(session, window, FormName(T::staticMetaObject), false);
    return *window;
}

} // namespace qb::forms
