#pragma once

// Hand-written scanning and formatting of the plain decimal integers of the text formats.
// Both file formats are read and written in the tens of megabytes, so these work on raw
// pointers and never build a string per field.

#include <cstdint>
#include <cstring>

namespace elev::decimal {

// One blank-separated field of a line that ends in CR LF.
struct Field {
    int32_t value = 0;
    bool isNumber = false;      // optional '-', one or more digits, within the signed 32-bit range
    bool endsLine = false;      // the field is the line's last: a CR LF follows it
    const char* next = nullptr; // the next field's first character, or the next line's
};

namespace detail {

// Whether p is at a line end, and where the next line starts. With LoneCr, raw file text is
// scanned: a CR ends the line whether or not an LF follows it.
template <bool LoneCr> [[gnu::always_inline]] inline bool AtLineEnd(const char* p, const char*& next) {
    if constexpr (LoneCr) {
        if (*p != '\r')
            return false;
        next = p + 1 + (p[1] == '\n');
        return true;
    } else {
        if (*p != '\r' || p[1] != '\n')
            return false;
        next = p + 2;
        return true;
    }
}

// The rest of a field that turned out not to be a number: it runs on to the next blank or
// line end. Rare, so kept out of the scanning loop.
template <bool LoneCr = false> [[gnu::noinline]] inline Field SkipNonNumber(const char* p) {
    Field f;
    for (;; ++p) {
        if (*p == ' ') {
            f.next = p + 1;
            return f;
        }
        if (AtLineEnd<LoneCr>(p, f.next)) {
            f.endsLine = true;
            return f;
        }
    }
}

// Many digits may have wrapped around: counts them again without the leading zeros.
[[gnu::noinline]] inline uint64_t LongNumber(const char* digits, const char* end) {
    while (*digits == '0')
        ++digits;
    if (end - digits > 10)
        return uint64_t(1) << 40; // beyond the range
    uint64_t v = 0;
    for (; digits < end; ++digits)
        v = v * 10 + unsigned(*digits - '0');
    return v;
}

} // namespace detail

// Scans the field that starts at p. The caller guarantees that a CR LF follows somewhere at or
// after p, so every loop here stops before the end of the buffer. (Digits one by one beat
// eight-at-once tricks here: nearly every field has one to five digits.) With LoneCr a lone CR
// ends the line too, and the caller guarantees that the byte after every CR can be read.
template <bool LoneCr = false> [[gnu::always_inline]] inline Field ScanField(const char* p) {
    const bool negative = *p == '-';
    p += negative;
    const char* const digits = p;
    uint64_t v = 0;
    for (unsigned d; (d = unsigned(static_cast<unsigned char>(*p)) - '0') < 10; ++p)
        v = v * 10 + d;
    if (p - digits > 18) [[unlikely]]
        v = detail::LongNumber(digits, p);
    Field f;
    f.isNumber = p != digits && v <= (negative ? uint64_t(2147483648u) : uint64_t(2147483647u));
    f.value = static_cast<int32_t>(negative ? -int64_t(v) : int64_t(v));
    if (*p == ' ') [[likely]] {
        f.next = p + 1;
        return f;
    }
    if (detail::AtLineEnd<LoneCr>(p, f.next)) {
        f.endsLine = true;
        return f;
    }
    return detail::SkipNonNumber<LoneCr>(p);
}

// Writes v in plain decimal with a leading '-' when negative; returns the end. Needs at most
// 11 bytes.
inline char* WriteInt(char* out, int32_t v) {
    static constexpr char kPairs[] = "00010203040506070809"
                                     "10111213141516171819"
                                     "20212223242526272829"
                                     "30313233343536373839"
                                     "40414243444546474849"
                                     "50515253545556575859"
                                     "60616263646566676869"
                                     "70717273747576777879"
                                     "80818283848586878889"
                                     "90919293949596979899";
    uint32_t u = static_cast<uint32_t>(v);
    if (v < 0) {
        *out++ = '-';
        u = 0u - u;
    }
    int digits = 1;
    if (u >= 10) {
        digits = 2;
        if (u >= 100) {
            digits = 3;
            if (u >= 1000) {
                digits = 4;
                for (uint32_t t = u / 10000; t != 0; t /= 10)
                    ++digits;
            }
        }
    }
    char* p = out + digits;
    while (u >= 100) {
        const uint32_t pair = (u % 100) * 2;
        u /= 100;
        *--p = kPairs[pair + 1];
        *--p = kPairs[pair];
    }
    if (u >= 10) {
        *--p = kPairs[u * 2 + 1];
        *--p = kPairs[u * 2];
    } else {
        *--p = static_cast<char>('0' + u);
    }
    return out + digits;
}

} // namespace elev::decimal
