/*
 * Collects appended text as ANSI bytes in one growing buffer, of which the first length_ bytes are
 * the text; Value converts these back, so a character the code page lacks returns as '?'.
 */
#include "qb/CString.h"

#include "qb/Ansi.h"
#include "qb/VbRuntime.h"

#include <cstring>

namespace qb {

CString::CString() {
    SetBufferSize(256);
}

void CString::SetBufferSize(int32_t bytes) {
    // Rounds down to a multiple of 256 and adds 256, so the capacity exceeds the request: 300
    // gives 512, and 256 also gives 512.
    capacity_ = bytes - bytes % 256 + 256;
    buffer_.resize(capacity_ + 1);
}

void CString::appendBytes(const char* bytes, int32_t count) {
    if (count == 0)
        return;
    if (capacity_ < length_ + count)
        SetBufferSize(length_ + count);
    std::memmove(buffer_.data() + length_, bytes, static_cast<size_t>(count));
    length_ += count;
}

CString& CString::Append(const QString& text) {
    const QByteArray bytes = ToAnsi(text);
    appendBytes(bytes.constData(), static_cast<int32_t>(bytes.size()));
    return *this;
}

CString& CString::Append(const CString& other) {
    // Appending a builder to itself: copy first, the buffer may move.
    const QByteArray bytes = other.buffer_.left(other.length_);
    appendBytes(bytes.constData(), other.length_);
    return *this;
}

CString& CString::Append(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        Raise(vbErrInvalidNull);
    return Append(value.toString());
}

QString CString::Value() const {
    return FromAnsi(buffer_.left(length_));
}

} // namespace qb
