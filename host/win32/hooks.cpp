// The platform hooks the Win32 window gives the context: clipboard, cursor shape,
// IME placement, window state and window commands; and the short vsync pause around
// window state changes.
#include "host/win32/internal.h"

#include <imm.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

constexpr double kVsyncPause = 0.32; // seconds

// The hooks' user pointer is the kiv_app itself; the result is null without an app or a window.
kiv_window* window_of(void* user) { return user ? ((kiv_app*)user)->window : nullptr; }

// UTF-16 text of the locked clipboard block as UTF-8 with CR LF turned into LF; the
// block's size bounds the read even when its text is not terminated.
char* clipboard_utf8(HANDLE block, const wchar_t* text) {
    size_t units = wcsnlen(text, GlobalSize(block) / sizeof(wchar_t));
    // The conversion takes its length as an int, so longer text is refused rather than cut.
    if (units > INT32_MAX) return nullptr;
    int bytes = 0;
    // WideCharToMultiByte fails on a length of zero, so empty text skips it and becomes an empty
    // string.
    if (units > 0) {
        bytes = WideCharToMultiByte(CP_UTF8, 0, text, (int)units, nullptr, 0, nullptr, nullptr);
        if (bytes <= 0) return nullptr;
    }
    // The length was passed explicitly, so the byte count has no terminator and one byte is added
    // for it. The caller owns the result and releases it with free.
    char* out = (char*)malloc((size_t)bytes + 1);
    if (!out) return nullptr;
    if (bytes > 0 && WideCharToMultiByte(CP_UTF8, 0, text, (int)units, out, bytes, nullptr, nullptr) != bytes) {
        free(out);
        return nullptr;
    }
    out[bytes] = 0;
    kiv_text_strip_cr(out);
    return out;
}

} // namespace

int kiv_win_clipboard_set_hook(void* user, const char* text) {
    kiv_window* win = window_of(user);
    // A length of -1 counts the terminator too: "abc" gives 4 units, hence a block of 8 bytes.
    int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (units <= 0) return units;
    // Everything that can fail is done before the clipboard is emptied, so a failed
    // copy leaves the old contents in place.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)units * sizeof(wchar_t));
    if (!block) return 0;
    wchar_t* dst = (wchar_t*)GlobalLock(block);
    int converted = dst ? MultiByteToWideChar(CP_UTF8, 0, text, -1, dst, units) : 0;
    if (dst) GlobalUnlock(block);
    if (converted != units || !OpenClipboard(win ? win->hwnd : nullptr)) {
        GlobalFree(block);
        return 0;
    }
    EmptyClipboard();
    bool set = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    // Once SetClipboardData succeeds the system owns the block and it must not be freed here;
    // after a failure it is still ours.
    if (!set) GlobalFree(block);
    bool closed = CloseClipboard() != 0;
    return set && closed ? 1 : 0;
}

// The returned text belongs to the app and lasts until the next successful read replaces it. A
// failed read returns null and leaves the earlier text allocated.
const char* kiv_win_clipboard_get_hook(void* user) {
    kiv_app* app = (kiv_app*)user;
    kiv_window* win = window_of(user);
    if (!app || !OpenClipboard(win ? win->hwnd : nullptr)) return nullptr;
    HANDLE block = GetClipboardData(CF_UNICODETEXT);
    const wchar_t* text = block ? (const wchar_t*)GlobalLock(block) : nullptr;
    if (!text) {
        CloseClipboard();
        return nullptr;
    }
    // The copy has to be made before the unlock and close, as the block belongs to the clipboard.
    char* utf8 = clipboard_utf8(block, text);
    GlobalUnlock(block);
    CloseClipboard();
    if (!utf8) return nullptr;
    free(app->clipboard_text);
    app->clipboard_text = utf8;
    return utf8;
}

void kiv_win_cursor_hook(void* user, kiv_cursor shape) {
    kiv_window* win = window_of(user);
    // The unsigned comparison also turns away negative values, which keeps the index into cursors
    // in range.
    if (!win || (uint32_t)shape > KIV_CURSOR_NOT_ALLOWED) return;
    win->cursor_shape = (uint32_t)shape;
    // Outside the client area WM_SETCURSOR applies the shape when the pointer returns.
    POINT p;
    if (!GetCursorPos(&p) || !ScreenToClient(win->hwnd, &p)) return;
    if (p.x >= 0 && p.x < win->client_width && p.y >= 0 && p.y < win->client_height)
        SetCursor(win->cursors[shape]);
}

