/*
 * Builds, finds, shows and unloads a session's windows by name. Factories are registered first;
 * Load, New and LoadFirstStep then make a window and pass it to Track, which finishes it and lists
 * it in the session's registry, while Open adds the way of showing it. Each finished window
 * carries a marker child leading back to the session's finish, so that parts, later steps and
 * modal boxes can be finished without a session at hand. Lookups prune the list first, since
 * windows can be deleted at any time by closing. Unloading is a close that the window may refuse.
 */
#include "qb/Forms.h"
#include "qb/WindowFinish.h"

#include "qb/CurrentError.h"
#include "qb/Dialogs.h"
#include "qb/HeldReleases.h"
#include "qb/Session.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QPointer>

#include <memory>
#include <vector>

namespace qb::forms {

// What the session keeps of its windows.
class Registry {
public:
    // The pointer turns null by itself when the window is deleted; the entry stays until the next
    // prune.
    struct Entry {
        QPointer<QWidget> window;
        QString name;
        bool single;
    };

    QHash<QString, std::function<QWidget*(Session&)>> factories;
    // Used by LoadFirstStep alone. Load, New and Create take the whole-window factory even when a
    // name has both.
    QHash<QString, std::function<QWidget*(Session&)>> firstSteps;
    QHash<QString, PartFactory> parts;
    std::vector<Entry> entries; // in load order
    // Shared with the windows it finished, for their later parts and steps.
    std::shared_ptr<WindowFinish> finish = std::make_shared<WindowFinish>();
};

namespace {

using Entry = Registry::Entry;

// The registry is made on first use, so no set-up call has to come before the others.
Registry& registry(Session& session) {
    if (!session.windows.get())
        session.windows.reset(std::make_unique<Registry>());
    return *session.windows;
}

std::vector<Entry>& entries(Session& session) {
    return registry(session).entries;
}

// Windows waiting to be released count as gone, so a name can be loaded afresh while its old
// window still exists. Erasing moves entries, so a pointer from entryOf must not be kept across
// this call.
void prune(Session& session) {
    std::erase_if(entries(session), [](const Entry& entry) {
        return entry.window.isNull() || IsBeingReleased(entry.window);
    });
}

const Entry* entryOf(Session& session, const QWidget* window) {
    for (const Entry& entry : entries(session))
        if (entry.window == window)
            return &entry;
    return nullptr;
}

const QString kFinishedBy = QStringLiteral("qbFinishedBy");

// What a finished window keeps of its session's finish: a child of it.
class FinishedBy : public QObject {
public:
    // The weak pointer lets a window outlive its session without keeping the finish alive; the
    // lookup then yields null.
    FinishedBy(QWidget& window, std::weak_ptr<WindowFinish> finish)
        : QObject(&window), finish(std::move(finish)) {
        setObjectName(kFinishedBy);
    }
    std::weak_ptr<WindowFinish> finish;
};

// The marker is added once, but the finish runs on every call, again after each build step for
// instance, so it must bear being repeated on one window. Without a finish the window still gets
// its hold on release.
void finish(const std::shared_ptr<WindowFinish>& with, QWidget* window) {
    if (window)
        HoldReleaseUnderBoxes(*window->window());
    if (!window || !with)
        return;
    if (!window->findChild<FinishedBy*>(kFinishedBy, Qt::FindDirectChildrenOnly))
        new FinishedBy(*window, with);
    if (*with)
        (*with)(*window);
}

void finish(Session& session, QWidget* window) {
    finish(registry(session).finish, window);
}

// The finish of the session that made `widget`, or the window it lies in or
// is owned by.
std::shared_ptr<WindowFinish> finishOf(const QWidget* widget) {
    // The nearest marker decides: if its session is gone the result is null, and owners further up
    // are not asked.
    for (; widget; widget = widget->parentWidget())
        if (const auto* by =
                widget->findChild<FinishedBy*>(kFinishedBy, Qt::FindDirectChildrenOnly))
            return by->finish.lock();
    return nullptr;
}

QWidget* create(Session& session, const QString& name) {
    const auto& factories = registry(session).factories;
    const auto factory = factories.constFind(name);
    if (factory == factories.constEnd())
        throw RuntimeError(429, QStringLiteral("The window %1 is not available").arg(name));
    return (*factory)(session);
}

// Qt's setParent hides the widget, so callers show the window afterwards. A window that already
// has this owner is left alone and stays visible.
void makeOwned(QWidget* window, QWidget* owner) {
    if (window->parentWidget() == owner)
        return;
    // Without the Window flag the new parent would take the window in as a child area instead of
    // owning it.
    const Qt::WindowFlags flags = window->windowFlags() | Qt::Window;
    window->setParent(owner, flags);
}

void showModeless(QWidget* window, bool restore) {
    if (window->isMinimized()) {
        if (!restore) {
            window->show();
            return;
        }
        // Only the minimized bit is cleared, so a window that was maximized before comes back
        // maximized.
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

// Ends the local loop of a modal window once it is hidden.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget& window, QEventLoop& loop) : loop_(loop) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            loop_.quit();
        // The event is only watched; the window still handles its own hiding.
        return false;
    }

private:
    QEventLoop& loop_;
};

void showModalAndUnload(QWidget* window, QWidget* owner) {
    // The window may delete itself on closing while it is modal, and must not be touched after
    // that.
    QPointer<QWidget> guard(window);
    ShowModal(*window, owner);
    if (guard)
        Unload(guard.data());
}

[[noreturn]] void notDeclared(const QWidget& window, const char* name) {
    throw RuntimeError(438, QStringLiteral("The window %1 has no property or method %2")
                                .arg(window.objectName(), QLatin1String(name)));
}

} // namespace

// Drops the namespaces: in "qb::frmMain" the last "::" is at 2, so the text from 4 on, "frmMain",
// is returned.
QString FormName(const QMetaObject& meta) {
    const QString full = QString::fromLatin1(meta.className());
    const qsizetype colons = full.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? full : full.mid(colons + 2);
}

// The function is replaced inside the shared object, so windows already marked use the new one at
// their next step or part. It is not run on them here.
void SetWindowFinish(Session& session, WindowFinish finish) {
    *registry(session).finish = std::move(finish);
}

void Finish(Session& session, QWidget& window) {
    finish(session, &window);
}

void Finish(QWidget& window) {
    finish(finishOf(&window), &window);
}

// The test is case-sensitive. Loaded uses it to tell the program's windows from other top-level
// widgets.
bool IsConsoleWindowName(const QString& name) {
    return name.startsWith(QLatin1String("frm")) || name.startsWith(QLatin1String("dia")) ||
           name.startsWith(QLatin1String("dlg"));
}

void Register(Session& session, const QString& name, std::function<QWidget*(Session&)> factory) {
    registry(session).factories.insert(name, std::move(factory));
    registry(session).firstSteps.remove(name); // the new factory makes the window whole
}

void Register(Session& session, const QString& name, std::function<QWidget*()> factory) {
    Register(session, name, [make = std::move(factory)](Session&) { return make(); });
}

// Call this after Register for the same name, which removes any first step. Register is needed
// too: without it New and Create raise error 429 for the name.
void RegisterInSteps(Session& session, const QString& name,
                     std::function<QWidget*(Session&)> firstStep) {
    registry(session).firstSteps.insert(name, std::move(firstStep));
}

// True means that steps remain. The finish runs after each step, the last included, so that
// widgets the step added are covered.
bool BuildNextStep(QWidget& window) {
    auto* steps = dynamic_cast<BuiltInSteps*>(&window);
    if (!steps)
        return false;
    const bool more = steps->buildNextStep();
    finish(finishOf(&window), &window);
    return more;
}

void RegisterPart(Session& session, const QString& name, PartFactory factory) {
    registry(session).parts.insert(name, std::move(factory));
}

// An unknown name gives an empty function, which the caller must test before calling. The returned
// one shares ownership of the finish and needs no session when it runs.
PartFactory RegisteredPart(Session& session, const QString& name) {
    PartFactory factory = registry(session).parts.value(name);
    if (!factory)
        return {};
    return [factory = std::move(factory), with = registry(session).finish](QWidget& owner) {
        QWidget* part = factory(owner);
        finish(with, part);
        return part;
    };
}

bool IsRegistered(Session& session, const QString& name) {
    return registry(session).factories.contains(name);
}

QStringList RegisteredNames(Session& session) {
    QStringList names = registry(session).factories.keys();
    names.sort();
    return names;
}

namespace detail {

// A window already listed is left as it is, with its first name and single flag. This lets a
// factory adopt its own window before Load tracks it.
void Track(Session& session, QWidget* window, const QString& name, bool single, bool keptOnClose) {
    prune(session);
    if (entryOf(session, window))
        return;
    finish(session, window);
    // Closing a window unloads it, as the console's windows always did.
    if (!keptOnClose)
        window->setAttribute(Qt::WA_DeleteOnClose);
    entries(session).push_back({window, name, single});
}

void WrongClass(const QString& name) {
    throw RuntimeError(13, QStringLiteral("The loaded window %1 is of another class").arg(name));
}

} // namespace detail

// A single window still under construction is built to its end here, so callers get it whole. The
// result is null if it is deleted during those steps. Windows made by New are passed over, both in
// the list and among the top-level widgets.
QWidget* Find(Session& session, const QString& name) {
    prune(session);
    // A copy rather than the entry itself, because a step that loads a window can move the list's
    // entries.
    QPointer<QWidget> single;
    for (const Entry& entry : entries(session))
        if (entry.single && entry.name == name) {
            single = entry.window;
            break;
        }
    if (single) { // its steps may load other windows: built once out of the list
        while (single && BuildNextStep(*single)) {
        }
        return single;
    }
    // A window made outside the registry that keeps its own single instance.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isWindow() && widget->objectName() == name && !entryOf(session, widget) &&
            !IsBeingReleased(widget))
            return widget;
    return nullptr;
}

