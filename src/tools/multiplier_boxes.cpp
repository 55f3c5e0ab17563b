/*
 * Reads, stores and shows the multiplier's zero level and factor. The Read functions turn a text
 * into a value or nothing, and the Show functions turn a value back into text. A commit chains the
 * two, so a refused text leaves the value alone and the box returns to it.
 * ReadMultiplierParameters uses the same readers but leaves the committed values untouched and
 * returns a copy.
 */
#include "tools/multiplier_boxes.h"

#include "model/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace elev {

std::optional<int32_t> ReadMultiplierZero(std::string_view text,
                                          std::string_view decimalSeparator) {
    // A value beyond single precision has no finite hundredfold, so it is refused here too.
    const std::optional<int64_t> z = ReadHundredths(text, decimalSeparator);
    // The range is checked on the 64-bit value, since the cast below could otherwise change it.
    if (!z || *z < std::numeric_limits<int32_t>::min() || *z > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*z);
}

std::optional<float> ReadMultiplierFactor(std::string_view text,
                                          std::string_view decimalSeparator) {
    const std::optional<float> v = ReadNumberAsSingle(text, decimalSeparator);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

std::string ShowMultiplierZero(int32_t zero, std::string_view decimalSeparator) {
    return FormatHundredths(zero, decimalSeparator);
}

std::string ShowMultiplierFactor(float factor, std::string_view decimalSeparator) {
    if (factor == 0.0f)
        factor = 0.0f; // a typed "-0" shows as "0", the shortest form of the value
    char buf[64];
    // The fewest significant digits (up to seven) that read back as the same value.
    int digits = 7;
    // 0.5 already reads back from one digit, so digits becomes 1. A third needs more than six, so
    // the loop ends without a match and digits stays 7; that last length is not tested for reading
    // back.
    for (int precision = 1; precision < 7; ++precision) {
        const auto r =
            std::to_chars(buf, buf + sizeof buf, factor, std::chars_format::general, precision);
        float back = 0;
        const auto rb = std::from_chars(buf, r.ptr, back);
        if (rb.ec == std::errc() && back == factor) {
            digits = precision;
            break;
        }
    }
    // Plain digits ("10", "250", "0.0001") unless the value is too large or too small to be
    // written with that many digits, then an exponent ("1e+07", "1.5e-07").
    auto r =
        std::to_chars(buf, buf + sizeof buf, factor, std::chars_format::scientific, digits - 1);
    std::string text(buf, r.ptr);
    // The scientific form supplies the decimal exponent after rounding: 250 is written "2.5e+02",
    // and atoi reads the "+02" as 2. The copy into a string gives atoi the terminator that
    // to_chars does not write.
    const int exponent = std::atoi(text.c_str() + text.find('e') + 1);
    if (exponent >= -4 && exponent < 7) {
        // Decimals are the significant digits left after the integer part. 12.5 has 3 digits and
        // exponent 1, giving 3 - 1 - 1 = 1 decimal; 250 has 2 digits and exponent 2, giving -1,
        // which is raised to 0.
        r = std::to_chars(buf, buf + sizeof buf, factor, std::chars_format::fixed,
                          std::max(0, digits - 1 - exponent));
        text.assign(buf, r.ptr);
    }
    std::string shown;
    // to_chars writes a point whatever the locale, so it is replaced here, by a separator that may
    // be longer than one character.
    for (char c : text) {
        if (c == '.')
            shown += decimalSeparator;
        else
            shown += c;
    }
    return shown;
}

std::string CommitMultiplierZeroBox(std::string_view text, int32_t& zero,
                                    std::string_view decimalSeparator) {
    if (const auto z = ReadMultiplierZero(text, decimalSeparator))
        zero = *z;
    return ShowMultiplierZero(zero, decimalSeparator);
}

std::string CommitMultiplierFactorBox(std::string_view text, float& factor,
                                      std::string_view decimalSeparator) {
    if (const auto f = ReadMultiplierFactor(text, decimalSeparator))
        factor = *f;
    return ShowMultiplierFactor(factor, decimalSeparator);
}

MultiplierParameters ReadMultiplierParameters(std::string_view zeroText,
                                              std::string_view factorText,
                                              std::string_view decimalSeparator,
                                              const MultiplierParameters& committed) {
    // Starting from the committed values lets each box fall back on its own: an unreadable zero
    // level does not hold back a valid factor.
    MultiplierParameters p = committed;
    if (const auto z = ReadMultiplierZero(zeroText, decimalSeparator))
        p.zero = *z;
    if (const auto f = ReadMultiplierFactor(factorText, decimalSeparator))
        p.factor = *f;
    return p;
}

} // namespace elev
