#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace elev {

// The multiplier's two boxes: the zero level (Text_Zerolevel, shown in hundredths divided by
// 100) and the factor (Text_Multiplier, a single-precision number). `decimalSeparator` is the
// user's locale separator ('.' or ',').

// A number as the boxes accept it: blanks around it, an optional sign, digits with at most one
// decimal separator (at least one digit in all), and an optional exponent (e or E, optional
// sign, digits). The value is the nearest single-precision number. Empty text, other characters
// and values too large for single precision are not numbers.
std::optional<float> ReadSingleNumber(std::string_view text, char decimalSeparator);

// The zero level a text stands for: nearest(v x 100) of its single-precision value v, or nothing
// when the text is not a number or the result does not fit a signed 32-bit integer.
std::optional<int32_t> ReadMultiplierZero(std::string_view text, char decimalSeparator);

// The factor a text stands for, or nothing when it is not a number.
std::optional<float> ReadMultiplierFactor(std::string_view text, char decimalSeparator);

// Box texts: the zero level divided by 100 in its shortest form ("1.23", "-0.05", "0"), the
// factor in its shortest form of at most seven significant digits ("0.5", "0.1").
std::string ShowMultiplierZero(int32_t zero, char decimalSeparator);
std::string ShowMultiplierFactor(float factor, char decimalSeparator);

// The values applied at a press: each read afresh from its box, falling back to the last value
// the box committed when its text is not a number at that moment (it can still be mid-edit if
// the press did not take the focus from it).
struct MultiplierParameters {
    int32_t zero = 0;
    float factor = 0.5f;
};
MultiplierParameters ReadMultiplierParameters(std::string_view zeroText,
                                              std::string_view factorText, char decimalSeparator,
                                              const MultiplierParameters& committed);

} // namespace elev
