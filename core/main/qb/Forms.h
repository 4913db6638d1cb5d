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

// The session every window is made for (the program's, given at start-up):
// it owns the registry of the windows known by name and of those loaded.
void UseSession(Session& session);
class Registry;

// A new window of a class, for the session when the class takes one.
template <class T> T* Make(Session& session) {
    if constexpr (std::is_constructible_v<T, Session&>)
        return new T(session);
    else
        return new T;
}

// Makes a window class known by name, for callers that cannot link it.
void Register(const QString& name, std::function<QWidget*(Session&)> factory);
void Register(const QString& name, std::function<QWidget*()> factory);
template <class T> void Register() {
    Register(FormName(T::staticMetaObject),
             [](Session& session) -> QWidget* { return Make<T>(session); });
}
bool IsRegistered(const QString& name);

// A part of a window made by its owner without linking its class (the
// account editor's sections), by name.
using PartFactory = std::function<QWidget*(QWidget& owner)>;
void RegisterPart(const QString& name, PartFactory factory);
// The factory of a part; empty when none is registered.
PartFactory RegisteredPart(const QString& name);
// The names of every registered window, sorted.
QStringList RegisteredNames();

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
void RegisterInSteps(const QString& name, std::function<QWidget*(Session&)> firstStep);
// Loads the single instance (hidden) with its first step only, when the
// class registered one; otherwise as Load does.
QWidget& LoadFirstStep(const QString& name);
// Adds the next step of a window built in steps; false once it is whole.
bool BuildNextStep(QWidget& window);

// The single instance when it is loaded, else nullptr. One still being built
// in steps is finished first.
QWidget* Find(const QString& name);
// The single instance, loaded (hidden) when it is not yet. An unknown name
// raises a RuntimeError.
QWidget& Load(const QString& name);
// A new instance of its own, loaded hidden.
QWidget& New(const QString& name);
// A new instance that the caller owns and releases, not tracked: a modal
// dialog whose results are read once it has closed.
std::unique_ptr<QWidget> Create(const QString& name);
// Opens a window in one of the modes above. Returns the window shown; for
// NewModalOwned nullptr, since the instance is released when it closes, and
// for SingleModal the instance when it is still loaded after it was closed.
QWidget* Open(const QString& name, Mode mode, QWidget* owner = nullptr);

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
void Adopt(QWidget* window, bool single = true);

// Unloads a window: its close handling runs, then it is released. False when
// it refused to close (it stays loaded).
bool Unload(QWidget* window);
// Unloads the single instance of a class when it is loaded.
bool Unload(const QString& name);
// Unloads the single instances of these classes in this order, wherever they
// are loaded, ignoring every failure.
void UnloadSingles(const QStringList& names);

// Unloads every loaded window but `keep`, in load order, ignoring every
// failure. A window released by an earlier unload (one it owned) is passed over.
void UnloadAll(const QWidget* keep);

// Every loaded window in load order: those made or adopted here, then other
// top-level windows of the program (named frm..., dia..., dlg...). Unloading
// one may release others: hold them in a QPointer across an unload.
QList<QWidget*> Loaded();

// Typed forms for callers that link the class.
template <class T> T* Find() {
    return qobject_cast<T*>(Find(FormName(T::staticMetaObject)));
}

namespace detail {
// The session given with UseSession.
Session& session();
// A window closed is released unless `keptOnClose`.
void Track(QWidget* window, const QString& name, bool single, bool keptOnClose = false);
[[noreturn]] void WrongClass(const QString& name);
} // namespace detail

template <class T> T& Load() {
    const QString name = FormName(T::staticMetaObject);
    if (QWidget* loaded = Find(name)) {
        if (T* typed = qobject_cast<T*>(loaded))
            return *typed;
        detail::WrongClass(name);
    }
    T* window = Make<T>(detail::session());
    detail::Track(window, name, true);
    return *window;
}

// The single instance of a dialog kept for the run: closing it only hides it.
template <class T> T& LoadKept() {
    const QString name = FormName(T::staticMetaObject);
    if (T* loaded = qobject_cast<T*>(Find(name)))
        return *loaded;
    T* window = Make<T>(detail::session());
    detail::Track(window, name, true, true);
    return *window;
}

template <class T> T& New() {
    T* window = Make<T>(detail::session());
    detail::Track(window, FormName(T::staticMetaObject), false);
    return *window;
}

} // namespace qb::forms
