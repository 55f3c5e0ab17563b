#include "formats/text_file.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace elev {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        std::random_device rd;
        path_ = fs::temp_directory_path() /
                ("elev-text-file-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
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

} // namespace
} // namespace elev
