#pragma once
// A fresh trading database serving cnCurrent, cnBackup and sProductionDB,
// scripted dialogs, a recorded End(), settings that keep the main window's
// broadcasts on loopback, and helpers to create administrators.
#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/ProgramEnd.h"
#include "qb/ScriptedDialogs.h"
#include "qb/SharedLists.h"
#include "qbtest/TestDatabase.h"
#include "qbtest/TestSession.h"

#include <QStringList>
#include <QTemporaryDir>

using qbtest::TestSession;

class LoginTest : public qbtest::DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // An administrator with a password that needs no change and the right
    // "F" on every object of the privileges named.
    void addAdmin(const QString& login, const QString& password, const QStringList& privileges);
    // The visible top-level window of that name, or nullptr.
    static QWidget* shownWindow(const QString& objectName);
    // Waits for the operations started, then runs pending deletions of
    // closed windows.
    static void flushDeletes();

    qb::test::ScriptedDialogs dialogs;
    int ends = 0;

private:
    QTemporaryDir registry_; // the main window's broadcast address: loopback
};
