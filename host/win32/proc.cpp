// The window procedure of "KIVWindow": Win32 messages become the context's input
// (pointer in logical pixels, buttons, wheel, keys with modifiers, text, IME
// composition, dropped files, focus), the custom frame is hit-tested by the toolkit,
// and size, paint, DPI and theme changes reach the app, with whole frames run during
// a modal move or resize.
#include "host/win32/internal.h"

#include <shellapi.h>
#include <imm.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

// nc_hit_test returns the toolkit's KIV_HT codes to the system as they are, so a value that
// differed from its HT counterpart would make Windows treat that part of the window as something
// else.
static_assert(KIV_HT_CLIENT == HTCLIENT && KIV_HT_CAPTION == HTCAPTION && KIV_HT_MAXBUTTON == HTMAXBUTTON &&
                  KIV_HT_TOPLEFT == HTTOPLEFT && KIV_HT_BOTTOMRIGHT == HTBOTTOMRIGHT && KIV_HT_NOWHERE == HTNOWHERE,
              "hit-test codes follow the system's");

namespace {

// Sizes the array of names in drop_files; names past the 64th in one drop are ignored.
constexpr int32_t kMaxDroppedFiles = 64;
// SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again although nothing moves; the other
// flags make it ignore the zero position and size passed along with it.
constexpr UINT kFrameChanged = SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;
constexpr float kPointerOutside = -100000.0f; // logical pixels; no window reaches this far

// Null until WM_NCCREATE has stored the pointer, so kiv_win_proc tests it before anything else.
kiv_app* app_of(HWND hwnd) { return (kiv_app*)GetWindowLongPtrW(hwnd, GWLP_USERDATA); }

// Callers divide by this, hence the fallback to 1 while no scale has been set.
float scale_of(const kiv_window* win) { return win->scale > 0.0f ? win->scale : 1.0f; }

bool layered(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

bool thick_frame(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_THICKFRAME) != 0; }

// System metrics at the window's own DPI when the system can say it.
int metric(HWND hwnd, int index) {
    // The entry point may be absent; the DPI passed on is then 0.
    UINT dpi = kiv_win_dpi.get_dpi_for_window ? kiv_win_dpi.get_dpi_for_window(hwnd) : 0;
    return kiv_win_metric(index, dpi);
}

// False as well when another window covers this one at the cursor, even though the cursor lies
// within its rectangle.
bool pointer_over(HWND hwnd) {
    POINT p;
    return GetCursorPos(&p) && WindowFromPoint(p) == hwnd;
}

// The context keeps the pointer far outside every window while it is not inside.
bool pointer_inside(const kiv_app* app) { return kiv_input_pointer(app->ctx).x > kPointerOutside; }

// Coordinates are signed 16-bit: during a capture the pointer can be left of or above the client
// area. A low word of 0xFFF6 must read as -10, not 65526; at scale 1.25 it becomes -8 logical
// pixels.
void pointer_update(kiv_app* app, LPARAM lparam) {
    float s = scale_of(app->window);
    kiv_input_mouse_move(app->ctx, (float)(int16_t)LOWORD(lparam) / s, (float)(int16_t)HIWORD(lparam) / s);
}

int32_t button_of(UINT msg) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return 1;
    default:
        return 2;
    }
}

int32_t modifiers() {
    int32_t mods = 0;
    // A held key sets the high bit of the SHORT, which makes it negative. GetKeyState answers for
    // the moment of the message being processed, so modifiers match the key even when the queue
    // lags.
    if (GetKeyState(VK_SHIFT) < 0) mods |= KIV_MOD_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) mods |= KIV_MOD_CTRL;
    if (GetKeyState(VK_MENU) < 0) mods |= KIV_MOD_ALT;
    if (GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0) mods |= KIV_MOD_SUPER;
    return mods;
}

// The high word is signed: with WHEEL_DELTA at 120, a delta of -120 gives -1 and a fine wheel's 60
// gives 0.5.
float wheel_notches(WPARAM wparam) { return (float)(int16_t)HIWORD(wparam) / (float)WHEEL_DELTA; }