void kiv_win_ime_rect_hook(void* user, const float* xywh) {
    kiv_window* win = window_of(user);
    if (!win || !xywh) return;
    int32_t r[4];
    kiv_win_ime_pixels(win->scale, xywh, r);
    // An unchanged rectangle costs no further IME calls. The pixels are left, top, right and
    // bottom.
    if (win->ime_valid && memcmp(r, win->ime_rect, sizeof r) == 0) return;
    memcpy(win->ime_rect, r, sizeof r);
    win->ime_valid = 1;
    kiv_win_update_ime(win);
}

void kiv_win_update_ime(kiv_window* win) {
    if (!win->ime_valid) return;
    const int32_t* r = win->ime_rect;
    // The system caret is shared and belongs with the focused window, so it is touched only while
    // this window has the focus. It is created hidden and not shown here; it only carries a
    // position.
    if (GetFocus() == win->hwnd) {
        int32_t height = r[3] - r[1];
        // A caret's height is fixed when it is created, so a new height needs a new caret. A
        // stored height of 0 means there is none, and a failed creation is tried again on the next
        // update.
        if (height != win->caret_height) {
            if (win->caret_height) DestroyCaret();
            win->caret_height = CreateCaret(win->hwnd, nullptr, 1, height) ? height : 0;
        }
        if (win->caret_height) SetCaretPos(r[0], r[1]);
    }
    HIMC imc = ImmGetContext(win->hwnd);
    if (!imc) return;
    COMPOSITIONFORM comp;
    memset(&comp, 0, sizeof comp);
    comp.dwStyle = CFS_POINT;
    comp.ptCurrentPos = {r[0], r[1]};
    ImmSetCompositionWindow(imc, &comp);
    CANDIDATEFORM cand;
    memset(&cand, 0, sizeof cand);
    cand.dwIndex = 0;
    cand.dwStyle = CFS_CANDIDATEPOS;
    // The candidate list is first placed at the text's bottom left corner; the second form then
    // names the whole text rectangle as an area to keep clear.
    cand.ptCurrentPos = {r[0], r[3]};
    ImmSetCandidateWindow(imc, &cand);
    cand.dwStyle = CFS_EXCLUDE;
    cand.ptCurrentPos = {r[0], r[1]};
    cand.rcArea = {r[0], r[1], r[2], r[3]};
    ImmSetCandidateWindow(imc, &cand);
    ImmReleaseContext(win->hwnd, imc);
}

// Returns 0 and leaves the output alone unless the custom frame is on. Otherwise it writes two
// bytes: whether the window is maximised, and whether its size may change.
int kiv_win_state_hook(void* user, uint8_t* out) {
    kiv_app* app = (kiv_app*)user;
    if (!app || !app->custom_frame_on) return 0;
    HWND hwnd = app->window ? app->window->hwnd : nullptr;
    out[0] = hwnd && !IsIconic(hwnd) && IsZoomed(hwnd) ? 1 : 0;
    out[1] = app->settings.fixed_size ? 0 : 1;
    return 1;
}

void kiv_win_command_hook(void* user, kiv_window_command command) {
    kiv_app* app = (kiv_app*)user;
    switch (command) {
    case KIV_WINDOW_MINIMIZE:
        kiv_app_minimize(app);
        return;
    case KIV_WINDOW_MAXIMIZE:
        // Goes through the public function, so a fixed-size window also ignores this command.
        kiv_app_maximize(app);
        return;
    case KIV_WINDOW_RESTORE:
        kiv_app_restore(app);
        return;
    case KIV_WINDOW_CLOSE:
        kiv_app_quit(app);
        return;
    }
}

void kiv_win_pause_vsync(kiv_app* app) {
    kiv_window* win = app->window;
    if (!win || !win->vsync_on || !win->swap_interval) return;
    // Each call moves the end forward, even during a pause: calls at 10.0 and 10.2 seconds end it
    // at 10.52, not 10.32. Only the first one changes the swap interval.
    win->vsync_pause_end = kiv_app_clock() + kVsyncPause;
    if (win->vsync_pause) return;
    win->swap_interval(0);
    // vsync_on stays set during the pause, so the wish for vsync is not lost.
    win->vsync_pause = 1;
    app->vsync_paused = 1;
}
