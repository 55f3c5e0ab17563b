#pragma once

#include "model/cell_grid.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace elev::clitest {

// A fresh, empty folder under the system's temporary folder, removed with everything in it
// when the object goes.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    uint64_t inputFed = 0; // bytes the tool took from a piped input
};

// Runs the built elevdump tool with these arguments in the given working folder.
ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& workingFolder);

// Where the tool's standard input comes from and its standard output goes; empty: no
// input of its own, and output captured in ToolRun::out. An output file is emptied first,
// or with appendOutput opened for appending as a shell's ">>" opens it.
struct StandardStreams {
    std::string input;
    std::string output;
    bool appendOutput = false;
    // Standard input through a pipe instead: pipedInput, then `repeat` again and again until
    // repeatUpTo bytes in all have gone or the tool closes its end.
    std::optional<std::string> pipedInput{};
    std::string repeat{};
    uint64_t repeatUpTo = 0;
    bool closedOutput = false; // the tool starts with descriptor 1 closed
    bool closedInput = false;  // the tool starts with descriptor 0 closed
};
ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& workingFolder,
                const StandardStreams& streams);

// Runs the tool as the user nobody (uid and gid 65534), whom file permissions bind; as an
// ordinary user runs it as that user. Nothing when the superuser has no setpriv to switch.
std::optional<ToolRun> RunToolUnprivileged(const std::vector<std::string>& args,
                                           const std::filesystem::path& workingFolder);

// Whether the run ended as a usage error does: exit status 2, nothing on stdout, and on
// stderr one line "elevdump: PROBLEM" followed by "Try 'elevdump --help'.".
bool IsUsageError(const ToolRun& run);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Lines joined with CR LF, each line ended by it, as the editor writes files.
std::string CrLfLines(const std::vector<std::string>& lines);

} // namespace elev::clitest
