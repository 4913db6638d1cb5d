/*
 * Wraps an in-process COM object in methods that take and return QString. The constructor creates
 * the object or throws, so a constructed client always has one to call; the methods convert the
 * text to a BSTR, make the call and turn a failed HRESULT into a RuntimeError. EffectiveSeed calls
 * a plain function instead of the object.
 */
#include "qb/ScramblerClient.h"

#include "Maskweave/MaskweaveIds.h"
#include "Maskweave/MaskweaveSeed.h"
#include "qb/Com.h"
#include "qb/CurrentError.h"
#include "qb/VbRuntime.h"

#include <utility>

namespace qb {

namespace {

using qb::com::Bstr;

// Both types hold UTF-16, so the code units are viewed as they are, with an explicit length
// instead of a search for a NUL.
Bstr toBstr(const QString& text) {
    return Bstr(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<size_t>(text.size())));
}

QString fromBstr(const Bstr& text) {
    const std::u16string_view view = text.view();
    return QString(reinterpret_cast<const QChar*>(view.data()),
                   static_cast<qsizetype>(view.size()));
}

// A rejected argument becomes the runtime's own invalid call error; other failures keep their
// HRESULT as the error number.
[[noreturn]] void raiseCallError(HRESULT hr) {
    if (hr == E_INVALIDARG)
        Raise(vbErrInvalidCall);
    throw RuntimeError(hr, QStringLiteral("Automation error"));
}

} // namespace

ScramblerUnavailable::ScramblerUnavailable(int32_t result, QString why)
    : RuntimeError(429, QStringLiteral("ActiveX component can't create object")), result_(result),
      why_(std::move(why)) {}

struct ScramblerClient::Impl {
    qb::com::ComPtr<IMaskweave> scrambler;
};

ScramblerClient::ScramblerClient() : impl_(std::make_unique<Impl>()) {
    const HRESULT hr = CoCreateInstance(CLSID_Scrambler, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IMaskweave, impl_->scrambler.outVoid());
    // A call that reports success but yields no interface also counts as a failure, since the
    // methods use the pointer unchecked.
    if (FAILED(hr) || !impl_->scrambler)
        throw ScramblerUnavailable(hr, QString::fromUtf8(QbComLastError()));
}

ScramblerClient::~ScramblerClient() = default;

QString ScramblerClient::UnscrambleConnectionString(const QString& connection) {
    Bstr in = toBstr(connection), out;
    const HRESULT hr = impl_->scrambler->UnscrambleConnectionString(in.get(), nullptr, out.out());
    if (FAILED(hr))
        raiseCallError(hr);
    return fromBstr(out);
}

QString ScramblerClient::Unscramble(const QString& scrambled, int32_t seed) {
    Bstr in = toBstr(scrambled), out;
    // The seed travels as a VARIANT holding a 32-bit integer; UnscrambleConnectionString passes
    // nullptr in that place.
    VARIANT seedArg;
    VariantInit(&seedArg);
    seedArg.vt = VT_I4;
    seedArg.lVal = seed;
    const HRESULT hr = impl_->scrambler->Unscramble(in.get(), &seedArg, out.out());
    if (FAILED(hr))
        raiseCallError(hr);
    return fromBstr(out);
}

int32_t ScramblerClient::EffectiveSeed() {
    int32_t seed = 0;
    const HRESULT hr = MaskweaveEffectiveSeed(&seed);
    if (FAILED(hr))
        raiseCallError(hr);
    return seed;
}

} // namespace qb