// The configured minimum is a client size in logical pixels, while the system wants an outer size
// in physical ones, so it is scaled and then widened by the frame.
void min_track_size(kiv_app* app, HWND hwnd, MINMAXINFO* info) {
    float scale = app->window && app->window->scale > 0.0f ? app->window->scale : kiv_win_scale(hwnd);
    LONG w = (LONG)((float)app->settings.min_width * scale);
    LONG h = (LONG)((float)app->settings.min_height * scale);
    // The border is a set of signed offsets from the client edges, left and top counting outwards
    // as negative. With left -8 and right 8, a client width of 800 needs a window of 816.
    if (app->custom_frame_on || layered(hwnd)) {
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

// Reports the focus change and, for software frames without a presenter under a custom frame, asks
// for a forced present too, on loss as well as on gain. Backdrops 0, 1 and 3 are left out.
LRESULT focus_step(kiv_app* app, bool gained) {
    kiv_input_window_focus(app->ctx, gained);
    uint32_t b = app->current_backdrop;
    if (app->custom_frame_on && app->software && !app->window->presenter && b != 0 && b != 1 && b != 3) {
        app->force_present = 1;
        kiv_ctx_request_frame(app->ctx);
    }
    return 0;
}

void theme_changed(kiv_app* app, LPARAM lparam) {
    const wchar_t* area = (const wchar_t*)lparam;
    // WM_SETTINGCHANGE may carry a null string, so the pointer is tested before the comparison.
    // "ImmersiveColorSet" is the name the system sends when its colours or its light and dark mode
    // change.
    if (app->settings.follow_system && area && wcscmp(area, L"ImmersiveColorSet") == 0) kiv_win_apply_system_dark(app);
}

LRESULT key_message(kiv_app* app, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
    int32_t key = kiv_win_key_from_vk((uint32_t)wparam);
    // A negative result means the virtual key has no counterpart in the toolkit, and the context
    // hears nothing of it.
    if (key >= 0) kiv_input_key(app->ctx, key, down, modifiers());
    // Alt+F4 still closes the window; every other system key stays away from the
    // system menu.
    if (msg == WM_SYSKEYDOWN && wparam == VK_F4) return DefWindowProcW(hwnd, msg, wparam, lparam);
    return 0;
}

LRESULT char_message(kiv_app* app, WPARAM wparam) {
    // Four bytes for the longest UTF-8 sequence and one for the terminator.
    char utf8[5];
    // A character beyond U+FFFF arrives as two WM_CHAR messages, so the first half has to survive
    // between calls in the window. A result of 0 means there is no text to pass on yet.
    int32_t n = kiv_win_char_unit(&app->window->pending_surrogate, (uint32_t)(wparam & 0xFFFF), utf8);
    if (n > 0) {
        utf8[n] = 0;
        kiv_input_text(app->ctx, utf8);
    }
    return 0;
}

void ime_composition(kiv_app* app, HWND hwnd) {
    HIMC imc = ImmGetContext(hwnd);
    if (!imc) return;
    // A null buffer asks for the length, which comes back in bytes and not in UTF-16 units. Zero
    // or an error code both end the composition shown by the context.
    LONG bytes = ImmGetCompositionStringW(imc, GCS_COMPSTR, nullptr, 0);
    if (bytes <= 0) {
        kiv_input_ime_composition(app->ctx, nullptr, 0);
        ImmReleaseContext(hwnd, imc);
        return;
    }
    int32_t count = (int32_t)(bytes / 2);
    uint16_t* units = (uint16_t*)malloc((size_t)((uint64_t)count * 2u + 2u));
    char* utf8 = (char*)malloc((size_t)((uint64_t)count * 3u + 1u)); // at most 3 bytes per unit
    if (units && utf8) {
        // The second read may come back shorter; never more than was asked for.
        LONG got = ImmGetCompositionStringW(imc, GCS_COMPSTR, units, (DWORD)count * 2u);
        if (got <= 0 || got > (LONG)count * 2) {
            kiv_input_ime_composition(app->ctx, nullptr, 0);
        } else {
            // GCS_CURSORPOS returns the position as the call's result, counted in UTF-16 units;
            // the conversion below turns it into a caret that fits the UTF-8 text.
            int32_t cursor = (int32_t)ImmGetCompositionStringW(imc, GCS_CURSORPOS, nullptr, 0);
            int32_t caret = 0;
            kiv_utf16_to_utf8_caret(units, (int32_t)(got / 2), cursor, utf8, &caret);
            kiv_input_ime_composition(app->ctx, utf8, caret);
        }
    }
    free(units);
    free(utf8);
    ImmReleaseContext(hwnd, imc);
}

// One dropped name as UTF-8, or null when it cannot be read.
char* dropped_name(HDROP drop, UINT index) {
    // With a null buffer the call returns the length without the terminator, hence the len + 1 for
    // both the buffer and the second call.
    UINT len = DragQueryFileW(drop, index, nullptr, 0);
    // The upper bound keeps the later casts of the length to int in range.
    if (len == 0 || len >= 0x7FFFFFFF) return nullptr;
    wchar_t* wide = (wchar_t*)malloc(((size_t)len + 1) * sizeof(wchar_t));
    if (!wide) return nullptr;
    UINT got = DragQueryFileW(drop, index, wide, len + 1);
    char* utf8 = nullptr;
    if (got > 0 && got <= len) {
        // An explicit length means the converted text carries no terminator, so one byte more is
        // allocated and the zero is written by hand. A one-unit name "é" takes 2 bytes in a buffer
        // of 3.
        int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, (int)got, nullptr, 0, nullptr, nullptr);
        utf8 = bytes > 0 ? (char*)malloc((size_t)bytes + 1) : nullptr;
        if (utf8 && WideCharToMultiByte(CP_UTF8, 0, wide, (int)got, utf8, bytes, nullptr, nullptr) == bytes) {
            utf8[bytes] = 0;
        } else {
            free(utf8);
            utf8 = nullptr;
        }
    }
    free(wide);
    return utf8;
}

LRESULT drop_files(kiv_app* app, HWND hwnd, HDROP drop) {
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    UINT total = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    int32_t wanted = total < (UINT)kMaxDroppedFiles ? (int32_t)total : kMaxDroppedFiles;
    POINT at = {0, 0};
    DragQueryPoint(drop, &at);
    char* paths[kMaxDroppedFiles];
    int32_t count = 0;
    // Unreadable names are skipped without leaving a gap, so count can be smaller than wanted and
    // the first count entries are valid strings.
    for (int32_t i = 0; i < wanted; i++)
        if (char* name = dropped_name(drop, (UINT)i)) paths[count++] = name;
    // Frees the drop handle, so every query for names and position has to come before it.
    DragFinish(drop);
    float s = scale_of(app->window);
    kiv_input_drop_files(app->ctx, paths, count, (float)at.x / s, (float)at.y / s);
    // The names belong to this function and live just until the context's call has returned.
    for (int32_t i = 0; i < count; i++) free(paths[i]);
    SetForegroundWindow(hwnd);
    return 0;
}

bool maximised(HWND hwnd) { return IsZoomed(hwnd) != 0; }

RECT work_area_near(const RECT& r) {
    MONITORINFO mi;
    mi.cbSize = sizeof mi;
    // On failure the rectangle itself comes back, which makes the clipping in nc_calc_size change
    // nothing.
    if (!GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi)) return r;
    return mi.rcWork;
}

