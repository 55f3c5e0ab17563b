#pragma once

#include <string_view>

namespace elev {

inline constexpr std::string_view kElevdumpHeader = "elevdump version 1";
inline constexpr std::string_view kFragmentHeader =
    "elevdump fragment for Kvor elevdump(3.6) editor.";

enum class TextKind { Elevdump, Fragment, Neither };

// Decides by the first line of a file text (lines joined by CR LF) what the text is.
TextKind DetectTextKind(std::string_view fileText);

// The message shown when a dropped text is neither an elevdump nor a fragment.
// Its two lines are joined by CR LF.
extern const char* const kNotElevdumpMessage;

} // namespace elev
