/*
 * One table pairs each text member with its name and widths, and both the width lookup and the
 * truncation walk it, so a limit is stated in one place. Copying assigns the whole object and does
 * not use the table.
 */
#include "qb/DoneTradeRecord.h"

namespace qb {

const QList<DoneTradeRecord::TextField>& DoneTradeRecord::TextFields() {
    using R = DoneTradeRecord;
    // Built on the first call and shared afterwards. Acronym is the one row whose two widths
    // differ: it is kept to 4 while its parameter takes 5.
    static const QList<TextField> fields = {
        {"TraderId", &R::TraderId, 8, 8},
        {"ExecutingBroker", &R::ExecutingBroker, 50, 50},
        {"ClearingFirm", &R::ClearingFirm, 50, 50},
        {"Acronym", &R::Acronym, kAcronymWidth, 5},
        {"DTCNumber", &R::DTCNumber, 5, 5},
        {"ClearingAcronym", &R::ClearingAcronym, kClearingAcronymWidth, kClearingAcronymWidth},
        {"BrokerAccount", &R::BrokerAccount, 10, 10},
        {"TaxId", &R::TaxId, 10, 10},
        {"BrokerContact", &R::BrokerContact, 50, 50},
        {"BrokerPhone", &R::BrokerPhone, 15, 15},
        {"BrokerFax", &R::BrokerFax, 15, 15},
        {"BrokerEmail", &R::BrokerEmail, 50, 50},
        {"BOClearingContact", &R::BOClearingContact, 50, 50},
        {"ContactPhone", &R::ContactPhone, 15, 15},
        {"ContactFax", &R::ContactFax, 15, 15},
        {"ContactEmail", &R::ContactEmail, 50, 50},
        {"Form150", &R::Form150, 15, 15},
        {"Form1toScheduleA", &R::Form1toScheduleA, 15, 15},
        {"Active", &R::Active, 1, 1},
    };
    return fields;
}

int DoneTradeRecord::WidthOf(QString DoneTradeRecord::*member) {
    for (const TextField& field : TextFields())
        if (field.member == member)
            return field.width;
    // Reached only for a member pointer that has no row in the table.
    return 0;
}

void DoneTradeRecord::CopyFrom(const DoneTradeRecord& aRecord) {
    // The whole-object assignment below overwrites RowId too, so it is set aside first and put
    // back after.
    const int32_t kept = RowId;
    *this = aRecord;
    RowId = kept;
}

void DoneTradeRecord::ValidateFields() {
    for (const TextField& field : TextFields()) {
        // These two have a width of 15 in the table, yet a longer status passes through uncut.
        if (field.member == &DoneTradeRecord::Form150 ||
            field.member == &DoneTradeRecord::Form1toScheduleA)
            continue;
        QString& value = this->*field.member;
        // An Acronym of "ABCDEF" becomes "ABCD"; shorter texts are left as they are, without
        // padding.
        if (value.size() > field.width)
            value.truncate(field.width);
    }
}

} // namespace qb
