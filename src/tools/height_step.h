#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace elev {

// The height tools add HeightStep (stored units) to cell heights; it starts at 100 (shown "1").
inline constexpr int32_t kDefaultHeightStep = 100;

// The text of the step box: HeightStep / 100.
std::string HeightStepText(int32_t heightStep, std::string_view decimalSeparator);

// Commit of the step box on focus loss: a text that reads as a number sets the step to its
// single-precision value times 100, rounded halves to even, when that fits 32 bits. "*" means
// nothing here. Returns the text the box shows afterwards.
std::string CommitHeightStepBox(std::string_view text, int32_t& heightStep,
                                std::string_view decimalSeparator);

} // namespace elev
