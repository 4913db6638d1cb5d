#include "qbtest/WindowWalk.h"

#include "qb/Async.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qbtest/TestSession.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <type_traits>
#include <vector>

namespace qbtest {

namespace {

constexpr int kSettleMs = 30000;

// Menus, drop-down lists and tool tips are windows too, but no dialog.
bool isDialogWindow(const QWidget* widget) {
    if (!widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

// A window shown modal, made as a dialog, or left by its Cancel button.
bool isDialog(const QWidget* window) {
    if (window->isModal() || qobject_cast<const QDialog*>(window))
        return true;
    for (const QPushButton* button : window->findChildren<QPushButton*>())
        if (button->window() == window && button->isVisible() &&
            button->text().remove(QLatin1Char('&')).trimmed() == QLatin1String("Cancel"))
            return true;
    return false;
}

// The push buttons a user can press in the window now, in the order of its controls.
QList<QPointer<QPushButton>> pressableButtons(QWidget& window) {
    QList<QPointer<QPushButton>> buttons;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->window() == &window && button->isVisible() && button->isEnabled() &&
            !button->objectName().isEmpty())
            buttons.append(button);
    }
    return buttons;
}

// The fields of the window that take typing now: boxes, editable lists and
// spin boxes as the focus finds them.
QList<QPointer<QWidget>> editableFields(QWidget& window) {
    QList<QPointer<QWidget>> fields;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->window() != &window || !widget->isVisible() || !widget->isEnabled())
            continue;
        QWidget* field = nullptr;
        if (auto* line = qobject_cast<QLineEdit*>(widget); line && !line->isReadOnly()) {
            field = line;
            if (qobject_cast<QComboBox*>(line->parentWidget()) ||
                qobject_cast<QAbstractSpinBox*>(line->parentWidget()))
                field = line->parentWidget();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget);
                   plain && !plain->isReadOnly()) {
            field = plain;
        } else if (auto* rich = qobject_cast<QTextEdit*>(widget); rich && !rich->isReadOnly()) {
            field = rich;
        }
        if (field && (field->focusPolicy() & Qt::TabFocus) && !fields.contains(field))
            fields.append(field);
    }
    return fields;
}

// Sees whether an Escape reaches `window` itself, and keeps it there so the
// window stays open. Installed after the console's filters, it sees each key first.
class EscapeProbe final : public QObject {
public:
    explicit EscapeProbe(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~EscapeProbe() override { qApp->removeEventFilter(this); }
    EscapeProbe(const EscapeProbe&) = delete;
    EscapeProbe& operator=(const EscapeProbe&) = delete;

    bool reached = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        reached = true;
        return true;
    }

private:
    QWidget* window_;
};

// Sees each box on its way to the service in use, and keeps its text.
class BoxWitness final : public qb::DialogService {
public:
    BoxWitness() : previous_(qb::setDialogs(this)) {}
    ~BoxWitness() override { qb::setDialogs(previous_); }
    BoxWitness(const BoxWitness&) = delete;
    BoxWitness& operator=(const BoxWitness&) = delete;

    const QStringList& texts() const { return texts_; }

    int messageBox(const qb::MessageBoxRequest& box) override {
        texts_.append(box.text);
        return handOn([&](qb::DialogService& s) { return s.messageBox(box); });
    }
    void beep() override {
        handOn([](qb::DialogService& s) {
            s.beep();
            return 0;
        });
    }
    std::optional<QString> saveFileName(const qb::FileDialogRequest& request) override {
        return handOn([&](qb::DialogService& s) { return s.saveFileName(request); });
    }
    std::optional<QString> openFileName(const qb::FileDialogRequest& request) override {
        return handOn([&](qb::DialogService& s) { return s.openFileName(request); });
    }
    qb::PrintDialogResult printDialog(QPrinter& printer,
                                      const qb::PrintDialogRequest& request) override {
        return handOn([&](qb::DialogService& s) { return s.printDialog(printer, request); });
    }
    QString inputBox(const qb::InputBoxRequest& request) override {
        texts_.append(request.prompt);
        return handOn([&](qb::DialogService& s) { return s.inputBox(request); });
    }
    void setMousePointer(qb::MousePointerShape shape) override {
        handOn([&](qb::DialogService& s) {
            s.setMousePointer(shape);
            return 0;
        });
    }
    qb::MousePointerShape mousePointer() const override {
        return const_cast<BoxWitness*>(this)->handOn(
            [](qb::DialogService& s) { return s.mousePointer(); });
    }

private:
    // To the service installed before it; without one, to the fallback, with
    // this one out of the way meanwhile (qb::dialogs() would lead back here).
    template <class Call> std::invoke_result_t<Call&, qb::DialogService&> handOn(Call call) {
        if (previous_)
            return call(*previous_);
        qb::setDialogs(nullptr);
        struct Back {
            BoxWitness* self;
            ~Back() { qb::setDialogs(self); }
        } back{this};
        return call(qb::dialogs());
    }