LRESULT nc_calc_size(kiv_app* app, HWND hwnd, LPARAM lparam) {
    // For both values of wParam the first rectangle is the proposed window rectangle.
    RECT* r = (RECT*)lparam;
    // A layered window is client area throughout. Maximised, it is clipped to the work area,
    // because a maximised window may reach past the monitor's edges.
    if (layered(hwnd)) {
        if (maximised(hwnd)) {
            RECT work = work_area_near(*r);
            IntersectRect(r, r, &work);
        }
        return 0;
    }
    // Shrinks the window rectangle to the client area in place: with left -8 and right 8, a window
    // from 100 to 900 gets a client area from 108 to 892.
    RECT in = kiv_win_frame_border(app, hwnd);
    r->left -= in.left;
    r->right -= in.right;
    r->bottom -= in.bottom;
    // A maximised window hangs over the top of the work area by the frame's thickness, so the
    // bottom border's size is taken off there: a top of -8 with a bottom border of 8 gives 0.
    r->top += maximised(hwnd) ? in.bottom : -in.top;
    return 0;
}

// Resize edges are tried before the caption, so that a caption reaching the window's rim does not
// swallow them. Each step that answers "client" hands the point to the next one, and the toolkit's
// caption test comes last.
LRESULT nc_hit_test(kiv_app* app, HWND hwnd, WPARAM wparam, LPARAM lparam) {
    // Screen coordinates, which are negative on a monitor left of or above the primary one.
    POINT pt = {(int16_t)LOWORD(lparam), (int16_t)HIWORD(lparam)};
    bool resizable = !maximised(hwnd) && thick_frame(hwnd);
    if (app->window->presenter && resizable) {
        RECT wr;
        if (GetWindowRect(hwnd, &wr)) {
            int32_t pad = metric(hwnd, SM_CXPADDEDBORDER);
            int32_t hit = kiv_win_hit_grid(pt.x, pt.y, wr.left, wr.top, wr.right, wr.bottom,
                                           metric(hwnd, SM_CXFRAME) + pad, metric(hwnd, SM_CYFRAME) + pad);
            if (hit != KIV_HT_CLIENT) return hit;
        }
    }
    POINT client = pt;
    ScreenToClient(hwnd, &client);
    if (layered(hwnd)) {
        RECT cr;
        GetClientRect(hwnd, &cr);
        int32_t hit = kiv_win_hit_layered(client.x, client.y, cr.right, cr.bottom, metric(hwnd, SM_CXFRAME),
                                          metric(hwnd, SM_CYFRAME), resizable);
        if (hit != KIV_HT_CLIENT) return hit;
    } else {
        LRESULT hit = DefWindowProcW(hwnd, WM_NCHITTEST, wparam, lparam);
        if (hit != HTCLIENT) return hit;
        // The default procedure finds the borders that nc_calc_size left outside the client area;
        // a top strip that belongs to the client area has to be reported as a resize edge here.
        if (resizable && client.y < metric(hwnd, SM_CYFRAME)) return HTTOP;
    }
    if (!app->custom_frame_on) return HTCLIENT;
    float s = scale_of(app->window);
    return kiv_win_hit_caption(kiv_input_caption_hit(app->ctx, (float)client.x / s, (float)client.y / s));
}

