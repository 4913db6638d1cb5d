/*
 * Lets the program test its own start without a user, and reports the outcome as a line on stderr
 * and an exit code. The login window showing ends it with 0, a message box with 1, and two minutes
 * without either with 3. The application object must exist before the check is installed, since
 * the filter and the timer hang on it.
 */
#include "qb/StartCheck.h"

#include "qb/Dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace qb {

namespace {

void endWith(int code, const QString& why) {
    std::fprintf(stderr, "QuellborneAdmin --check: %s\n", why.toLocal8Bit().constData());
    std::fflush(stderr);
    // Events must run for exit() to take: after a modal box, or once the
    // main loop runs.
    QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
}

class CheckDialogs final : public DialogService {
public:
    int messageBox(const MessageBoxRequest& box) override {
        endWith(1, QStringLiteral("box \"%1\": %2").arg(box.title, box.text));
        // The caller gets its answer at once and runs on until the queued exit takes effect. Boxes
        // with Yes and No are answered No; all others Cancel, even one that offers only OK.
        return box.buttons() == vbYesNo || box.buttons() == vbYesNoCancel ? vbNo : vbCancel;
    }
    void beep() override {}
    // No file name, the same result as a cancelled dialog.
    std::optional<QString> saveFileName(const FileDialogRequest&) override { return {}; }
    std::optional<QString> openFileName(const FileDialogRequest&) override { return {}; }
    PrintDialogResult printDialog(QPrinter&, const PrintDialogRequest&) override { return {}; }
    void setMousePointer(MousePointerShape shape) override { pointer_ = shape; }
    MousePointerShape mousePointer() const override { return pointer_; }

private:
    MousePointerShape pointer_ = vbDefault;
};

class LoginWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Installed on the application, the filter sees the events of every object in the main
        // thread, hence the tests for type and name.
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            watched->objectName() == QLatin1String("frmLogin")) {
            endWith(0, QStringLiteral("the login window is shown"));
            qApp->removeEventFilter(this);
        }
        // The event is never swallowed, so the login window shows as usual.
        return false;
    }
};

} // namespace

void InstallStartCheck() {
    static CheckDialogs checkDialogs;
    setDialogs(&checkDialogs);
    qApp->installEventFilter(new LoginWatcher(qApp));
    QTimer::singleShot(120000, qApp,
                       [] { endWith(3, QStringLiteral("no login window within two minutes")); });
}

} // namespace qb
