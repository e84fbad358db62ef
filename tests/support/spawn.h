// Starts the engine as a child process with its three standard streams on pipes, for the tests
// that drive the real program. MORVAKIN_LAUNCHER (for example "qemu-i386-static") is put in front
// of the program when set. POSIX only: Windows test builds leave these tests out.
#pragma once

#ifndef _WIN32

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

struct Spawned {
    pid_t pid = -1; // -1 when the pipes could not be made
    int inFd = -1, outFd = -1, errFd = -1;
};

// Runs MORVAKIN_BINARY with args in directory dir (empty: the current one).
inline Spawned spawnEngine(const std::vector<std::string>& args, const std::string& dir) {
    Spawned child;
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) return child;

    std::vector<std::string> words;
    if (const char* launcher = std::getenv("MORVAKIN_LAUNCHER")) {
        std::istringstream in(launcher);
        for (std::string w; in >> w;)
            words.push_back(w);
    }
    words.push_back(MORVAKIN_BINARY);
    words.insert(words.end(), args.begin(), args.end());

    child.pid = fork();
    if (child.pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            close(fd);
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    signal(SIGPIPE, SIG_IGN);
    child.inFd = inPipe[1];
    child.outFd = outPipe[0];
    child.errFd = errPipe[0];
    return child;
}

} // namespace testsupport

#endif
