#pragma once
// The trader creation window on a fresh trading database: offices NYC01 and
// CHI01 of ADMIN with ALI, ALICE, BOB and CAROL, IVAN in another
// administrator's office, two firms, the categories "Hotkeys" (HK_...) and
// "Alerts" (Alert...), and the dialogs scripted.
#include "CoreDbFixture.h"
#include "qb/diaTraderID.h"
#include "qb/frmCreateUser.h"

#include <QStringList>
#include <functional>
#include <memory>

class CreationTest : public CoreDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window, loaded and shown on first use.
    qb::frmCreateUser& window();
    // The data of one id as diaTraderID takes them.
    struct IdData {
        QString id, name, email, account, futures, classification, firm, nyseVan;
    };
    // Clicks Add ID and fills the dialog with `data`, then OK.
    void addId(const IdData& data);
    // Runs `act` on the dialog once Add ID or Edit ID shows it.
    static void whenDialog(std::function<void(qb::diaTraderID&)> act);
    // Rows of the id list, each as its columns joined by "|".
    QStringList rowsOfList();
    // Clicks a row of the id list / an entry of a source box / lstTraders / a category.
    void clickRow(int row);
    void pickSource(class QWidget* combo, const QString& id);
    void clickTrader(const QString& id);
    void clickCategory(const QString& description, bool onCheckBox);
    // The categories' sources as "description=index", in their order.
    QStringList sources();
    // Types `typed` into a source box and moves the focus away with Tab.
    void typeAndLeave(class QWidget* combo, const QString& typed);
    QString log();

    std::unique_ptr<qb::frmCreateUser> window_;
};

// Replaces a procedure by one that returns `value`, raising `warning` first
// when one is given.
void StubProcedure(qbtest::TestDatabase& on, const QString& procedure, const QString& parameters,
                   int value, const QString& warning = {});
