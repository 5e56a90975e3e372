// Explicit little-endian codecs for the binary files. A ByteReader never reads past its buffer: every
// take reports whether the bytes were there, so a truncated or hostile file ends in a refusal rather
// than a read out of bounds. A ByteWriter appends to a growing buffer that is written out in one go.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace sestavan {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::string_view bytes) : data_(bytes) {}

    size_t position() const { return pos_; }
    size_t remaining() const { return data_.size() - pos_; }
    bool has(size_t n) const { return n <= remaining(); }
    // Once a take failed the reader stays failed.
    bool ok() const { return ok_; }

    bool skip(size_t n) {
        if (!ok_ || !has(n)) return fail();
        pos_ += n;
        return true;
    }
    bool seek(size_t to) {
        if (!ok_ || to > data_.size()) return fail();
        pos_ = to;
        return true;
    }
    // Copies n bytes into dst.
    bool bytes(void* dst, size_t n) {
        if (!ok_ || !has(n)) return fail();
        if (n) std::memcpy(dst, data_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    // A view of the next n bytes, consumed.
    bool view(std::string_view& out, size_t n) {
        if (!ok_ || !has(n)) return fail();
        out = data_.substr(pos_, n);
        pos_ += n;
        return true;
    }
    // Reads a text field of `width` bytes into a field of `size` bytes (width <= size, or the extra
    // bytes are dropped). The field always ends up zero-terminated within its size.
    bool text(char* field, size_t size, size_t width) {
        if (!ok_ || !has(width)) return fail();
        std::memset(field, 0, size);
        const size_t n = width < size ? width : size;
        std::memcpy(field, data_.data() + pos_, n);
        field[size - 1] = 0;
        pos_ += width;
        return true;
    }
    template <size_t N>
    bool text(char (&field)[N], size_t width = N) {
        return text(field, N, width);
    }
    uint8_t u8() {
        uint8_t v = 0;
        bytes(&v, 1);
        return v;
    }
    int8_t i8() { return static_cast<int8_t>(u8()); }
    int16_t i16() {
        uint8_t b[2] = {};
        bytes(b, 2);
        return static_cast<int16_t>(b[0] | (b[1] << 8));
    }
    int32_t i32() {
        uint8_t b[4] = {};
        bytes(b, 4);
        return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                    (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
    }
    double f64() {
        uint8_t b[8] = {};
        bytes(b, 8);
        uint64_t u = 0;
        for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
        double d;
        std::memcpy(&d, &u, sizeof d);
        return d;
    }
    // Next byte without consuming it, or -1 at the end.
    int peek() const { return pos_ < data_.size() ? static_cast<unsigned char>(data_[pos_]) : -1; }

private:
    bool fail() {
        ok_ = false;
        return false;
    }
    std::string_view data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
public:
    std::string& buffer() { return buf_; }
    const std::string& buffer() const { return buf_; }
    size_t size() const { return buf_.size(); }
    void reserve(size_t n) { buf_.reserve(n); }

    void bytes(const void* src, size_t n) { buf_.append(static_cast<const char*>(src), n); }
    void zeros(size_t n) { buf_.append(n, '\0'); }
    void str(std::string_view s) { buf_.append(s); }
    // A text field of `width` bytes: the field's bytes up to width, zero-padded when the field is
    // narrower.
    void text(const char* field, size_t size, size_t width) {
        const size_t n = size < width ? size : width;
        buf_.append(field, n);
        if (width > n) zeros(width - n);
    }
    template <size_t N>
    void text(const char (&field)[N], size_t width = N) {
        text(field, N, width);
    }
    // A text written into a zeroed field of `width` bytes, at most width - 1 characters.
    void textOf(std::string_view s, size_t width) {
        const size_t n = s.size() < width ? s.size() : width - 1;
        buf_.append(s.data(), n);
        zeros(width - n);
    }
    void u8(uint8_t v) { buf_.push_back(static_cast<char>(v)); }
    void i8(int8_t v) { u8(static_cast<uint8_t>(v)); }
    void i16(int16_t v) {
        const uint16_t u = static_cast<uint16_t>(v);
        u8(u & 0xFF);
        u8(u >> 8);
    }
    void i32(int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) u8((u >> (8 * i)) & 0xFF);
    }
    void f64(double d) {
        uint64_t u;
        std::memcpy(&u, &d, sizeof u);
        for (int i = 0; i < 8; ++i) u8((u >> (8 * i)) & 0xFF);
    }

private:
    std::string buf_;
};

}  // namespace sestavan
