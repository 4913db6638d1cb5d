#pragma once
#include <QString>
#include <cstdint>

namespace qb {

// One administrator message with its recipients, for one send.
class SendMessage {
public:
    int32_t s_user = 0;   // users selected
    int32_t s_office = 0; // offices selected
    int32_t s_firm = 0;   // firms (MPIDs) selected
    QString s_app;        // front-end version filter, trimmed
    QString s_send_to;    // the send-to entry, trimmed
    QString message;      // the text, trimmed
};

} // namespace qb
