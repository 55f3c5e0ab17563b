#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace elev {

// An output text that the writers fill a line at a time: each line is formatted through raw
// pointers into a small buffer that stays in cache, then appended. Appending into reserved
// capacity never zero-fills memory first, as resizing a string would.
class TextBuffer {
  public:
    static constexpr size_t kLineRoom = 2048; // longer than any line the writers produce

    explicit TextBuffer(size_t expected) { text_.reserve(expected); }
    // Where the next line goes; it must fit in kLineRoom bytes.
    char* line() { return line_; }
    void endLine(const char* end) { text_.append(line_, static_cast<size_t>(end - line_)); }
    std::string take() { return std::move(text_); }

  private:
    std::string text_;
    char line_[kLineRoom];
};

} // namespace elev
