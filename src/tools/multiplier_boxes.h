#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace elev {

// The multiplier's two boxes: the zero level (Text_Zerolevel, MultiplierZero in stored height
// units, shown divided by 100) and the factor (Text_Multiplier, MultiplierFactor, a
// single-precision number). A text is a number as the panel's other boxes read it (number_text.h);
// `decimalSeparator` is the user's locale separator.

inline constexpr int32_t kDefaultMultiplierZero = 0;
inline constexpr float kDefaultMultiplierFactor = 0.5f;

// The zero level a text stands for: nearest(v x 100) of its single-precision value v, halves to
// even; nothing when the text is not a number or the result does not fit a signed 32-bit integer.
std::optional<int32_t> ReadMultiplierZero(std::string_view text, std::string_view decimalSeparator);

// The factor a text stands for; nothing when it is not a number or too large for single
// precision.
std::optional<float> ReadMultiplierFactor(std::string_view text, std::string_view decimalSeparator);

// Box texts: the zero level divided by 100 in its shortest form ("1.23", "-0.05", "0"); the
// factor in its shortest form of at most seven significant digits ("0.5", "0.1", "0.3333333").
std::string ShowMultiplierZero(int32_t zero, std::string_view decimalSeparator);
std::string ShowMultiplierFactor(float factor, std::string_view decimalSeparator);

// Focus loss of a box: stores the value when the text is a number, and returns the text the box
// shows afterwards (the stored value's, so that a refused text reverts and 1.234 shows 1.23).
std::string CommitMultiplierZeroBox(std::string_view text, int32_t& zero,
                                    std::string_view decimalSeparator);
std::string CommitMultiplierFactorBox(std::string_view text, float& factor,
                                      std::string_view decimalSeparator);

// The values applied at a press: each read afresh from its box's text, falling back to the last
// value the box committed when its text is not a number at that moment (the press need not have
// taken the focus from a box being edited).
struct MultiplierParameters {
    int32_t zero = kDefaultMultiplierZero;
    float factor = kDefaultMultiplierFactor;
};
MultiplierParameters ReadMultiplierParameters(std::string_view zeroText,
                                              std::string_view factorText,
                                              std::string_view decimalSeparator,
                                              const MultiplierParameters& committed);

} // namespace elev
