/*
 * Computes a 64-bit checksum in one call or piece by piece. Bytes go through four lanes in stripes
 * of 32, while an incomplete stripe waits in the buffer until more bytes come or sum() folds it
 * in. Between calls fewer than 32 bytes are held, which makes the result independent of how the
 * input was split.
 */
#include "formats/journal_checksum.h"

#include "formats/recovery_journal.h"

#include <algorithm>
#include <cstring>

namespace elev {
namespace journal {
namespace {

constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kP3 = 0x165667B19E3779F9ull;

uint64_t Rotl(uint64_t v, int n) {
    return (v << n) | (v >> (64 - n));
}

uint64_t Lane(uint64_t acc, uint64_t word) {
    return Rotl(acc + word * kP2, 31) * kP1;
}

uint64_t Word(const unsigned char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

} // namespace

Checksum::Checksum(uint64_t seed) : lanes_{seed + kP1 + kP2, seed + kP2, seed, seed - kP1} {}

void Checksum::add(const void* data, size_t size) {
    auto p = static_cast<const unsigned char*>(data);
    total_ += size;
    // With 8 bytes held, adding 30 takes 24 to fill the stripe and leaves 6 held. The return on a
    // short stripe matters, as the copy at the end would overwrite the buffer from its start.
    if (held_ > 0) {
        const size_t take = std::min(size, sizeof(buffer_) - held_);
        std::memcpy(buffer_ + held_, p, take);
        held_ += take;
        p += take;
        size -= take;
        if (held_ < sizeof(buffer_))
            return;
        stripe(buffer_);
        held_ = 0;
    }
    for (; size >= 32; p += 32, size -= 32)
        stripe(p);
    std::memcpy(buffer_, p, size);
    held_ = size;
}

// Changes no state, so more bytes may follow. Of 13 held bytes, 8 go in as one word and 5 singly.
uint64_t Checksum::sum() const {
    uint64_t h =
        Rotl(lanes_[0], 1) + Rotl(lanes_[1], 7) + Rotl(lanes_[2], 12) + Rotl(lanes_[3], 18);
    h += total_;
    size_t i = 0;
    for (; i + 8 <= held_; i += 8)
        h = Rotl(h ^ Lane(0, Word(buffer_ + i)), 27) * kP1 + kP3;
    for (; i < held_; ++i)
        h = Rotl(h ^ (uint64_t(buffer_[i]) * kP3), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

void Checksum::stripe(const unsigned char* p) {
    for (int i = 0; i < 4; ++i)
        lanes_[i] = Lane(lanes_[i], Word(p + 8 * i));
}

} // namespace journal

uint64_t JournalChecksum(const void* data, size_t size, uint64_t seed) {
    journal::Checksum sum(seed);
    sum.add(data, size);
    return sum.sum();
}

} // namespace elev
