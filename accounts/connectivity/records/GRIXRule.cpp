/*
 * Clones a rule by assigning its fields one by one to a default-constructed record, so a field
 * added to the class must be added here too, or the copy keeps that field's default.
 */
#include "qb/GRIXRule.h"

namespace qb {

std::unique_ptr<GRIXRule> GRIXRule::Clone() const {
    auto copy = std::make_unique<GRIXRule>();
    copy->ID = ID;
    copy->TypeID = TypeID;
    copy->Description = Description;
    copy->Value = Value;
    copy->MinStartTime = MinStartTime;
    copy->MaxEndTime = MaxEndTime;
    copy->ActionID = ActionID;
    copy->Symbol = Symbol;
    copy->MasterId = MasterId;
    copy->AccountNumber = AccountNumber;
    copy->Commission = Commission;
    copy->NewSymbol = NewSymbol;
    return copy;
}

} // namespace qb
