#pragma once
// The Account section on a fresh trading database and a web database of its
// own, with the main window's channels on loopback listeners.
#include "SectionsFixture.h"
#include "qb/fraAccount.h"

#include <QLineEdit>
#include <functional>
#include <memory>

class AccountTest : public SectionsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    qb::fraAccount& account() { return *editor().sectionOf<qb::fraAccount>(); }
    // Loads the trader and shows the Account section.
    void showAccount(const QString& trader) { showSection(trader, 1); }
    // Replaces a box's text the way the administrator does: everything
    // selected, Backspace, then the keys.
    void retype(QLineEdit* box, const QString& text);
    // Clicks Update, answers the save question, and expects the boxes that follow.
    void save(const QStringList& boxes = {});
    // What a listener got, as text.
    QStringList updateTexts() const;
    QStringList adminTexts() const;
    QString storedText(const QString& column, const QString& trader = "ALICE");
    // Whether a statement of the trading database comes to wait on a lock
    // within 30 s (a save held by a row or lock the test holds).
    bool aStatementWaitsOnALock();
    // The editor shown and active, with the Account section of ALICE.
    void showActiveEditor();
    // Update by its key, the save question answered Yes and the next
    // `answers` boxes answered (the boxes activate as a window system's
    // do): true once the save waits on a lock.
    bool updateUntilHeld(int answers = 0);
    // Cancel by its key once the focus waits on it, then `afterKey`: true
    // once the save has ended.
    bool cancelByKey(const std::function<void()>& afterKey = {});

    std::unique_ptr<qbtest::TestDatabase> web;
};
