/*
 * Wraps ids and texts into three message shapes, with "|" between fields and "@" ending a part.
 * Each builder first runs its inputs through refuseIfContains, so a reserved character raises a
 * RuntimeError before any text is assembled. WireBytes turns a text into its ANSI bytes.
 */
#include "qb/Envelopes.h"

#include "qb/Ansi.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {

void refuseIfContains(const QString& text, QStringView reserved, const char* what) {
    for (QChar c : reserved)
        if (text.contains(c))
            throw RuntimeError(vbErrInvalidCall,
                               QStringLiteral("%1 \"%2\" contains the reserved character \"%3\"")
                                   .arg(QLatin1String(what), text, c));
}

void checkRecipients(const QStringList& recipients) {
    for (const QString& id : recipients)
        refuseIfContains(id, u"|@", "Message recipient");
}

} // namespace

QString RecipientListEnvelope(const QStringList& recipients, const QString& body) {
    checkRecipients(recipients);
    // The body may hold "|", as "%LO|1" does, but an "@" inside it would end the message early.
    // Ids A and B give "A|B|%LO|1@".
    refuseIfContains(body, u"@", "Message body");
    QString text;
    for (const QString& id : recipients)
        text += id + u'|';
    return text + body + u'@';
}

QString PerRecipientEnvelope(const QStringList& recipients, const QString& body) {
    checkRecipients(recipients);
    refuseIfContains(body, u"@", "Message body");
    QString text;
    // Each id gets a complete message with the id at both ends: A and B give
    // "A|%LO|1|A@B|%LO|1|B@". An empty list gives an empty text.
    for (const QString& id : recipients)
        text += id + u'|' + body + u'|' + id + u'@';
    return text;
}

QString UpdateBroadcastEnvelope(const QStringList& recipients, const QString& code,
                                const QStringList& arguments) {
    checkRecipients(recipients);
    refuseIfContains(code, u"|@", "Message code");
    for (const QString& argument : arguments)
        refuseIfContains(argument, u"|@", "Message argument");
    QString text;
    for (const QString& id : recipients)
        text += id + u'@';
    // This "|" closes the id list: id A, code SM and argument hi give "A@|SM@hi@|".
    text += u'|' + code + u'@';
    for (const QString& argument : arguments)
        text += argument + u'@';
    return text + u'|';
}

QByteArray WireBytes(const QString& text) {
    return ToAnsi(text);
}

} // namespace qb
