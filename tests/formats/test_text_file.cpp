#include "formats/text_file.h"
#include "support/far_end_reader.h"
#include "support/held_open.h"
#include "support/temp_folder.h"
#include "support/unprivileged_user.h"

#include <cerrno>
#include <csignal>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <grp.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace elev {
namespace {

namespace fs = std::filesystem;

// A fresh temporary folder of these tests.
class TempFolder : public testing::TempFolder {
  public:
    TempFolder() : testing::TempFolder("elev-text-file") {}
};

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t EntriesIn(const fs::path& folder) {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ReadFileText, LineEndsAndLeadingEmptyLines) {
    struct Case {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"a\r\nb\r\n", "a\r\nb"},
        {"a\rb\r", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\nb\n", "a\nb\n"}, // LF alone ends no line
        {"\r\n\r\n\r\nelevdump version 1\r\n1", "elevdump version 1\r\n1"},
        {"\r\r\n\rx", "x"},
        {"a\r\n\r\nb", "a\r\n\r\nb"}, // empty lines after the first non-empty one remain
        {"a\r\n\r\n", "a\r\n"},
        {"a\r\r", "a\r\n"},
        {"a\r\rb\r\n", "a\r\n\r\nb"},
        {"\na\r\n", "\na"},
        {"\r\n\r\n", ""},
        {"", ""},
        {std::string("a\0b\r\n", 5), std::string("a\0b", 3)},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        const std::string path = dir.file("in.txt");
        WriteBytes(path, c.bytes);
        const FileTextResult r = ReadFileText(path);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_FALSE(r.openFailed);
        EXPECT_EQ(r.text, c.text) << "bytes: " << c.bytes;
    }
}

TEST(ReadFileText, PathsThatCannotBeOpened) {
    TempFolder dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path :
         {dir.path().string(), dir.file("missing.txt"), fifo, std::string()}) {
        const FileTextResult r = ReadFileText(path);
        EXPECT_FALSE(r.ok) << path;
        EXPECT_TRUE(r.openFailed) << path;
        EXPECT_EQ(r.error, "Can't open the file. Or somethig what you drop here.");
        EXPECT_EQ(r.text, "");
    }
}

TEST(ReadFileText, UnreadableFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    TempFolder dir;
    const std::string path = dir.file("secret.txt");
    WriteBytes(path, "elevdump version 1");
    ::chmod(path.c_str(), 0);
    const FileTextResult r = ReadFileText(path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.openFailed);
}

// A file that opens but fails while being read: reading a process's own memory from address 0
// gives an I/O error.
TEST(ReadFileText, ReadFailureAfterOpeningIsToldApart) {
    const std::string path = "/proc/self/mem";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        GTEST_SKIP() << "no process memory file to read";
    const FileTextResult r = ReadFileText(path);
    if (r.openFailed)
        GTEST_SKIP() << "the process memory file cannot be opened here";
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.error.rfind("The file could not be read to its end: ", 0), 0u) << r.error;
}

