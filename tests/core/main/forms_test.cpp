// Windows opened by name: what reaches them, and the one modal wait.
#include "qb/CurrentError.h"
#include "qb/Forms.h"
#include "qb/WindowFinish.h"
#include "qbtest/RememberingWindows.h"
#include "qbtest/TestSession.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qb;

namespace {

// trader is declared as a property and Show as invokable, so both can be reached by name; shown is
// a plain member and can be read just through the typed class.
class frmNamed : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString trader MEMBER trader)
public:
    frmNamed() { setObjectName(QStringLiteral("frmNamed")); }
    Q_INVOKABLE void Show(const QString& id) { shown = id; }
    QString trader;
    QString shown;
};

class diaNamed : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int iResult MEMBER iResult)
public:
    diaNamed() { setObjectName(QStringLiteral("diaNamed")); }
    // Starts at 2, so that a 1 read after closing can come from the test's own assignment alone.
    int iResult = 2;
};

// Three steps: made with none, whole after the third.
class frmInSteps : public QWidget, public forms::BuiltInSteps {
    Q_OBJECT
public:
    frmInSteps() { setObjectName(QStringLiteral("frmInSteps")); }
    // True while steps remain: the first and second calls return true, the third raises steps to 3
    // and returns false.
    bool buildNextStep() override { return ++steps < 3; }
    int steps = 0;
};

// Gives the number of the RuntimeError that run throws, or 0 when it throws nothing. Other
// exceptions pass through and fail the test.
int errorNumber(const std::function<void()>& run) {
    try {
        run();
    } catch (const RuntimeError& error) {
        return error.number();
    }
    return 0;
}

TEST(Forms, AWindowOpenedByNameIsReachedThroughWhatItsClassDeclares) {
    forms::Register<frmNamed>(qbtest::TestSession());
    QWidget& window = forms::New(qbtest::TestSession(), QStringLiteral("frmNamed"));
    forms::SetProperty(window, "trader", QStringLiteral("ALICE"));
    forms::Invoke(window, "Show", QStringLiteral("BOB"));
    auto& typed = static_cast<frmNamed&>(window);
    EXPECT_EQ(typed.trader, "ALICE");
    EXPECT_EQ(forms::Property(window, "trader").toString(), "ALICE");
    EXPECT_EQ(typed.shown, "BOB");

    // A misspelt property, a member that is no property and a method the class does not declare
    // all raise 438; a name nobody registered raises 429.
    EXPECT_EQ(errorNumber([&] { forms::SetProperty(window, "trder", 1); }), 438);
    EXPECT_EQ(errorNumber([&] { forms::Property(window, "shown"); }), 438);
    EXPECT_EQ(errorNumber([&] { forms::Invoke(window, "Hide", QString()); }), 438);
    EXPECT_EQ(errorNumber([] { forms::New(qbtest::TestSession(), QStringLiteral("frmNobody")); }),
              429);
    forms::Unload(&window);
}

TEST(Forms, AWindowBuiltInStepsIsWholeWheneverItIsLookedUp) {
    const QString name = QStringLiteral("frmInSteps");
    forms::Register(qbtest::TestSession(), name, [] { return new frmInSteps; });
    // The same name now has a maker for each way of loading; LoadFirstStep uses this one and
    // returns the window with no step built.
    forms::RegisterInSteps(qbtest::TestSession(), name,
                           [](Session&) -> QWidget* { return new frmInSteps; });
    auto& started = static_cast<frmInSteps&>(forms::LoadFirstStep(qbtest::TestSession(), name));
    EXPECT_EQ(started.steps, 0);
    EXPECT_TRUE(forms::BuildNextStep(started));
    EXPECT_EQ(started.steps, 1);
    // Found halfway, it is built to its end first.
    EXPECT_EQ(forms::Find(qbtest::TestSession(), name), &started);
    EXPECT_EQ(started.steps, 3);
    EXPECT_FALSE(forms::BuildNextStep(started));
    forms::Unload(&started);

    // Registered again, the window is made whole at once.
    forms::Register(qbtest::TestSession(), name, [] {
        auto* whole = new frmInSteps;
        whole->steps = 3;
        return whole;
    });
    // LoadFirstStep now uses the later, plain registration, so the window comes back with the 3
    // its maker set rather than 0.
    EXPECT_EQ(static_cast<frmInSteps&>(forms::LoadFirstStep(qbtest::TestSession(), name)).steps, 3);
    forms::Unload(qbtest::TestSession(), name);
}

// Each session finishes the windows it makes with its own finish, and again
// as steps are added; a window made outside the factory and shown modally is
// finished as its owner was.
TEST(Forms, EachSessionFinishesItsOwnWindowsAndAModalOneAsItsOwnerWas) {
    QStringList finished;
    // The finish set below belongs to the shared test session and refers to the local list.
    // Declared after the list, this guard runs before the list is destroyed and puts the usual
    // finish back.
    const auto restore = qScopeGuard([] { qbtest::SetTestWindowFinish(); });
    forms::SetWindowFinish(qbtest::TestSession(), [&finished](QWidget& window) {
        finished.append(QStringLiteral("test ") + window.objectName());
    });
    Session other;
    forms::SetWindowFinish(other, [&finished](QWidget& window) {
        finished.append(QStringLiteral("other ") + window.objectName());
    });
    forms::Register<frmNamed>(other);
    forms::Register(other, QStringLiteral("frmInSteps"), [] { return new frmInSteps; });

    // Create gives the first entry, Load the second and the added step the third, which is why
    // frmInSteps stands twice in the expected list.
    const std::unique_ptr<QWidget> made = forms::Create(other, QStringLiteral("frmNamed"));
    QWidget& steps = forms::Load(other, QStringLiteral("frmInSteps"));
    forms::BuildNextStep(steps);
    auto* dialog = new diaNamed;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // ShowModal does not return while the dialog is open, so the closing is queued first and runs
    // inside its event loop. The other modal tests here rely on the same order.
    QTimer::singleShot(0, dialog, &QDialog::reject);
    forms::ShowModal(*dialog, made.get());
    EXPECT_EQ(finished, (QStringList{"other frmNamed", "other frmInSteps", "other frmInSteps",
                                     "other diaNamed"}));
    forms::Unload(&steps);
}

