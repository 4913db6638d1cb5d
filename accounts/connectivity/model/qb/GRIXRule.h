#pragma once
// One rule record of the GRIX feature: twelve public fields and a copy of
// the whole record.
#include <QString>

#include <cstdint>
#include <memory>

namespace qb {

class GRIXRule {
public:
    int16_t ID = 0;
    int16_t TypeID = 0;
    QString Description;
    QString Value;
    int16_t MinStartTime = 0;
    int16_t MaxEndTime = 0;
    int16_t ActionID = 0;
    QString Symbol;
    QString MasterId;
    int32_t AccountNumber = 0;
    QString Commission;
    QString NewSymbol;

    // A new record with copies of the twelve fields; the caller owns it.
    std::unique_ptr<GRIXRule> Clone() const;
};

} // namespace qb
