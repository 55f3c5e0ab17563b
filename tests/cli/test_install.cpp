// What `cmake --install` puts in place: both programs, their manual pages, the file type of
// elevdump and fragment files, and the desktop entry that opens it.

#include "tool_runner.h"

#include <QByteArray>
#include <QMimeDatabase>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace elev::clitest {
namespace {

// Each test makes an installation of its own under a temporary prefix, so what one test adds
// there, such as a built type database, is not seen by the others.
class Install : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string command = std::string("'") + CMAKE_COMMAND_PATH + "' --install '" +
                                    BUILD_DIR + "' --prefix '" + prefix_.path().string() +
                                    "' >'" + prefix_.file("install.log") + "' 2>&1";
        // The log lies inside the prefix and becomes the failure message. A fatal failure in SetUp
        // makes gtest skip the test body, so no test looks at a half-made installation.
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadBytes(prefix_.file("install.log"));
    }
    std::string installed(const std::string& relative) const { return prefix_.file(relative); }
    TempFolder prefix_;
};

TEST_F(Install, BothProgramsAndTheirManualPages) {
    for (const char* program : {"bin/elevdump", "bin/elevdump-editor"}) {
        struct stat st {};
        ASSERT_EQ(::stat(installed(program).c_str(), &st), 0) << program;
        EXPECT_TRUE(st.st_mode & S_IXUSR) << program;
    }
    // Starts the installed copy by its path under the prefix. The output is read before the folder
    // holding it goes out of scope, and the exit code is the raw status from system, of which only
    // zero or not is used.
    const ToolRun version = [&] {
        TempFolder here;
        const std::string out = here.file("out");
        const int rc = std::system((installed("bin/elevdump") + " --version >" + out).c_str());
        return ToolRun{rc, ReadBytes(out), {}};
    }();
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("elevdump ", 0), 0u);
    for (const char* page : {"share/man/man1/elevdump.1", "share/man/man1/elevdump-editor.1"}) {
        const std::string text = ReadBytes(installed(page));
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the page begins with its title line.
        EXPECT_EQ(text.rfind(".TH ", 0), 0u) << page;
        EXPECT_NE(text.find(".SH SYNOPSIS"), std::string::npos) << page;
    }
    EXPECT_NE(ReadBytes(installed("share/man/man1/elevdump.1")).find("import"),
              std::string::npos);
}

TEST_F(Install, TheDesktopEntryOpensElevdumpFilesOnly) {
    const std::string entry = ReadBytes(installed("share/applications/elevdump-editor.desktop"));
    // The line breaks at both ends make this a match of the whole line: a further type added to
    // the list would fail it.
    EXPECT_NE(entry.find("\nMimeType=application/x-elevdump;application/x-elevdump-fragment;\n"),
              std::string::npos)
        << entry;
    EXPECT_EQ(entry.find("text/plain"), std::string::npos);
}

// The type is told by the first line, whatever the file's name; plain text stays plain.
TEST_F(Install, TheFileTypesAreKnownByTheirFirstLine) {
    const std::string xml = ReadBytes(installed("share/mime/packages/elevdump-editor.xml"));
    ASSERT_FALSE(xml.empty());
    // Where the database tool is not installed this block is skipped, and the Qt checks below
    // still run.
    if (std::system("command -v update-mime-database >/dev/null 2>&1") == 0) {
        // The database tool takes the description and files both types.
        const std::string mime = installed("share/mime");
        ASSERT_EQ(std::system(("update-mime-database '" + mime + "' 2>/dev/null").c_str()), 0);
        EXPECT_NE(ReadBytes(mime + "/types").find("application/x-elevdump-fragment"),
                  std::string::npos);
        // The CR belongs to the pattern, so a first line that merely begins with these words, such
        // as "elevdump version 10", does not match it.
        EXPECT_NE(ReadBytes(mime + "/magic").find("elevdump version 1\r"), std::string::npos);
    }
    // Qt reads the installed description beside the system's own.
    const std::string dirs = prefix_.file("share") + ":/usr/local/share:/usr/share";
    ::setenv("XDG_DATA_DIRS", dirs.c_str(), 1);
    // Qt finds its type descriptions through XDG_DATA_DIRS, so the variable is set before the
    // database is first asked. It stays changed for the rest of the process.
    QMimeDatabase db;
    // A first line ended by CR LF or by a lone CR is recognised, while version 2 falls back to
    // plain text.
    struct Case {
        QByteArray firstLines;
        const char* type;
    } cases[] = {
        {"elevdump version 1\r\n0 0 0 0 4 1 1 5 300\r\n", "application/x-elevdump"},
        {"elevdump version 1\r0 0 0 0 4 1 1 5 300\r", "application/x-elevdump"},
        {"elevdump fragment for Kvor elevdump(3.6) editor.\r\n0 0 5 1 2\r\n",
         "application/x-elevdump-fragment"},
        {"elevdump version 2\r\n", "text/plain"},
        {"just some text\n", "text/plain"},
    };
    // Only the bytes are passed, with no file name, so an extension cannot decide the answer.
    for (const Case& c : cases)
        EXPECT_EQ(db.mimeTypeForData(c.firstLines).name().toStdString(), c.type)
            << c.firstLines.constData();
    // As a subtype of text/plain, a map can still be opened by programs that handle plain text.
    EXPECT_TRUE(db.mimeTypeForName("application/x-elevdump").inherits("text/plain"));
}

} // namespace
} // namespace elev::clitest
