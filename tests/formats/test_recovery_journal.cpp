// The recovery journal: what is appended is replayed to the same map; a journal cut off
// anywhere gives every whole record before the cut, a damaged record stops the replay there;
// a journal that cannot be used says why.

#include "formats/journal_writer.h"
#include "formats/recovery_journal.h"
#include "support/patterned_grid.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace elev {
namespace {

namespace fs = std::filesystem;

// A fresh temporary folder of these tests.
class TempFolder : public testing::TempFolder {
  public:
    TempFolder() : testing::TempFolder("elev-journal") {}
};

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Two pages by two, and the map as the file gave it.
const GridBounds kMap{-64, 191, -64, 191};

void Paint(CellGrid& map, const GridBounds& r, int32_t value) {
    for (int32_t y = r.minY; y <= r.maxY; ++y)
        for (int32_t x = r.minX; x <= r.maxX; ++x)
            map.at(x, y) = Cell{value, uint8_t(value & 63), uint8_t(value & 3), (x & 1) != 0};
}

struct Journaled {
    std::string path;
    std::vector<CellGrid> states; // the map after each record (states[0]: as read)
    std::vector<uint64_t> ends;   // the journal's size after each record
};

// A journal of the base and five operations on pages of the map, written directly.
Journaled WriteFive(const TempFolder& folder) {
    Journaled j;
    j.path = folder.file("j");
    CellGrid map = PatternedGrid(kMap, 1);
    j.states.push_back(map);
    JournalFile file;
    JournalBase base{"map.txt", 10, 20, 30, kMap};
    EXPECT_TRUE(file.create(j.path, base, nullptr, nullptr));
    j.ends.push_back(file.bytes());
    const GridBounds rects[] = {
        {0, 5, 0, 5}, {60, 70, 60, 70}, {150, 160, 0, 3}, {0, 0, 0, 0}, {-64, 191, 100, 120}};
    int32_t value = 100;
    for (const GridBounds& r : rects) {
        // the pages the operation wrote, as the editor takes them
        std::vector<GridBounds> pages;
        for (int32_t py = 0; py < 2; ++py)
            for (int32_t px = 0; px < 2; ++px) {
                const GridBounds p{-64 + 128 * px, 63 + 128 * px, -64 + 128 * py, 63 + 128 * py};
                if (Overlap(p, r))
                    pages.push_back(p);
            }
        Paint(map, r, value++);
        EXPECT_TRUE(file.appendPages(kMap, CopyPages(map, pages), nullptr));
        j.states.push_back(map);
        j.ends.push_back(file.bytes());
    }
    return j;
}

std::function<std::optional<CellGrid>(const JournalBase&)> FileAsRead() {
    return [](const JournalBase& b) -> std::optional<CellGrid> {
        EXPECT_EQ(b.path, "map.txt");
        return PatternedGrid(kMap, 1);
    };
}

TEST(RecoveryJournal, ReplaysEveryRecordToTheSameMap) {
    TempFolder folder;
    const Journaled j = WriteFive(folder);
    std::string error;
    const std::optional<JournalReplay> r = ReadJournal(j.path, FileAsRead(), &error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->end, JournalReplay::End::Whole);
    EXPECT_EQ(r->operations, 5u);
    EXPECT_TRUE(r->baseFileUsed);
    EXPECT_EQ(r->base, (JournalBase{"map.txt", 10, 20, 30, kMap}));
    EXPECT_EQ(r->map, j.states.back());
    const std::optional<JournalBase> base = ReadJournalBase(j.path, &error);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->path, "map.txt");
}

TEST(RecoveryJournal, ACutOffJournalGivesEveryWholeRecordBeforeTheCut) {
    TempFolder folder;
    const Journaled j = WriteFive(folder);
    const std::string whole = ReadBytes(j.path);
    std::mt19937 random(7);
    // every record's end, a byte either side of it, and cuts at random inside records
    std::vector<uint64_t> cuts;
    for (uint64_t e : j.ends)
        for (int64_t d : {-1, 0, 1})
            if (int64_t(e) + d > int64_t(j.ends.front()) && e + d <= whole.size())
                cuts.push_back(uint64_t(int64_t(e) + d));
    for (int i = 0; i < 40; ++i)
        cuts.push_back(j.ends.front() + random() % (whole.size() - j.ends.front()));
    const std::string cutPath = folder.file("cut");
    for (uint64_t cut : cuts) {
        SCOPED_TRACE(cut);
        WriteBytes(cutPath, whole.substr(0, cut));
        std::string error;
        const std::optional<JournalReplay> r = ReadJournal(cutPath, FileAsRead(), &error);
        ASSERT_TRUE(r) << error;
        size_t wholeRecords = 0;
        while (wholeRecords + 1 < j.ends.size() && j.ends[wholeRecords + 1] <= cut)
            ++wholeRecords;
        EXPECT_EQ(r->operations, wholeRecords);
        EXPECT_EQ(r->map, j.states[wholeRecords]);
        EXPECT_EQ(r->end, cut == j.ends[wholeRecords] ? JournalReplay::End::Whole
                                                      : JournalReplay::End::CutOff);
    }
}

