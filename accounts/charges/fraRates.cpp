/*
 * Shows a user's commission charges and admin rebates as two lists, one above the other. The work
 * is done by two RateList objects that differ in the kind they are given; loading, saving and
 * copying are passed on to them. The editor gets a separate saver for each list, so each can be
 * saved alone.
 */
#include "qb/fraRates.h"

#include "qb/RateList.h"
#include "qb/frmUserMgmt.h"

#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

fraRates::fraRates(frmUserMgmt& editor)
    : EditorSection(editor, 6), charges_(std::make_unique<RateList>(editor, ChargesKind(), this)),
      rebates_(std::make_unique<RateList>(editor, RebatesKind(), this)) {
    auto* rows = new QVBoxLayout(this);
    charges_->AddTo(rows);
    rows->addSpacing(8);
    rebates_->AddTo(rows);

    // These members are second names for widgets that belong to the RateList objects, so both
    // objects must exist before this point.
    lstCommRate = charges_->list;
    lstAdminRebates = rebates_->list;
    chargesReset = charges_->reset;
    rebatesReset = rebates_->reset;
    cmdReplicateCharges = charges_->copyButton;
    cmdReplicateRebates = rebates_->copyButton;
    UpdateCommRates = charges_->rightLabel;
    UpdateAdminRebates = rebates_->rightLabel;

    // The saver answers true whenever Save returns, because SaveCommRates gives back no result.
    editor.RegisterSaver(QStringLiteral("lstCommRate"), [this] {
        SaveCommRates();
        return true;
    });
    editor.RegisterSaver(QStringLiteral("lstAdminRebates"), [this] {
        SaveAdminRebates();
        return true;
    });
}

// Defined here, where RateList.h is included, because unique_ptr needs the complete type to delete
// it.
fraRates::~fraRates() = default;

void fraRates::RunLoaders() {
    LoadCommRates(false);
    LoadAdminRebates(false);
}

void fraRates::LoadCommRates(bool keepFilters) {
    charges_->Load(keepFilters);
}

void fraRates::LoadAdminRebates(bool keepFilters) {
    rebates_->Load(keepFilters);
}

void fraRates::SaveCommRates() {
    charges_->Save();
}

void fraRates::SaveAdminRebates() {
    rebates_->Save();
}

bool fraRates::CopyCommRatesToUser(const QString& targets, const QString& market,
                                   const QString& liquidity, const QString& listing,
                                   const QString& etf, const QString& charge, const QString& type,
                                   const QString& sliding) {
    // The cells follow the column order of the charge rows that LoadRates returns.
    return charges_->CopyRow(targets, {market, liquidity, listing, etf, charge, type, sliding});
}

bool fraRates::CopyAdminRebatesToUser(const QString& targets, const QString& market,
                                      const QString& liquidity, const QString& listing,
                                      const QString& etf, const QString& rebate,
                                      const QString& schedule) {
    // One cell fewer than a charge: the schedule stands where a charge has its type, and there is
    // no sliding flag.
    return rebates_->CopyRow(targets, {market, liquidity, listing, etf, rebate, schedule});
}

const QList<int>& fraRates::chargeFilterSelection() const {
    // A reference into the RateList, valid as long as this section lives.
    return charges_->filterSelection;
}

const QList<int>& fraRates::rebateFilterSelection() const {
    return rebates_->filterSelection;
}

int fraRates::lastSortColumn(const QTreeWidget* list) const {
    // Any pointer other than the rebate list, null included, gets the charge list's column.
    return list == lstAdminRebates ? rebates_->lastSortColumn : charges_->lastSortColumn;
}

} // namespace qb
