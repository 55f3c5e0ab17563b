#pragma once

#include <cstddef>
#include <cstdint>

namespace elev::journal {

// A checksum over bytes given in pieces of any size: four lanes over 32-byte stripes, the
// rest folded in at the end. The same bytes give the same sum however they are split.
class Checksum {
  public:
    explicit Checksum(uint64_t seed = 0);

    void add(const void* data, size_t size);
    uint64_t sum() const;

  private:
    void stripe(const unsigned char* p);

    uint64_t lanes_[4];
    unsigned char buffer_[32];
    size_t held_ = 0;
    uint64_t total_ = 0;
};

} // namespace elev::journal
