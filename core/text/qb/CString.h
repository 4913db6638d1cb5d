#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace qb {

// Growable text builder, one byte per character in the ANSI code page.
// Grows to the next multiple of 256 above the length it needs.
class CString {
public:
    CString();

    CString& Append(const QString& text);
    CString& Append(const CString& other);
    // Any value with a text form; a null (or unset) value raises Invalid use of Null.
    CString& Append(const QVariant& value);
    CString& Append(const char* text) { return Append(QString::fromUtf8(text)); }
    void Clear() { length_ = 0; }
    QString Value() const;

    int32_t capacity() const { return capacity_; }
    int32_t length() const { return length_; }

private:
    void SetBufferSize(int32_t bytes);
    void appendBytes(const char* bytes, int32_t count);

    QByteArray buffer_; // capacity + 1 bytes
    int32_t capacity_ = 0;
    int32_t length_ = 0;
};

} // namespace qb
