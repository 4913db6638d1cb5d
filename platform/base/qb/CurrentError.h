#pragma once
#include <QString>
#include <cstdint>
#include <exception>

namespace qb {

// A trapped run-time error: its number (for a database failure the provider's
// error number) and its description. Throw it; handlers record it as the
// program's current error, which the one error box reads.
class RuntimeError : public std::exception {
public:
    RuntimeError(int32_t number, QString description, QString source = {});
    int32_t number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    int32_t number_;
    QString description_;
    QString source_;
    QByteArray what_;
};

// The program's current error (number 0 and empty when none).
const RuntimeError& currentError();
void setCurrentError(const RuntimeError& error);
// Records any exception as the current error; unknown ones get a generic number.
void setCurrentErrorFrom(const std::exception& error);
// Any exception as a run-time error, numbered as setCurrentErrorFrom numbers it.
RuntimeError AsRuntimeError(const std::exception& error);
void clearCurrentError();
// The description of any exception: a RuntimeError's own, else its what().
QString ErrorDescription(const std::exception& error);

} // namespace qb
