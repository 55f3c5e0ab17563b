/*
 * Encodes the base record's payload and decodes it again; both must keep the same field order and
 * widths.
 */
#include "formats/journal_records.h"

namespace elev::journal {

std::string BasePayload(const JournalBase& b) {
    std::string out;
    PutValue(out, uint32_t(b.path.size()));
    Put(out, b.path.data(), b.path.size());
    PutValue(out, b.fileSize);
    PutValue(out, b.fileTimeNs);
    PutValue(out, b.fileHash);
    PutBounds(out, b.bounds);
    return out;
}

std::optional<JournalBase> DecodeBase(const std::vector<unsigned char>& payload) {
    Reader r{payload.data(), payload.size()};
    JournalBase b;
    const auto length = r.value<uint32_t>();
    // The path is copied without Reader::take, so its length is checked here.
    if (!r.ok || length > r.left)
        return std::nullopt;
    b.path.assign(reinterpret_cast<const char*>(r.p), length);
    r.p += length;
    r.left -= length;
    b.fileSize = r.value<uint64_t>();
    b.fileTimeNs = r.value<int64_t>();
    b.fileHash = r.value<uint64_t>();
    b.bounds = r.bounds();
    // A failed read leaves ok false for good, so one check covers them all; leftover bytes fail
    // too.
    if (!r.ok || r.left != 0 || !ValidGrid(b.bounds))
        return std::nullopt;
    return b;
}

} // namespace elev::journal