TEST(PathParts, FileNameAndFolder) {
    struct Case {
        std::string path, name, folder;
    } cases[] = {
        {"/home/u/maps/a.txt", "a.txt", "/home/u/maps/"},
        {"a.txt", "a.txt", ""},
        {"/a.txt", "a.txt", "/"},
        {"/home/u/", "", "/home/u/"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(FolderPartOf(c.path), c.folder) << c.path;
    }
}

TEST(SaveTextFile, WritesAndReplacesLeavingNoTemporaryFile) {
    TempFolder dir;
    const std::string path = dir.file("map.txt");
    SaveOutcome r = SaveTextFile(path, "first\r\n");
    ASSERT_TRUE(r.ok) << r.errorNumber;
    EXPECT_EQ(r.folder, dir.path().string() + "/");
    EXPECT_EQ(ReadBytes(path), "first\r\n");

    ::chmod(path.c_str(), 0640);
    const std::string big(300000, 'x');
    r = SaveTextFile(path, big);
    ASSERT_TRUE(r.ok) << r.errorNumber;
    EXPECT_EQ(ReadBytes(path), big);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u); // a replaced file keeps its permissions
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(SaveTextFile, RefusedAndMissingFolders) {
    TempFolder dir;
    struct Case {
        std::string path;
        int errorNumber;
        std::string message;
    } cases[] = {
        {"elev-save-test-bare-name.txt", 0, "Can't save file\r\nWrong Path\r\n0"},
        {"/elev-save-test-root.txt", 0, "Can't save file\r\nWrong Path\r\n0"},
        {dir.file("no/such/folder/map.txt"), 76, "Can't save file\r\nWrong Path\r\n76"},
    };
    for (const Case& c : cases) {
        const SaveOutcome r = SaveTextFile(c.path, "text");
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_TRUE(r.wrongPath);
        EXPECT_EQ(r.errorNumber, c.errorNumber);
        EXPECT_EQ(SaveFailureMessage(r), c.message);
        EXPECT_FALSE(fs::exists(c.path));
    }
    EXPECT_EQ(EntriesIn(dir.path()), 0u);
}

TEST(SaveTextFile, TargetThatIsAFolderFailsWithItsErrorNumber) {
    TempFolder dir;
    fs::create_directory(dir.path() / "taken");
    const SaveOutcome r = SaveTextFile(dir.file("taken"), "text");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.wrongPath);
    EXPECT_EQ(r.errorNumber, EISDIR);
    EXPECT_EQ(SaveFailureMessage(r), "Can't save file\r\n\r\n" + std::to_string(EISDIR));
    EXPECT_TRUE(fs::is_directory(dir.path() / "taken"));
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(SaveTextFile, ReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser; see the read-only mount test";
    TempFolder dir;
    const std::string path = dir.file("map.txt");
    WriteBytes(path, "old\r\n");
    ::chmod(dir.path().c_str(), 0555);
    const SaveOutcome r = SaveTextFile(path, "new");
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorNumber, EACCES);
    EXPECT_EQ(ReadBytes(path), "old\r\n");
}