    qb::DialogService* previous_;
    QStringList texts_;
};

class Walker : public QObject {
public:
    Walker(QWidget& mainWindow, const WindowVisitor& visit, const WalkOptions& options)
        : main_(&mainWindow), visit_(visit), options_(options) {
        options_.skip.append(QStringLiteral("frmMain.cmdExit"));
        qApp->installEventFilter(this);
    }
    ~Walker() override { qApp->removeEventFilter(this); }

    WalkResult run() {
        walk(main_, {}, 0);
        for (const QString& name : qb::forms::RegisteredNames(qbtest::TestSession())) {
            if (!options_.openUnreached || name == QLatin1String("frmMain") ||
                result_.visited.contains(name))
                continue;
            openByName(name);
        }
        for (const QString& name : qb::forms::RegisteredNames(qbtest::TestSession()))
            if (name != QLatin1String("frmMain") && !result_.visited.contains(name))
                result_.unreached.append(name);
        return result_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!isDialogWindow(widget) || widget == main_)
            return false;
        shown_.push_back(widget);
        if (widget->isModal()) {
            // Visited once its own loop runs, so the press that opened it can return.
            const Context context = contexts_.empty() ? Context{} : contexts_.back();
            QPointer<QWidget> guard(widget);
            // An outcome that opened it stays undelivered until it closes.
            const bool openedByOutcome = !qb::async::Idle();
            atNextPass([this, guard, context, openedByOutcome] {
                outcomeModals_ += openedByOutcome ? 1 : 0;
                takeModal(guard, context);
                outcomeModals_ -= openedByOutcome ? 1 : 0;
            });
        }
        return false;
    }

