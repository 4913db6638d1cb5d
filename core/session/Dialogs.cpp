/*
 * Sends message, file, print and input boxes to the installed service, or to a console fallback
 * when none is set, and counts the boxes open meanwhile. While the count is above zero, objects to
 * delete and steps to run wait in one HeldReleases; the BoxOpen that brings the count back to zero
 * hands them to the event loop. Objects get there through ReleaseWhenNoBoxIsOpen or the event
 * filter of HoldReleaseUnderBoxes. The service, the count and the keeper are function-local
 * statics changed without a lock, so these calls belong on one thread.
 */
#include "qb/Dialogs.h"
#include "qb/HeldReleases.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <cstdio>
#include <utility>
#include <vector>

namespace qb {

namespace {

// Stands in when no service is installed: a message box goes to stderr and is answered at once
// with its default button, and the file dialogs answer as if nothing was chosen, so nothing here
// waits for a user.
class ConsoleDialogs final : public DialogService {
public:
    int messageBox(const MessageBoxRequest& box) override {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(box.title), qPrintable(box.text));
        return DefaultAnswer(box);
    }
    void beep() override {}
    std::optional<QString> saveFileName(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> openFileName(const FileDialogRequest&) override { return std::nullopt; }
    PrintDialogResult printDialog(QPrinter&, const PrintDialogRequest&) override { return {}; }
    void setMousePointer(MousePointerShape shape) override { shape_ = shape; }
    MousePointerShape mousePointer() const override { return shape_; }

private:
    MousePointerShape shape_ = vbDefault;
};

ConsoleDialogs& fallback() {
    static ConsoleDialogs service;
    return service;
}

// Hands out the pointer itself by reference, so that setDialogs can assign through it; null means
// the fallback answers.
DialogService*& installed() {
    static DialogService* service = nullptr;
    return service;
}

DialogService& service() {
    return installed() ? *installed() : fallback();
}

constexpr const char* kBeingReleased = "qbBeingReleased";

int& openBoxes() {
    static int open = 0;
    return open;
}

// Runs its step when it is released: released with deleteLater, it runs once
// the code that asked for it has returned to its event loop.
class StepOnRelease final : public QObject {
public:
    StepOnRelease(QObject* context, std::function<void()> step)
        : context_(context), step_(std::move(step)) {}
    // The QPointer turns null when the context is destroyed first, and the step is then dropped
    // instead of running on a dead object.
    ~StepOnRelease() override {
        if (context_)
            step_();
    }

private:
    QPointer<QObject> context_;
    std::function<void()> step_;
};

// Keeps what is released while a box is open, until the last box has closed;
// watches the windows given to it.
class HeldReleases final : public QObject {
public:
    explicit HeldReleases(QCoreApplication* app) : QObject(app) {}

    // The mark lets IsBeingReleased tell a held object from a live one, and hiding makes a window
    // look closed although it still exists. The slot is called by name, which works only for
    // widgets, hence the test.
    void hold(QObject* object) {
        object->setProperty(kBeingReleased, true);
        if (object->isWidgetType())
            QMetaObject::invokeMethod(object, "hide", Qt::DirectConnection);
        held_.emplace_back(object);
    }
    void then(QObject* context, std::function<void()> step) {
        steps_.push_back(new StepOnRelease(context, std::move(step)));
    }
    // Each goes with its own deleteLater, posted here, inside the code that
    // opened the box: the event loop releases it once that code has returned.
    void releaseAll() {
        // Steps first: one may need a window released with it.
        for (StepOnRelease* step : std::exchange(steps_, {}))
            step->deleteLater();
        // The list is emptied before the loop, so anything held from now on starts a new list. An
        // object destroyed by other means while it waited has left a null pointer and is skipped.
        for (const QPointer<QObject>& object : std::exchange(held_, {}))
            if (object)
                object->deleteLater();
    }

protected:
    // Returning true swallows the delete event, so a window whose deleteLater comes due under an
    // open box stays alive in held_. With no box open the event passes and the window is deleted
    // as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::DeferredDelete || openBoxes() == 0 || !watched->isWidgetType())
            return false;
        hold(watched);
        return true;
    }

private:
    std::vector<QPointer<QObject>> held_;
    std::vector<StepOnRelease*> steps_;
};

// The keeper of the running application; nullptr without one.
HeldReleases* heldReleases() {
    static QPointer<HeldReleases> keeper;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    // The keeper is a child of the application and dies with it; a later application object gets a
    // keeper of its own.
    if (!keeper || keeper->parent() != app)
        keeper = new HeldReleases(app);
    return keeper;
}

// Counts one open box for the length of a scope. Boxes may nest: with two open the count goes 1,
// 2, 1, 0, and only the last step releases. As the destructor does the counting down, a box left
// by an exception is counted down too.
class BoxOpen {
public:
    BoxOpen() {
        heldReleases(); // watching before anything can be released under the box
        ++openBoxes();
    }
    ~BoxOpen() {
        if (--openBoxes() == 0)
            if (HeldReleases* held = heldReleases())
                held->releaseAll();
    }
    BoxOpen(const BoxOpen&) = delete;
    BoxOpen& operator=(const BoxOpen&) = delete;
};

// The service installed, with each box it opens counted.
class CountedDialogs final : public DialogService {
public:
    int messageBox(const MessageBoxRequest& box) override {
        BoxOpen open;
        return service().messageBox(box);
    }
    // Opens no box and returns at once, so it is not counted; the same goes for the mouse pointer.
    void beep() override { service().beep(); }
    std::optional<QString> saveFileName(const FileDialogRequest& request) override {
        BoxOpen open;
        return service().saveFileName(request);
    }
    std::optional<QString> openFileName(const FileDialogRequest& request) override {
        BoxOpen open;
        return service().openFileName(request);
    }
    PrintDialogResult printDialog(QPrinter& printer, const PrintDialogRequest& request) override {
        BoxOpen open;
        return service().printDialog(printer, request);
    }
    QString inputBox(const InputBoxRequest& request) override {
        BoxOpen open;
        return service().inputBox(request);
    }
    void setMousePointer(MousePointerShape shape) override { service().setMousePointer(shape); }
    MousePointerShape mousePointer() const override { return service().mousePointer(); }
};

} // namespace

