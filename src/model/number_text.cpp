/*
 * Converts between text and numbers for the boxes, and strictly for whole numbers. Box readings go
 * through Lex, which checks the form and rewrites the text with a dot, and then ParseLexeme, which
 * produces a double or float; the integer readers round that and pass it through ToInt64.
 * ParseWholeNumber and IsWholeNumberText bypass this path and accept no blanks, separator or
 * exponent.
 */
#include "model/number_text.h"

#include "model/rounding.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace elev {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only spaces and tabs are removed; a line break stays and makes Lex reject the text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The number rewritten with "." as separator, ready for std::from_chars (which ignores the
// process locale), plus an estimate of its decimal magnitude for values beyond the double range.
struct Lexeme {
    std::string ascii;
    bool negative = false;
    bool nonZero = false;
    int64_t magnitude = 0; // about log10 of the value's size
};

std::optional<Lexeme> Lex(std::string_view text, std::string_view sep) {
    text = Trim(text);
    Lexeme out;
    size_t p = 0;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        out.negative = text[p] == '-';
        // A leading plus is dropped because std::from_chars does not accept one there, though it
        // does in an exponent.
        if (out.negative)
            out.ascii.push_back('-');
        ++p;
    }
    size_t mantissaDigits = 0;
    // These counts feed the magnitude estimate: "0012" has two leading integer digits, "0.001" has
    // two fraction zeros.
    int64_t leadingIntDigits = 0; // integer digits after leading zeros
    int64_t fractionZeros = 0;    // zeros right after the separator before any other digit
    bool seenNonZero = false;
    while (p < text.size() && IsDigit(text[p])) {
        if (text[p] != '0')
            seenNonZero = true;
        if (seenNonZero)
            ++leadingIntDigits;
        out.ascii.push_back(text[p++]);
        ++mantissaDigits;
    }
    // An empty separator would match everywhere, so it turns fractions off.
    if (!sep.empty() && text.substr(p, sep.size()) == sep) {
        p += sep.size();
        out.ascii.push_back('.');
        while (p < text.size() && IsDigit(text[p])) {
            if (text[p] != '0')
                seenNonZero = true;
            else if (!seenNonZero)
                ++fractionZeros;
            out.ascii.push_back(text[p++]);
            ++mantissaDigits;
        }
    }
    // Digits on either side of the separator suffice, so ".5" and "5." pass and "." does not.
    if (mantissaDigits == 0)
        return std::nullopt;
    int64_t exponent = 0;
    if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        out.ascii.push_back('e');
        ++p;
        bool expNegative = false;
        if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
            expNegative = text[p] == '-';
            out.ascii.push_back(text[p++]);
        }
        size_t expDigits = 0;
        while (p < text.size() && IsDigit(text[p])) {
            // The exponent stops growing once it reaches a thousand million, so a long run of
            // digits cannot overflow it. The text keeps all digits for std::from_chars.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (text[p] - '0');
            out.ascii.push_back(text[p++]);
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (p != text.size())
        return std::nullopt;
    out.nonZero = seenNonZero;
    // "12.5e400" gives 2 + 400 = 402, and "0.001e-400" gives -2 - 400 = -402. Only the sign
    // matters later, so a rough value is enough.
    out.magnitude = (leadingIntDigits > 0 ? leadingIntDigits : -fractionZeros) + exponent;
    return out;
}

template <typename T> T ParseLexeme(const Lexeme& lx) {
    T value{};
    const char* first = lx.ascii.data();
    const char* last = first + lx.ascii.size();
    const auto res = std::from_chars(first, last, value, std::chars_format::general);
    // std::from_chars reports too large and too small alike and leaves value unchanged, so the
    // magnitude decides: above zero becomes an infinity, otherwise a zero that keeps its sign.
    if (res.ec == std::errc::result_out_of_range) {
        if (!lx.nonZero || lx.magnitude <= 0)
            return lx.negative ? -T(0) : T(0);
        const T inf = std::numeric_limits<T>::infinity();
        return lx.negative ? -inf : inf;
    }
    return value;
}

// Infinities from ParseLexeme fail this comparison too, so an overflowing text ends as no value
// instead of an undefined cast.
std::optional<int64_t> ToInt64(double v) {
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!(v > -9223372036854775808.0 && v < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<int64_t>(v);
}

} // namespace

bool ReadsAsNumber(std::string_view text, std::string_view sep) {
    return Lex(text, sep).has_value();
}

std::optional<double> ReadNumber(std::string_view text, std::string_view sep) {
    const auto lx = Lex(text, sep);
    if (!lx)
        return std::nullopt;
    return ParseLexeme<double>(*lx);
}

std::optional<float> ReadNumberAsSingle(std::string_view text, std::string_view sep) {
    const auto lx = Lex(text, sep);
    if (!lx)
        return std::nullopt;
    // Parsed directly as float, since going through double would round twice and could end on a
    // different neighbour.
    return ParseLexeme<float>(*lx);
}

std::optional<int64_t> ReadHundredths(std::string_view text, std::string_view sep) {
    const auto f = ReadNumberAsSingle(text, sep);
    if (!f)
        return std::nullopt;
    // A float's 24-bit significand times 100 fits in a double's 53 bits, so the product is exact
    // and nearest does the only rounding after the parse.
    return ToInt64(nearest(static_cast<double>(*f) * 100.0));
}

std::optional<int64_t> ReadWhole(std::string_view text, std::string_view sep) {
    const auto d = ReadNumber(text, sep);
    if (!d)
        return std::nullopt;
    return ToInt64(nearest(*d));
}

std::optional<int64_t> ParseWholeNumber(std::string_view text, int64_t lo, int64_t hi) {
    int64_t value = 0;
    const char* const last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, value);
    // end != last catches trailing characters, as in "12x", where the conversion itself succeeds
    // with 12.
    if (text.empty() || ec != std::errc() || end != last || value < lo || value > hi)
        return std::nullopt;
    return value;
}

bool IsWholeNumberText(std::string_view text) {
    // Skipping the minus and then asking for more characters rejects a lone "-".
    const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > digits &&
           text.find_first_not_of("0123456789", digits) == std::string_view::npos;
}

std::string FormatHundredths(int64_t v, std::string_view sep) {
    const bool negative = v < 0;
    // Work on the magnitude in unsigned arithmetic so that INT64_MIN is safe too.
    const uint64_t mag = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    std::string out = negative ? "-" : "";
    out += std::to_string(mag / 100);
    const unsigned frac = static_cast<unsigned>(mag % 100);
    // 1205 leaves 5, written as "0" and "5" to give "12.05"; 1250 leaves 50, whose final zero is
    // dropped.
    if (frac != 0) {
        out += sep;
        out.push_back(char('0' + frac / 10));
        if (frac % 10 != 0)
            out.push_back(char('0' + frac % 10));
    }
    return out;
}

} // namespace elev
