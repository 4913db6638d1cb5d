#pragma once
// The texts of an administrator message and of a server change.
#include "qb/MessageKinds.h"
#include "qb/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qb::messages {

// A command to one front end; it may go to one trader only.
inline constexpr const char* kBulkFileUploadCommand = "[cmd]: bulkfileupload";
// A legacy recipient part up to this long goes whole...
inline constexpr int kWholeSendLimit = 5000;
// ...longer ones in chunks that close once their ids pass this length.
inline constexpr int kChunkLimit = 4000;

// The texts of a send and of a server change are built by MessageKinds.h.
using qb::AdminTextMessage;
using qb::AdminTexts;
using qb::ServerChangeCode;
using qb::ServerKind;

// Each id followed by "@", then "|".
QString LegacyRecipientPart(const QStringList& ids);

// The ids as they are sent: one chunk when the legacy recipient part is at
// most 5000 characters; otherwise chunks that close at the first id taking
// their ids, each followed by "@", past 4000 characters.
QList<QStringList> RecipientChunks(const QStringList& ids);

// An administrator message's audit details: the first 255 characters of
// what was sent and, when some configuration server did not get it, CR LF
// and "not sent to config server H1, H2".
QString SendAuditDetails(const QString& sent, const QStringList& notReached);
// The closing box of a send that did not reach every configuration server.
QString NotReachedText(const QStringList& notReached);
// The box after a server change that did not reach every configuration server.
QString ServerChangeNotReachedText(const QStringList& notReached);

// The messages window keeps "|", "@" and "%" out of its common messages,
// typed or pasted.
bool HoldsReservedCharacter(const QString& text);
inline constexpr const char* kReservedCharacterRefusal = "A message may not contain |, @ or %.";

// The text of a message to a host's users or to the report's traders:
// refused (in a box titled "Invalid Message") when a message may not carry
// it (CheckMessageText).
Outcome<> CheckHostMessageText(const QString& text);

} // namespace qb::messages
