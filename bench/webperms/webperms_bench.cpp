// The web permission manager on 20,000 web users, 2,000 groups five levels
// deep and 40,000 memberships (made by this program in a database of its own,
// from the web permissions template of scripts/db.sh): a Refresh (the three
// loads and the tree built) against the raw libpq fetch of the same queries in
// the same process, and a search for a user deep in the tree. The window is
// shown, as the administrator sees it while he refreshes. Run by hand (or
// through bench/run.sh):
//
//   export QB_PGHOST=127.0.0.1 QB_PGPORT=PORT QB_PGUSER=postgres
//   QT_QPA_PLATFORM=offscreen build/bin/bench_webperms [rounds]
//
// Targets: Refresh (from its click to the tree painted) within 1.5x the raw
// fetch made just before it, by the median of the rounds; a search within 100 ms.
#include "BenchSupport.h"
#include "qb/Access.h"
#include "qb/Async.h"
#include "qb/Session.h"
#include "qb/WebTreeModel.h"
#include "qb/frmWebPermissionManager.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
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
void rawFetch(PGconn* pg) {
    const char* queries[] = {
        "SELECT UserID, ProfitCenter, FinanceAccountingView, FinanceAccess, TradingAccess, "
        "ManagerAccess, AdministrativeAccess, SiteAccess From tblWebUserPermission order by UserID",
        "SELECT OrganizationName, OrganizationDescription, Parent, FirstChild, NextSibling "
        "From tblWebOrganization Order by OrganizationName",
        "SELECT OrganizationName, UserID FROM tblWebUserOrgMap Order by OrganizationName",
        "SELECT UserID, OrganizationName FROM tblWebUserOrgMap Order by UserID"};
    size_t bytes = 0;
    for (const char* sql : queries)
        bytes += bench::readAndClear(PQexec(pg, sql));
    if (bytes == 0)
        std::fprintf(stderr, "no rows\n");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::ScratchDatabase db(QStringLiteral("qb_tpl_webperms"));
    PGconn* pg = bench::connect(db.name);
    generate(pg);
    qb::Session session;
    session.sWebDB = bench::connectionString(db.name);

    // The manager's loads run off the GUI thread: a click's work ends when none runs.
    auto settle = [] {
        while (!qb::async::Idle())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
    };
    auto* manager = new qb::frmWebPermissionManager(session); // loads once
    manager->show();
    settle();
    ado::Connection cn = qb::Access::Of(session).open(qb::Db::Web);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("load average: %s\n", bench::loadAverage().c_str());
    bench::Typical raw, refresh, search, users, groups, memberships, tree, together, shown, emptied;
    bench::Samples ratios; // each Refresh against the raw fetch just before it
    qb::WebPermissionModel& web = manager->web;
    for (int i = 0; i < rounds; ++i) {
        raw.time([&] { rawFetch(pg); });
        refresh.time([&] {
            QTest::mouseClick(manager->cmdFresh, Qt::LeftButton);
            settle(); // the tree laid out again and painted
        });
        ratios.add(refresh.lastWallMs() / raw.lastWallMs());
    }
    // Where a Refresh spends its time.
    for (int i = 0; i < rounds; ++i) {
        web.ClearData();
        users.time([&] { web.LoadWebUsers(cn); });
        groups.time([&] { web.LoadWebGroups(cn); });
        memberships.time([&] { web.LoadUserGroupMaps(cn); });
        tree.time([&] { qb::BuildIndexedWebTree(web); });
    }
    qb::WebTreeModel treeModel;
    for (int i = 0; i < rounds; ++i) {
        web.ClearData();
        together.time([&] { web.LoadAll(cn); });
        qb::IndexedWebTree built = qb::BuildIndexedWebTree(web);
        shown.time([&] { treeModel.setTree(std::move(built)); });
        emptied.time([&] {
            web.ClearData();
            treeModel.clear();
        });
    }
    // The tree the manager's view shows.
    const auto& shownTree = *qobject_cast<qb::WebTreeModel*>(manager->trvHierarchy->model());
    const QString last = shownTree.indexOfNode(shownTree.nodeCount() - 1).data().toString();
    for (int i = 0; i < rounds; ++i) {
        manager->txtSearchObject->setText(last);
        search.time([&] {
            QTest::mouseClick(manager->cmdGO, Qt::LeftButton);
            QCoreApplication::processEvents(); // painted
        });
    }
    std::printf("load average: %s\n", bench::loadAverage().c_str());
    std::printf("nodes in the tree: %d\n", shownTree.nodeCount());
    for (const auto& [name, best] :
         {std::pair{"users", users}, std::pair{"groups", groups},
          std::pair{"memberships", memberships},
          std::pair{"the three loads sent together", together}, std::pair{"tree built", tree},
          std::pair{"tree given to its view's model", shown},
          std::pair{"model and tree emptied", emptied}})
        std::printf("  %s: median %.1f ms (this thread's CPU %.1f ms)\n", name, best.wallMs(),
                    best.cpuMs());
    std::printf("raw libpq fetch of the four queries: median %.1f ms (this thread's CPU %.1f "
                "ms)\n",
                raw.wallMs(), raw.cpuMs());
    std::printf("Refresh (loads and tree, click to painted): median %.1f ms (this thread's CPU "
                "%.1f ms)\n",
                refresh.wallMs(), refresh.cpuMs());
    std::printf("search for a user deep in the tree, click to painted: median %.2f ms (target "
                "100 ms)\n",
                search.wallMs());
    bench::verdict("web permissions Refresh / raw fetch of its queries", ratios, 1.5);
    delete manager;
    PQfinish(pg);
    return 0;
}
