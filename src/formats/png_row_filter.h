#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace elev::png {

// Filters rows one after the other, each with the filter whose bytes sum smallest as signed
// numbers (libpng's own choice for pictures of 8 bits and more), the earlier filter on a tie.
// All five are made and weighed in one pass over the row, 16 bytes at a time where the
// machine has SSE2.
class RowFilter {
public:
    // Without `adaptive` every row is left unfiltered (filter None), as suits samples that
    // are category numbers rather than measures.
    RowFilter(size_t rowBytes, size_t bytesPerPixel, bool adaptive = true);

    // The raw row to fill before Filter().
    uint8_t* current() { return current_.data() + 1; }

    // Sets the row above the next one (zeros above the top row).
    void setPrevious(const uint8_t* row);

    // Filters current(), which then becomes the row above the next; returns the filter byte
    // and the filtered row, rowBytes + 1 bytes, which hold until the next row is filled.
    const uint8_t* Filter();

private:
    size_t rowBytes_;
    size_t bpp_;
    bool adaptive_;
    // Each row after one byte of room, so that an unfiltered row is returned where it lies.
    std::vector<uint8_t> previous_;
    std::vector<uint8_t> current_;
    std::vector<uint8_t> filtered_; // the row filtered each of the five ways, one after another
};

} // namespace elev::png
