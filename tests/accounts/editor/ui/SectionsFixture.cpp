/*
 * Adds messaging peers, a temporary registry folder and futures data to the editor fixture, and
 * answers prompts from a timer. The timer's ticks need a running event loop, so PromptAnswers
 * works while the code under test waits on a prompt.
 */
#include "SectionsFixture.h"

#include "qb/Forms.h"
#include "qb/ServerMessaging.h"
#include "qb/cRegistry.h"
#include "qb/frmPrompt.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace qb;

void SectionsTest::SetUp() {
    EditorTest::SetUp();
    ASSERT_TRUE(registry.isValid());
    qputenv("QUELLBORNE_REGISTRY", registry.path().toUtf8());
    ASSERT_TRUE(peers.setUp());
    qbtest::TestSession().sReplicationDB = qbtest::TestSession().sHistoricDB =
        db().connectionString();
    // ALICE is the only trader with a futures row; her FutMember 'SPEC' matches three of the four
    // symbols, ES being 'HEDGE'. The base fixture has already granted the window's rights, hence
    // "on conflict do nothing".
    db().exec(R"(
        insert into tblFutRequirement (FutSymbol, FutType, FutSymbolName) values
            ('A', 'SPEC', 'Alpha'), ('B', 'SPEC', 'Beta'), ('C', 'SPEC', 'Gamma'),
            ('ES', 'HEDGE', 'E-mini hedge');
        insert into tblFutTraders (TraderID, FUTAccount, FutMember, FutBP, FutEquity, FutRequirment, Delta, Multiple)
            values ('ALICE', 'F-100', 'SPEC', 5000, 2500, 1200, -1.5, 2);
        insert into UA2_UserObject (UserID, ObjectID, Rights)
            select 'ADMIN', ObjectID, 'F' from UA2_Object where FormName = 'frmUserMgmt'
            on conflict do nothing;
    )");
}

void SectionsTest::TearDown() {
    peers.tearDown();
    qbtest::TestSession().sReplicationDB.clear();
    qbtest::TestSession().sHistoricDB.clear();
    qunsetenv("QUELLBORNE_REGISTRY");
    // Last, because it deletes the editor and waits for running operations.
    EditorTest::TearDown();
}

void SectionsTest::showSection(const QString& trader, int frameId) {
    loadTrader(trader);
    clickNode(frameId);
}

PromptAnswers::PromptAnswers(QStringList answers) : answers_(std::move(answers)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        frmPrompt& prompt = forms::LoadKept<frmPrompt>(qbtest::TestSession());
        if (!prompt.isVisible() || answers_.isEmpty())
            return;
        // Recorded before the prompt is answered. With answers {"5", "x"}, the first tick that
        // finds it visible types "5", the next such tick "x"; after that a prompt stays
        // unanswered.
        prompts_ << prompt.lblPrompt->text();
        // A prompt between two steps shows while the first one's
        // outcome is taken: no wait for operations here.
        QTest::keyClicks(prompt.txtValue, answers_.takeFirst());
        QTest::mouseClick(prompt.cmdOK, Qt::LeftButton);
    });
    timer_.start();
}
