// The hello example as a user starts it: a separate program beside the DLL, which
// opens its window, draws, and leaves a screenshot when asked through the environment.
#include "smoke_support.h"

#include <string>

namespace {

// The folder this test program lies in, where the build puts the examples too.
std::string own_folder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

// Runs the program to its end; its exit code, or -1 when it did not start or end in time.
int run_program(const std::string& exe) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string command = "\"" + exe + "\"";
    if (!CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    DWORD code = (DWORD)-1;
    if (WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
    else TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return (int)code;
}

TEST(HelloSmoke, TheExampleOpensItsWindowAndDrawsItsWidgets) {
    const std::string shot = kivsmoke::temp_file("kiv_hello.png");
    DeleteFileA(shot.c_str());
    kivsmoke::EnvVar path("KIV_SCREENSHOT", shot.c_str());
    kivsmoke::EnvVar frames("KIV_SCREENSHOT_FRAMES", "20");
    kivsmoke::EnvVar scale("KIV_SCALE", "1");
    kivsmoke::EnvVar theme("KIV_THEME", "light");
    ASSERT_EQ(run_program(own_folder() + "hello.exe"), 0);

    kivsmoke::Png png = kivsmoke::load_png(shot);
    ASSERT_EQ(png.w, 480);
    ASSERT_EQ(png.h, 360);
    // The light page is mostly pale; the heading, the button and the labels put dark
    // ink on it.
    int dark = 0;
    for (size_t i = 0; i + 3 < png.rgba.size(); i += 4)
        if (png.rgba[i] < 80 && png.rgba[i + 1] < 80 && png.rgba[i + 2] < 80) dark++;
    EXPECT_GT(dark, 500);
    DeleteFileA(shot.c_str());
}

} // namespace
