/*
 * Locates source files from the test program's own directory, so the working directory does not
 * matter.
 */
#include "paths.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kivtest {

std::string source_path(const std::string& relative) {
    char program[4096];
#ifdef _WIN32
    const long n = (long)GetModuleFileNameA(nullptr, program, sizeof program);
#else
    const long n = (long)readlink("/proc/self/exe", program, sizeof program);
#endif
    // A full buffer may hold a cut-off path, so it counts as failure.
    if (n <= 0 || n >= (long)sizeof program) {
        ADD_FAILURE() << "the test program cannot find its own path";
        return relative;
    }
    std::string path(program, (size_t)n);
    // Keeps the last separator.
    path.erase(path.find_last_of("/\\") + 1);
    return path + KIV_SOURCE_FROM_BIN "/" + relative;
}

} // namespace kivtest