TEST(Forms, ShowModalWaitsUntilTheWindowIsHiddenOrGone) {
    forms::Register<frmNamed>(qbtest::TestSession());
    QWidget owner;
    QWidget& hidden = forms::New(qbtest::TestSession(), QStringLiteral("frmNamed"));
    bool modalWhileShown = false;
    QTimer::singleShot(0, [&] {
        // Noted here and checked after the wait, because once hide() has run the window is no
        // longer visible.
        modalWhileShown = hidden.isVisible() && hidden.isModal();
        hidden.hide();
    });
    forms::ShowModal(hidden, &owner, Qt::WindowModal);
    EXPECT_TRUE(modalWhileShown);
    EXPECT_EQ(hidden.parentWidget(), &owner);
    EXPECT_EQ(hidden.windowModality(), Qt::WindowModal);

    // A QPointer turns null when its widget is deleted, so it can be tested after the close where
    // a plain pointer could not.
    QPointer<QWidget> closed = &forms::New(qbtest::TestSession(), QStringLiteral("frmNamed"));
    QTimer::singleShot(0, [&] { closed->close(); }); // tracked windows are released on close
    forms::ShowModal(*closed);
    // The release is a deferred delete, which waits in the event queue; sending it by hand makes
    // it happen before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
}

TEST(Forms, TheSingleInstanceShownModallyIsTheLoadedOneAndReturnsWhenHidden) {
    forms::Register<frmNamed>(qbtest::TestSession());
    QWidget& single = forms::Load(qbtest::TestSession(), QStringLiteral("frmNamed"));
    // A mark on this instance: a window made afresh by Open would have an empty trader.
    static_cast<frmNamed&>(single).trader = QStringLiteral("KEPT");
    bool modalWhileShown = false;
    QTimer::singleShot(0, [&] {
        modalWhileShown = single.isVisible() && single.isModal();
        single.hide();
    });
    EXPECT_EQ(
        forms::Open(qbtest::TestSession(), QStringLiteral("frmNamed"), forms::Mode::SingleModal),
        &single);
    EXPECT_TRUE(modalWhileShown);
    EXPECT_EQ(static_cast<frmNamed&>(single).trader, "KEPT") << "not loaded again";

    // Shown modeless already, it cannot be shown modally as well.
    single.setWindowModality(Qt::NonModal);
    single.show();
    EXPECT_EQ(errorNumber([] {
                  forms::Open(qbtest::TestSession(), QStringLiteral("frmNamed"),
                              forms::Mode::SingleModal);
              }),
              400);
    forms::Unload(&single);
}

TEST(Forms, ACreatedDialogIsTheCallersAndKeepsItsResultsAfterItCloses) {
    forms::Register<diaNamed>(qbtest::TestSession());
    // The unique_ptr owns the dialog, so closing must not delete it: iResult is read after the
    // wait, and a second deletion would follow at the end of the test.
    const std::unique_ptr<QWidget> dialog =
        forms::Create(qbtest::TestSession(), QStringLiteral("diaNamed"));
    QTimer::singleShot(0, [&] {
        auto* typed = static_cast<diaNamed*>(dialog.get());
        typed->iResult = 1;
        typed->accept();
    });
    forms::ShowModal(*dialog);
    EXPECT_EQ(forms::Property(*dialog, "iResult").toInt(), 1);
    EXPECT_FALSE(dialog->testAttribute(Qt::WA_DeleteOnClose)) << "closing never releases it";
}

TEST(Forms, UnloadingEveryWindowPassesOverOnesTheirOwnerReleased) {
    forms::Register<frmNamed>(qbtest::TestSession());
    QWidget& keep = forms::New(qbtest::TestSession(), QStringLiteral("frmNamed"));
    QPointer<QWidget> owner = &forms::New(qbtest::TestSession(), QStringLiteral("frmNamed"));
    // A dialog the owner showed once and keeps (a single instance of its own):
    // listed after its owner, released with it.
    QPointer<QWidget> owned = new diaNamed;
    // As a child, the dialog is deleted together with its owner, so its entry in the list of
    // loaded windows can go stale while that list is being unloaded.
    owned->setParent(owner, Qt::Dialog);
    // The case depends on this order: were the dialog listed first, it would be unloaded itself
    // before its owner could take it along.
    ASSERT_TRUE(forms::Loaded(qbtest::TestSession()).indexOf(owned) >
                forms::Loaded(qbtest::TestSession()).indexOf(owner));

    // The window given as the second argument is left loaded, as the final list shows.
    forms::UnloadAll(qbtest::TestSession(), &keep);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(owner.isNull());
    EXPECT_TRUE(owned.isNull());
    EXPECT_EQ(forms::Loaded(qbtest::TestSession()), QList<QWidget*>{&keep});
    forms::Unload(&keep);
}

} // namespace

#include "forms_test.moc"
