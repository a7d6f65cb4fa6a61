// Little-endian packed fields over a byte buffer, every access checked against the buffer's
// end. A read past the end yields zero (or blanks for text) and marks the reader failed; a
// write past the end is dropped and marks the writer failed. Offsets are 64-bit so that no
// size arithmetic of a caller can wrap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace files {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t size() const { return size_; }
    bool failed() const { return failed_; }
    bool has(std::int64_t offset, std::int64_t length) const
    {
        return offset >= 0 && length >= 0 && static_cast<std::uint64_t>(offset) <= size_ &&
               static_cast<std::uint64_t>(length) <= size_ - static_cast<std::uint64_t>(offset);
    }

    std::uint8_t u8(std::int64_t offset) { return static_cast<std::uint8_t>(unsignedAt(offset, 1)); }
    std::uint16_t u16(std::int64_t offset) { return static_cast<std::uint16_t>(unsignedAt(offset, 2)); }
    std::int16_t i16(std::int64_t offset) { return static_cast<std::int16_t>(unsignedAt(offset, 2)); }
    std::uint32_t u32(std::int64_t offset) { return static_cast<std::uint32_t>(unsignedAt(offset, 4)); }
    std::int32_t i32(std::int64_t offset) { return static_cast<std::int32_t>(unsignedAt(offset, 4)); }
    float f32(std::int64_t offset)
    {
        const std::uint32_t bits = static_cast<std::uint32_t>(unsignedAt(offset, 4));
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    double f64(std::int64_t offset)
    {
        const std::uint64_t bits = unsignedAt(offset, 8);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    // The raw bytes of a fixed-width text field; nullptr (and failed) when out of range.
    const std::uint8_t* bytes(std::int64_t offset, std::int64_t length)
    {
        if (!has(offset, length)) {
            failed_ = true;
            return nullptr;
        }
        return data_ + offset;
    }

private:
    std::uint64_t unsignedAt(std::int64_t offset, int width)
    {
        if (!has(offset, width)) {
            failed_ = true;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = width - 1; i >= 0; --i) v = (v << 8) | data_[offset + i];
        return v;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    bool failed_ = false;
};

class ByteWriter {
public:
    ByteWriter(std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool failed() const { return failed_; }

    void i16(std::int64_t offset, std::int16_t v) { putUnsigned(offset, static_cast<std::uint16_t>(v), 2); }
    void i32(std::int64_t offset, std::int32_t v) { putUnsigned(offset, static_cast<std::uint32_t>(v), 4); }
    void f32(std::int64_t offset, float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        putUnsigned(offset, bits, 4);
    }
    void f64(std::int64_t offset, double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        putUnsigned(offset, bits, 8);
    }
    // Copies length bytes; the caller has already cut or padded them to the field's width.
    void bytes(std::int64_t offset, const std::uint8_t* src, std::int64_t length)
    {
        if (!fits(offset, length)) {
            failed_ = true;
            return;
        }
        if (length > 0) std::memcpy(data_ + offset, src, static_cast<std::size_t>(length));
    }

private:
    bool fits(std::int64_t offset, std::int64_t length) const
    {
        return offset >= 0 && length >= 0 && static_cast<std::uint64_t>(offset) <= size_ &&
               static_cast<std::uint64_t>(length) <= size_ - static_cast<std::uint64_t>(offset);
    }
    void putUnsigned(std::int64_t offset, std::uint64_t v, int width)
    {
        if (!fits(offset, width)) {
            failed_ = true;
            return;
        }
        for (int i = 0; i < width; ++i) data_[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

    std::uint8_t* data_;
    std::size_t size_;
    bool failed_ = false;
};

}  // namespace files