DialogService& dialogs() {
    static CountedDialogs counted;
    return counted;
}

// With no box open, or without an application, the object is deleted before this returns, so the
// caller must not touch it afterwards in either case.
void ReleaseWhenNoBoxIsOpen(QObject* object) {
    if (!object)
        return;
    HeldReleases* held = openBoxes() > 0 ? heldReleases() : nullptr;
    if (held)
        held->hold(object);
    else
        delete object;
}

void HoldReleaseUnderBoxes(QObject& window) {
    if (HeldReleases* held = heldReleases())
        window.installEventFilter(held);
}

bool IsBeingReleased(const QObject* object) {
    return object && object->property(kBeingReleased).toBool();
}

// The step runs inside this call when no box is open, otherwise after the last one has closed.
// Either way it is skipped if the context is null or gone by then.
void WhenNoBoxIsOpen(QObject* context, std::function<void()> step) {
    HeldReleases* held = openBoxes() > 0 ? heldReleases() : nullptr;
    if (held)
        held->then(context, std::move(step));
    else if (context)
        step();
}

// Passing null brings the console fallback back. The service is neither copied nor deleted here,
// so it must outlive its time as the installed one; the returned pointer lets a caller restore the
// previous one.
DialogService* setDialogs(DialogService* service) {
    DialogService* previous = installed();
    installed() = service;
    return previous;
}

int MsgBox(const QString& prompt, int style, const QString& title) {
    return MsgBox(prompt, style, title, {});
}

int MsgBox(const QString& prompt, int style, const QString& title, const QStringList& captions) {
    MessageBoxRequest box;
    box.text = prompt;
    box.style = style;
    box.title = title.isEmpty() ? QString::fromLatin1(kAppTitle) : title;
    box.captions = captions;
    return dialogs().messageBox(box);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    InputBoxRequest request;
    request.prompt = prompt;
    request.title = title.isEmpty() ? QString::fromLatin1(kAppTitle) : title;
    request.defaultText = defaultText;
    return dialogs().inputBox(request);
}

void Beep() {
    dialogs().beep();
}
void SetMousePointer(MousePointerShape shape) {
    dialogs().setMousePointer(shape);
}
MousePointerShape MousePointer() {
    return dialogs().mousePointer();
}

// The order is that of the buttons, because DefaultAnswer picks by position.
QList<int> AnswersOf(int buttons) {
    switch (buttons) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

int DefaultAnswer(const MessageBoxRequest& box) {
    const QList<int> answers = AnswersOf(box.buttons());
    // defaultButton counts from 1: vbYesNoCancel with default button 2 gives index 1, vbNo. A
    // number past the last button falls back to the first, so vbYesNo with button 3 answers vbYes.
    const int index = box.defaultButton() - 1;
    return index < answers.size() ? answers[index] : answers.first();
}

QList<QPair<QString, QString>> ParseFileFilter(const QString& filter) {
    QList<QPair<QString, QString>> entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are taken in twos, description then pattern: "Text|*.txt|All|*.*" gives two entries. A
    // last part without a partner is dropped, and an empty filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.append({parts[i], parts[i + 1]});
    return entries;
}

} // namespace qb
