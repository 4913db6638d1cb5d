#pragma once
// The RUXA order-entry settings of one broker id (a trader id), shared by the
// editor's RUXA section and the dialog frmCreateRUXAUser.
#include "qb/ConnectivityCalls.h"
#include "qb/Outcome.h"

#include <QList>
#include <QString>

class QLineEdit;

namespace qb {

using connectivity::RuxaSettings;

// The text before the first ":" of an address, or the whole address.
QString ParseSocketAddress(const QString& address);

// The rules of the six boxes, in their order (Broker ID, Executor, Quote
// Server, Max. Shares, Exempt Short Sale, BP Override): each holds no more
// than its parameter, Max. Shares takes a whole number and each flag 0 or 1,
// blanks around them allowed.
void SetRUXABoxRules(const QList<QLineEdit*>& boxes);

// The texts of the six boxes, in their order.
QStringList RuxaTexts(const QList<QLineEdit*>& boxes);

// The failure box of a save.
void ShowRUXASaveError(const DbFailure& failure);

} // namespace qb
