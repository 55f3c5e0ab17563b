#include "formats/recovery_journal.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace elev {
namespace {

static_assert(std::endian::native == std::endian::little,
              "journal records are written in the machine's own little-endian order");

constexpr char kSignature[8] = {'E', 'L', 'E', 'V', 'J', 'R', 'N', '1'};
constexpr uint32_t kBaseRecord = 1;
constexpr uint32_t kPagesRecord = 2;
constexpr uint32_t kSnapshotRecord = 3;
constexpr size_t kHeaderBytes = 4 + 8;
constexpr size_t kBoundsBytes = 16;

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

// A checksum over bytes given in pieces of any size: four lanes over 32-byte stripes, the
// rest folded in at the end. The same bytes give the same sum however they are split.
class Checksum {
  public:
    explicit Checksum(uint64_t seed = 0) : lanes_{seed + kP1 + kP2, seed + kP2, seed, seed - kP1} {}

    void add(const void* data, size_t size) {
        auto p = static_cast<const unsigned char*>(data);
        total_ += size;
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

    uint64_t sum() const {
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

  private:
    void stripe(const unsigned char* p) {
        for (int i = 0; i < 4; ++i)
            lanes_[i] = Lane(lanes_[i], Word(p + 8 * i));
    }

    uint64_t lanes_[4];
    unsigned char buffer_[32];
    size_t held_ = 0;
    uint64_t total_ = 0;
};

// --- encoding ---

void Put(std::string& out, const void* p, size_t n) {
    out.append(static_cast<const char*>(p), n);
}
template <typename T> void PutValue(std::string& out, T v) {
    Put(out, &v, sizeof v);
}
void PutBounds(std::string& out, const GridBounds& b) {
    for (int32_t v : {b.minX, b.maxX, b.minY, b.maxY})
        PutValue(out, v);
}

// Reads fields from a payload; every read past its end fails the whole decoding.
struct Reader {
    const unsigned char* p;
    size_t left;
    bool ok = true;

    bool take(void* out, size_t n) {
        if (!ok || left < n)
            return ok = false;
        std::memcpy(out, p, n);
        p += n;
        left -= n;
        return true;
    }
    template <typename T> T value() {
        T v{};
        take(&v, sizeof v);
        return v;
    }
    GridBounds bounds() {
        GridBounds b;
        b.minX = value<int32_t>();
        b.maxX = value<int32_t>();
        b.minY = value<int32_t>();
        b.maxY = value<int32_t>();
        return b;
    }
    // Cells of a rectangle into a grid's rows; the hole byte is read as a flag.
    bool cells(CellGrid& grid, const GridBounds& r) {
        const auto width = size_t(r.width());
        const size_t bytes = width * sizeof(Cell);
        if (!ok || left / sizeof(Cell) / width < size_t(r.height()))
            return ok = false;
        for (int32_t y = r.minY; y <= r.maxY; ++y) {
            Cell* row = &grid.at(r.minX, y);
            for (size_t i = 0; i < width; ++i) {
                const unsigned char* c = p + i * sizeof(Cell);
                std::memcpy(&row[i].height, c, 4);
                row[i].texture = c[4];
                row[i].rotation = c[5];
                row[i].hole = c[6] != 0;
                row[i].reserved = 0;
            }
            p += bytes;
            left -= bytes;
        }
        return true;
    }
};

bool ValidGrid(const GridBounds& b) {
    return b.minX <= b.maxX && b.minY <= b.maxY && b.cellCount() <= kMaxGridCells;
}

std::string Reason(const char* what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

bool WriteAll(int fd, const void* data, size_t size) {
    auto p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, std::min<size_t>(size, size_t(1) << 30));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

// Reads exactly size bytes; returns how many could be read before the end or an error.
size_t ReadAll(int fd, void* data, size_t size, bool* failed) {
    auto p = static_cast<char*>(data);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, p + got, std::min<size_t>(size - got, size_t(1) << 30));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *failed = true;
            return got;
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    return got;
}

void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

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
    if (!r.ok || length > r.left)
        return std::nullopt;
    b.path.assign(reinterpret_cast<const char*>(r.p), length);
    r.p += length;
    r.left -= length;
    b.fileSize = r.value<uint64_t>();
    b.fileTimeNs = r.value<int64_t>();
    b.fileHash = r.value<uint64_t>();
    b.bounds = r.bounds();
    if (!r.ok || r.left != 0 || !ValidGrid(b.bounds))
        return std::nullopt;
    return b;
}

// One record read from the journal.
enum class Got { Record, End, CutOff, Damaged, Failed };

struct RecordReader {
    int fd;
    uint64_t offset = sizeof kSignature;
    uint64_t fileSize;
    uint32_t type = 0;
    std::vector<unsigned char> payload;