QWidget& Load(Session& session, const QString& name) {
    if (QWidget* loaded = Find(session, name))
        return *loaded;
    QWidget* window = create(session, name);
    detail::Track(session, window, name, true);
    return *window;
}

// Only a newly made window comes back partly built, and the caller then repeats BuildNextStep
// until it returns false. Any Find or Load of the name meanwhile completes it at once.
QWidget& LoadFirstStep(Session& session, const QString& name) {
    if (QWidget* loaded = Find(session, name))
        return *loaded;
    const auto& firstSteps = registry(session).firstSteps;
    const auto firstStep = firstSteps.constFind(name);
    if (firstStep == firstSteps.constEnd())
        return Load(session, name);
    QWidget* window = (*firstStep)(session);
    detail::Track(session, window, name, true);
    return *window;
}

QWidget& New(Session& session, const QString& name) {
    QWidget* window = create(session, name);
    detail::Track(session, window, name, false);
    return *window;
}

QWidget* Open(Session& session, const QString& name, Mode mode, QWidget* owner) {
    switch (mode) {
    case Mode::SingleRestored:
    case Mode::Single: {
        QWidget& window = Load(session, name);
        showModeless(&window, mode == Mode::SingleRestored);
        return &window;
    }
    case Mode::SingleOwned: {
        QWidget& window = Load(session, name);
        if (owner)
            makeOwned(&window, owner);
        showModeless(&window, false);
        return &window;
    }
    case Mode::NewModeless: {
        QWidget& window = New(session, name);
        showModeless(&window, false);
        return &window;
    }
    // Nothing is returned, because the window is unloaded once its modal showing ends.
    case Mode::NewModalOwned:
        showModalAndUnload(&New(session, name), owner);
        return nullptr;
    case Mode::SingleModal: {
        // Closing may delete the window during the modal loop; the caller then gets null.
        QPointer<QWidget> window = &Load(session, name);
        if (window->isVisible() && !window->isModal())
            throw RuntimeError(400, QStringLiteral("Form already displayed; can't show modally"));
        ShowModal(*window, owner);
        return window.data();
    }
    }
    return nullptr;
}

