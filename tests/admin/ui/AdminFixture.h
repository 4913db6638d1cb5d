#pragma once
// The administrators and Offices windows on a fresh trading database: four
// offices, administrators of every type, traders of two firms, three small
// privileges, the logged-in ADMIN's offices and firms loaded, the dialogs
// scripted and the settings in a folder of the test's own.
#include "CoreDbFixture.h"
#include "qb/frmAdminUser.h"

#include <QPointer>
#include <QString>
#include <QTemporaryDir>

class QComboBox;
class QListWidget;
class QTreeWidget;
class QAbstractItemView;

class AdminTest : public CoreDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The codes of an administrator's offices, sorted.
    QStringList officesOf(const QString& login);
    // The privileges an administrator holds.
    QStringList privilegesOf(const QString& login);
    int audits(int code);
    // The office procedures record each call in test_calls ("DEL login",
    // "INS login codes", "FIRM firm") before they run.
    void recordOfficeCalls();
    QStringList calls();

    // The administrators window, loaded and shown at the first call.
    qb::frmAdminUser& window();
    // Opens an administrator from the list of his type.
    void open(const QString& type, const QString& login);
    // Types a login into "User:" and presses Enter.
    void typeLogin(const QString& login);
    void save();
    // Opens SUPER, assigns him Denver and selects Beta, not yet saved.
    void editSuper();

    // Real user input.
    static void click(QWidget* widget);
    static void clickRow(QListWidget* list, const QString& text,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void clickRow(QTreeWidget* list, const QString& text);
    static void choose(QComboBox* box, const QString& text); // by keys, as the user does
    static void typeInto(QWidget* box, const QString& text, int key = 0);
    static void clearBox(QWidget* box); // select all, Backspace
    static QStringList texts(const QListWidget* list);
    static QStringList selectedTexts(const QListWidget* list);
    static QStringList texts(const QTreeWidget* list);

    QTemporaryDir registry;
    QPointer<qb::frmAdminUser> window_;
};
