#pragma once
// The console as the demo runs it, for tests that go through many windows:
// test databases made from the demo templates (qb_tpl_demo_<catalogue>, the
// schema with the demo rows, loaded by scripts/db.sh templates), a private
// registry, broadcasts and configuration servers on a loopback address of the
// test's own, every window registered and ADMIN (every right) logged in
// through the login window. Boxes are answered as a careful user would: No
// where the box offers it, else Cancel or Abort, else OK; file, print and
// input dialogs are cancelled. The program's end is recorded, not carried out.
#include "qb/Dialogs.h"
#include "qbtest/RememberingWindows.h"
#include "qbtest/TestDatabase.h"

#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace qbtest {

// Answers every box with its careful answer and keeps the texts.
class CarefulDialogs final : public qb::DialogService {
public:
    CarefulDialogs();
    ~CarefulDialogs() override;
    CarefulDialogs(const CarefulDialogs&) = delete;
    CarefulDialogs& operator=(const CarefulDialogs&) = delete;

    const QStringList& texts() const { return texts_; }

    int messageBox(const qb::MessageBoxRequest& box) override;
    void beep() override {}
    std::optional<QString> saveFileName(const qb::FileDialogRequest&) override { return {}; }
    std::optional<QString> openFileName(const qb::FileDialogRequest&) override { return {}; }
    qb::PrintDialogResult printDialog(QPrinter&, const qb::PrintDialogRequest&) override {
        return {};
    }
    QString inputBox(const qb::InputBoxRequest&) override { return {}; }
    void setMousePointer(qb::MousePointerShape shape) override { pointer_ = shape; }
    qb::MousePointerShape mousePointer() const override { return pointer_; }

private:
    qb::DialogService* previous_;
    QStringList texts_;
    qb::MousePointerShape pointer_ = qb::vbDefault;
};

// A walk's next view (WalkOptions::nextView) of the account editor: view 1
// with ALICE looked up, so the buttons that act on a trader open their dialogs.
bool LookUpAliceInEditor(QWidget& window, int view);

class DemoConsole {
public:
    enum class Login { Now, Later };
    // Fails the current test (ASSERT-style: check HasFatalFailure) when the
    // databases or the login fail. Login::Later stops at the login window's
    // door: logIn() then goes through it.
    explicit DemoConsole(Login when = Login::Now);
    ~DemoConsole();
    DemoConsole(const DemoConsole&) = delete;
    DemoConsole& operator=(const DemoConsole&) = delete;

    // The main window, shown (nullptr when the login failed).
    QWidget* mainWindow() const;
    // A database by catalogue: trading, backoffice, corpactions, webperms, charting.
    TestDatabase& database(const QString& catalogue);
    const CarefulDialogs& dialogs() const { return dialogs_; }
    // The exit codes of every End() so far.
    const std::vector<int>& ends() const { return ends_; }
    // ADMIN logs in through the login window.
    void logIn();

private:
    void start();

    QTemporaryDir registry_;
    std::map<QString, std::unique_ptr<TestDatabase>> databases_;
    CarefulDialogs dialogs_;
    std::vector<int> ends_;
    std::unique_ptr<RememberingWindows> remembering_;
};

} // namespace qbtest