// The caller owns this window: it is finished but not entered in the session's list.
std::unique_ptr<QWidget> Create(Session& session, const QString& name) {
    std::unique_ptr<QWidget> window(create(session, name));
    finish(session, window.get());
    return window;
}

// Returns once the window is hidden, closed or deleted. Owner and modality are set before showing,
// since changing the owner hides a window and Qt applies modality only when it is next shown.
void ShowModal(QWidget& window, QWidget* owner, Qt::WindowModality modality) {
    // A window its owner made outside the factory is finished as its owner was.
    std::shared_ptr<WindowFinish> with = finishOf(&window);
    if (!with)
        with = finishOf(owner);
    finish(with, &window);
    if (owner)
        makeOwned(&window, owner);
    window.setWindowModality(modality);
    if (auto* dialog = qobject_cast<QDialog*>(&window)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> guard(&window);
    QEventLoop loop;
    HideWatcher watcher(window, loop);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window.show();
    // A window that hides or deletes itself while being shown has already sent its quit, before
    // the loop ran; starting the loop then would wait forever.
    if (guard && window.isVisible())
        loop.exec();
    if (guard)
        window.removeEventFilter(&watcher);
}

void SetProperty(QWidget& window, const char* name, const QVariant& value) {
    // Checked first because Qt's setProperty would quietly add an unknown name as a dynamic
    // property. An unknown name raises 438, a value that does not convert 13.
    if (window.metaObject()->indexOfProperty(name) < 0)
        notDeclared(window, name);
    if (!window.setProperty(name, value))
        throw RuntimeError(13, QStringLiteral("Type mismatch"));
}

QVariant Property(const QWidget& window, const char* name) {
    if (window.metaObject()->indexOfProperty(name) < 0)
        notDeclared(window, name);
    return window.property(name);
}

// The direct call runs the method before returning. A method that exists but does not take one
// QString is reported as not declared too.
void Invoke(QWidget& window, const char* method, const QString& argument) {
    if (!QMetaObject::invokeMethod(&window, method, Qt::DirectConnection, Q_ARG(QString, argument)))
        notDeclared(window, method);
}

void Invoke(QWidget& window, const char* method) {
    if (!QMetaObject::invokeMethod(&window, method, Qt::DirectConnection))
        notDeclared(window, method);
}

// The window is listed under its object name, so that must be set beforehand.
void Adopt(Session& session, QWidget* window, bool single) {
    if (window)
        detail::Track(session, window, window->objectName(), single);
}

// False means only that the window refused to close; no window at all counts as unloaded.
bool Unload(QWidget* window) {
    if (!window)
        return true;
    QPointer<QWidget> guard(window);
    if (!window->close())
        return false;
    // Its entry goes with the next look at the list; under an open box it is
    // hidden now and freed once the box's caller has returned.
    ReleaseWhenNoBoxIsOpen(guard.data());
    return true;
}

// Find completes a partly built window before it is closed.
bool Unload(Session& session, const QString& name) {
    return Unload(Find(session, name));
}

void UnloadSingles(Session& session, const QStringList& names) {
    for (const QString& name : names) {
        try {
            Unload(session, name);
        } catch (...) {
            // A window that fails to unload ends with the program.
        }
    }
}

void UnloadAll(Session& session, const QWidget* keep) {
    // Guarded copies, since unloading one window may delete others further down the list.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : Loaded(session))
        windows.append(window);
    for (const QPointer<QWidget>& window : windows) {
        if (!window || window == keep)
            continue;
        try {
            Unload(window.data());
        } catch (...) {
            // A window that fails to unload ends with the program.
        }
    }
}

// Listed windows come first, in load order, then unlisted top-level ones with a console name.
// Unlike Find, this builds no steps, so a window may be returned half built.
QList<QWidget*> Loaded(Session& session) {
    prune(session);
    QList<QWidget*> result;
    for (const Entry& entry : entries(session))
        result.append(entry.window);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isWindow() || entryOf(session, widget) || IsBeingReleased(widget) ||
            !IsConsoleWindowName(widget->objectName()))
            continue;
        result.append(widget);
    }
    return result;
}

} // namespace qb::forms
