#include "tools/multiplier_boxes.h"

#include "model/rounding.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace elev {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text without its surrounding blanks, in the form from_chars reads ('.' as separator, no
// leading '+'), or nothing when it is not a number of the accepted form.
std::optional<std::string> Normalised(std::string_view text, char sep) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    const std::string_view t = text.substr(b, e - b);
    std::string out;
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-')
            out += '-';
        ++i;
    }
    size_t digits = 0;
    while (i < t.size() && IsDigit(t[i])) {
        out += t[i++];
        ++digits;
    }
    if (i < t.size() && t[i] == sep) {
        out += '.';
        ++i;
        while (i < t.size() && IsDigit(t[i])) {
            out += t[i++];
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            out += t[i++];
        size_t expDigits = 0;
        while (i < t.size() && IsDigit(t[i])) {
            out += t[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    return out;
}

} // namespace

std::optional<float> ReadSingleNumber(std::string_view text, char decimalSeparator) {
    const std::optional<std::string> s = Normalised(text, decimalSeparator);
    if (!s)
        return std::nullopt;
    const char* first = s->data();
    const char* last = first + s->size();
    float f = 0;
    const auto r = std::from_chars(first, last, f);
    if (r.ec == std::errc() && r.ptr == last)
        return f;
    if (r.ec != std::errc::result_out_of_range)
        return std::nullopt;
    // Out of range is either too large (not a number) or too small, which goes to (nearly) zero.
    double d = 0;
    const auto rd = std::from_chars(first, last, d);
    if (rd.ec == std::errc() && std::fabs(d) < 1.0)
        return static_cast<float>(d);
    if (rd.ec == std::errc::result_out_of_range) {
        const size_t ePos = s->find('e');
        if (ePos != std::string::npos && ePos + 1 < s->size() && (*s)[ePos + 1] == '-')
            return (*s)[0] == '-' ? -0.0f : 0.0f;
    }
    return std::nullopt;
}

std::optional<int32_t> ReadMultiplierZero(std::string_view text, char decimalSeparator) {
    const std::optional<float> v = ReadSingleNumber(text, decimalSeparator);
    if (!v)
        return std::nullopt;
    const double z = nearest(static_cast<double>(*v) * 100.0);
    if (z < std::numeric_limits<int32_t>::min() || z > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(z);
}

std::optional<float> ReadMultiplierFactor(std::string_view text, char decimalSeparator) {
    return ReadSingleNumber(text, decimalSeparator);
}

std::string ShowMultiplierZero(int32_t zero, char decimalSeparator) {
    const int64_t v = zero;
    const int64_t a = v < 0 ? -v : v;
    std::string s = (v < 0 ? "-" : "") + std::to_string(a / 100);
    const int64_t frac = a % 100;
    if (frac != 0) {
        s += decimalSeparator;
        s += char('0' + frac / 10);
        if (frac % 10 != 0)
            s += char('0' + frac % 10);
    }
    return s;
}

std::string ShowMultiplierFactor(float factor, char decimalSeparator) {
    char buf[64];
    std::string text;
    // The fewest significant digits (up to seven) that read back as the same value.
    for (int precision = 1; precision <= 7; ++precision) {
        const auto r =
            std::to_chars(buf, buf + sizeof buf, factor, std::chars_format::general, precision);
        text.assign(buf, r.ptr);
        float back = 0;
        const auto rb = std::from_chars(buf, r.ptr, back);
        if (rb.ec == std::errc() && back == factor)
            break;
    }
    for (char& c : text)
        if (c == '.')
            c = decimalSeparator;
    return text;
}

MultiplierParameters ReadMultiplierParameters(std::string_view zeroText,
                                              std::string_view factorText, char decimalSeparator,
                                              const MultiplierParameters& committed) {
    MultiplierParameters p = committed;
    if (const auto z = ReadMultiplierZero(zeroText, decimalSeparator))
        p.zero = *z;
    if (const auto f = ReadMultiplierFactor(factorText, decimalSeparator))
        p.factor = *f;
    return p;
}

} // namespace elev
