#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace maskweave {

// Base64 framing of scrambled bytes. Encoding writes one line with "=" padding;
// decoding is lenient: whitespace is skipped and no character is refused.
// Allocation failures throw std::bad_alloc.
class Base64Coder {
public:
    Base64Coder() = default;
    virtual ~Base64Coder() = default;
    Base64Coder(const Base64Coder&) = delete;
    Base64Coder& operator=(const Base64Coder&) = delete;

    virtual void EncodeBytes(const uint8_t* bytes, size_t count);
    // A Base64 text of UTF-16 code units (the whole string, embedded NULs included).
    virtual void DecodeString(const char16_t* text, size_t length);
    virtual void DecodeBytes(const char* chars, size_t count);
    // Null until something has been decoded.
    virtual const uint8_t* GetDecodedBytes() const;
    virtual const char* GetEncodedText() const;
    virtual void ReserveEncodeBuffer(size_t need);
    virtual void ReserveDecodeBuffer(size_t need);
    virtual void LoadEncodedInput(const char* chars, size_t count);
    virtual void LoadRawInput(const uint8_t* bytes, size_t count);
    virtual void EncodeGroup(const uint8_t* group, int count, char* dest);
    virtual void DecodeGroup(const std::array<uint8_t, 4>& values, uint8_t* dest);
    virtual std::array<uint8_t, 4> SplitToSextets(const uint8_t* bytes);
    virtual std::array<uint8_t, 3> JoinSextets(const std::array<uint8_t, 4>& values);
    virtual bool IsSkippableChar(unsigned code);

    // Bytes the decoded text stands for, counted from the text itself (so a
    // scrambled zero byte does not end it), and the length of the encoded text.
    size_t GetDecodedCount() const { return bytes_.count; }
    size_t GetEncodedCount() const { return text_.count; }
    size_t GetDecodeCapacity() const { return bytes_.capacity; }
    size_t GetEncodeCapacity() const { return text_.capacity; }

    // The process-wide table: alphabet values, 254 for other codes, 255 for "=".
    static const std::array<uint8_t, 256>& DecodeTable();

private:
    struct Buffer {
        std::unique_ptr<uint8_t[]> block;
        size_t capacity = 0;
        size_t count = 0;
    };
    static void Reserve(Buffer& buffer, size_t need);

    Buffer bytes_;
    Buffer text_;
};

} // namespace maskweave
