/*
 * Gives a test its own web permissions database, fills it with rows and reads them back. SetUp
 * builds on the core fixture and points the session at the new database; TearDown undoes this in
 * reverse order. Rows go in through the add helpers, load reads them into a model, and TreeNodes
 * flattens that model's tree into a list a test can compare.
 */
#include "WebpermsFixture.h"

#include "qb/WebBoxes.h"
#include "qbtest/TestSession.h"

void WebpermsTest::SetUp() {
    QB_REQUIRE_DATABASE();
    CoreDbTest::SetUp();
    web = std::make_unique<qbtest::TestDatabase>("webperms");
    qbtest::TestSession().sWebDB = web->connectionString();
}

void WebpermsTest::TearDown() {
    // The session drops the connection string before the database object goes, so it does not name
    // a database that is gone.
    qbtest::TestSession().sWebDB.clear();
    web.reset();
    CoreDbTest::TearDown();
}

QStringList WebpermsTest::webColumn(const QString& sql, const QVariantList& values) {
    QStringList texts;
    ado::Recordset rs = web->connect().execute(sql, values);
    // A null comes back as "<null>", so a test can tell it from an empty text.
    for (; !rs.eof(); rs.moveNext())
        texts.append(rs.field(0).isNull() ? QStringLiteral("<null>") : rs.field(0).text());
    return texts;
}

void WebpermsTest::load(qb::WebPermissionModel& model) {
    ado::Connection cn = web->connect();
    model.ClearData();
    // A braced list is evaluated from left to right: users load first, then groups, then the maps
    // between them.
    showFailures({model.LoadWebUsers(cn), model.LoadWebGroups(cn), model.LoadUserGroupMaps(cn)});
}

void WebpermsTest::showFailures(std::initializer_list<qb::WebLoadFailures> failures) {
    for (const qb::WebLoadFailures& failed : failures)
        for (const qb::WebLoadFailures::Entry& entry : failed)
            qb::ShowWebError(QStringLiteral("Wrong"), entry.failure);
}

void WebpermsTest::addGroup(const QString& name, const QString& parent,
                            const QString& description) {
    webExec("insert into tblWebOrganization (OrganizationName, OrganizationDescription, Parent) "
            "values (?, ?, ?)",
            {name, description.isNull() ? QString("") : description, parent});
}

void WebpermsTest::addUser(const QString& id, int trading, const QString& profitCenter) {
    webExec(
        "insert into tblWebUserPermission (UserID, ProfitCenter, TradingAccess) values (?, ?, ?)",
        {id, profitCenter.isNull() ? QString("") : profitCenter, trading});
}

void WebpermsTest::addMember(const QString& group, const QString& user) {
    webExec("insert into tblWebUserOrgMap (OrganizationName, UserID) values (?, ?)", {group, user});
}

std::vector<qb::WebTreeNode> TreeNodes(const qb::WebPermissionModel& model) {
    const qb::IndexedWebTree tree = qb::BuildIndexedWebTree(model);
    std::vector<qb::WebTreeNode> nodes;
    for (int n = 0; n < tree.nodeCount(); ++n) {
        const std::string_view key = tree.keys.text(n);
        qb::WebTreeNode& node = nodes.emplace_back();
        node.key = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
        // Key "B.U" has its dot at 1, so the label is "U"; without a dot, as in "ROOT", -1 + 1 = 0
        // keeps the whole key.
        node.label = node.key.mid(node.key.indexOf(QLatin1Char('.')) + 1); // a member's user id
        node.picture = tree.pictures[static_cast<size_t>(n)];
        node.parent = tree.parents[static_cast<size_t>(n)];
    }
    return nodes;
}
