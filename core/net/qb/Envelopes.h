#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qb {

// The texts the console sends to the configuration servers and on the two
// broadcast channels. "|" and "@" frame them; a recipient id may hold neither,
// a body no "@", and the code and arguments of the update channel neither.
// The builders of MessageKinds.h check every field first and refuse it as
// an outcome; a text that still breaks these rules here raises a
// RuntimeError (5) rather than being sent, since it would read as another
// message at the receiver.

// Each id followed by "|", then the body, then "@":  T1|T2|%LO|1@
QString RecipientListEnvelope(const QStringList& recipients, const QString& body);

// One block per id: id|body|id@  ->  T1|%LO|1|T1@T2|%LO|1|T2@
QString PerRecipientEnvelope(const QStringList& recipients, const QString& body);

// Update channel: each id followed by "@", "|", the code and each argument
// followed by "@", then "|":  T1@T2@|LO@|   T1@|BP@25000@|
QString UpdateBroadcastEnvelope(const QStringList& recipients, const QString& code,
                                const QStringList& arguments = {});

// The bytes a text travels as: Windows-1252, nothing added.
QByteArray WireBytes(const QString& text);

// Kept for the screens that call it when they close; there is nothing to do.
inline void TerminateWinsock() {}

} // namespace qb
