/*
 * Runs the elevdump tool as a child process and gives the tests its exit status and captured
 * output, with helpers for temporary folders and fixture files. Both RunTool overloads and
 * RunToolUnprivileged build an argument list and pass it to RunProgram. That sets up the child's
 * descriptors, spawns it, feeds its input from a thread if asked, waits for it and reads the
 * capture files, which must happen before the local TempFolder deletes them.
 */
#include "tool_runner.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace elev::clitest {

TempFolder::TempFolder() {
    // The counter separates folders within one process, the pid and the random number those of
    // different processes. The name has to be unique because create_directories also accepts a
    // folder that already exists.
    static std::atomic<int> counter{0};
    std::random_device rd;
    const std::string name = "elevdump_cli_" + std::to_string(::getpid()) + "_" +
                             std::to_string(counter++) + "_" + std::to_string(rd());
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

bool IsUsageError(const ToolRun& run) {
    // The tail starts with the newline that ends the problem line. Requiring the first newline of
    // the text to be this one keeps the problem to a single line: "elevdump: x" plus the
    // 24-character tail is 35 long, and its first newline is at 35 - 24 = 11.
    const std::string tail = "\nTry 'elevdump --help'.\n";
    const std::string& e = run.err;
    return run.exitCode == 2 && run.out.empty() && e.rfind("elevdump: ", 0) == 0 &&
           e.size() > tail.size() && e.compare(e.size() - tail.size(), tail.size(), tail) == 0 &&
           e.find('\n') == e.size() - tail.size();
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write fixture " + path);
}

std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

namespace {

ToolRun RunProgram(std::vector<std::string> argvStore, const std::filesystem::path& workingFolder,
                   const StandardStreams& streams = {}) {
    // The tool's output goes to files in a folder of its own, away from the files it works on.
    TempFolder capture;
    const std::string outPath = streams.output.empty() ? capture.file("stdout") : streams.output;
    const std::string errPath = capture.file("stderr");

    // These pointers refer into argvStore, which must stay unchanged until the spawn; the list has
    // to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : argvStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (streams.closedOutput)
        posix_spawn_file_actions_addclose(&actions, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(),
                                         O_WRONLY | O_CREAT |
                                             (streams.appendOutput ? O_APPEND : O_TRUNC),
                                         0600);
    int pipeEnds[2] = {-1, -1};
    if (streams.pipedInput) {
        // O_CLOEXEC closes both original ends in the child, leaving only the copy on descriptor 0.
        // A write end left open there would keep the tool from ever seeing end of input.
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot make a pipe");
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    } else if (streams.closedInput) {
        posix_spawn_file_actions_addclose(&actions, 0);
    } else if (!streams.input.empty()) {
        posix_spawn_file_actions_addopen(&actions, 0, streams.input.c_str(), O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // File actions run in the order added, so relative input and output paths are opened before
    // the folder changes and refer to the tests' own working folder.
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());

    ToolRun run;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    std::atomic<uint64_t> fed{0};
    std::thread feeder;
    // With the parent's read end closed, writing fails once the tool has gone instead of blocking
    // on a full pipe.
    if (streams.pipedInput) {
        ::close(pipeEnds[0]);
        const int end = pipeEnds[1];
        feeder = std::thread([&streams, &fed, end] {
            // A write after the tool has closed its end fails instead of ending the tests.
            sigset_t pipeSignal, old;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
            auto put = [&](const std::string& bytes) {
                size_t at = 0;
                while (at < bytes.size()) {
                    const ssize_t n = ::write(end, bytes.data() + at, bytes.size() - at);
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n <= 0)
                        return false;
                    at += size_t(n);
                    // Counts bytes the pipe accepted, including those the tool left unread.
                    fed += uint64_t(n);
                }
                return true;
            };
            bool open = put(*streams.pipedInput);
            // The limit is checked between whole repeats, so the total can pass it: 10 bytes, then
            // repeats of 4 with a limit of 15, give 18.
            while (open && !streams.repeat.empty() && fed.load() < streams.repeatUpTo)
                open = put(streams.repeat);
            ::close(end);
            // A SIGPIPE left pending is taken here, before the signal is let through again.
            const timespec now{0, 0};
            sigtimedwait(&pipeSignal, nullptr, &now);
            pthread_sigmask(SIG_SETMASK, &old, nullptr);
        });
    }
    if (rc != 0) {
        // The feeder must be joined before the throw, since destroying a joinable thread ends the
        // program.
        if (feeder.joinable())
            feeder.join();
        throw std::runtime_error("cannot start the elevdump tool");
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (feeder.joinable())
        feeder.join();
    run.inputFed = fed.load();
    // Death by a signal is reported as a shell does: signal 11 gives 139.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = streams.output.empty() ? ReadBytes(outPath) : std::string();
    run.err = ReadBytes(errPath);
    return run;
}

} // namespace

ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& workingFolder) {
    std::vector<std::string> argv = {ELEVDUMP_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(std::move(argv), workingFolder);
}

ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& workingFolder,
                const StandardStreams& streams) {
    std::vector<std::string> argv = {ELEVDUMP_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(std::move(argv), workingFolder, streams);
}

std::optional<ToolRun> RunToolUnprivileged(const std::vector<std::string>& args,
                                           const std::filesystem::path& workingFolder) {
    if (::geteuid() != 0)
        return RunTool(args, workingFolder);
    const char* setpriv = "/usr/bin/setpriv";
    if (::access(setpriv, X_OK) != 0)
        return std::nullopt;
    // setpriv executes the tool in its own process, so the exit status is the tool's. The capture
    // files are already open by then, so their 0600 mode does not stop the new user writing to
    // them.
    std::vector<std::string> argv = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups",
                                     ELEVDUMP_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(std::move(argv), workingFolder);
}

} // namespace elev::clitest
