// Runs inside tarn64.dll under Wine: the directory listing through FindFirstFileW over a
// folder tree made under the temporary folder (a file with the hidden attribute, a
// dot-folder, an empty folder, a non-ASCII name, a set write time), its failures, and
// the drives among the browser's places.
#include "kiv.h"
#include "widgets/shell/kiv_shell.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Checks directory listing against a real folder tree, then the drive entries in the file browser.
// The fixture keeps its paths in UTF-8 and widens them here for the Win32 file calls, so non-ASCII
// names don't depend on the ANSI code page. Tests list the tree through one helper, which leaves
// the records in the fixture for closer checks. The browser test needs no tree: it draws a few
// frames and searches the item texts.
std::wstring files_wide(const std::string& utf8) {
    // With length -1 the count includes the terminating NUL: "abc" gives 4 and a string of 3. A
    // failed conversion gives 0 and so an empty string.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring out((size_t)(n > 0 ? n - 1 : 0), L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), n);
    return out;
}

// Builds a fresh tree for each test and removes it afterwards. The expected counts below rest on
// its five items: three files and two folders.
class WindowsFiles : public testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        const DWORD n = GetTempPathW(MAX_PATH, temp);
        ASSERT_GT(n, 0u);
        // One UTF-16 unit takes at most three bytes in UTF-8, so a path that fits temp fits here
        // as well.
        char utf8[MAX_PATH * 3];
        ASSERT_GT(WideCharToMultiByte(CP_UTF8, 0, temp, -1, utf8, sizeof utf8, nullptr, nullptr), 0);
        // GetTempPathW ends its path with a backslash, so the name is appended directly. The
        // process id keeps runs at the same time apart.
        root_ = std::string(utf8) + "kiv-files-" + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(files_wide(root_).c_str(), nullptr));
        make_file("notes.txt", 1536, 0);
        make_file("secret.txt", 3, FILE_ATTRIBUTE_HIDDEN);
        make_file("na\xC3\xAFve \xE6\x97\xA5\xE6\x9C\xAC.md", 7, 0); // "naïve 日本.md"
        ASSERT_TRUE(CreateDirectoryW(files_wide(path(".git")).c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(files_wide(path("empty")).c_str(), nullptr));
        // 2023-11-14 22:13:20 UTC as 100-ns ticks since 1601.
        const uint64_t ticks = (1700000000ULL + 11644473600ULL) * 10000000ULL;
        const FILETIME t = {(DWORD)ticks, (DWORD)(ticks >> 32)};
        // The time is set after the file's contents are written, since a later write would move
        // it. FILE_WRITE_ATTRIBUTES is the access SetFileTime needs.
        HANDLE h = CreateFileW(files_wide(path("notes.txt")).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &t));
        CloseHandle(h);
    }
    void TearDown() override {
        for (const char* f : {"notes.txt", "secret.txt", "na\xC3\xAFve \xE6\x97\xA5\xE6\x9C\xAC.md"}) {
            SetFileAttributesW(files_wide(path(f)).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(files_wide(path(f)).c_str());
        }
        // RemoveDirectoryW takes only empty folders, so the files and subfolders go before the
        // root.
        RemoveDirectoryW(files_wide(path(".git")).c_str());
        RemoveDirectoryW(files_wide(path("empty")).c_str());
        RemoveDirectoryW(files_wide(root_).c_str());
    }
    std::string path(const std::string& name) const { return root_ + "\\" + name; }
    void make_file(const std::string& name, DWORD bytes, DWORD attributes) {
        // CREATE_NEW fails if the name already exists, so a leftover file can't pass for a new
        // one.
        HANDLE h = CreateFileW(files_wide(path(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
        std::string data(bytes, 'x');
        DWORD written = 0;
        WriteFile(h, data.data(), bytes, &written, nullptr);
        CloseHandle(h);
    }
    // Returns the listing's own result, -1 on failure, in which case the name loop doesn't run.
    // The records stay in entries_ and buffer_ until the next call refills both.
    int32_t list(const std::string& folder, bool hidden, std::set<std::string>* names = nullptr) {
        entries_.assign(32, kiv_file_entry{});
        buffer_.assign(2048, '\0');
        const int32_t n = kiv_list_directory(nullptr, folder.c_str(), entries_.data(), 32, buffer_.data(),
                                             buffer_.size(), hidden ? 1 : 0);
        for (int32_t i = 0; names && i < n; i++) names->insert(entries_[(size_t)i].name);
        return n;
    }
    std::string root_;
    std::vector<kiv_file_entry> entries_;
    std::vector<char> buffer_;
};

TEST_F(WindowsFiles, ListsTheTreeWithHiddenItemsOnlyWhenAsked) {
    using Names = std::set<std::string>;
    const std::string unicode = "na\xC3\xAFve \xE6\x97\xA5\xE6\x9C\xAC.md";
    Names shown, all;
    // Without hidden items, both secret.txt, by its attribute, and .git, by its leading dot, drop
    // out: 5 - 2 = 3.
    EXPECT_EQ(list(root_, false, &shown), 3);
    EXPECT_EQ(shown, (Names{"empty", "notes.txt", unicode}));
    EXPECT_EQ(list(root_ + "\\", true, &all), 5);
    EXPECT_EQ(all, (Names{".git", "empty", "notes.txt", "secret.txt", unicode}));
    // The records are those of the second call, which listed all five items. They are matched by
    // name, so the test doesn't depend on their order.
    for (int32_t i = 0; i < 5; i++) {
        const kiv_file_entry& e = entries_[(size_t)i];
        const std::string name = e.name;
        EXPECT_EQ(e.is_dir, name == ".git" || name == "empty" ? 1 : 0) << name;
        if (name == "notes.txt") {
            EXPECT_EQ(e.size, 1536u);
            // The ticks set in SetUp come back as seconds since 1970.
            EXPECT_EQ(e.mtime, 1700000000);
        }
        if (name == unicode) {
            EXPECT_EQ(e.size, 7u);
        }
    }
}

TEST_F(WindowsFiles, EmptyFailuresAndFullBuffers) {
    EXPECT_EQ(list(path("empty"), true), 0);
    EXPECT_EQ(list(root_ + "/empty/", true), 0); // forward slashes too
    struct Case {
        const char* what;
        std::string folder;
    };
    const Case cases[] = {
        {"missing", path("nothing")},
        {"a file", path("notes.txt")},
        {"invalid UTF-8", root_ + "\\\xFF"},
        {"1,024 units", "C:\\" + std::string(1021, 'a')},
    };
    for (const Case& c : cases) EXPECT_EQ(list(c.folder, true), -1) << c.what;
    // "" lists "." as a null path does.
    const int32_t here = list(".", true);
    EXPECT_EQ(list("", true), here);
    kiv_file_entry e[8];
    char small[12];
    // "notes.txt" and its NUL take 10 bytes: at most one name fits, never a cut one.
    const int32_t n = kiv_list_directory(nullptr, root_.c_str(), e, 8, small, sizeof small, 0);
    // The non-ASCII name takes 17 bytes with its NUL, more than the whole buffer, so a count of 0
    // passes too.
    EXPECT_LE(n, 1);
    // Room for one record out of five items gives 1, not a failure.
    EXPECT_EQ(kiv_list_directory(nullptr, root_.c_str(), e, 1, buffer_.data(), buffer_.size(), 1), 1);
}

TEST(WindowsFilePlaces, DrivesFollowTheHomeFolders) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1200, 800, 1.0f);
    char folder[1024] = "C:\\";
    kiv_file_browser_options o{};
    o.width = kiv_size_spec{KIV_SIZE_FIXED, 800.0f};
    std::vector<std::string> texts;
    for (int frame = 0; frame < 3; frame++) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_file_browser(ctx, "files", folder, sizeof folder, &o);
        // Cleared in each frame, so the checks see the third frame only. The texts are copied
        // before the frame ends.
        texts.clear();
        for (int32_t i = 0; kiv_item* it = kiv_item_at(ctx, i); i++)
            if (it->text && it->text_len > 0) texts.emplace_back(it->text, (size_t)it->text_len);
        kiv_ctx_end_frame(ctx);
    }
    kiv_ctx_destroy(ctx);
    bool drives = false, c_drive = false;
    for (const std::string& t : texts) {
        drives |= t == "Drives";
        // A drive's label must have something before its last four characters, "(C:)"; the bare
        // "(C:)" doesn't count.
        c_drive |= t.size() > 4 && t.compare(t.size() - 4, 4, "(C:)") == 0;
    }
    EXPECT_TRUE(drives);
    EXPECT_TRUE(c_drive);
}

} // namespace
