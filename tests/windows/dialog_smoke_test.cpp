// The common dialogs under Wine, driven from a second thread the way a user would:
// the save dialog opens in the folder of its initial path with the name proposed,
// cancel leaves nothing, a path too long for the caller's buffer is refused whole,
// the folder dialog answers on a thread in a multi-threaded COM apartment too, and
// the app's input and clock are reset after a dialog.
#include "kiv.h"
#include "smoke_support.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <string.h>

#include <string>

namespace {

using kivsmoke::EnvVar;

// The first shown dialog window of this process.
BOOL CALLBACK find_dialog(HWND hwnd, LPARAM found) {
    wchar_t cls[16];
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != GetCurrentProcessId() || !IsWindowVisible(hwnd) || !GetClassNameW(hwnd, cls, 16) ||
        wcscmp(cls, L"#32770") != 0)
        return TRUE;
    *(HWND*)found = hwnd;
    return FALSE;
}

// The text of the folder tree's selected item.
std::wstring selected_name(HWND dialog) {
    HWND tree = FindWindowExW(dialog, nullptr, L"SysTreeView32", nullptr);
    HTREEITEM item = tree ? (HTREEITEM)SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0) : nullptr;
    if (!item) return L"";
    wchar_t text[MAX_PATH] = L"";
    TVITEMW tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = MAX_PATH;
    SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)&tv);
    return text;
}

// What the user does in a dialog, on a thread of its own while the dialog runs
// modally: it waits for the dialog, notes where it stands, and answers it.
struct DialogUser {
    enum Answer { kCancel, kOk };
    Answer answer = kCancel;
    std::wstring select_folder; // chosen in a folder dialog before the answer
    std::wstring select_name;   // its last part, as the folder tree shows it
    DWORD linger_ms = 0;        // how long the user looks at the dialog
    // What the file dialog showed.
    std::wstring folder, name;
    bool seen = false;
    DWORD dialog_thread = 0;

    HANDLE thread = nullptr;

    void start() { thread = CreateThread(nullptr, 0, run, this, 0, nullptr); }
    void finish() {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }

    static DWORD WINAPI run(LPVOID p) {
        DialogUser* user = (DialogUser*)p;
        HWND dialog = nullptr;
        for (int i = 0; i < 500 && !dialog; i++) {
            EnumWindows(find_dialog, (LPARAM)&dialog);
            if (!dialog) Sleep(20);
        }
        if (!dialog) return 1;
        user->seen = true;
        user->dialog_thread = GetWindowThreadProcessId(dialog, nullptr);
        Sleep(user->linger_ms + 100); // let it finish filling itself in
        // The two dialogs number their messages alike: each gets only its own.
        if (!user->select_folder.empty()) {
            // Asked until the tree, which fills itself from the drives first, shows it.
            for (int i = 0; i < 100 && selected_name(dialog) != user->select_name; i++) {
                SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, (LPARAM)user->select_folder.c_str());
                Sleep(50);
            }
        } else {
            wchar_t buf[MAX_PATH * 4] = L"";
            if (SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH * 4, (LPARAM)buf) > 0) user->folder = buf;
            buf[0] = 0;
            if (SendMessageW(dialog, CDM_GETSPEC, MAX_PATH * 4, (LPARAM)buf) >= 0) user->name = buf;
        }
        int id = user->answer == kOk ? IDOK : IDCANCEL;
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
        return 0;
    }
};

