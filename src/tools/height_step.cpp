/*
 * Converts the step box's text to a stored step and back; a text that is unreadable or does not
 * fit 32 bits leaves the step unchanged, so the returned text reverts the box.
 */
#include "tools/height_step.h"

#include "model/number_text.h"

#include <limits>

namespace elev {

std::string HeightStepText(int32_t heightStep, std::string_view sep) {
    return FormatHundredths(heightStep, sep);
}

std::string CommitHeightStepBox(std::string_view text, int32_t& heightStep, std::string_view sep) {
    if (const auto v = ReadHundredths(text, sep);
        v && *v >= std::numeric_limits<int32_t>::min() && *v <= std::numeric_limits<int32_t>::max())
        heightStep = static_cast<int32_t>(*v);
    return HeightStepText(heightStep, sep);
}

} // namespace elev
