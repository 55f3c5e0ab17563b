#include "formats/text_kind.h"

namespace elev {

const char* const kNotElevdumpMessage =
    "This is not an \"elevdump version 1\" \r\n"
    "and not an \"elevdump fragment for Kvor elevdump(3.6) editor.\" file.";

TextKind DetectTextKind(std::string_view fileText) {
    // The first line is everything before the first CR LF; the text behaves as if a CR LF
    // followed its last line, so a text without any CR LF is one line.
    const size_t end = fileText.find("\r\n");
    const std::string_view first =
        end == std::string_view::npos ? fileText : fileText.substr(0, end);
    if (first == kElevdumpHeader)
        return TextKind::Elevdump;
    if (first == kFragmentHeader)
        return TextKind::Fragment;
    return TextKind::Neither;
}

} // namespace elev