TEST(RecoveryJournal, ADamagedRecordStopsTheReplayBeforeIt) {
    TempFolder folder;
    const Journaled j = WriteFive(folder);
    const std::string whole = ReadBytes(j.path);
    const std::string damagedPath = folder.file("damaged");
    for (size_t record = 1; record < j.ends.size(); ++record) {
        // a byte of the record's header, of its cells and of its checksum
        for (uint64_t at : {j.ends[record - 1] + 2, (j.ends[record - 1] + j.ends[record]) / 2,
                            j.ends[record] - 1}) {
            SCOPED_TRACE(::testing::Message() << record << " at " << at);
            std::string bytes = whole;
            bytes[at] = char(bytes[at] ^ 0x20);
            WriteBytes(damagedPath, bytes);
            std::string error;
            const std::optional<JournalReplay> r = ReadJournal(damagedPath, FileAsRead(), &error);
            ASSERT_TRUE(r) << error;
            EXPECT_NE(r->end, JournalReplay::End::Whole);
            EXPECT_EQ(r->operations, record - 1);
            EXPECT_EQ(r->map, j.states[record - 1]);
            EXPECT_EQ(r->goodBytes, j.ends[record - 1]);
        }
    }
}

TEST(RecoveryJournal, AJournalThatCannotBeUsedSaysWhy) {
    TempFolder folder;
    const Journaled j = WriteFive(folder);
    const std::string whole = ReadBytes(j.path);
    struct Case {
        const char* what;
        std::string bytes;
        bool baseReadable;
    };
    std::string damagedBase = whole;
    damagedBase[20] = char(damagedBase[20] ^ 1);
    const Case cases[] = {
        {"empty", "", true},
        {"another file", "N 63 W 191\r\n", true},
        {"the base damaged", damagedBase, true},
        {"the base cut off", whole.substr(0, j.ends.front() - 3), true},
        {"the map's file gone", whole, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string path = folder.file("bad");
        WriteBytes(path, k.bytes);
        std::string error;
        const auto readBase = [&k](const JournalBase&) -> std::optional<CellGrid> {
            if (!k.baseReadable)
                return std::nullopt;
            return PatternedGrid(kMap, 1);
        };
        EXPECT_FALSE(ReadJournal(path, readBase, &error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(ReadJournal(folder.file("missing"), FileAsRead(), &error));
    EXPECT_FALSE(error.empty());
}

// The writer's thread: a snapshot makes the journal independent of the file, a rewrite keeps
// it at about the map's size, end() deletes it.
TEST(RecoveryJournal, TheWriterThreadStartsAppendsRewritesAndEnds) {
    TempFolder folder;
    const std::string path = folder.file("w");
    const std::string source = folder.file("map.txt");
    WriteBytes(source, "the map's file");
    CellGrid map = PatternedGrid(kMap, 3);
    {
        JournalWriter w(path);
        JournalBase asRead = *StatFile(source);
        asRead.bounds = kMap;
        w.start(asRead, true, nullptr);
        for (int32_t i = 0; i < 12; ++i) {
            const GridBounds page{-64, 63, -64, 63};
            Paint(map, {i, i + 3, 0, 3}, i);
            w.pages(kMap, CopyPages(map, {page}));
        }
        w.flush();
        EXPECT_TRUE(w.takeError().empty());
        std::string error;
        std::optional<JournalBase> base = ReadJournalBase(path, &error);
        ASSERT_TRUE(base) << error;
        const std::optional<JournalBase> now = FingerprintFile(source);
        ASSERT_TRUE(now);
        EXPECT_EQ(base->fileHash, now->fileHash);
        EXPECT_EQ(base->fileSize, 14u);
        const auto rewrittenAt = fs::file_size(path);
        EXPECT_GT(rewrittenAt, map.size() * sizeof(Cell)); // past the map's own size

        w.snapshot(std::make_unique<CellGrid>(map));
        w.flush();
        EXPECT_LT(fs::file_size(path), map.size() * sizeof(Cell) + 1024);
        const std::optional<JournalReplay> r = ReadJournal(path, nullptr, &error);
        ASSERT_TRUE(r) << error;
        EXPECT_FALSE(r->baseFileUsed); // the snapshot needs no file
        EXPECT_EQ(r->map, map);
        EXPECT_EQ(r->base.path, source);
        // pages after the snapshot
        Paint(map, {100, 101, 100, 101}, 999);
        w.pages(kMap, CopyPages(map, {{64, 191, 64, 191}}));
    } // the destructor writes what is queued and leaves the journal
    std::string error;
    std::optional<JournalReplay> r = ReadJournal(path, nullptr, &error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->map, map);
    EXPECT_EQ(r->operations, 2u);
    {
        JournalWriter w(path);
        w.start(JournalBase{"", 0, 0, 0, kMap}, false, std::make_unique<CellGrid>(map));
        w.end();
        w.flush();
    }
    EXPECT_FALSE(fs::exists(path));
}

// A disk slower than the edits: while the thread is busy, what waits for it stays within about
// twice the map however many changes are handed, snapshots replacing what was queued before
// them, and the journal still ends as the last map.
TEST(RecoveryJournal, ChangesHandedFasterThanTheDiskKeepWithinTwiceTheMap) {
    TempFolder folder;
    const std::string path = folder.file("slow");
    CellGrid map = PatternedGrid(kMap, 5);
    const uint64_t mapBytes = map.size() * sizeof(Cell);
    const uint64_t pageBytes = 128 * 128 * sizeof(Cell);
    JournalWriter w(path);
    w.hold(true);
    w.start(JournalBase{"", 0, 0, 0, kMap}, false, std::make_unique<CellGrid>(map));
    for (int32_t i = 0; i < 40; ++i) {
        const int32_t x = -64 + 128 * (i % 2), y = -64 + 128 * (i / 2 % 2);
        Paint(map, {x + i, x + i + 2, y + 1, y + 2}, 100 + i);
        if (i % 9 == 8 || w.handedBytes() > mapBytes) // now and then a whole-map change
            w.snapshot(std::make_unique<CellGrid>(map));
        else
            w.pages(kMap, CopyPages(map, {{x, x + 127, y, y + 127}}));
        ASSERT_LE(w.queuedBytes(), 2 * mapBytes + pageBytes) << "after change " << i;
    }
    w.hold(false);
    w.flush();
    EXPECT_EQ(w.queuedBytes(), 0u);
    EXPECT_TRUE(w.takeError().empty());
    std::string error;
    const std::optional<JournalReplay> r = ReadJournal(path, nullptr, &error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->map, map);
}

// The file's bytes are hashed when the journal starts, not when the map was read: the hash
// is the file's as it was read while the file still has the size and time it had then, and a
// file changed in between (a larger one, or one of the same size written later) keeps a hash
// that the file as it is now does not match, so that a recovery says that it changed.
TEST(RecoveryJournal, TheHashIsTheFileAsItWasReadOrTellsThatItChanged) {
    struct Case {
        const char* name;
        const char* now; // the file's bytes when the journal starts; null: as read
        bool later;      // written a second after it was read
    };
    const Case cases[] = {
        {"unchanged", nullptr, false},
        {"grown", "changed afterwards", false},
        {"same size, later", "AS READ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string source = folder.file("map.txt");
        WriteBytes(source, "as read");
        const JournalBase hashed = *FingerprintFile(source);
        JournalBase asRead = *StatFile(source);
        EXPECT_EQ(asRead.fileSize, hashed.fileSize);
        EXPECT_EQ(asRead.fileTimeNs, hashed.fileTimeNs);
        EXPECT_EQ(asRead.fileHash, 0u);
        asRead.bounds = kMap;
        if (c.now) {
            WriteBytes(source, c.now);
            if (c.later) {
                const timespec times[2] = {{0, UTIME_OMIT},
                                           {time_t(hashed.fileTimeNs / 1000000000) + 1, 0}};
                ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
            }
        }
        JournalWriter w(folder.file("j"));
        w.start(asRead, true, nullptr);
        w.flush();
        std::string error;
        const std::optional<JournalBase> base = ReadJournalBase(folder.file("j"), &error);
        ASSERT_TRUE(base) << error;
        EXPECT_EQ(base->fileSize, hashed.fileSize);
        EXPECT_EQ(base->fileTimeNs, hashed.fileTimeNs);
        if (!c.now)
            EXPECT_EQ(base->fileHash, hashed.fileHash);
        else
            EXPECT_NE(base->fileHash, FingerprintFile(source)->fileHash);
    }
}

} // namespace
} // namespace elev