    Got next() {
        unsigned char header[kHeaderBytes];
        bool failed = false;
        const size_t got = ReadAll(fd, header, sizeof header, &failed);
        if (failed)
            return Got::Failed;
        if (got == 0)
            return Got::End;
        if (got < sizeof header)
            return Got::CutOff;
        uint64_t length;
        std::memcpy(&type, header, 4);
        std::memcpy(&length, header + 4, 8);
        const uint64_t left = fileSize - offset - kHeaderBytes;
        if (length > left || left - length < 8)
            return Got::CutOff; // the record reaches past the end that was written
        try {
            payload.resize(size_t(length));
        } catch (const std::bad_alloc&) {
            return Got::Failed;
        }
        uint64_t stored = 0;
        if (ReadAll(fd, payload.data(), payload.size(), &failed) != payload.size() || failed ||
            ReadAll(fd, &stored, 8, &failed) != 8 || failed)
            return failed ? Got::Failed : Got::CutOff;
        Checksum sum;
        sum.add(header, sizeof header);
        sum.add(payload.data(), payload.size());
        if (sum.sum() != stored)
            return Got::Damaged;
        offset += kHeaderBytes + length + 8;
        return Got::Record;
    }
};

struct OpenedJournal {
    int fd = -1;
    ~OpenedJournal() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Opens a journal and reads its signature and its base record.
std::optional<JournalBase> OpenJournal(const std::string& path, OpenedJournal& file,
                                       std::optional<RecordReader>& records, std::string* error) {
    const auto fail = [error](std::string why) -> std::optional<JournalBase> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0)
        return fail(Reason("cannot open the journal", errno));
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        return fail(Reason("cannot read the journal", errno));
    char signature[sizeof kSignature];
    bool failed = false;
    if (ReadAll(file.fd, signature, sizeof signature, &failed) != sizeof signature || failed ||
        std::memcmp(signature, kSignature, sizeof signature) != 0)
        return fail("it is not a recovery journal");
    records.emplace(RecordReader{file.fd, sizeof kSignature, uint64_t(st.st_size), 0, {}});
    if (records->next() != Got::Record || records->type != kBaseRecord)
        return fail("its first record, naming the map's file, is damaged");
    std::optional<JournalBase> base = DecodeBase(records->payload);
    if (!base)
        return fail("its first record, naming the map's file, is damaged");
    return base;
}

} // namespace

uint64_t JournalChecksum(const void* data, size_t size, uint64_t seed) {
    Checksum sum(seed);
    sum.add(data, size);
    return sum.sum();
}

std::optional<JournalBase> FingerprintFile(const std::string& path) {
    OpenedJournal file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    JournalBase b;
    b.path = path;
    b.fileSize = uint64_t(st.st_size);
    b.fileTimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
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
    b.fileHash = sum.sum();
    return b;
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

// --- writing ---

JournalFile::JournalFile(JournalFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), bytes_(other.bytes_) {
    other.fd_ = -1;
}

JournalFile& JournalFile::operator=(JournalFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        bytes_ = other.bytes_;
        other.fd_ = -1;
    }
    return *this;
}

JournalFile::~JournalFile() {
    close();
}

void JournalFile::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void JournalFile::remove() {
    close();
    if (!path_.empty()) {
        ::unlink(path_.c_str());
        SyncFolderOf(path_);
    }
    bytes_ = 0;
}

bool JournalFile::append(uint32_t type, const std::vector<const void*>& parts,
                         const std::vector<size_t>& sizes, std::string* error) {
    if (fd_ < 0)
        return false;
    uint64_t length = 0;
    for (size_t n : sizes)
        length += n;
    unsigned char header[kHeaderBytes];
    std::memcpy(header, &type, 4);
    std::memcpy(header + 4, &length, 8);
    Checksum sum;
    sum.add(header, sizeof header);
    bool ok = WriteAll(fd_, header, sizeof header);
    for (size_t i = 0; ok && i < parts.size(); ++i) {
        sum.add(parts[i], sizes[i]);
        ok = WriteAll(fd_, parts[i], sizes[i]);
    }
    const uint64_t stored = sum.sum();
    ok = ok && WriteAll(fd_, &stored, 8) && ::fdatasync(fd_) == 0;
    if (!ok) {
        const int e = errno;
        // What was written of this record is cut off again, so that the next record follows
        // the last whole one.
        if (::ftruncate(fd_, off_t(bytes_)) == 0)
            ::lseek(fd_, off_t(bytes_), SEEK_SET);
        if (error)
            *error = Reason("cannot write the recovery journal", e);
        return false;
    }
    bytes_ += kHeaderBytes + length + 8;
    return true;
}

bool JournalFile::create(const std::string& path, const JournalBase& base, const CellGrid* snapshot,
                         std::string* error) {
    close();
    path_ = path;
    bytes_ = 0;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        if (error)
            *error = Reason("cannot make the recovery journal", errno);
        return false;
    }
    const std::string payload = BasePayload(base);
    if (!WriteAll(fd_, kSignature, sizeof kSignature)) {
        if (error)
            *error = Reason("cannot write the recovery journal", errno);
        remove();
        return false;
    }
    bytes_ = sizeof kSignature;
    if (!append(kBaseRecord, {payload.data()}, {payload.size()}, error) ||
        (snapshot && !appendSnapshot(*snapshot, error))) {
        remove();
        return false;
    }
    SyncFolderOf(path);
    return true;
}

