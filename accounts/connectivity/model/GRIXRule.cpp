/*
 * Clones a rule through its copy constructor, so every field follows.
 */
#include "qb/GRIXRule.h"

namespace qb {

std::unique_ptr<GRIXRule> GRIXRule::Clone() const {
    return std::make_unique<GRIXRule>(*this);
}

} // namespace qb
