/*
 * Tries setlocale first and, when that fails, runs localedef as a child process, waits for it, and
 * tries once more with LOCPATH pointing at the compiled result.
 */
#include "support/comma_locale.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdlib>
#include <string>

extern char** environ;

namespace kivtest {

bool use_comma_locale() {
    if (setlocale(LC_ALL, comma_locale)) return true;
    const char* out = getenv("KIV_TEST_OUT");
    std::string dir = std::string(out && *out ? out : "/tmp") + "/kiv-locales";
    // mkdir creates one level at a time, so the parent comes first. Both results are ignored
    // because mkdir also fails when the folder already exists.
    mkdir(out && *out ? out : "/tmp", 0755);
    mkdir(dir.c_str(), 0755);
    // localedef run directly, without a shell, with the output path as one argument.
    std::string target = dir + "/" + comma_locale;
    const char* argv[] = {"localedef", "--quiet", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "localedef", nullptr, nullptr, (char* const*)argv, environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    setenv("LOCPATH", dir.c_str(), 1);
    return setlocale(LC_ALL, comma_locale) != nullptr;
}

} // namespace kivtest
