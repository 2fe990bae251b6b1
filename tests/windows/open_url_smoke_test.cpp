// Opening links under Wine: paths, programs and file links start no process, and a
// web link still reaches the program the system associates with it.
#include "kiv.h"
#include "smoke_support.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <stdio.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Processes = std::map<DWORD, std::wstring>; // id: file name

Processes running_processes() {
    Processes all;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return all;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        all[entry.th32ProcessID] = entry.szExeFile;
    CloseHandle(snapshot);
    return all;
}

// The names of the processes started since `before`. Each is ended, by its id, so
// that a failing run leaves no program behind.
std::vector<std::string> started_since(const Processes& before) {
    std::vector<std::string> names;
    for (const auto& [id, name] : running_processes()) {
        if (before.count(id)) continue;
        names.emplace_back(name.begin(), name.end());
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, id)) {
            TerminateProcess(process, 1);
            CloseHandle(process);
        }
    }
    return names;
}

constexpr const char* kHttpsCommandKey = "https\\shell\\open\\command";

// For one scope the system's https handler is a stand-in browser, which writes the
// link it was given to `record` and ends: no real browser opens during the tests.
class StandInBrowser {
public:
    explicit StandInBrowser(const std::string& record) {
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kHttpsCommandKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_,
                            nullptr) != ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        char old[1024];
        DWORD size = sizeof old, type = 0;
        had_ = RegQueryValueExA(key_, nullptr, nullptr, &type, (BYTE*)old, &size) == ERROR_SUCCESS && type == REG_SZ;
        if (had_) old_.assign(old, strnlen(old, size));
        const std::string command = "C:\\windows\\system32\\cmd.exe /c echo %1>\"" + record + "\"";
        ok_ = RegSetValueExA(key_, nullptr, 0, REG_SZ, (const BYTE*)command.c_str(), (DWORD)command.size() + 1) ==
              ERROR_SUCCESS;
    }
    ~StandInBrowser() {
        if (!key_) return;
        if (had_)
            RegSetValueExA(key_, nullptr, 0, REG_SZ, (const BYTE*)old_.c_str(), (DWORD)old_.size() + 1);
        else
            RegDeleteValueA(key_, nullptr);
        RegCloseKey(key_);
    }
    StandInBrowser(const StandInBrowser&) = delete;
    StandInBrowser& operator=(const StandInBrowser&) = delete;
    bool ok() const { return ok_; }

private:
    HKEY key_ = nullptr;
    std::string old_;
    bool had_ = false;
    bool ok_ = false;
};

// The first line of the file once one has been written, waiting up to ten seconds for
// the program writing it.
std::string first_line_when_written(const std::string& path) {
    for (int i = 0; i < 200; i++) {
        if (FILE* f = fopen(path.c_str(), "rb")) {
            char line[256] = "";
            bool whole = fgets(line, sizeof line, f) && strchr(line, '\n');
            fclose(f);
            if (whole) return std::string(line, strcspn(line, "\r\n"));
        }
        Sleep(50);
    }
    return "";
}

TEST(OpenUrlSmoke, PathsAndProgramsStartNothing) {
    // Handed to the system, each of these starts a program at once.
    const char* targets[] = {"C:\\windows\\system32\\cmd.exe", "notepad.exe", "file:///C:/windows/notepad.exe",
                             "C:\\windows\\notepad.exe"};
    for (const char* target : targets) {
        const Processes before = running_processes();
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(kiv_app_open_url(target), 0) << target;
        EXPECT_EQ(started_since(before), std::vector<std::string>{}) << target;
    }
}

TEST(OpenUrlSmoke, AWebLinkStillOpens) {
    const std::string record = kivsmoke::temp_file("kiv-opened-link.txt");
    DeleteFileA(record.c_str());
    StandInBrowser browser(record);
    ASSERT_TRUE(browser.ok());
    EXPECT_EQ(kiv_app_open_url("https://example.com"), 1);
    EXPECT_EQ(first_line_when_written(record), "https://example.com");
    DeleteFileA(record.c_str());
}

} // namespace
