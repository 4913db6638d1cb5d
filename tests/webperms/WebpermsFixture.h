#pragma once
// A fresh trading database as the core's connections and a web permissions
// database of its own (the session's web database), with the dialogs scripted.
#include "CoreDbFixture.h"
#include "qb/WebPermissionModel.h"

#include <initializer_list>
#include <memory>
#include <optional>

// The model's tree as the manager shows it, node by node.
std::vector<qb::WebTreeNode> TreeNodes(const qb::WebPermissionModel& model);

class WebpermsTest : public CoreDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void webExec(const QString& sql, const QVariantList& values = {}) { web->exec(sql, values); }
    // The first column of a query's rows on the web database, as texts.
    QStringList webColumn(const QString& sql, const QVariantList& values = {});
    // A model on the web database, loaded as a Refresh loads it, each
    // failure in the "Wrong" box the manager shows.
    void load(qb::WebPermissionModel& model);
    static void showFailures(std::initializer_list<qb::WebLoadFailures> failures);
    // Rows of the three tables: ROOT with its users, groups under it.
    void addGroup(const QString& name, const QString& parent, const QString& description = {});
    void addUser(const QString& id, int trading = 0, const QString& profitCenter = {});
    void addMember(const QString& group, const QString& user);

    std::unique_ptr<qbtest::TestDatabase> web;
};
