#pragma once
// The Rates section on a fresh trading database: ALICE with charges and
// rebates of every liquidity label (EDGX bills by liquidity, ARCA and Arca
// are two markets for the filters), BOB with one charge, CAROL with none.
#include "EditorFixture.h"
#include "ModalScript.h"
#include "qb/fraRates.h"

#include <QStringList>

class QComboBox;
class QTreeWidget;

class RatesTest : public EditorTest {
protected:
    void SetUp() override;

    qb::fraRates& rates();
    QTreeWidget* charges() { return rates().lstCommRate; }
    QTreeWidget* rebates() { return rates().lstAdminRebates; }
    QComboBox* combo(const QString& name);
    // Loads a trader and shows the Rates section.
    void show(const QString& trader);

    // Every row as "cell|cell|...", in display order.
    static QStringList rows(QTreeWidget* list);
    static QStringList column(QTreeWidget* list, int c);
    static QStringList entries(QComboBox* combo);
    static QList<int> selectedRows(QTreeWidget* list);
    void clickHeader(QTreeWidget* list, int c);
    void clickRow(QTreeWidget* list, int row, Qt::KeyboardModifiers keys = Qt::NoModifier);
    void doubleClickRow(QTreeWidget* list, int row);
    // Double-clicks a row and types the value into the prompt (OK).
    void edit(QTreeWidget* list, int row, const QString& typed);

    // Queues the pick list: the ids clicked, then OK.
    static void choose(ModalScript& script, const QStringList& ids);
    // Queues the confirmation: Proceed; its shown rows land in `shown`.
    static void proceed(ModalScript& script, QStringList* shown = nullptr);

    // Makes the database count the calls of the charge list's procedure.
    void countChargeSelects();
    int chargeSelects();
};
