#pragma once
// One account of a trader at an executing broker.
#include <QString>
#include <QStringList>

#include <cstdint>

namespace qb {

class DoneTradeRecord {
public:
    QString TraderId;
    int32_t RowId = 0; // 0 for a record not stored yet
    QString ExecutingBroker;
    QString ClearingFirm;
    QString Acronym;
    QString DTCNumber;
    QString ClearingAcronym;
    QString BrokerAccount;
    QString TaxId;
    QString BrokerContact;
    QString BrokerPhone;
    QString BrokerFax;
    QString BrokerEmail;
    QString BOClearingContact;
    QString ContactPhone;
    QString ContactFax;
    QString ContactEmail;
    QString Form150;
    QString Form1toScheduleA;
    QString Active; // "Y" or "N"

    // Every field of aRecord but RowId, which this record keeps.
    void CopyFrom(const DoneTradeRecord& aRecord);
    // Cuts each text field longer than its width to that width; the form
    // statuses and RowId are never changed.
    void ValidateFields();

    // The widths are those of the stored procedure's parameters (the acronym
    // is kept to 4), and the dialog's input limits.
    static constexpr int kAcronymWidth = 4;
    static constexpr int kClearingAcronymWidth = 5;
    // A text field with its name, its width and the width of its parameter
    // of the stored procedure, in the procedure's order (RowId is no text).
    struct TextField {
        const char* name;
        QString DoneTradeRecord::*member;
        int width;
        int parameterWidth;
    };
    static const QList<TextField>& TextFields();
    // The width of one text field.
    static int WidthOf(QString DoneTradeRecord::*member);
};

} // namespace qb
