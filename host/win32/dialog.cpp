// The common dialogs: a file to open, a file name to save to, or a folder, which
// needs an apartment-threaded COM thread and gets one of its own when the caller's
// thread is in a multi-threaded apartment; and opening a path, or a web or mail link,
// with the program the system associates with it.
#include "host/win32/internal.h"

#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wchar.h>

static_assert(sizeof(wchar_t) == sizeof(uint16_t), "Windows text is UTF-16");

namespace {

constexpr DWORD kComApartment = COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE;
constexpr DWORD kLastPathUnit = KIV_DIALOG_PATH_UNITS - 1;

// The browse dialog, on a thread already in an apartment-threaded COM apartment: the
// chosen folder's path into `path`; false (and `path` empty) when none was chosen.
bool browse_for_folder(HWND owner, const uint16_t* title, uint16_t* path) {
    BROWSEINFOW info = {};
    info.hwndOwner = owner;
    info.lpszTitle = (LPCWSTR)title;
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
    PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
    if (!item) return false;
    bool ok = SHGetPathFromIDListW(item, (LPWSTR)path) != 0;
    CoTaskMemFree(item);
    if (!ok) path[0] = 0;
    return ok;
}

bool folder_dialog(HWND owner, const uint16_t* title, uint16_t* path) {
    HRESULT hr = CoInitializeEx(nullptr, kComApartment);
    if (SUCCEEDED(hr)) {
        bool ok = browse_for_folder(owner, title, path);
        CoUninitialize();
        return ok;
    }
    if (hr != RPC_E_CHANGED_MODE) return false;
    // A multi-threaded apartment: the dialog runs on a thread of its own while this
    // one keeps answering the messages other threads send it (the dialog's owner is
    // this thread's window).
    kiv_win_folder_request request = {owner, title, path};
    HANDLE thread = CreateThread(nullptr, 0, kiv_win_folder_thread, &request, 0, nullptr);
    if (!thread) return false;
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 1;
    bool read = GetExitCodeThread(thread, &code) != 0;
    CloseHandle(thread);
    return read && code == 0;
}

bool file_dialog(HWND owner, const kiv_file_dialog_spec& request, const uint16_t* title, uint16_t* path) {
    uint16_t filter[KIV_DIALOG_FILTER_UNITS];
    bool has_filter = kiv_dialog_filter(request.filter_name, request.extensions, filter) > 0;
    // A path that does not fit is left out whole.
    kiv_utf8_to_utf16(request.initial_path, path, KIV_DIALOG_PATH_UNITS, false);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = has_filter ? (LPCWSTR)filter : nullptr;
    ofn.lpstrFile = (LPWSTR)path;
    ofn.nMaxFile = KIV_DIALOG_PATH_UNITS;
    ofn.lpstrTitle = (LPCWSTR)title;
    const bool save = request.mode == KIV_FILE_DIALOG_SAVE;
    uint16_t folder[KIV_DIALOG_PATH_UNITS];
    if (save) {
        ofn.Flags = OFN_EXPLORER | OFN_NOTESTFILECREATE | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;
        // A path with a folder opens in that folder and proposes its file name.
        if (wcspbrk((const wchar_t*)path, L"\\/")) {
            DWORD n = GetFullPathNameW((LPCWSTR)path, KIV_DIALOG_PATH_UNITS, (LPWSTR)folder, nullptr);
            if (n >= 1 && n <= kLastPathUnit) {
                kiv_dialog_split_path(folder, path);
                ofn.lpstrInitialDir = (LPCWSTR)folder;
            }
        }
    } else {
        ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
    }
    // The dialog may change the current folder whatever the flags say.
    uint16_t current[KIV_DIALOG_PATH_UNITS];
    DWORD current_len = GetCurrentDirectoryW(KIV_DIALOG_PATH_UNITS, (LPWSTR)current);
    bool chosen = (save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn)) != 0;
    if (current_len >= 1 && current_len <= kLastPathUnit) SetCurrentDirectoryW((LPCWSTR)current);
    return chosen;
}

// Starts what the system associates with `target`: a program as readily as a page.
bool shell_execute(const uint16_t* target) {
    HINSTANCE result = ShellExecuteW(nullptr, L"open", (LPCWSTR)target, nullptr, nullptr, SW_SHOWNORMAL);
    return (INT_PTR)result > 32;
}

} // namespace

DWORD WINAPI kiv_win_folder_thread(LPVOID parameter) {
    const kiv_win_folder_request* request = (const kiv_win_folder_request*)parameter;
    HRESULT hr = CoInitializeEx(nullptr, kComApartment);
    if (FAILED(hr)) return (DWORD)hr;
    bool ok = browse_for_folder(request->owner, request->title, request->path);
    CoUninitialize();
    return ok ? 0 : 1;
}

extern "C" {

int kiv_win_file_dialog(kiv_app*, const kiv_file_dialog_spec* request, char* out, int32_t size) {
    if (!out || size <= 0) return 0;
    out[0] = 0;
    kiv_file_dialog_spec r = request ? *request : kiv_file_dialog_spec{};
    HWND owner = GetActiveWindow();
    const char* title = r.title ? r.title : r.mode == KIV_FILE_DIALOG_SAVE ? "Save" : "Open";
    uint16_t wide_title[KIV_DIALOG_TITLE_UNITS];
    kiv_utf8_to_utf16(title, wide_title, KIV_DIALOG_TITLE_UNITS, true);
    uint16_t path[KIV_DIALOG_PATH_UNITS];
    path[0] = 0;
    bool chosen = r.mode == KIV_FILE_DIALOG_FOLDER ? folder_dialog(owner, wide_title, path)
                                                   : file_dialog(owner, r, wide_title, path);
    return chosen && kiv_utf16_to_utf8(path, out, size) > 0 ? 1 : 0;
}

int kiv_app_file_dialog(kiv_app* app, const kiv_file_dialog_spec* request, char* out, int32_t size) {
    if (!out || size <= 0) return 0;
    out[0] = 0;
    app = kiv_app_or_current(app);
    if (!app) return 0;
    int chosen = kiv_win_file_dialog(app, request, out, size);
    // What was held when the dialog opened was let go inside it, and the pointer is
    // wherever the user left it.
    kiv_input_window_focus(app->ctx, 0);
    kiv_input_window_focus(app->ctx, 1);
    kiv_input_mouse_leave(app->ctx);
    // The time spent in the dialog is no frame time.
    app->last_frame_time = kiv_app_clock();
    kiv_ctx_request_frame(app->ctx);
    return chosen && out[0] ? 1 : 0;
}

int kiv_win_shell_open(const char* path) {
    uint16_t wide[KIV_SHELL_PATH_UNITS];
    if (kiv_utf8_to_utf16(path, wide, KIV_SHELL_PATH_UNITS, false) < 0) return 0;
    return shell_execute(wide) ? 1 : 0;
}

int kiv_app_open_url(const char* url) {
    // The text checked is the text handed over.
    uint16_t wide[KIV_SHELL_PATH_UNITS];
    if (!kiv_open_url_target(url, wide)) return 0;
    return shell_execute(wide) ? 1 : 0;
}

} // extern "C"
