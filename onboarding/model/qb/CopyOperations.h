#pragma once
// The settings copy dialog's work as operations: its categories, and the
// run over every kind and target chosen, which tells its activity log as it
// goes. No widget and no box inside.
#include "qb/Access.h"
#include "qb/CopyCalls.h"
#include "qb/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace qb {

Outcome<QList<QBCategory>> ReadQBCategories(const Access& access);

// What the dialog holds for a run: the source, and the targets of each kind
// whose box is checked (none for a kind not copied), in list order.
struct SettingsCopyChoices {
    QString sourceTrader;
    QStringList rateTargets;
    QStringList rebateTargets;
    QStringList archiveTargets;
    QStringList categoryTargets;
    QList<QBCategory> categories; // checked, in list order
};
// The parts of a run whose failure the window shows in the error box: a
// failing archived-configuration call (its box comes before its "FAILED",
// which the window then writes) and the audit record.
enum class SettingsCopyPart { Archive = 1, Audit };
// What became of a run: completed when nothing failed, with its audit
// record written when it copied anything.
struct SettingsCopyEnd {
    using Part = SettingsCopyPart;
    bool completed = false;
};
// `log` gets each text of the activity log as its step starts or ends.
Outcome<SettingsCopyEnd> RunSettingsCopy(const Access& access, const SettingsCopyChoices& choices,
                                         const std::function<void(const QString&)>& log);

} // namespace qb
