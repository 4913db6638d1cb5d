#pragma once
// The Account section on a fresh trading database and a web database of its
// own, with the main window's channels on loopback listeners.
#include "SectionsFixture.h"
#include "qb/fraAccount.h"

#include <QLineEdit>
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

    std::unique_ptr<qbtest::TestDatabase> web;
};