private:
    struct Context {
        QStringList path; // up to and including the pressed button
        int level = 0;    // of the window whose button was pressed
    };

    // A timer of its own, not a queued call: the walk of a dialog nests
    // loops, and a loop nested in the delivery of queued calls misses the
    // wake-ups of those queued before it (an outcome, the dialog's own end).
    void atNextPass(std::function<void()> then) {
        auto* pass = new QTimer(this);
        pass->setSingleShot(true);
        connect(pass, &QTimer::timeout, this, [pass, then = std::move(then)] {
            pass->deleteLater();
            then();
        });
        pass->start(0);
    }

    void openByName(const QString& name) {
        const size_t mark = shown_.size();
        contexts_.push_back({{}, 0});
        try {
            qb::forms::Open(qbtest::TestSession(), name, qb::forms::Mode::Single);
        } catch (const std::exception&) {
            // A window that cannot open alone stays unreached.
        }
        settle();
        contexts_.pop_back();
        takeModeless(mark, {{}, 0});
    }

    void press(QPushButton* button, const QStringList& path, int level) {
        const Context context{path + QStringList{button->objectName()}, level};
        const size_t mark = shown_.size();
        contexts_.push_back(context);
        if (options_.beforePress)
            options_.beforePress(context.path);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        contexts_.pop_back();
        takeModeless(mark, context);
    }

    // The windows shown since `mark` that are still open and not modal.
    void takeModeless(size_t mark, const Context& context) {
        std::vector<QPointer<QWidget>> opened(shown_.begin() + static_cast<std::ptrdiff_t>(mark),
                                              shown_.end());
        for (const QPointer<QWidget>& window : opened) {
            if (window && window->isVisible() && !window->isModal() && !walked_.contains(window))
                walk(window, context.path, context.level + 1);
        }
    }

    void takeModal(const QPointer<QWidget>& window, const Context& context) {
        if (!window || !window->isVisible())
            return;
        if (walked_.contains(window)) {
            const WalkedWindow shown{window, window->objectName(), context.path, true, true, 0};
            leave(window, shown, options_.leave ? options_.leave(shown) : Leave::Escape);
            return;
        }
        walk(window, context.path, context.level + 1);
    }

    void walk(QWidget* window, const QStringList& pathTo, int level) {
        QPointer<QWidget> guard(window);
        walked_.append(guard);
        const QString name = window->objectName();
        if (!result_.visited.contains(name))
            result_.visited.append(name);
        WalkedWindow shown{window,           name, pathTo + QStringList{name}, window->isModal(),
                           isDialog(window), 0};
        const bool modal = window->isModal();
        for (int view = 0; guard; ++view) {
            if (view > 0 &&
                (!revive(guard, modal) || !options_.nextView || !options_.nextView(*guard, view)))
                break;
            settle();
            if (!revive(guard, modal))
                break;
            shown.view = view;
            QCoreApplication::processEvents();
            if (!guard)
                break;
            visit_(shown);
            if (window != main_)
                tryEscapes(guard, modal);
            if (level < options_.depth && guard)
                pressButtons(guard, shown.path, level);
        }
        if (window == main_)
            return;
        const Leave how = options_.leave ? options_.leave(shown) : Leave::Escape;
        // A window its own Close released opens again by name to be left by Escape.
        if (!guard && how == Leave::Escape && !modal)
            guard = reopen(name);
        if (guard)
            leave(guard, shown, how);
    }

    // Escape from each editable field, the window kept open.
    void tryEscapes(const QPointer<QWidget>& window, bool modal) {
        const QString name = window->objectName();
        for (const QPointer<QWidget>& field : editableFields(*window)) {
            if (!revive(window, modal) || !field || !field->isVisible() || !field->isEnabled())
                continue;
            field->setFocus(Qt::OtherFocusReason);
            settle();
            if (!window || !field || window->focusWidget() != field)
                continue; // the field does not take the focus now
            const QString where = name + QStringLiteral(": ") + field->objectName();
            const BoxWitness witness;
            bool reached = false;
            {
                const EscapeProbe probe(window);
                QTest::keyClick(field, Qt::Key_Escape);
                settle();
                reached = probe.reached;
            }
            if (!reached && window && window->isVisible())
                result_.escapeKept.append(where +
                                          QStringLiteral(": Escape never reached the window"));
            for (const QString& text : witness.texts())
                result_.escapeBoxes.append(where + QStringLiteral(": Escape brought up \"") + text +
                                           QLatin1Char('"'));
        }
    }

    QWidget* reopen(const QString& name) {
        QWidget* window = nullptr;
        contexts_.push_back({{}, 0});
        try {
            window = qb::forms::Open(qbtest::TestSession(), name, qb::forms::Mode::Single);
        } catch (const std::exception&) {
            // A window that cannot open alone is not left again.
        }
        settle();
        contexts_.pop_back();
        return window;
    }

    void pressButtons(const QPointer<QWidget>& window, const QStringList& path, int level) {
        const QString name = window->objectName();
        const bool modal = window->isModal();
        for (const QPointer<QPushButton>& button : pressableButtons(*window)) {
            if (!revive(window, modal))
                return;
            if (!button || !button->isVisible() || !button->isEnabled() ||
                options_.skip.contains(name + QLatin1Char('.') + button->objectName()))
                continue;
            press(button, path, level);
        }
    }

    // Waits for the operations a press or a view started, as a user waits
    // for the window to answer; under a dialog an outcome opened, that outcome
    // counts as running until the dialog closes, so the wait is left out there.
    void settle() {
        if (outcomeModals_ > 0)
            return;
        QDeadlineTimer deadline(kSettleMs);
        while (!qb::async::Idle() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        if (!qb::async::Idle())
            result_.unsettled.append(contexts_.empty() ? QString()
                                                       : contexts_.back().path.join('>'));
        QCoreApplication::processEvents();
    }

    // A button may have closed the window: a modal dialog has ended, a window opens again.
    static bool revive(const QPointer<QWidget>& window, bool modal) {
        if (!window)
            return false;
        if (!window->isVisible() && !modal)
            window->show();
        return window->isVisible();
    }

    void leave(QWidget* window, const WalkedWindow& shown, Leave how) {
        QPointer<QWidget> guard(window);
        // A window its own Close has just closed opens again to be left by Escape.
        const bool shownNow = how == Leave::Escape ? revive(guard, guard && guard->isModal())
                                                   : guard && guard->isVisible();
        if (!shownNow)
            return;
        if (how == Leave::Open && !guard->isModal())
            return;
        if (how == Leave::CloseBox) {
            guard->close();
        } else {
            EscapeTried tried{shown.path.join(QLatin1Char('>')), shown.dialog, false, {}};
            {
                const BoxWitness witness;
                QWidget* target = guard->focusWidget() ? guard->focusWidget() : guard.data();
                QTest::keyClick(target, Qt::Key_Escape);
                settle();
                tried.asked = witness.texts();
            }
            // A window that first stops its work closes once that has stopped.
            if (tried.asked.isEmpty())
                tried.closed =
                    QTest::qWaitFor([&guard] { return !guard || !guard->isVisible(); }, kSettleMs);
            else
                tried.closed = !guard || !guard->isVisible();
            result_.escapes.append(tried);
        }
        // A modal dialog must end whatever it answered, or its press never returns.
        if (guard && guard->isVisible() && guard->isModal()) {
            guard->close();
            if (guard && guard->isVisible())
                guard->hide();
        }
    }

    QWidget* main_;
    const WindowVisitor& visit_;
    WalkOptions options_;
    WalkResult result_;
    std::vector<QPointer<QWidget>> shown_;
    QList<QPointer<QWidget>> walked_;
    std::vector<Context> contexts_;
    int outcomeModals_ = 0; // open dialogs that an outcome opened
};

} // namespace

WalkResult WalkWindows(QWidget& mainWindow, const WindowVisitor& visit,
                       const WalkOptions& options) {
    Walker walker(mainWindow, visit, options);
    return walker.run();
}

} // namespace qbtest
