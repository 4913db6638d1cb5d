/*
 * Builds the Rates section from two RateList objects, one for charges and one for rebates, and
 * leaves the display, filtering and editing of rows to them. One read fetches both lists, and its
 * callback gives each list its own rows or its own failure. Each list also has its own saver
 * registered with the editor.
 */
#include "qb/fraRates.h"

#include "qb/ChargeOperations.h"
#include "qb/DbCalls.h"
#include "qb/RateList.h"
#include "qb/ShowOutcome.h"
#include "qb/frmUserMgmt.h"

#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

// The lists have this frame as parent but are owned by the unique_ptr members, which are destroyed
// before the QObject base deletes its children, so neither is deleted twice.
fraRates::fraRates(frmUserMgmt& editor)
    : EditorSection(editor, 6), charges_(std::make_unique<RateList>(editor, ChargesKind(), this)),
      rebates_(std::make_unique<RateList>(editor, RebatesKind(), this)) {
    auto* rows = new QVBoxLayout(this);
    charges_->AddTo(rows);
    rows->addSpacing(8);
    rebates_->AddTo(rows);

    // These public pointers are aliases of controls created by the two lists.
    lstCommRate = charges_->list;
    lstAdminRebates = rebates_->list;
    chargesReset = charges_->reset;
    rebatesReset = rebates_->reset;
    cmdReplicateCharges = charges_->copyButton;
    cmdReplicateRebates = rebates_->copyButton;
    UpdateCommRates = charges_->rightLabel;
    UpdateAdminRebates = rebates_->rightLabel;

    editor.RegisterSaver(QStringLiteral("lstCommRate"),
                         [this](const Sequence::Next& next) { charges_->Save(next); });
    editor.RegisterSaver(QStringLiteral("lstAdminRebates"),
                         [this](const Sequence::Next& next) { rebates_->Save(next); });
}

// Defined here because unique_ptr needs the complete RateList type to delete it, and the header
// only declares that class.
fraRates::~fraRates() = default;

void fraRates::RunLoaders() {
    // The charges, then the rebates, both with their filters rebuilt: read
    // together, shown in that order.
    charges_->Clear(false);
    rebates_->Clear(false);
    startLoad([access = access(),
               trader = editor().msUser] { return charges::ReadAllRates(access, trader); },
              [this](const Outcome<charges::RatesRead>& read) {
                  if (ShowIfNotDone(read))
                      return;
                  // Each list as its part was read, or with its failure.
                  auto part = [&](charges::RatesPart which, const QList<QStringList>& rows) {
                      // A failure of one part replaces only that part's rows, so the rebates still
                      // appear when just the charges could not be read.
                      const DbFailure* failure = read.failedParts().of(which);
                      return failure ? Outcome<QList<QStringList>>::Failed(*failure)
                                     : Outcome<QList<QStringList>>::Done(rows);
                  };
                  charges_->Show(part(charges::RatesPart::Charges, read.value().charges), false);
                  rebates_->Show(part(charges::RatesPart::Rebates, read.value().rebates), false);
              });
}

const QList<int>& fraRates::chargeFilterSelection() const {
    return charges_->filterSelection;
}

const QList<int>& fraRates::rebateFilterSelection() const {
    return rebates_->filterSelection;
}

} // namespace qb
