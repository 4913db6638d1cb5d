#include "ado/Ado.h"
#include "qbtest/HoldingProxy.h"
#include "qbtest/TestDatabase.h"

#include <future>
#include <gtest/gtest.h>

// The proxy that later tests use to silence a server: a held command gets
// no answer while its connection stays up, and gets it once released.
TEST(HoldingProxy, HoldsAnAnswerWithTheConnectionUpAndPassesItOnWhenReleased) {
    QB_REQUIRE_DATABASE();
    qbtest::TestDatabase db;
    for (const auto direction : {qbtest::HoldingProxy::Both, qbtest::HoldingProxy::ToClient}) {
        qbtest::HoldingProxy proxy(db.cluster());
        ado::Connection cn;
        cn.open(proxy.route(db.connectionString()));
        EXPECT_EQ(cn.execute("select 1").field(0).toInt(), 1);

        proxy.hold(direction);
        auto answer =
            std::async(std::launch::async, [&] { return cn.execute("select 2").field(0).toInt(); });
        ASSERT_TRUE(proxy.waitHolding());
        EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
        EXPECT_EQ(proxy.connections(), 1);
        proxy.release();
        EXPECT_EQ(answer.get(), 2);
    }
}