// A maximised window without the whole caption style would cover the taskbar:
// it is held to the work area, its frame hanging outside.
void maximised_position(kiv_app* app, HWND hwnd, WINDOWPOS* pos) {
    // With either flag set the structure does not describe a complete new rectangle, so it is left
    // alone.
    if (!maximised(hwnd) || (pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) ||
        (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION)
        return;
    RECT r = {pos->x, pos->y, pos->x + pos->cx, pos->y + pos->cy};
    RECT work = work_area_near(r);
    RECT in = kiv_win_frame_border(app, hwnd);
    // This undoes in advance what nc_calc_size takes off. For a work area of 1920 by 1040 at the
    // origin and borders of 8, the window becomes -8, -8 with size 1936 by 1056, and its client
    // area is exactly the work area. The two size lines rely on x and y being already replaced.
    pos->x = work.left + in.left;
    pos->y = work.top - in.bottom;
    pos->cx = work.right + in.right - pos->x;
    pos->cy = work.bottom + in.bottom - pos->y;
}

LRESULT nc_activate(kiv_app* app, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    // The default procedure runs first because it may redraw the frame; the last software frame is
    // then put back on top.
    LRESULT result = DefWindowProcW(hwnd, msg, wparam, lparam);
    kiv_window* win = app->window;
    uint32_t b = app->current_backdrop;
    bool dwm_backdrop = b == 2 || b == 4 || b == 5 || b == 6;
    // The kept pixels are shown again without building a frame, which requires that they exist and
    // still match the client size.
    if (wparam && app->software && !win->presenter && dwm_backdrop && app->presented_once && app->frame_pixels &&
        win->dc && app->frame_width == win->client_width && app->frame_height == win->client_height && !IsIconic(hwnd))
        kiv_present_soft_frame(app, app->frame_pixels, app->frame_width, app->frame_height, app->frame_width * 4);
    return result;
}

// Custom-frame messages; true when handled, with the result.
bool custom_frame_message(kiv_app* app, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    switch (msg) {
    case WM_WINDOWPOSCHANGING:
        maximised_position(app, hwnd, (WINDOWPOS*)lparam);
        // False although the position was changed: the default procedure goes on with the
        // corrected values.
        return false;
    case WM_NCACTIVATE:
        *result = nc_activate(app, hwnd, msg, wparam, lparam);
        return true;
    case WM_NCMOUSEMOVE:
        // Over the maximise button the system sends non-client messages in place of WM_MOUSEMOVE,
        // so the toolkit's button would get no hover without this forwarding. TME_NONCLIENT is
        // needed for the matching WM_NCMOUSELEAVE.
        if (wparam == HTMAXBUTTON) {
            TRACKMOUSEEVENT t = {sizeof t, TME_LEAVE | TME_NONCLIENT, hwnd, 0};
            TrackMouseEvent(&t);
            kiv_win_mouse_from_screen(app, hwnd, lparam);
            *result = 0;
            return true;
        }
        // The test limits this to one leave when the pointer passes onto the caption or a border,
        // instead of one for each move there.
        if (pointer_inside(app)) kiv_input_mouse_leave(app->ctx);
        return false;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCLBUTTONUP:
        if (wparam != HTMAXBUTTON) return false;
        kiv_win_mouse_from_screen(app, hwnd, lparam);
        // A double click replaces the second press, so it counts as a press; otherwise the second
        // of two quick clicks would be lost.
        kiv_input_mouse_button(app->ctx, 0, msg != WM_NCLBUTTONUP);
        // With the capture set, the release normally arrives as WM_LBUTTONUP in client_message,
        // wherever the pointer is by then.
        if (msg != WM_NCLBUTTONUP) SetCapture(hwnd);
        *result = 0;
        return true;
    case WM_NCMOUSELEAVE:
        // Going from the button into the client area also ends non-client tracking, yet the
        // pointer is still over the window.
        if (!pointer_over(hwnd)) kiv_input_mouse_leave(app->ctx);
        return false;
    default:
        return false;
    }
}

// Client, pointer, key and text messages; true when handled, with the result.
bool client_message(kiv_app* app, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    kiv_window* win = app->window;
    *result = 0;
    switch (msg) {
    case WM_SIZE:
        win->client_width = LOWORD(lparam);
        win->client_height = HIWORD(lparam);
        if (wparam == SIZE_MINIMIZED && app->custom_frame_on) kiv_input_mouse_leave(app->ctx);
        kiv_ctx_request_frame(app->ctx);
        // While the system runs its modal loop the app's own loop stands still, so the frame is
        // run from here. An open frame must not be entered again, and a zero size has nothing to
        // draw.
        if (!app->frame_open && win->in_size_move && LOWORD(lparam) > 0 && HIWORD(lparam) > 0)
            kiv_app_live_resize_frame(app);
        return true;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair validates the update region; without it the system would keep sending WM_PAINT.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        if (win->presenter) app->force_present = 1;
        if (!app->frame_open && win->in_size_move) kiv_app_live_resize_frame(app);
        kiv_ctx_request_frame(app->ctx);
        return true;
    }
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_CLOSE:
        // The loop ends; kiv_app_destroy destroys the window.
        app->running = 0;
        return true;
    case WM_SETFOCUS:
        kiv_win_update_ime(win);
        *result = focus_step(app, true);
        return true;
    case WM_KILLFOCUS:
        if (win->caret_height) {
            DestroyCaret();
            win->caret_height = 0;
        }
        *result = focus_step(app, false);
        return true;
    case WM_SETTINGCHANGE:
        theme_changed(app, lparam);
        return false;
    case WM_SETCURSOR:
        // Borders keep the system's resize cursors, and the bound on the shape keeps the index
        // within the cursor table.
        if (LOWORD(lparam) != HTCLIENT || win->cursor_shape > 6) return false;
        SetCursor(win->cursors[win->cursor_shape]);
        *result = 1;
        return true;
    case WM_GETMINMAXINFO:
        min_track_size(app, hwnd, (MINMAXINFO*)lparam);
        return true;
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
        win->in_size_move = msg == WM_ENTERSIZEMOVE;
        return true;
    case WM_DPICHANGED: {
        // Set before SetWindowPos, which sends the size and frame messages synchronously, and
        // their handlers read the scale. A DPI of 144 gives 1.5.
        win->scale = (float)HIWORD(wparam) / 96.0f;
        const RECT* r = (const RECT*)lparam;
        if (r)
            SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        kiv_ctx_request_frame(app->ctx);
        return true;
    }
    case WM_SYSCOMMAND: {
        // The system uses the low four bits for itself: a double click on the caption can send
        // 0xF032, which matches SC_MAXIMIZE (0xF030) only after masking.
        WPARAM command = wparam & 0xFFF0;
        if (command == SC_MINIMIZE || command == SC_MAXIMIZE || command == SC_RESTORE) kiv_win_pause_vsync(app);
        return false;
    }
    case WM_MOUSEMOVE:
        // Under a capture the pointer may be outside: tracking then would only bring a
        // leave at once, which the capture holds back anyway.
        if (!win->leave_tracking && GetCapture() != hwnd) {
            TRACKMOUSEEVENT t = {sizeof t, TME_LEAVE, hwnd, 0};
            TrackMouseEvent(&t);
            win->leave_tracking = 1;
        }
        pointer_update(app, lparam);
        return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // The position goes first so that the press is judged where it happened, even if no move
        // preceded it.
        pointer_update(app, lparam);
        kiv_input_mouse_button(app->ctx, button_of(msg), 1);
        SetCapture(hwnd);
        return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        pointer_update(app, lparam);
        kiv_input_mouse_button(app->ctx, button_of(msg), 0);
        // wparam tells which buttons are still down. With left and right held, releasing the right
        // one keeps the capture for the left one's drag.
        if (!(wparam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
            ReleaseCapture();
            // A drag that ended outside: the leave the capture held back.
            if (!pointer_over(hwnd)) kiv_input_mouse_leave(app->ctx);
        }
        return true;
    case WM_MOUSEWHEEL:
        kiv_input_wheel(app->ctx, 0.0f, wheel_notches(wparam));
        return true;
    case WM_MOUSEHWHEEL:
        // A tilt to the right scrolls the content left.
        kiv_input_wheel(app->ctx, -wheel_notches(wparam), 0.0f);
        return true;
    case WM_MOUSELEAVE:
        win->leave_tracking = 0;
        // While a button holds the capture, the moves keep coming from outside the
        // window and the drag follows them; the release says whether the pointer left.
        if (GetCapture() == hwnd) return true;
        // Under a custom frame the pointer may have gone to the caption or the maximise button of
        // the same window; the non-client messages then decide whether it left.
        if (!(app->custom_frame_on && pointer_over(hwnd))) kiv_input_mouse_leave(app->ctx);
        return true;
    case WM_DROPFILES:
        *result = drop_files(app, hwnd, (HDROP)wparam);
        return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        *result = key_message(app, hwnd, msg, wparam, lparam);
        return true;
    case WM_CHAR:
        *result = char_message(app, wparam);
        return true;
    case WM_SYSCHAR:
        // The key already reached the context as a key; left to the default procedure,
        // an Alt chord (Alt+Space, Alt+letter) would open the system menu.
        *result = 0;
        return true;
    case WM_IME_STARTCOMPOSITION:
        kiv_win_update_ime(win);
        return false;
    case WM_IME_COMPOSITION:
        // Returning false lets the default procedure turn the finished text into character
        // messages, which arrive through char_message.
        ime_composition(app, hwnd);
        return false;
    default:
        return false;
    }
}

} // namespace