bool JournalFile::appendPages(const GridBounds& mapBounds, const std::vector<JournalPage>& pages,
                              std::string* error) {
    std::string head;
    PutBounds(head, mapBounds);
    PutValue(head, uint32_t(pages.size()));
    std::string rects(pages.size() * kBoundsBytes, '\0');
    std::vector<const void*> parts{head.data()};
    std::vector<size_t> sizes{head.size()};
    for (size_t i = 0; i < pages.size(); ++i) {
        std::string r;
        PutBounds(r, pages[i].cells);
        std::memcpy(rects.data() + i * kBoundsBytes, r.data(), kBoundsBytes);
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        parts.push_back(rects.data() + i * kBoundsBytes);
        sizes.push_back(kBoundsBytes);
        parts.push_back(pages[i].values.data());
        sizes.push_back(pages[i].values.size() * sizeof(Cell));
    }
    return append(kPagesRecord, parts, sizes, error);
}

bool JournalFile::appendSnapshot(const CellGrid& map, std::string* error) {
    std::string head;
    PutBounds(head, map.bounds());
    return append(kSnapshotRecord, {head.data(), map.data()},
                  {head.size(), map.size() * sizeof(Cell)}, error);
}

bool JournalFile::rewrite(const JournalBase& base, const CellGrid& map, std::string* error) {
    const std::string path = path_;
    const std::string next = path + ".new";
    JournalFile fresh;
    if (!fresh.create(next, base, &map, error))
        return false;
    if (::rename(next.c_str(), path.c_str()) != 0) {
        if (error)
            *error = Reason("cannot replace the recovery journal", errno);
        fresh.remove();
        return false;
    }
    SyncFolderOf(path);
    fresh.path_ = path;
    *this = std::move(fresh);
    return true;
}

// --- reading ---

std::optional<JournalBase> ReadJournalBase(const std::string& path, std::string* error) {
    OpenedJournal file;
    std::optional<RecordReader> records;
    return OpenJournal(path, file, records, error);
}

std::optional<JournalReplay>
ReadJournal(const std::string& path,
            const std::function<std::optional<CellGrid>(const JournalBase&)>& readBase,
            std::string* error) {
    const auto fail = [error](std::string why) -> std::optional<JournalReplay> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    OpenedJournal file;
    std::optional<RecordReader> records;
    std::optional<JournalBase> base = OpenJournal(path, file, records, error);
    if (!base)
        return std::nullopt;
    JournalReplay out;
    out.base = *base;
    bool haveMap = false;
    const auto needMap = [&]() -> bool {
        if (haveMap)
            return true;
        std::optional<CellGrid> m = readBase ? readBase(out.base) : std::nullopt;
        if (!m)
            return false;
        out.map = std::move(*m);
        out.baseFileUsed = true;
        return haveMap = true;
    };
    try {
        for (;;) {
            out.goodBytes = records->offset;
            const Got got = records->next();
            if (got == Got::End)
                break;
            if (got == Got::Failed)
                return fail(Reason("cannot read the journal", errno ? errno : EIO));
            if (got == Got::CutOff || got == Got::Damaged) {
                out.end =
                    got == Got::CutOff ? JournalReplay::End::CutOff : JournalReplay::End::Damaged;
                break;
            }
            Reader r{records->payload.data(), records->payload.size()};
            const GridBounds bounds = r.bounds();
            bool good = r.ok && ValidGrid(bounds);
            if (good && records->type == kSnapshotRecord) {
                CellGrid grid(bounds);
                good = r.cells(grid, bounds) && r.left == 0;
                if (good) {
                    out.map = std::move(grid);
                    haveMap = true;
                }
            } else if (good && records->type == kPagesRecord) {
                if (!needMap())
                    return fail("the file the changes were made to cannot be read");
                // All pages are checked before the first is written, so that a record that
                // makes no sense changes nothing.
                const auto count = r.value<uint32_t>();
                Reader check = r;
                good = r.ok && out.map.bounds() == bounds;
                for (uint32_t i = 0; good && i < count; ++i) {
                    const GridBounds page = check.bounds();
                    good =
                        check.ok && ValidGrid(page) && bounds.contains(page.minX, page.minY) &&
                        bounds.contains(page.maxX, page.maxY) &&
                        check.left / sizeof(Cell) / size_t(page.width()) >= size_t(page.height());
                    if (good) {
                        const size_t bytes = size_t(page.cellCount()) * sizeof(Cell);
                        check.p += bytes;
                        check.left -= bytes;
                    }
                }
                good = good && check.left == 0;
                for (uint32_t i = 0; good && i < count; ++i) {
                    const GridBounds page = r.bounds();
                    r.cells(out.map, page);
                }
            } else {
                good = false;
            }
            if (!good) {
                out.end = JournalReplay::End::Damaged;
                break;
            }
            ++out.operations;
        }
        if (!needMap())
            return fail("the file the changes were made to cannot be read");
    } catch (const std::bad_alloc&) {
        return fail("there is not enough free memory to read the journal");
    }
    return out;
}

} // namespace elev
