/*
 * Saves the marked sections one after another in a fixed order, as steps of a single Sequence.
 * StartOrderedSave puts the sequence and the savers into one shared object, adds the first turn
 * and starts; each turn then adds its own section's steps and the turn after it.
 */
#include "qb/OrderedSave.h"

#include <memory>
#include <utility>

namespace qb::account {

const QStringList& SaveOrder() {
    static const QStringList order = {
        QStringLiteral("fraAccount"),    QStringLiteral("fraConfiguration"),
        QStringLiteral("fraCommission"), QStringLiteral("fraServers"),
        QStringLiteral("lstCommRate"),   QStringLiteral("lstAdminRebates"),
        QStringLiteral("lvMarkets"),     QStringLiteral("lvClass"),
        QStringLiteral("fraFutures"),    QStringLiteral("fraDoneTrades"),
        QStringLiteral("fraRUXA"),
    };
    return order;
}

Outcome<> SaveStopped() {
    return Outcome<>::Cancelled();
}

namespace {

struct Saving {
    Sequence steps;
    OrderedSaveParts parts;
};

// Gives an empty function when the holder has no usable saver, which AddTurn treats as a section
// with nothing to save.
SectionSave SaverOf(const OrderedSaveParts& parts, const QString& holder) {
    for (const auto& [name, save] : parts.savers)
        if (name == holder && save)
            return save;
    return {};
}

// The turn of the holder at `at` in the order: its section's steps, then
// the next turn. Turns are added one at a time, so a section's steps come
// before the next section's.
void AddTurn(const std::shared_ptr<Saving>& saving, qsizetype at) {
    if (at >= SaveOrder().size())
        return;
    saving->steps.deliver([saving, at](const Sequence::Next& next) {
        const QString& holder = SaveOrder()[at];
        const SectionSave save = SaverOf(saving->parts, holder);
        QList<SectionStep> steps;
        try {
            // The mark is read when the section's turn comes, not at the start, so it reflects
            // what earlier steps have done.
            if (save && saving->parts.marked(holder))
                steps = save();
        } catch (const std::exception& error) {
            // Returns before the next turn is added, so no later section is saved after this
            // failure.
            return next(Outcome<>::Failed(DbFailure::Of(error)));
        }
        for (SectionStep& step : steps)
            saving->steps.deliver(
                [step = std::move(step)](const Sequence::Next& next) {
                    // An exception becomes a failed outcome here, so the sequence still hears from
                    // a step that threw.
                    try {
                        step(next);
                    } catch (const std::exception& error) {
                        next(Outcome<>::Failed(DbFailure::Of(error)));
                    }
                },
                saving->parts.stopRunning);
        // Must come after the section's steps to keep the order, and before next() so that the
        // sequence still has a turn to go on to.
        AddTurn(saving, at + 1);
        next();
    });
}

} // namespace

async::Handle StartOrderedSave(QObject* guard, const QString& trader, OrderedSaveParts parts,
                               std::function<void(const Outcome<>&)> ended) {
    auto saving = std::make_shared<Saving>(
        Saving{Sequence(guard, QStringLiteral("A save for ") + trader), std::move(parts)});
    AddTurn(saving, 0);
    // The steps hold the saving until the save has ended.
    return saving->steps.start(std::move(ended));
}

} // namespace qb::account
