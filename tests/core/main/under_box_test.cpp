// A window closed or unloaded while a box is open outlives the code that
// opened the box: hidden at once, freed once that code has returned.
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/ScriptedDialogs.h"
#include "qbtest/TestSession.h"
#include "qbtest/Windows.h"

#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qb;

namespace {

// What a window saw after its box, kept apart from it.
struct AfterBox {
    int answer = 0;
    bool alive = false;
    bool hidden = false;
};

// Asks a question, then goes on with its own members as the console's
// windows do after a box.
class frmAsking : public QWidget {
public:
    frmAsking() { setObjectName(QStringLiteral("frmAsking")); }
    void Ask(AfterBox& seen) {
        QPointer<QWidget> self(this);
        seen.answer = MsgBox(QStringLiteral("Go on?"), vbYesNo);
        seen.alive = !self.isNull();
        seen.hidden = self && isHidden();
        after_ = QStringLiteral("went on"); // freed memory here aborts the sanitizer build
    }

private:
    QString after_;
};

QWidget* Opened(const char* name) {
    if (!forms::IsRegistered(qbtest::TestSession(), QString::fromLatin1(name)))
        forms::Register(qbtest::TestSession(), QString::fromLatin1(name),
                        []() -> QWidget* { return new frmAsking; });
    return forms::Open(qbtest::TestSession(), QString::fromLatin1(name), forms::Mode::NewModeless);
}

struct Closing {
    const char* how;
    std::function<void(QWidget*)> close;
};

const Closing kClosings[] = {
    {"its close box", [](QWidget* w) { w->close(); }},
    {"unloaded by code", [](QWidget* w) { forms::Unload(w); }},
    {"released later", [](QWidget* w) { w->deleteLater(); }},
};

} // namespace

TEST(UnderABox, AWindowClosedUnderItsOwnBoxIsFreedOnceTheAskingMethodHasReturned) {
    for (const Closing& closing : kClosings) {
        SCOPED_TRACE(closing.how);
        auto* window = static_cast<frmAsking*>(Opened("frmAsking"));
        QPointer<frmAsking> guard(window);
        test::ScriptedDialogs dialogs;
        dialogs.whileOpen([&] { closing.close(window); }).expect("Go on?", vbYes);
        AfterBox seen;
        bool returned = false;
        // The box comes from a delivery, as a failure's box does.
        QTimer::singleShot(0, window, [window, &seen, &returned] {
            window->Ask(seen);
            returned = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return returned; }));
        EXPECT_TRUE(seen.alive);
        EXPECT_TRUE(seen.hidden);
        EXPECT_EQ(seen.answer, vbYes);
        EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
    }
}

TEST(UnderABox, AnotherWindowClosedUnderABoxWaitsForTheLastBox) {
    auto* asking = static_cast<frmAsking*>(Opened("frmAsking"));
    QPointer<QWidget> askingGuard = asking;
    QPointer<QWidget> other = Opened("frmAsking");
    test::ScriptedDialogs dialogs;
    dialogs.expect("Go on?", vbNo).expect("Inner");
    // A box inside the first one's loop: the other window is closed under it.
    dialogs.whileOpen([&] {
        MsgBox(QStringLiteral("Inner"));
        EXPECT_TRUE(other) << "freed while the outer box is still open";
        EXPECT_TRUE(other && other->isHidden());
    });
    dialogs.whileOpen([&] { other->close(); });
    AfterBox seen;
    asking->Ask(seen);
    EXPECT_TRUE(other);
    EXPECT_FALSE(forms::Loaded(qbtest::TestSession()).contains(other.data()));
    qbtest::FlushDeletes();
    EXPECT_TRUE(other.isNull());
    ASSERT_TRUE(askingGuard);
    forms::Unload(asking);
    EXPECT_TRUE(askingGuard.isNull()) << "with no box open an unload frees at once";
}

TEST(UnderABox, AStepWaitsForTheBoxAndIsDroppedWithItsContext) {
    test::ScriptedDialogs dialogs;
    QStringList ran;
    auto* context = new QObject;
    auto* dropped = new QObject;
    dialogs.whileOpen([&] {
        WhenNoBoxIsOpen(context, [&] { ran << "kept"; });
        WhenNoBoxIsOpen(dropped, [&] { ran << "dropped"; });
        delete dropped;
    });
    dialogs.expect("Wait");
    MsgBox(QStringLiteral("Wait"));
    EXPECT_TRUE(ran.isEmpty());
    qbtest::FlushDeletes();
    EXPECT_EQ(ran, QStringList{"kept"});
    WhenNoBoxIsOpen(context, [&] { ran << "at once"; });
    EXPECT_EQ(ran, (QStringList{"kept", "at once"}));
    delete context;
}