// A small file system of its own, mounted over a temporary folder; needs the superuser.
class ScratchMount {
  public:
    explicit ScratchMount(const fs::path& where) : where_(where) {
        mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~ScratchMount() {
        if (mounted_)
            ::umount2(where_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    bool makeReadOnly() {
        return ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }

  private:
    fs::path where_;
    bool mounted_ = false;
};

TEST(SaveTextFile, FullDiskKeepsTheOldFileByteForByte) {
    TempFolder dir;
    ScratchMount disk(dir.path());
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here (needs the superuser)";
    const std::string path = dir.file("map.txt");
    const std::string old = "elevdump version 1\r\n0 0 0 0 4 1 1 5 300\r\n";
    WriteBytes(path, old);
    const SaveOutcome r = SaveTextFile(path, std::string(200000, '7'));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.wrongPath);
    EXPECT_EQ(r.errorNumber, ENOSPC);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(EntriesIn(dir.path()), 1u); // the temporary file is gone
}

TEST(SaveTextFile, ReadOnlyFileSystemKeepsTheOldFile) {
    TempFolder dir;
    ScratchMount disk(dir.path());
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here (needs the superuser)";
    const std::string path = dir.file("map.txt");
    WriteBytes(path, "old\r\n");
    ASSERT_TRUE(disk.makeReadOnly());
    const SaveOutcome r = SaveTextFile(path, "new");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorNumber, EROFS);
    EXPECT_EQ(ReadBytes(path), "old\r\n");
}

// A file without write permission in a folder that allows writing: the rename would replace
// it, but a save must refuse it as a plain write does.
TEST(SaveTextFile, WriteProtectedFileIsRefusedAndKept) {
    TempFolder dir;
    const std::string path = dir.file("map.txt");
    WriteBytes(path, "old\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir.path().c_str(), testing::kNobodyId, testing::kNobodyId), 0);
    }
    SaveOutcome r;
    {
        testing::UnprivilegedFileAccess nobody;
        if (!nobody.permissionsBind())
            GTEST_SKIP() << "cannot reach files as an unprivileged user here";
        r = SaveTextFile(path, "new");
    }
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.wrongPath);
    EXPECT_EQ(r.errorNumber, EACCES);
    EXPECT_EQ(SaveFailureMessage(r), "Can't save file\r\n\r\n" + std::to_string(EACCES));
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// The read-only file system refuses the file itself while its folder stays writable.
TEST(SaveTextFile, FileOnAReadOnlyBindMountIsRefusedAndKept) {
    TempFolder dir;
    const std::string path = dir.file("map.txt");
    WriteBytes(path, "old\r\n");
    if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount a file here (needs the superuser)";
    const bool readOnly = ::mount(nullptr, path.c_str(), nullptr,
                                  MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    const SaveOutcome r = readOnly ? SaveTextFile(path, "new") : SaveOutcome{};
    ::umount2(path.c_str(), MNT_DETACH);
    ASSERT_TRUE(readOnly);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorNumber, EROFS);
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// Every kind of link: the target is written, in its own folder, and the link stays.
TEST(SaveTextFile, SymbolicLinksAreFollowedAndKept) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link name, what it holds
        std::string target;                                      // relative to the folder
    };
    TempFolder dir;
    const std::string abs = dir.file("maps/absolute.txt");
    const Case cases[] = {
        {"same folder", {{"link.txt", "real.txt"}}, "real.txt"},
        {"other folder", {{"link.txt", "maps/real.txt"}}, "maps/real.txt"},
        {"up and over", {{"maps/link.txt", "../other/real.txt"}}, "other/real.txt"},
        {"absolute", {{"link.txt", abs}}, "maps/absolute.txt"},
        {"chain", {{"link.txt", "maps/step.txt"}, {"maps/step.txt", "real.txt"}}, "maps/real.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.path());
        fs::create_directories(dir.path() / "maps");
        fs::create_directories(dir.path() / "other");
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to, dir.path() / link);
        const std::string target = dir.file(c.target);
        // Once with a target that does not exist yet, once replacing it.
        for (const char* text : {"first", "second"}) {
            const SaveOutcome r = SaveTextFile(dir.file(c.links[0].first), text);
            ASSERT_TRUE(r.ok) << r.errorNumber;
            EXPECT_EQ(r.folder, FolderPartOf(dir.file(c.links[0].first)));
            EXPECT_EQ(ReadBytes(target), text);
            for (const auto& [link, to] : c.links) {
                EXPECT_TRUE(fs::is_symlink(dir.path() / link)) << link;
                EXPECT_EQ(fs::read_symlink(dir.path() / link), to);
            }
        }
        // No temporary file is left behind anywhere.
        size_t entries = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            entries += e.is_directory() ? 0 : 1;
        EXPECT_EQ(entries, c.links.size() + 1);
    }
}

TEST(SaveTextFile, LinkLoopIsRefused) {
    TempFolder dir;
    fs::create_symlink("b.txt", dir.path() / "a.txt");
    fs::create_symlink("a.txt", dir.path() / "b.txt");
    const SaveOutcome r = SaveTextFile(dir.file("a.txt"), "text");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorNumber, ELOOP);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "a.txt"));
    EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

