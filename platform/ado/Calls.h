#pragma once
// Turning the console's texts and commands into calls the engine runs.
#include "Impl.h"

namespace ado::detail {

// A text run on a connection (Connection::execute, Recordset::open).
Call textCall(ConnectionImpl& c, const QString& text, const QVariantList& values, int options);
// A command object's call; the timeout is the command's own.
Call commandCall(ConnectionImpl& c, const CommandImpl& cmd, int options);

} // namespace ado::detail
