// Talks to the real program over pipes the way an interface does: write commands, then wait for
// the answer. Every wait has a time-out so that a hang fails the test instead of blocking the
// suite; the program is killed when the test ends. MORVAKIN_LAUNCHER is put in front of the
// program when set (as for the console tests).
#pragma once

#ifndef _WIN32 // POSIX processes: left out of Windows test builds

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/spawn.h"
#include "support/temp_dir.h"

namespace xboardtest {

// Generous limits that only a hang reaches.
constexpr int ANSWER_TIMEOUT_SECONDS = 120;

class EngineProcess {
  public:
    std::string out; // everything the program wrote to standard output so far
    std::string err;
    int exitCode = -1;
    int exitSignal = 0;

    // Starts the program in directory dir (empty: the current one).
    explicit EngineProcess(const std::vector<std::string>& args = {}, const std::string& dir = "") {
        testsupport::Spawned child = testsupport::spawnEngine(args, dir);
        if (child.pid < 0) return;
        pid = child.pid;
        inFd = child.inFd;
        outFd = child.outFd;
        errFd = child.errFd;
        fcntl(outFd, F_SETFL, O_NONBLOCK);
        fcntl(errFd, F_SETFL, O_NONBLOCK);
    }

    ~EngineProcess() {
        closeInput();
        if (pid > 0 && exitCode < 0 && exitSignal == 0) {
            kill(pid, SIGKILL);
            int status;
            waitpid(pid, &status, 0);
        }
        if (outFd >= 0) close(outFd);
        if (errFd >= 0) close(errFd);
    }

    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    void send(const std::string& text) {
        size_t done = 0;
        while (inFd >= 0 && done < text.size()) {
            ssize_t put = write(inFd, text.data() + done, text.size() - done);
            if (put <= 0) break;
            done += size_t(put);
        }
    }

    void closeInput() {
        if (inFd >= 0) close(inFd);
        inFd = -1;
    }

    // Reads output until predicate(out) holds; false on time-out or when the program closed its
    // output first.
    bool waitFor(const std::function<bool(const std::string&)>& predicate,
                 int timeoutSeconds = ANSWER_TIMEOUT_SECONDS) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        while (!predicate(out)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !pump(int(std::min<long long>(left.count(), 200))))
                return predicate(out);
        }
        return true;
    }

    // Waits until the output holds text at or after position from; returns its position or npos.
    size_t waitForText(const std::string& text, size_t from = 0,
                       int timeoutSeconds = ANSWER_TIMEOUT_SECONDS) {
        waitFor([&](const std::string& o) { return o.find(text, from) != std::string::npos; },
                timeoutSeconds);
        return out.find(text, from);
    }

    // Sends "ping n" and waits for its "pong n": every command before it has been handled.
    bool sync() {
        const std::string n = std::to_string(++pings);
        const size_t from = out.size();
        send("ping " + n + "\n");
        return waitForText("\npong " + n + "\n", from) != std::string::npos;
    }

    // Waits for the program to end (closing its input first); false on time-out.
    bool waitExit(int timeoutSeconds = ANSWER_TIMEOUT_SECONDS) {
        closeInput();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        while (outFd >= 0 || errFd >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pump(int(std::min<long long>(left.count(), 200)));
        }
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            pid_t got = waitpid(pid, &status, WNOHANG);
            if (got == pid) {
                if (WIFEXITED(status)) exitCode = WEXITSTATUS(status);
                if (WIFSIGNALED(status)) exitSignal = WTERMSIG(status);
                return true;
            }
            usleep(10000);
        }
        return false;
    }

  private:
    pid_t pid = -1;
    int inFd = -1, outFd = -1, errFd = -1;
    int pings = 1000000;

    // Reads whatever is available within timeoutMs; false once both output pipes are closed.
    bool pump(int timeoutMs) {
        pollfd fds[2];
        int n = 0, outIndex = -1, errIndex = -1;
        if (outFd >= 0) fds[outIndex = n++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[errIndex = n++] = {errFd, POLLIN, 0};
        if (n == 0) return false;
        if (poll(fds, n, timeoutMs) <= 0) return true;
        char buffer[65536];
        if (outIndex >= 0 && fds[outIndex].revents) readInto(outFd, out, buffer, sizeof buffer);
        if (errIndex >= 0 && fds[errIndex].revents) readInto(errFd, err, buffer, sizeof buffer);
        return outFd >= 0 || errFd >= 0;
    }

    static void readInto(int& fd, std::string& text, char* buffer, size_t size) {
        for (;;) {
            ssize_t got = read(fd, buffer, size);
            if (got > 0) {
                text.append(buffer, size_t(got));
                continue;
            }
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
            close(fd);
            fd = -1;
            return;
        }
    }
};

inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// A fresh empty directory (removed when the test program ends), so that no stray book.bin or
// Gaviota/ changes what the program sees.
inline std::string makeTempDir() { return testsupport::makeTempDir("/tmp/morvakin-xboard-XXXXXX"); }

} // namespace xboardtest

#endif // _WIN32
