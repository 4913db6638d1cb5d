#pragma once
#include <QString>
#include <cstdint>
#include <memory>

namespace qb {

// The Maskweave Scrambler, created by its class id through the component
// stand-in. Failures raise run-time errors: 429 when the class cannot be
// created, the call's error otherwise.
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
