#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace elev {

// An output text that the writers fill through raw pointers: ask for room for the longest
// thing about to be written, write it, then say where it ended.
class TextBuffer {
  public:
    explicit TextBuffer(size_t expected) : text_(expected, '\0') {}
    char* room(size_t n) {
        if (text_.size() - used_ < n)
            text_.resize(std::max(text_.size() * 2, used_ + n));
        return text_.data() + used_;
    }
    void advanceTo(char* end) { used_ = static_cast<size_t>(end - text_.data()); }
    std::string take() {
        text_.resize(used_);
        return std::move(text_);
    }

  private:
    std::string text_;
    size_t used_ = 0;
};

} // namespace elev
