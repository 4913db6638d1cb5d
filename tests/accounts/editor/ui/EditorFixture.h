#pragma once
// The account editor on a fresh trading database with a few traders of two
// offices, the administrator ADMIN holding every right of the window, and the
// dialogs scripted.
#include "CoreDbFixture.h"
#include "qb/frmUserMgmt.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QComboBox;
class QWidget;

class EditorTest : public CoreDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Removes one of ADMIN's rights on the editor (before editor() loads it).
    void revoke(const QString& objectName);
    // Grants ADMIN a right on an object of another window.
    void grant(const QString& form, const QString& objectName);

    // The editor of the run, loaded (hidden) at the first call. The helpers
    // below wait for the operations their clicks and keys start.
    qb::frmUserMgmt& editor();
    // Types into the trader box and presses a key there (Enter by default).
    void typeLookup(const QString& typed, int key = 0x01000004 /* Qt::Key_Return */);
    // Loads a trader the way a lookup with one match does.
    void loadTrader(const QString& id);
    // Clicks Update and answers the save question with Yes.
    void update();
    // Clicks a button and waits for what the click started.
    void click(QWidget* button);
    // Clicks the tree node of a section (0: the root).
    void clickNode(int frameId);
    QWidget* widget(const QString& name);
    // Picks an entry of a drop-down list from its open list, as the
    // administrator does (its activation runs, also for the entry shown).
    static void pick(QComboBox* combo, const QString& entry);
    QString tag(const QString& name);

    // The first value of a query on the test's database; empty for none or null.
    QString scalar(const QString& sql, const QVariantList& values = {});
    int count(const QString& sql, const QVariantList& values = {}) {
        return scalar(sql, values).toInt();
    }
    // The audit details of one code, oldest first.
    QStringList audits(int code);
    // Runs `load` while the procedure is missing: it must show one error
    // box, and that box must name the procedure. The procedure is back after.
    void withoutProcedure(const QString& procedure, const std::function<void()>& load);
};
