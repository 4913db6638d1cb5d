// The web permission manager on 20,000 web users, 2,000 groups five levels
// deep and 40,000 memberships (made by this program in a database of its own,
// from the web permissions template of scripts/db.sh): a Refresh (the three
// loads and the tree built) against the raw libpq fetch of the same queries in
// the same process, and a search for a user deep in the tree. Run by hand:
//
//   export QB_PGHOST=127.0.0.1 QB_PGPORT=PORT QB_PGUSER=postgres
//   QT_QPA_PLATFORM=offscreen build/bin/bench_webperms [rounds]
//
// Targets: Refresh within 2x the raw fetch; a search within 100 ms.
#include "BenchSupport.h"
#include "qb/Global.h"
#include "qb/frmWebPermissionManager.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {

void generate(PGconn* pg) {
    bench::exec(pg, R"(
        insert into tblWebOrganization (OrganizationName, OrganizationDescription, Parent)
        values ('ROOT', 'Top', '');
        insert into tblWebOrganization (OrganizationName, OrganizationDescription, Parent)
        select 'G' || i, 'Group ' || i,
               case when i <= 10 then 'ROOT'
                    when i <= 50 then 'G' || (1 + (i - 11) % 10)
                    when i <= 200 then 'G' || (11 + (i - 51) % 40)
                    when i <= 600 then 'G' || (51 + (i - 201) % 150)
                    else 'G' || (201 + (i - 601) % 400) end
          from generate_series(1, 1999) i;
        insert into tblWebUserPermission (UserID, ProfitCenter, TradingAccess, FinanceAccess)
        select 'U' || i, 'PC' || (i % 97), i % 32, 2 + i % 4 from generate_series(1, 20000) i;
        insert into tblWebUserOrgMap (OrganizationName, UserID)
        select 'G' || (1 + i % 1999), 'U' || i from generate_series(1, 20000) i
        union all
        select 'G' || (1 + (i * 7) % 1999), 'U' || i from generate_series(1, 20000) i;
        analyze;
    )");
}

// Every value of the manager's four queries, read as libpq delivers them.
qint64 rawFetch(PGconn* pg) {
    const char* queries[] = {
        "SELECT UserID, ProfitCenter, FinanceAccountingView, FinanceAccess, TradingAccess, "
        "ManagerAccess, AdministrativeAccess, SiteAccess From tblWebUserPermission order by UserID",
        "SELECT OrganizationName, OrganizationDescription, Parent, FirstChild, NextSibling "
        "From tblWebOrganization Order by OrganizationName",
        "SELECT OrganizationName, UserID FROM tblWebUserOrgMap Order by OrganizationName",
        "SELECT UserID, OrganizationName FROM tblWebUserOrgMap Order by UserID"};
    QElapsedTimer timer;
    timer.start();
    size_t bytes = 0;
    for (const char* sql : queries)
        bytes += bench::readAndClear(PQexec(pg, sql));
    const qint64 ns = timer.nsecsElapsed();
    if (bytes == 0)
        std::fprintf(stderr, "no rows\n");
    return ns;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::ScratchDatabase db(QStringLiteral("qb_tpl_webperms"));
    PGconn* pg = bench::connect(db.name);
    generate(pg);
    qb::sWebDB = bench::connectionString(db.name);

    auto* manager = new qb::frmWebPermissionManager; // loads once
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    qint64 raw = std::numeric_limits<qint64>::max(), refresh = raw, search = raw;
    for (int i = 0; i < rounds; ++i) {
        raw = std::min(raw, rawFetch(pg));
        QElapsedTimer timer;
        timer.start();
        manager->cmdFresh->click();
        refresh = std::min(refresh, timer.nsecsElapsed());
    }
    // Where a Refresh spends its time.
    auto phase = [](const char* name, const std::function<void()>& work) {
        QElapsedTimer timer;
        timer.start();
        work();
        std::printf("  %s: %.1f ms\n", name, timer.nsecsElapsed() / 1e6);
    };
    qb::WebPermissionModel& web = manager->web;
    web.ClearData();
    phase("users", [&] { web.LoadWebUsers(); });
    phase("groups", [&] { web.LoadWebGroups(); });
    phase("memberships", [&] { web.LoadUserGroupMaps(); });
    phase("tree", [&] { qb::BuildWebTree(web); });
    manager->show();
    const QString last = manager->tree().node(manager->tree().nodeCount() - 1).label;
    for (int i = 0; i < rounds; ++i) {
        manager->txtSearchObject->setText(last);
        QElapsedTimer timer;
        timer.start();
        manager->cmdGO->click();
        search = std::min(search, timer.nsecsElapsed());
    }
    std::printf("nodes in the tree: %d\n", manager->tree().nodeCount());
    std::printf("raw libpq fetch of the four queries: %.1f ms\n", raw / 1e6);
    std::printf("Refresh (loads and tree): %.1f ms = %.2fx the raw fetch (target 2x)\n",
                refresh / 1e6, double(refresh) / double(raw));
    std::printf("search for a user deep in the tree: %.2f ms (target 100 ms)\n", search / 1e6);
    delete manager;
    PQfinish(pg);
    return 0;
}
