#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace elev {

// Numbers as the panel's boxes show and take them. The decimal separator is the user's
// locale's (for example "." or ","), passed in by the window; the core never asks a locale.

// True when the text, after leading and trailing blanks, is an optionally signed decimal number
// with the given separator and an optional exponent ("12", "-0,5", ".5", "5.", "1e1", "2E-3").
// The empty text, a lone sign or separator, and anything else are not numbers.
bool ReadsAsNumber(std::string_view text, std::string_view decimalSeparator);

// The value of a text that reads as a number, in double precision; a value beyond the double
// range comes back as an infinity of its sign.
std::optional<double> ReadNumber(std::string_view text, std::string_view decimalSeparator);

// The same text read as a single-precision number (correctly rounded from the decimal text),
// as the height boxes read it before they multiply by 100. Beyond the float range: infinity.
std::optional<float> ReadNumberAsSingle(std::string_view text, std::string_view decimalSeparator);

// A height box's reading in stored units: the single-precision value times 100 in double
// precision, rounded to the nearest whole number with halves to even. "12.345" gives 1235
// (12.3450003 before the multiplication), "0.125" gives 12. Empty when the text is not a number
// or the result does not fit 64 bits; callers apply their own range.
std::optional<int64_t> ReadHundredths(std::string_view text, std::string_view decimalSeparator);

// A whole-number box's reading: the value rounded to the nearest whole number, halves to even
// ("2.5" gives 2, "-0.4" gives 0). Empty when not a number or beyond 64 bits.
std::optional<int64_t> ReadWhole(std::string_view text, std::string_view decimalSeparator);

// v / 100 in its shortest decimal form: no trailing zeros, no separator when whole, a leading
// "-" when negative (100 -> "1", 1250 -> "12.5", -5 -> "-0.05", 0 -> "0").
std::string FormatHundredths(int64_t v, std::string_view decimalSeparator);

// Whole numbers as files and the tool's arguments give them, strictly: an optional leading
// minus and decimal digits, nothing else (no blanks, no plus sign, no other notation).
// ParseWholeNumber takes them in lo..hi; IsWholeNumberText tells the form alone, however many
// digits (a number beyond every range included).
std::optional<int64_t> ParseWholeNumber(std::string_view text, int64_t lo, int64_t hi);
bool IsWholeNumberText(std::string_view text);

} // namespace elev