// A fifo, or a pipe reached through its link in /proc (as /dev/stdout reaches a pipe), is
// written into: its reader gets every byte, and no file takes its place.
TEST(SaveTextFile, FifosAndPipesAreWrittenInPlace) {
    enum class FarEnd { Fifo, Pipe };
    struct Case {
        const char* name;
        FarEnd end;
        std::string link; // a link in the folder that the save goes through; empty: none
    } cases[] = {
        {"fifo", FarEnd::Fifo, ""},
        {"link to a fifo", FarEnd::Fifo, "link.txt"},
        {"pipe, which its link in /proc leads to", FarEnd::Pipe, ""},
        {"link to that link, as /dev/stdout is", FarEnd::Pipe, "out.txt"},
    };
    const std::string big(300000, 'x'); // more than a pipe holds
    const auto pieces = [&big](const TextPieceWriter& write) {
        return write("one ") && write(big) && write(" two");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        // The test holds a writing end of its own, so that the reader cannot wait forever
        // whatever the save does, and closes it once the save is over.
        std::string farEnd;
        int ends[2] = {-1, -1};
        if (c.end == FarEnd::Fifo) {
            farEnd = dir.file("out.fifo");
            ASSERT_TRUE(MakeHeldFifo(farEnd, ends));
        } else {
            ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
            farEnd = "/proc/self/fd/" + std::to_string(ends[1]);
        }
        if (!c.link.empty())
            fs::create_symlink(farEnd, dir.path() / c.link);
        FarEndReader reader(ends[0]);

        const SaveOutcome r = SaveTextFileFrom(c.link.empty() ? farEnd : dir.file(c.link), pieces);
        ::close(ends[1]);
        const std::string received = reader.take();

        EXPECT_TRUE(r.ok) << r.errorNumber;
        EXPECT_EQ(r.errorNumber, 0);
        EXPECT_TRUE(received == "one " + big + " two") << received.size() << " bytes arrived";
        if (c.end == FarEnd::Fifo) {
            struct stat st {};
            ASSERT_EQ(::lstat(farEnd.c_str(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        }
        if (!c.link.empty()) {
            EXPECT_TRUE(fs::is_symlink(dir.path() / c.link));
            EXPECT_EQ(fs::read_symlink(dir.path() / c.link), farEnd);
        }
        EXPECT_EQ(EntriesIn(dir.path()),
                  (c.end == FarEnd::Fifo ? 1u : 0u) + (c.link.empty() ? 0u : 1u));
    }
}

// A fifo that nobody reads: a save that must not hang (the editor's) is refused at once and
// writes nothing; a save that may wait (the tool's, like a shell's redirection) waits for the
// reader that comes later and gives it every byte.
TEST(SaveTextFile, AFifoWithoutAReaderIsRefusedOrWaitedFor) {
    TempFolder dir;
    const std::string fifo = dir.file("out.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const SaveOutcome refused = SaveTextFile(fifo, "text", FifoReader::MustBeThere);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.errorNumber, ENXIO);
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(EntriesIn(dir.path()), 1u);

    // The reader opens without waiting for a writer, so that it finds the end of the data
    // even when the save gave up instead of waiting.
    std::optional<FarEndReader> reader;
    std::thread lateReader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 && ::fcntl(fd, F_SETFL, 0) == 0)
            reader.emplace(fd);
    });
    const SaveOutcome waited = SaveTextFile(fifo, "text", FifoReader::WaitForOne);
    lateReader.join();
    ASSERT_TRUE(reader.has_value());
    const std::string received = reader->take();
    EXPECT_TRUE(waited.ok) << waited.errorNumber;
    EXPECT_EQ(received, "text");
}

// A reader that goes away before the end: with SIGPIPE ignored, as the editor ignores it so
// that such a save cannot end the program, the save fails with EPIPE and the fifo stays.
TEST(SaveTextFile, AFifoWhoseReaderLeavesEarlyGivesABrokenPipe) {
    const auto oldHandler = ::signal(SIGPIPE, SIG_IGN);
    TempFolder dir;
    const std::string fifo = dir.file("out.fifo");
    // The test's own writing end keeps the reader from seeing the end before the save has
    // begun; it writes nothing.
    int ends[2] = {-1, -1};
    ASSERT_TRUE(MakeHeldFifo(fifo, ends));
    const int readEnd = ends[0], keeper = ends[1];
    std::thread reader([readEnd] {
        char head[100];
        for (size_t got = 0; got < sizeof head;) {
            const ssize_t n = ::read(readEnd, head + got, sizeof head - got);
            if (n <= 0 && !(n < 0 && errno == EINTR))
                break;
            got += n > 0 ? size_t(n) : 0;
        }
        ::close(readEnd);
    });
    // Far more than the fifo holds, so that the save is still writing when the reader goes.
    const SaveOutcome r =
        SaveTextFile(fifo, std::string(4 << 20, 'x'), FifoReader::MustBeThere);
    reader.join();
    ::close(keeper);
    ::signal(SIGPIPE, oldHandler);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorNumber, EPIPE);
    EXPECT_EQ(SaveFailureMessage(r), "Can't save file\r\n\r\n" + std::to_string(EPIPE));
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// A fifo swapped for a plain file between the save's look at the path and its open: the
// plain file is then replaced as any other is, by a rename, and not written into.
TEST(SaveTextFile, ANodeSwappedForAPlainFileBeforeTheOpenIsReplacedNotWrittenInto) {
    TempFolder dir;
    const std::string path = dir.file("out");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const std::string old = "old text, longer than the new one\r\n";
    WriteBytes(dir.file("plain.txt"), old);
    // A second name of the plain file shows whether that file itself was written into.
    ASSERT_EQ(::link(dir.file("plain.txt").c_str(), dir.file("kept.txt").c_str()), 0);
    SaveOutcome r;
    const bool held = testing::RunHoldingTheFirstOpen(
        [&] { r = SaveTextFile(path, "new\r\n", FifoReader::MustBeThere); },
        [&] { EXPECT_EQ(::rename(dir.file("plain.txt").c_str(), path.c_str()), 0); });
    if (!held)
        GTEST_SKIP() << "the system cannot hold an open here";
    EXPECT_TRUE(r.ok) << r.errorNumber;
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(ReadBytes(dir.file("kept.txt")), old);
    EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

// Nodes of the system's null and full devices, made in a temporary folder so that a save
// that replaced them could harm nothing: the bytes go into the device and its node stays.
TEST(SaveTextFile, CharacterDevicesAreWrittenInPlaceAndTheirErrorsReported) {
    struct Case {
        const char* name;
        unsigned major, minor;
        int errorNumber;
    } cases[] = {
        {"null", 1, 3, 0},
        {"full", 1, 7, ENOSPC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string path = dir.file(c.name);
        const dev_t device = ::makedev(c.major, c.minor);
        if (::mknod(path.c_str(), S_IFCHR | 0666, device) != 0)
            GTEST_SKIP() << "cannot make device nodes here (needs the superuser)";
        if (const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC); fd >= 0)
            ::close(fd);
        else
            GTEST_SKIP() << "device nodes do not work in the temporary folder";

        const SaveOutcome r = SaveTextFile(path, std::string(100000, '7'));
        EXPECT_EQ(r.ok, c.errorNumber == 0);
        EXPECT_FALSE(r.wrongPath);
        EXPECT_EQ(r.errorNumber, c.errorNumber);
        if (c.errorNumber != 0) {
            EXPECT_EQ(SaveFailureMessage(r),
                      "Can't save file\r\n\r\n" + std::to_string(c.errorNumber));
        }
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(st.st_rdev, device);
        EXPECT_EQ(EntriesIn(dir.path()), 1u);
    }
}

// The new file is made by whoever saves; the file it replaces keeps its owner and group and
// every mode bit, set-id bits too, which a change of owner would clear.
TEST(SaveTextFile, AReplacedFileKeepsItsOwnerGroupAndMode) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    const unsigned nobody = testing::kNobodyId;
    struct Case {
        unsigned uid, gid;
        mode_t mode;
    } cases[] = {
        {nobody, nobody, 0640},  {0, nobody, 0660},       {nobody, 0, 0604},
        {nobody, nobody, 04755}, {nobody, nobody, 02750},
    };
    TempFolder dir;
    const std::string path = dir.file("map.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.uid << ":" << c.gid << " " << std::oct << c.mode);
        WriteBytes(path, "old\r\n");
        ASSERT_EQ(::chown(path.c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        const SaveOutcome r = SaveTextFile(path, "new\r\n");
        ASSERT_TRUE(r.ok) << r.errorNumber;
        EXPECT_EQ(ReadBytes(path), "new\r\n");
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(EntriesIn(dir.path()), 1u);
    }
}

// A user who may not give the new file the old owner: as nobody, a member of group 4242 as
// well, saving over files of the superuser in a folder open to all. The group stays where
// nobody belongs to it, and the set-id bits do not pass to a file that nobody now owns.
// The system itself clears them when such a user writes into the file, so the set-id cases
// save an empty text, with nothing to write.
TEST(SaveTextFile, AReplacedFileOfAnotherOwnerKeepsWhatTheSaverMayKeep) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make files of another user and become nobody";
    const unsigned nobody = testing::kNobodyId;
    constexpr gid_t kSaversGroup = 4242, kOtherGroup = 4243;
    struct Case {
        gid_t gid;
        mode_t mode;
        std::string text;
        unsigned newGid;
        mode_t newMode;
    } cases[] = {
        {kSaversGroup, 0666, "new\r\n", kSaversGroup, 0666},
        {kSaversGroup, 06777, "", kSaversGroup, 0777},
        {kSaversGroup, 06777, "new\r\n", kSaversGroup, 0777},
        {kOtherGroup, 0666, "new\r\n", nobody, 0666},
        {kOtherGroup, 06777, "", nobody, 0777},
    };
    TempFolder dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string path = dir.file("map.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "0:" << c.gid << " " << std::oct << c.mode << " "
                                          << c.text.size() << " bytes");
        WriteBytes(path, "old\r\n");
        ASSERT_EQ(::chown(path.c_str(), 0, c.gid), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        // The whole process must change user, so the save runs in a child of its own.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const gid_t groups[] = {kSaversGroup};
            if (::setgroups(1, groups) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(3);
            ::_exit(SaveTextFile(path, c.text).ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 3)
            GTEST_SKIP() << "cannot become the user nobody here";
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the save failed";
        EXPECT_EQ(ReadBytes(path), c.text);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, nobody);
        EXPECT_EQ(st.st_gid, c.newGid);
        EXPECT_EQ(st.st_mode & 07777, c.newMode);
        EXPECT_EQ(EntriesIn(dir.path()), 1u);
    }
}

TEST(SaveTextFileFrom, PiecesLandInOrderAndAStoppedSaveKeepsTheOldFile) {
    TempFolder dir;
    const std::string path = dir.file("map.txt");
    auto pieces = [](const TextPieceWriter& write) {
        return write("one ") && write("") && write(std::string(100000, 'x')) && write(" two");
    };
    ASSERT_TRUE(SaveTextFileFrom(path, pieces).ok);
    EXPECT_EQ(ReadBytes(path), "one " + std::string(100000, 'x') + " two");

    // Pieces that stop part of the way: nothing is replaced and nothing is left behind.
    const SaveOutcome stopped =
        SaveTextFileFrom(path, [](const TextPieceWriter& write) { return write("new") && false; });
    EXPECT_FALSE(stopped.ok);
    EXPECT_NE(stopped.errorNumber, 0);
    EXPECT_EQ(ReadBytes(path), "one " + std::string(100000, 'x') + " two");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);

    // Pieces that run out of memory while they are made: the same.
    const SaveOutcome failed = SaveTextFileFrom(path, [](const TextPieceWriter& write) -> bool {
        write("new");
        throw std::bad_alloc();
    });
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.errorNumber, ENOMEM);
    EXPECT_EQ(ReadBytes(path), "one " + std::string(100000, 'x') + " two");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

} // namespace
} // namespace elev
