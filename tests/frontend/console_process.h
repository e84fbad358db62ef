// Runs the real program with arguments and a whole standard input over pipes, and collects what it
// writes. A run that does not end within the time-out is killed and reported as hung, so a hang
// fails the test instead of blocking the suite. MORVAKIN_LAUNCHER (for example "qemu-i386-static"
// or "wine") is put in front of the program when set.
#pragma once

// The tests start the program with POSIX processes and pipes; a Windows build of the tests leaves
// them out (the Windows program is checked through its protocol session by the target scripts).
#if defined(_WIN32)
#define MORVAKIN_PROCESS_TESTS 0
#else
#define MORVAKIN_PROCESS_TESTS 1

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "support/spawn.h"
#include "support/temp_dir.h"

namespace consoletest {

struct RunResult {
    std::string out;
    std::string err;
    int exitCode = -1;      // exit status when the program ended normally
    int signal = 0;         // the signal that ended it, 0 when none
    bool hung = false;      // killed after the time-out
    long peakKilobytes = 0; // the largest resident memory the process had
};

// Starts the program in directory dir (empty: the current one) and feeds it input, then closes its
// standard input.
inline RunResult runProgram(const std::vector<std::string>& args, const std::string& input,
                            const std::string& dir = "", int timeoutSeconds = 300) {
    RunResult result;
    testsupport::Spawned child = testsupport::spawnEngine(args, dir);
    if (child.pid < 0) return result;
    const pid_t pid = child.pid;
    fcntl(child.inFd, F_SETFL, O_NONBLOCK);

    size_t written = 0;
    int inFd = child.inFd;
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    char buffer[65536];
    while (outOpen || errOpen) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.hung = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd fds[3];
        int n = 0;
        int outIndex = -1, errIndex = -1, inIndex = -1;
        if (outOpen) fds[outIndex = n++] = {child.outFd, POLLIN, 0};
        if (errOpen) fds[errIndex = n++] = {child.errFd, POLLIN, 0};
        if (inFd >= 0) fds[inIndex = n++] = {inFd, POLLOUT, 0};
        if (poll(fds, n, static_cast<int>(std::min<long long>(left.count(), 1000))) < 0) continue;
        if (outIndex >= 0 && fds[outIndex].revents) {
            ssize_t got = read(child.outFd, buffer, sizeof buffer);
            if (got > 0)
                result.out.append(buffer, got);
            else
                outOpen = false;
        }
        if (errIndex >= 0 && fds[errIndex].revents) {
            ssize_t got = read(child.errFd, buffer, sizeof buffer);
            if (got > 0)
                result.err.append(buffer, got);
            else
                errOpen = false;
        }
        if (inIndex >= 0 && fds[inIndex].revents) {
            ssize_t put = (fds[inIndex].revents & POLLOUT)
                              ? write(inFd, input.data() + written, input.size() - written)
                              : -1;
            if (put > 0) written += put;
            if (put < 0 || written == input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    if (inFd >= 0) close(inFd);
    close(child.outFd);
    close(child.errFd);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.peakKilobytes = usage.ru_maxrss;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

// Splits text into lines without their line breaks.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

inline bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Number of non-overlapping occurrences of needle in text.
inline int countOf(const std::string& text, const std::string& needle) {
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

// A fresh empty directory for one run (removed when the test program ends), so that no stray
// book.bin or Gaviota/ of the working directory changes what the program sees.
inline std::string makeTempDir() { return testsupport::makeTempDir("/tmp/morvakin-console-XXXXXX"); }

} // namespace consoletest

#endif // !_WIN32
