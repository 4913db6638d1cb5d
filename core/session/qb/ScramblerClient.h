#pragma once
#include "qb/CurrentError.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace qb {

// The class cannot be created: run-time error 429, with the component
// stand-in's result and its account of why (the registry cannot be read, the
// library registered cannot be loaded, ...).
class ScramblerUnavailable : public RuntimeError {
public:
    ScramblerUnavailable(int32_t result, QString why);
    int32_t result() const { return result_; }
    const QString& why() const { return why_; }

private:
    int32_t result_;
    QString why_;
};

// The Maskweave Scrambler, created by its class id through the component
// stand-in. Failures raise run-time errors: 429 (ScramblerUnavailable) when
// the class cannot be created, the call's error otherwise.
class ScramblerClient {
public:
    ScramblerClient();
    ~ScramblerClient();
    ScramblerClient(const ScramblerClient&) = delete;
    ScramblerClient& operator=(const ScramblerClient&) = delete;

    QString UnscrambleConnectionString(const QString& connection);
    QString Unscramble(const QString& scrambled, int32_t seed);

    // The seed the library uses when none is given (its machine setting, else built in).
    static int32_t EffectiveSeed();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qb
