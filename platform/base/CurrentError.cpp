/*
 * Keeps one current error for the whole process, with number 0 standing for none, and turns
 * standard exceptions into RuntimeError. Recording an exception goes through AsRuntimeError, so a
 * RuntimeError keeps its own number, description and source, while others get one generic number
 * and their what() text read as UTF-8.
 */
#include "qb/CurrentError.h"

namespace qb {

// what_ is built from the member description_, which is declared earlier and so already filled;
// the parameter has been moved from by then.
RuntimeError::RuntimeError(int32_t number, QString description, QString source)
    : number_(number), description_(std::move(description)), source_(std::move(source)),
      what_(description_.toUtf8()) {}

namespace {
RuntimeError& current() {
    static RuntimeError error(0, {});
    return error;
}
} // namespace

const RuntimeError& currentError() {
    return current();
}
void setCurrentError(const RuntimeError& error) {
    current() = error;
}

void setCurrentErrorFrom(const std::exception& error) {
    current() = AsRuntimeError(error);
}

RuntimeError AsRuntimeError(const std::exception& error) {
    if (auto* known = dynamic_cast<const RuntimeError*>(&error))
        return *known;
    // Unexpected C++ failures get the run time's "application-defined error" number.
    return RuntimeError(-2147467259, QString::fromUtf8(error.what()));
}

void clearCurrentError() {
    current() = RuntimeError(0, {});
}

QString ErrorDescription(const std::exception& error) {
    if (const auto* known = dynamic_cast<const RuntimeError*>(&error))
        return known->description();
    return QString::fromUtf8(error.what());
}

} // namespace qb
