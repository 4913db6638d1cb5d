#pragma once
// The manager on a web database with a small tree, and helpers that click and
// type in its windows as the administrator does.
#include "WebpermsFixture.h"
#include "qb/WebTreeModel.h"
#include "qb/frmWebPermissionEdit.h"
#include "qb/frmWebPermissionManager.h"
#include "qbtest/TestSession.h"

#include <QListWidget>
#include <QTest>
#include <QTreeView>

class WebWindowsTest : public WebpermsTest {
protected:
    void TearDown() override;

    // ROOT (user ADMIN1), A (users X, U), B (users U, V), C under A.
    void smallTree();
    qb::frmWebPermissionManager& openManager();
    // The labels of the tree's nodes in node order.
    QStringList nodeLabels();
    int node(const QString& key);
    // The tree the manager's view shows.
    qb::WebTreeModel& tree();
    void clickNode(const QString& key, Qt::KeyboardModifiers modifiers = {});
    qb::frmWebPermissionEdit& editor() { return manager_->editor(); }
    qb::WebPermissionModel& web_model() { return manager_->web; }
    // Clicks and waits for what the click started.
    static void click(QWidget* button);
    static void clickEntry(QListWidget* list, const QString& text);
    static QStringList entries(const QListWidget* list);
    // Makes a procedure log every call's arguments ("|"-joined) to qb_calls.
    void spyOn(const QString& procedure, const QString& parameters, bool returnsValue,
               const QString& arguments);
    QStringList calls(const QString& procedure);

    qb::frmWebPermissionManager* manager_ = nullptr;
};
