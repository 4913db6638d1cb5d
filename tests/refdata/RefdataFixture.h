#pragma once
// A fresh trading database per test serving as the current and the backup
// connection, the dialogs scripted, and helpers for the windows' tests.
#include "CoreDbFixture.h"
#include "qb/Forms.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

class RefdataTest : public CoreDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The session the windows of the tests are made for.
    static qb::Session& session() { return qbtest::TestSession(); }

    // Gives the logged-in administrator the right "F" on an object of a form.
    void grant(const QString& form, const QString& object);

    // One value of a query (the first column of the first row), as text;
    // empty for NULL or no row.
    QString scalar(const QString& sql, const QVariantList& values = {});
    int count(const QString& sql, const QVariantList& values = {});
    // The audit records written, in order, as "code details".

    // Makes a procedure record every call: it is renamed and a procedure of
    // its name writes the arguments, joined by "|", to qb_calls before it
    // calls the real one. `parameters` declares them as the real one does,
    // `arguments` passes them on.
    void spyOn(const QString& procedure, const QString& parameters, const QString& returns,
               const QString& arguments);
    QStringList calls(const QString& procedure);

    // Runs `act` on the modal dialog of class D once it shows.
    template <class D> static void whenShown(std::function<void(D*)> act) {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "no modal dialog";
            act(dialog);
        });
    }

    // Runs `act` on the shown window of class W (a window shown modally
    // through the forms service) once it shows.
    template <class W> static void whenWindowShown(std::function<void(W*)> act) {
        QTimer::singleShot(0, [act] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<W*>(window); shown && shown->isVisible()) {
                    act(shown);
                    return;
                }
            ADD_FAILURE() << "no window shown";
        });
    }

    // Shows a window made by the test, once it has loaded; it is released at
    // the end of the test. The guard is taken before the load: a window that
    // closes itself as it loads comes back null.
    template <class W> QPointer<W> openGuarded() {
        W* window = qb::forms::Make<W>(session());
        window->setAttribute(Qt::WA_DeleteOnClose);
        windows_.append(window);
        QPointer<W> guard(window);
        window->show();
        waitForWork();
        return guard;
    }
    template <class W> W* open() { return openGuarded<W>().data(); }

    // Clicks, then waits for what the click started.
    static void click(QWidget* button);
    // Waits for the operations started so far, and for what their outcomes start.
    static void waitForWork();
    // Clicks a list's row as the administrator does.
    static void clickRow(QTreeWidget* list, QTreeWidgetItem* row);
    // Escape pressed in the window's box `box`, the window active: true when
    // the window closed.
    static bool escapeCloses(const QPointer<QWidget>& window, const char* box);
    static QStringList texts(const QTreeWidget* list, int column = 0);
    // Deferred deletions and queued calls run, and the operations they started.
    static void settle();

private:
    QList<QPointer<QWidget>> windows_;
};
