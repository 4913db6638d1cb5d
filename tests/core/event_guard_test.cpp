// What a handler throws stops at the event loop: the error box, then the
// next event, as if nothing had ended.
#include "qb/Async.h"
#include "qb/NetListeners.h"
#include "qb/Outcome.h"
#include "qb/ScriptedDialogs.h"
#include "qb/VbRuntime.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace qb;
using qb::test::ScriptedDialogs;
using qb::test::WaitUntil;

namespace {

// Has to match what ThrowFromHandler raises: its description, and 5 as the number of
// vbErrInvalidCall.
const QString kErrorBox =
    QStringLiteral("The following Error occurred:\r\n\r\nfrom a handler\r\nNumber: 5");

void ThrowFromHandler() {
    throw RuntimeError(vbErrInvalidCall, QStringLiteral("from a handler"));
}

struct Throwing {
    const char* name;
    // Only arranges for the throw to happen later, from the event loop. The context must stay
    // alive until then, since Qt drops deliveries to a destroyed receiver.
    std::function<void(QObject& context)> start;
};

} // namespace

TEST(EventGuard, AThrowingHandlerShowsTheErrorBoxAndTheConsoleGoesOn) {
    const Throwing cases[] = {
        {"queued delivery",
         [](QObject& context) {
             QMetaObject::invokeMethod(&context, ThrowFromHandler, Qt::QueuedConnection);
         }},
        {"timer slot", [](QObject& context) { QTimer::singleShot(0, &context, ThrowFromHandler); }},
        {"operation's outcome",
         [](QObject& context) {
             // The work itself succeeds; it is the callback receiving the outcome that throws.
             async::Run(
                 &context, [] { return Outcome<>::Done(); },
                 [](const Outcome<>&) { ThrowFromHandler(); });
         }},
    };
    for (const Throwing& throwing : cases) {
        SCOPED_TRACE(throwing.name);
        // Each case gets a new script, so a box left over from one cannot satisfy the next. The
        // context is declared after it and so is destroyed first.
        ScriptedDialogs dialogs;
        dialogs.expect(kErrorBox);
        QObject context;
        throwing.start(context);
        ASSERT_TRUE(WaitUntil([&] { return !dialogs.boxes().empty(); }));
        // Queued only after the box has appeared, so its arrival shows that the loop still
        // delivers events after the exception.
        bool later = false;
        QTimer::singleShot(0, &context, [&] { later = true; });
        EXPECT_TRUE(WaitUntil([&] { return later; }));
        EXPECT_EQ(dialogs.texts(), QStringList{kErrorBox});
    }
}

TEST(EventGuard, OneBoxForHandlersThatThrowTogether) {
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("The following Error occurred:\r\n\r\none\r\nNumber: 5"));
    QObject context;
    // All three calls are queued before the loop runs, so they throw one after another. The single
    // box expected carries the text of the first, "one".
    for (const char* text : {"one", "two", "three"})
        QMetaObject::invokeMethod(
            &context, [text] { throw RuntimeError(vbErrInvalidCall, QString::fromLatin1(text)); },
            Qt::QueuedConnection);
    ASSERT_TRUE(WaitUntil([&] { return !dialogs.boxes().empty(); }));
    bool later = false;
    // Queued behind the other two throws, so they have been delivered by the time it runs and a
    // second box would be counted below.
    QTimer::singleShot(0, &context, [&] { later = true; });
    EXPECT_TRUE(WaitUntil([&] { return later; }));
    EXPECT_EQ(dialogs.boxes().size(), 1U);
}
