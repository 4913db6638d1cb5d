#pragma once
// The Configuration, Markets and RUXA sections on a fresh trading database
// with the seeded key catalogue and markets. ALICE has catalogue values of
// every kind, other and misc keys, ARCA and OPTIONS, the class Pro Internal
// and RUXA settings with ports; BOB has a few keys and no markets.
#include "EditorFixture.h"
#include "ModalScript.h"
#include "qb/fraConfiguration.h"
#include "qb/fraMarkets.h"
#include "qb/fraRUXA.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class ConnectivityTest : public EditorTest {
protected:
    void SetUp() override;

    qb::fraConfiguration& config();
    qb::fraMarkets& markets();
    qb::fraRUXA& ruxa();
    // Loads a trader and shows one of its sections.
    void show(const QString& trader, int frameId);

    static QTreeWidgetItem* row(QTreeWidget* list, const QString& text);
    // The texts of the checked rows, in list order.
    static QStringList checked(QTreeWidget* list);
    // A click on a row's check box, as the administrator makes it.
    void clickCheck(QTreeWidget* list, const QString& text);
    void clickRow(QTreeWidget* list, const QString& text);
    void doubleClickRow(QTreeWidget* list, const QString& text);
    // Replaces a box's text by typing.
    static void retype(QLineEdit* box, const QString& text);
    // A click on a check box, as the administrator makes it.
    static void tick(QCheckBox* box);
    // The trader's stored value of a key; empty for none.
    QString stored(const QString& trader, const QString& key);
    bool loaded(const char* sectionKey);
    // Update answered Yes, then these boxes must follow (each answered OK).
    void updateThen(const QStringList& texts);
};