std::string temp_folder(const char* name) {
    char dir[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir, n) + name;
    CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

TEST(DialogSmoke, SaveOpensInTheFolderOfItsPathWithTheNameProposed) {
    EnvVar scale("KIV_SCALE", "1");
    kiv_app_config config = kivsmoke::hidden_config("kiv dialogs");
    kiv_app* app = kiv_app_create(&config);
    ASSERT_NE(app, nullptr);
    const std::string folder = temp_folder("kiv-dialog");
    struct Case {
        std::string initial;
        std::wstring name;
    };
    for (const Case& c : {Case{folder + "\\report.txt", L"report.txt"}, Case{folder + "\\", L""}}) {
        SCOPED_TRACE(c.initial);
        kiv_file_dialog_spec spec{};
        spec.mode = KIV_FILE_DIALOG_SAVE;
        spec.extensions = "txt;md";
        spec.initial_path = c.initial.c_str();
        DialogUser user;
        user.start();
        char out[512] = "left over";
        EXPECT_EQ(kiv_app_file_dialog(app, &spec, out, sizeof out), 0); // cancelled
        user.finish();
        ASSERT_TRUE(user.seen);
        EXPECT_EQ(user.folder, wide(folder));
        EXPECT_EQ(user.name, c.name);
        EXPECT_STREQ(out, "");
    }
    kiv_app_destroy(app);
}

TEST(DialogSmoke, ChosenPathAndAPathTooLongForTheBuffer) {
    EnvVar scale("KIV_SCALE", "1");
    const std::string folder = temp_folder("kiv-dialog");
    const std::string want = folder + "\\report.txt";
    kiv_file_dialog_spec spec{};
    spec.mode = KIV_FILE_DIALOG_SAVE;
    spec.title = "kiv save";
    spec.initial_path = want.c_str();
    for (size_t size : {want.size() + 1, want.size()}) {
        SCOPED_TRACE(size);
        DialogUser user;
        user.answer = DialogUser::kOk;
        user.start();
        std::string out(size, 'Z');
        int chosen = kiv_win_file_dialog(nullptr, &spec, &out[0], (int32_t)size);
        user.finish();
        ASSERT_TRUE(user.seen);
        if (size > want.size()) {
            EXPECT_EQ(chosen, 1);
            EXPECT_EQ(std::string(out.c_str()), want);
        } else {
            // No part of the path: the buffer is empty and its other bytes untouched.
            EXPECT_EQ(chosen, 0);
            EXPECT_EQ(out[0], 0);
            EXPECT_EQ(out.substr(1), std::string(size - 1, 'Z'));
        }
    }
}

TEST(DialogSmoke, InputAndClockAfterADialog) {
    EnvVar scale("KIV_SCALE", "1");
    kiv_app_config config = kivsmoke::hidden_config("kiv dialogs");
    kiv_app* app = kiv_app_create(&config);
    ASSERT_NE(app, nullptr);
    kiv_ctx* ctx = kiv_app_ctx(app);
    ASSERT_EQ(kiv_app_frame(app), 1);
    kiv_input_mouse_move(ctx, 20, 20);
    kiv_input_mouse_button(ctx, 0, 1);
    ASSERT_EQ(kiv_app_frame(app), 1);
    ASSERT_TRUE(kiv_input_button_down(ctx, 0));
    const double before = kiv_ctx_time(ctx);

    kiv_file_dialog_spec spec{};
    spec.title = "kiv open";
    DialogUser user;
    user.linger_ms = 700;
    user.start();
    char out[260];
    EXPECT_EQ(kiv_app_file_dialog(nullptr, &spec, out, sizeof out), 0);
    user.finish();
    ASSERT_TRUE(user.seen);

    // The button pressed before is up, the pointer counts as outside, and the time
    // spent in the dialog is not the next frame's.
    ASSERT_EQ(kiv_app_frame(app), 1);
    EXPECT_FALSE(kiv_input_button_down(ctx, 0));
    EXPECT_LT(kiv_input_pointer(ctx).x, -1000.0f);
    EXPECT_LT(kiv_ctx_time(ctx) - before, 0.5);
    kiv_app_destroy(app);
}

struct FolderCall {
    DWORD thread = 0; // the caller's
    std::string out = std::string(MAX_PATH * 4, 'Z');
    int chosen = -1;
    HRESULT com = E_FAIL;
};

DWORD WINAPI folder_from_mta(LPVOID p) {
    FolderCall* call = (FolderCall*)p;
    call->thread = GetCurrentThreadId();
    call->com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    kiv_file_dialog_spec spec{};
    spec.mode = KIV_FILE_DIALOG_FOLDER;
    call->chosen = kiv_win_file_dialog(nullptr, &spec, &call->out[0], (int32_t)call->out.size());
    if (SUCCEEDED(call->com)) CoUninitialize();
    return 0;
}

TEST(DialogSmoke, FolderChosenFromEitherApartment) {
    const std::string folder = temp_folder("kiv-folder");
    for (bool mta : {false, true}) {
        SCOPED_TRACE(mta ? "multi-threaded apartment" : "this thread");
        DialogUser user;
        user.answer = DialogUser::kOk;
        user.select_folder = wide(folder);
        user.select_name = L"kiv-folder";
        user.start();
        FolderCall call;
        if (mta) {
            HANDLE t = CreateThread(nullptr, 0, folder_from_mta, &call, 0, nullptr);
            ASSERT_NE(t, nullptr);
            WaitForSingleObject(t, INFINITE);
            CloseHandle(t);
            EXPECT_TRUE(SUCCEEDED(call.com));
        } else {
            kiv_file_dialog_spec spec{};
            spec.mode = KIV_FILE_DIALOG_FOLDER;
            spec.title = "kiv folder";
            call.thread = GetCurrentThreadId();
            call.chosen = kiv_win_file_dialog(nullptr, &spec, &call.out[0], (int32_t)call.out.size());
        }
        user.finish();
        ASSERT_TRUE(user.seen);
        EXPECT_EQ(call.chosen, 1);
        EXPECT_EQ(std::string(call.out.c_str()), folder);
        // A multi-threaded caller gets the dialog on a thread of its own.
        EXPECT_EQ(user.dialog_thread != call.thread, mta);
    }
}

} // namespace