// The counterpart of pointer_update for non-client messages, whose coordinates are relative to the
// screen and not to the client area.
void kiv_win_mouse_from_screen(kiv_app* app, HWND hwnd, LPARAM lparam) {
    POINT p = {(int16_t)LOWORD(lparam), (int16_t)HIWORD(lparam)};
    ScreenToClient(hwnd, &p);
    float s = scale_of(app->window);
    kiv_input_mouse_move(app->ctx, (float)p.x / s, (float)p.y / s);
}

// Returns 1 when the wanted state holds, 0 when it could not be reached. A layered window cannot
// give up its custom frame.
int kiv_win_custom_frame_hook(kiv_app* app, int on) {
    HWND hwnd = app->window->hwnd;
    bool is_layered = layered(hwnd);
    if (is_layered && !on) return 0;
    if ((app->custom_frame_on != 0) == (on != 0)) return 1;
    LONG_PTR old_style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    LONG_PTR style = old_style | WS_CAPTION;
    if (app->current_backdrop != 0 && !app->window->presenter && !is_layered && on)
        style = old_style & ~(LONG_PTR)WS_BORDER; // the caption bits become incomplete
    if (style != old_style) {
        // Zero is also a valid former style, so a failure shows only in the last error, which has
        // to be cleared beforehand.
        SetLastError(0);
        if (!SetWindowLongPtrW(hwnd, GWL_STYLE, style) && GetLastError() != 0) return 0;
    }
    uint8_t old_state = app->custom_frame_on;
    // Must change before SetWindowPos: the WM_NCCALCSIZE sent from within that call reads it to
    // choose the frame rules.
    app->custom_frame_on = on ? 1 : 0;
    int32_t w = app->window->client_width, h = app->window->client_height;
    bool ok = SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, kFrameChanged) != 0;
    if (!ok) {
        // Flag and style go back first, then the frame is computed once more under the old rules.
        app->custom_frame_on = old_state;
        if (style != old_style) SetWindowLongPtrW(hwnd, GWL_STYLE, old_style);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, kFrameChanged);
    }
    // The frame being built for the old size is not shown.
    if (app->window->client_width != w || app->window->client_height != h) app->skip_present = 1;
    return ok ? 1 : 0;
}

LRESULT CALLBACK kiv_win_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    kiv_app* app = app_of(hwnd);
    // The first messages arrive before the app has its window; they go to the default procedure,
    // apart from the pointer stored at WM_NCCREATE.
    if (!app || !app->window) {
        if (msg == WM_NCCREATE)
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTW*)lparam)->lpCreateParams);
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
    LRESULT result = 0;
    // Until a scale is set, the custom frame's rules stay off and the system handles sizing and
    // hit tests. A custom-frame handler that returns false passes the message on to client_message
    // and from there to the default procedure.
    if (app->window->scale > 0.0f) {
        bool frame_rules = app->custom_frame_on || layered(hwnd);
        if (frame_rules && msg == WM_NCCALCSIZE) return nc_calc_size(app, hwnd, lparam);
        if (frame_rules && msg == WM_NCHITTEST) return nc_hit_test(app, hwnd, wparam, lparam);
        if (app->custom_frame_on && custom_frame_message(app, hwnd, msg, wparam, lparam, &result)) return result;
    }
    if (client_message(app, hwnd, msg, wparam, lparam, &result)) return result;
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}
