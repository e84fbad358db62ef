// Fresh empty directories for the runs of a test program, removed with their contents when the
// program ends, so that repeated test runs leave nothing behind in /tmp.
#pragma once

#ifndef _WIN32

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

struct TempDirs {
    std::vector<std::string> made;
    ~TempDirs() {
        std::error_code ignored;
        for (const auto& dir : made)
            std::filesystem::remove_all(dir, ignored);
    }
};
inline TempDirs tempDirs;

// pattern ends in XXXXXX (mkdtemp). Falls back to /tmp itself, never removed, when none can be made.
inline std::string makeTempDir(const char* pattern) {
    std::string name = pattern;
    const char* made = mkdtemp(name.data());
    if (made == nullptr) return "/tmp";
    tempDirs.made.emplace_back(made);
    return made;
}

} // namespace testsupport

#endif // _WIN32
