// The window procedure of "KIVWindow": what creation, sizing, painting, closing and
// teardown need. Every message it does not handle gets the default handling.
#include "app_internal.h"

namespace {

// Null until WM_NCCREATE has stored the app, and again once teardown has cleared it; the window
// procedure then leaves everything to the default handling.
kiv_app* app_of(HWND hwnd) { return (kiv_app*)GetWindowLongPtrW(hwnd, GWLP_USERDATA); }

bool in_modal_size_move(const kiv_app* app) { return app->window && app->window->in_size_move; }

void min_track_size(kiv_app* app, HWND hwnd, MINMAXINFO* info) {
    // The system can ask for the limits while the window is still being created and its scale is
    // zero.
    float scale = app->window && app->window->scale > 0.0f ? app->window->scale : kiv_win_scale(hwnd);
    LONG w = (LONG)((float)app->settings.min_width * scale);
    LONG h = (LONG)((float)app->settings.min_height * scale);
    bool layered = (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
    // These windows take their insets from kiv_win_frame_border; a standard one gets its borders
    // from AdjustWindowRectEx below.
    if (app->custom_frame_on || layered) {
        RECT in = kiv_win_frame_border(app, hwnd);
        info->ptMinTrackSize.x = w + in.right - in.left;
        info->ptMinTrackSize.y = h + in.bottom - in.top;
        return;
    }
    RECT r = {0, 0, w, h};
    AdjustWindowRectEx(&r, (DWORD)GetWindowLongPtrW(hwnd, GWL_STYLE), FALSE, 0);
    info->ptMinTrackSize.x = r.right - r.left;
    info->ptMinTrackSize.y = r.bottom - r.top;
}

} // namespace

LRESULT CALLBACK kiv_win_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    kiv_app* app = app_of(hwnd);
    if (!app) {
        if (msg == WM_NCCREATE)
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTW*)lparam)->lpCreateParams);
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
    kiv_window* win = app->window;
    switch (msg) {
    case WM_SIZE:
        if (win) {
            win->client_width = LOWORD(lparam);
            win->client_height = HIWORD(lparam);
        }
        kiv_ctx_request_frame(app->ctx);
        // While the user drags a border the system runs its own message loop and the app's loop
        // waits, so the frame is drawn here. frame_open keeps a message that arrives during a
        // frame from starting a second one inside it, and a minimised window, size 0, is skipped.
        if (!app->frame_open && in_modal_size_move(app) && LOWORD(lparam) > 0 && HIWORD(lparam) > 0)
            kiv_app_live_resize_frame(app);
        return 0;
    case WM_PAINT: {
        // The pair marks the window as painted; without it WM_PAINT would be sent again and again.
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        if (win && win->presenter) app->force_present = 1;
        if (!app->frame_open && in_modal_size_move(app)) kiv_app_live_resize_frame(app);
        kiv_ctx_request_frame(app->ctx);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_CLOSE:
        // The loop ends; kiv_app_destroy destroys the window.
        app->running = 0;
        return 0;
    case WM_SETFOCUS:
        if (win) kiv_win_update_ime(win);
        return 0;
    case WM_KILLFOCUS:
        if (win && win->caret_height) {
            DestroyCaret();
            win->caret_height = 0;
        }
        return 0;
    case WM_SETCURSOR:
        // Only the client area gets the app's cursor; over the borders the default handling shows
        // the sizing arrows.
        if (win && win->cursors[win->cursor_shape] && LOWORD(lparam) == HTCLIENT) {
            SetCursor(win->cursors[win->cursor_shape]);
            return 1;
        }
        break;
    case WM_GETMINMAXINFO:
        min_track_size(app, hwnd, (MINMAXINFO*)lparam);
        return 0;
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
        if (win) win->in_size_move = msg == WM_ENTERSIZEMOVE;
        return 0;
    case WM_DPICHANGED: {
        // A new DPI of 144 gives 1.5. The scale is set before SetWindowPos, since that can send
        // WM_SIZE, which may draw a frame at once.
        if (win) win->scale = (float)HIWORD(wparam) / 96.0f;
        const RECT* r = (const RECT*)lparam;
        SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        kiv_ctx_request_frame(app->ctx);
        return 0;
    }
    case WM_SYSCOMMAND: {
        // The system uses the low four bits itself, so they are masked off before comparing.
        WPARAM command = wparam & 0xFFF0;
        if (command == SC_MINIMIZE || command == SC_MAXIMIZE || command == SC_RESTORE) kiv_win_pause_vsync(app);
        break;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}
