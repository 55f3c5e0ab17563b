#include "formats/recovery_journal.h"

#include "formats/journal_checksum.h"
#include "formats/journal_io.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

// The parts of the journal that look at the map and its file rather than at the journal: the
// fingerprint of the base file and the pages copied for a record. Writing the journal is in
// journal_file.cpp, its replay in journal_replay.cpp, its record layout in journal_records.h.

namespace elev {

using namespace journal;

namespace {

// The size and time of a regular file from its status.
std::optional<JournalBase> Stated(const std::string& path, bool got, const struct stat& st) {
    if (!got || !S_ISREG(st.st_mode))
        return std::nullopt;
    JournalBase b;
    b.path = path;
    b.fileSize = uint64_t(st.st_size);
    b.fileTimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return b;
}

} // namespace

std::optional<JournalBase> FingerprintFile(const std::string& path) {
    OpenedFile file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<JournalBase> b = Stated(path, ::fstat(file.fd, &st) == 0, st);
    if (!b)
        return std::nullopt;
    Checksum sum;
    std::vector<unsigned char> chunk(size_t(1) << 20);
    for (;;) {
        bool failed = false;
        const size_t got = ReadAll(file.fd, chunk.data(), chunk.size(), &failed);
        if (failed)
            return std::nullopt;
        sum.add(chunk.data(), got);
        if (got < chunk.size())
            break;
    }
    b->fileHash = sum.sum();
    return b;
}

std::optional<JournalBase> StatFile(const std::string& path) {
    struct stat st {};
    return Stated(path, ::stat(path.c_str(), &st) == 0, st);
}

std::vector<JournalPage> CopyPages(const CellGrid& map, const std::vector<GridBounds>& rects) {
    std::vector<JournalPage> pages;
    pages.reserve(rects.size());
    for (const GridBounds& r : rects) {
        const std::optional<GridBounds> o = map.cellsIn(r);
        if (!o)
            continue;
        JournalPage page{*o, {}};
        page.values.resize(size_t(o->cellCount()));
        const auto width = size_t(o->width());
        for (int32_t y = o->minY; y <= o->maxY; ++y)
            std::memcpy(page.values.data() + size_t(y - o->minY) * width, &map.at(o->minX, y),
                        width * sizeof(Cell));
        pages.push_back(std::move(page));
    }
    return pages;
}

} // namespace elev
