// The app's Win32 window: DPI awareness, the "KIVWindow" class, creation at the
// right size and place, the scale, teardown and the rounded region of a layered
// window.
#include "host/win32/internal.h"

#include <uxtheme.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

// Optional user32 entry points, filled by make_dpi_aware at each window creation. On a system that
// lacks one its pointer stays null, so the code here tests it before the call and falls back to
// the older function.
kiv_win_dpi_fns kiv_win_dpi;

namespace {

constexpr wchar_t kClassName[] = L"KIVWindow";
constexpr DWORD kResizableStyle = WS_OVERLAPPEDWINDOW;                                  // 0xCF0000
constexpr DWORD kFixedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX; // 0xCA0000
constexpr UINT kDefaultDpi = 96;

using SetDpiAwarenessContextFn = BOOL(WINAPI*)(HANDLE);
using SetDpiAwarenessFn = HRESULT(WINAPI*)(int);
using DwmSetFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
using DwmGetFn = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
using DwmExtendFn = HRESULT(WINAPI*)(HWND, const MARGINS*);

template <typename F>
F window_proc_address(HMODULE module, const char* name) {
    return (F)(void*)GetProcAddress(module, name);
}

// Made per-monitor aware at every window creation: the newest mechanism the system
// has, down to the plain system-DPI awareness.
void make_dpi_aware() {
    SetDpiAwarenessContextFn set_context = nullptr;
    if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
        set_context = window_proc_address<SetDpiAwarenessContextFn>(user32, "SetProcessDpiAwarenessContext");
        kiv_win_dpi.get_dpi_for_window = window_proc_address<decltype(kiv_win_dpi.get_dpi_for_window)>(user32, "GetDpiForWindow");
        kiv_win_dpi.adjust_window_rect_ex_for_dpi =
            window_proc_address<decltype(kiv_win_dpi.adjust_window_rect_ex_for_dpi)>(user32, "AdjustWindowRectExForDpi");
        kiv_win_dpi.get_system_metrics_for_dpi =
            window_proc_address<decltype(kiv_win_dpi.get_system_metrics_for_dpi)>(user32, "GetSystemMetricsForDpi");
    }
    // The pointers above are filled before this return, so they are there whichever call succeeds.
    // A refusal falls through to the older calls.
    if (set_context && set_context((HANDLE)(intptr_t)-4)) return; // per monitor, version 2
    // Only from the system folder, so a planted copy beside the program is never loaded.
    HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDpiAwarenessFn set_awareness = shcore ? window_proc_address<SetDpiAwarenessFn>(shcore, "SetProcessDpiAwareness") : nullptr;
    if (!set_awareness || set_awareness(2) < 0) SetProcessDPIAware();
}

void register_class() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc;
    memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = kiv_win_proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, (LPCWSTR)IDI_APPLICATION);
    wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc); // fails harmlessly when the class is already registered
}

float screen_scale() {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi ? (float)dpi / (float)kDefaultDpi : 1.0f;
}

float env_scale() { return kiv_env_scale(getenv("KIV_SCALE")); }

// The caption strip of a saved position must still touch a monitor, or the window
// would open where nobody can reach it.
bool saved_position_usable(const kiv_app* app, RECT insets, float pre_scale, POINT* origin) {
    // The position is taken as the client corner, and adding the insets gives the window corner
    // CreateWindowExW wants: x 100 with a left inset of -8 gives 92. *origin is also written when
    // the strip lies off every monitor, so it counts only with a true result.
    const kiv_window_placement* p = app->settings.placement;
    if (!p || !p->valid) return false;
    origin->x = p->x + insets.left;
    origin->y = p->y + insets.top;
    RECT strip;
    strip.left = origin->x;
    strip.top = origin->y;
    strip.right = p->x + (int)((float)app->settings.width * pre_scale) + insets.right;
    // A standard caption lies above the client area, from origin->y down to p->y. A custom frame
    // has a top inset of 0, so a caption's height is added to keep the strip from being empty.
    strip.bottom = app->custom_frame_on ? p->y + GetSystemMetrics(SM_CYCAPTION) : p->y;
    return MonitorFromRect(&strip, MONITOR_DEFAULTTONULL) != nullptr;
}

HWND create_window(kiv_app* app, DWORD ex_style, const wchar_t* title, DWORD style, POINT pos, SIZE size) {
    return CreateWindowExW(ex_style, kClassName, title, style, pos.x, pos.y, size.cx, size.cy, nullptr, nullptr,
                           GetModuleHandleW(nullptr), app);
}

bool create_presenter(kiv_window* win, const RECT& client) {
    win->presenter = kiv_present_create(win->hwnd, client.right - client.left, client.bottom - client.top);
    return win->presenter != nullptr;
}

// The composition window: without redirection bitmap, kept only when the system has
// system backdrops and a presenter can be made for a non-empty client area.
HWND create_composition_window(kiv_app* app, kiv_window* win, const wchar_t* title, DWORD style, POINT pos, SIZE size) {
    HWND hwnd = create_window(app, WS_EX_NOREDIRECTIONBITMAP, title, style, pos, size);
    if (!hwnd) return nullptr;
    win->hwnd = hwnd;
    DWORD backdrop = 0;
    RECT client;
    // The value read is not used: success alone shows that the system knows the attribute. The
    // presenter comes last in the chain, so when ok is false there is none to free.
    bool ok = SUCCEEDED(kiv_win_dwm_get(hwnd, KIV_DWM_SYSTEM_BACKDROP_TYPE, &backdrop, sizeof backdrop)) &&
              GetClientRect(hwnd, &client) && client.right > client.left && client.bottom > client.top &&
              create_presenter(win, client);
    if (ok) {
        // SWP_FRAMECHANGED makes the system work out the client area again although size and place
        // stay. It waits for the presenter, which changes the top inset kiv_win_frame_border
        // gives.
        if (app->custom_frame_on)
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        return hwnd;
    }
    // With the pointer cleared, the messages DestroyWindow sends get the default handling and
    // leave the app's state alone; kiv_win_create then goes on to a plain window.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
    win->hwnd = nullptr;
    return nullptr;
}

// The client area is logical size x scale pixels; a DPI that differs from the one
// the window was sized for corrects it once.
void correct_size(kiv_app* app, kiv_window* win, float pre_scale) {
    int32_t want_w = (int32_t)((float)app->settings.width * win->scale);
    int32_t want_h = (int32_t)((float)app->settings.height * win->scale);
    const UINT flags = SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE;
    // Adds what the client area lacks to the outer size, so the insets need not be known: a client
    // 1184 wide where 1200 is wanted widens the window by 16.
    if (app->custom_frame_on) {
        RECT client, frame;
        if (!GetClientRect(win->hwnd, &client) || !GetWindowRect(win->hwnd, &frame)) return;
        int32_t dw = want_w - (client.right - client.left);
        int32_t dh = want_h - (client.bottom - client.top);
        if (dw || dh)
            SetWindowPos(win->hwnd, nullptr, 0, 0, frame.right - frame.left + dw, frame.bottom - frame.top + dh, flags);
    } else if (win->scale != pre_scale) {
        RECT in = kiv_win_frame_border(app, win->hwnd);
        SetWindowPos(win->hwnd, nullptr, 0, 0, want_w + in.right - in.left, want_h + in.bottom - in.top, flags);
    }
}

HMODULE dwmapi() {
    static HMODULE module = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module;
}

} // namespace

int kiv_win_metric(int index, UINT dpi) {
    if (dpi && kiv_win_dpi.get_system_metrics_for_dpi) return kiv_win_dpi.get_system_metrics_for_dpi(index, dpi);
    return GetSystemMetrics(index);
}

// Signed distances from the client rectangle to the window rectangle: left and top are zero or
// negative, right and bottom zero or positive. Window width is then client width + right - left.
RECT kiv_win_frame_insets(int custom_frame, DWORD style, UINT dpi) {
    RECT r = {0, 0, 0, 0};
    // A custom frame keeps only the side and bottom borders; top stays 0, so the caption area
    // belongs to the client. With a frame of 4 and padding of 4, left is -8, right 8, and the
    // window 16 wider than its client.
    if (custom_frame) {
        bool thick = (style & WS_THICKFRAME) != 0;
        int pad = kiv_win_metric(SM_CXPADDEDBORDER, dpi);
        int side = kiv_win_metric(thick ? SM_CXFRAME : SM_CXDLGFRAME, dpi);
        int bottom = kiv_win_metric(thick ? SM_CYFRAME : SM_CYDLGFRAME, dpi);
        r.left = -(side + pad);
        r.right = side + pad;
        r.bottom = bottom + pad;
        return r;
    }
    if (dpi && kiv_win_dpi.adjust_window_rect_ex_for_dpi)
        kiv_win_dpi.adjust_window_rect_ex_for_dpi(&r, style, FALSE, 0, dpi);
    else
        AdjustWindowRectEx(&r, style, FALSE, 0);
    return r;
}

RECT kiv_win_frame_border(kiv_app* app, HWND hwnd) {
    RECT zero = {0, 0, 0, 0};
    if (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) return zero;
    UINT dpi = kiv_win_dpi.get_dpi_for_window ? kiv_win_dpi.get_dpi_for_window(hwnd) : 0;
    RECT r = kiv_win_frame_insets(app->custom_frame_on, (DWORD)GetWindowLongPtrW(hwnd, GWL_STYLE), dpi);
    // With a presenter the top edge also gives up the visible border that DWM reports, or one
    // pixel when the query fails. kiv_win_create sizes the window before this is known, and
    // correct_size makes up the difference.
    if (app->custom_frame_on && app->window && app->window->presenter) {
        UINT thickness = 0;
        bool read = SUCCEEDED(kiv_win_dwm_get(hwnd, KIV_DWM_VISIBLE_FRAME_BORDER, &thickness, sizeof thickness));
        r.top = read ? -(LONG)thickness : -1;
    }
    return r;
}

HRESULT kiv_win_dwm_set(HWND hwnd, DWORD attribute, const void* value, DWORD size) {
    // Looked up once per process. Where dwmapi or the export is absent the caller gets E_NOTIMPL,
    // which fails a SUCCEEDED test like any other error.
    static DwmSetFn set = dwmapi() ? window_proc_address<DwmSetFn>(dwmapi(), "DwmSetWindowAttribute") : nullptr;
    return set ? set(hwnd, attribute, value, size) : E_NOTIMPL;
}

HRESULT kiv_win_dwm_get(HWND hwnd, DWORD attribute, void* value, DWORD size) {
    static DwmGetFn get = dwmapi() ? window_proc_address<DwmGetFn>(dwmapi(), "DwmGetWindowAttribute") : nullptr;
    return get ? get(hwnd, attribute, value, size) : E_NOTIMPL;
}

HRESULT kiv_win_dwm_extend_frame(HWND hwnd, int margin) {
    static DwmExtendFn extend =
        dwmapi() ? window_proc_address<DwmExtendFn>(dwmapi(), "DwmExtendFrameIntoClientArea") : nullptr;
    MARGINS m = {margin, margin, margin, margin};
    return extend ? extend(hwnd, &m) : E_NOTIMPL;
}

float kiv_win_scale(HWND hwnd) {
    float s = env_scale();
    if (s > 0.0f) return s;
    if (hwnd && kiv_win_dpi.get_dpi_for_window) {
        UINT dpi = kiv_win_dpi.get_dpi_for_window(hwnd);
        return dpi ? (float)dpi / (float)kDefaultDpi : 1.0f;
    }
    return screen_scale();
}

int kiv_win_create(kiv_app* app) {
    // Comes before any DPI is read or window made: to a process that is not DPI aware the system
    // reports 96 whatever the display.
    make_dpi_aware();
    register_class();

    kiv_window* win = (kiv_window*)calloc(1, sizeof(kiv_window));
    if (!win) return 0;

    float pre_scale = env_scale();
    // There is no window to ask yet, so the size starts from the screen's DPI: 800 logical units
    // at 1.5 make 1200 pixels plus the insets.
    if (pre_scale <= 0.0f) pre_scale = screen_scale();
    app->custom_frame_on = app->settings.custom_frame;
    DWORD style = app->settings.fixed_size ? kFixedStyle : kResizableStyle;
    RECT in = kiv_win_frame_insets(app->custom_frame_on, style, 0);
    SIZE size;
    size.cx = (int)((float)app->settings.width * pre_scale) + in.right - in.left;
    size.cy = (int)((float)app->settings.height * pre_scale) + in.bottom - in.top;

    wchar_t title[256];
    // Text that does not fit 256 units with its terminator makes the call return 0, and the window
    // then gets an empty title.
    if (MultiByteToWideChar(CP_UTF8, 0, app->title, -1, title, 256) <= 0) title[0] = 0;

    // CreateWindowExW sends messages before it returns, and kiv_win_proc finds the window state
    // through app->window, so it is in place first.
    app->window = win;
    if (app->custom_frame_on) win->scale = pre_scale;

    POINT pos = {CW_USEDEFAULT, CW_USEDEFAULT};
    POINT saved;
    bool use_saved = saved_position_usable(app, in, pre_scale, &saved);
    if (use_saved) pos = saved;

    HWND hwnd = nullptr;
    if (kiv_win_composition_wanted(app->composition_allowed, app->settings.renderer, getenv("KIV_RENDERER")))
        hwnd = create_composition_window(app, win, title, style, pos, size);
    if (!hwnd) hwnd = create_window(app, 0, title, style, pos, size);
    if (!hwnd) {
        free(win);
        app->window = nullptr;
        return 0;
    }
    win->hwnd = hwnd;
    app->presenter_in_use = win->presenter != nullptr;
    DragAcceptFiles(hwnd, TRUE);

    win->scale = kiv_win_scale(hwnd);
    correct_size(app, win, pre_scale);
    if (use_saved) kiv_win_set_position(app, app->placement.x, app->placement.y);

    RECT client;
    if (GetClientRect(hwnd, &client)) {
        win->client_width = client.right - client.left;
        win->client_height = client.bottom - client.top;
    }
    win->dc = GetDC(hwnd);
    const LPCWSTR cursor_ids[7] = {(LPCWSTR)IDC_ARROW,  (LPCWSTR)IDC_HAND,    (LPCWSTR)IDC_IBEAM, (LPCWSTR)IDC_SIZEWE,
                                   (LPCWSTR)IDC_SIZENS, (LPCWSTR)IDC_SIZEALL, (LPCWSTR)IDC_NO};
    for (int i = 0; i < 7; i++) win->cursors[i] = LoadCursorW(nullptr, cursor_ids[i]);
    win->backdrop.dark_state = -1;
    kiv_win_sync_dark_mode(app);

    kiv_platform_hooks hooks;
    memset(&hooks, 0, sizeof hooks);
    hooks.user = app;
    hooks.clipboard_set = kiv_win_clipboard_set_hook;
    hooks.clipboard_get = kiv_win_clipboard_get_hook;
    hooks.set_cursor = kiv_win_cursor_hook;
    hooks.ime_rect = kiv_win_ime_rect_hook;
    hooks.window_state = kiv_win_state_hook;
    hooks.window_command = kiv_win_command_hook;
    kiv_ctx_set_platform_hooks(app->ctx, &hooks);
    app->backdrop_hook = kiv_win_apply_backdrop;
    app->custom_frame_hook = kiv_win_custom_frame_hook;
    return 1;
}

void kiv_win_destroy(kiv_app* app) {
    kiv_window* win = app->window;
    if (!win) return;
    // From here on messages get the default handling, so none of those sent during teardown meets
    // half-released state.
    if (win->hwnd) SetWindowLongPtrW(win->hwnd, GWLP_USERDATA, 0);
    kiv_win_destroy_gl_context(app);
    kiv_present_free(win->presenter);
    win->presenter = nullptr;
    if (win->dib_dc) {
        // A bitmap cannot be deleted while selected into a DC, so the previous one goes back in
        // before the DIB is deleted.
        SelectObject(win->dib_dc, win->dib_previous);
        DeleteDC(win->dib_dc);
    }
    if (win->dib) DeleteObject(win->dib);
    win->dib_pixels = nullptr;
    free(win->readback);
    if (win->dc) ReleaseDC(win->hwnd, win->dc);
    if (win->timer) CloseHandle(win->timer);
    if (win->hwnd) DestroyWindow(win->hwnd);
    free(win);
    app->window = nullptr;
}

void kiv_win_update_region(kiv_window* win, int32_t width, int32_t height, int maximised) {
    // SetWindowRgn sends position messages before it returns, which can lead back here; the guard
    // ends such a nested call.
    if (win->region_guard) return;
    int32_t r = kiv_win_region_radius(win->scale, maximised, width, height);
    // Square corners need no region at any size, but a rounded region is cut for one width and
    // height, so a resize with the same radius rebuilds it.
    if (r == win->region_radius) {
        if (r == 0 || (width == win->region_width && height == win->region_height)) return;
    }
    if (r == 0) {
        win->region_guard = 1;
        // A null region gives the window its full rectangle back. If that fails the old radius
        // stays recorded, so the next call tries again.
        if (SetWindowRgn(win->hwnd, nullptr, FALSE)) win->region_radius = 0;
        win->region_guard = 0;
        return;
    }
    // 2r + 1 rectangles, top to bottom: r corner rows, the middle, r corner rows.
    int32_t insets[64];
    kiv_win_region_insets(r, insets);
    const DWORD count = (DWORD)(2 * r + 1);
    struct {
        RGNDATAHEADER header;
        RECT rects[2 * 64 + 1];
    } data;
    memset(&data, 0, sizeof data);
    data.header.dwSize = sizeof(RGNDATAHEADER);
    data.header.iType = RDH_RECTANGLES;
    data.header.nCount = count;
    data.header.nRgnSize = 16 * count;
    SetRect(&data.header.rcBound, 0, 0, width, height);
    for (int32_t i = 0; i < r; i++) {
        // Each pass writes a row and its mirror image. With r = 3 and height 100, i = 0 fills
        // index 0 with row 0 and index 6 with row 99; the middle at index 3 covers rows 3 to 96.
        SetRect(&data.rects[i], insets[i], i, width - insets[i], i + 1);
        SetRect(&data.rects[count - 1 - i], insets[i], height - i - 1, width - insets[i], height - i);
    }
    SetRect(&data.rects[r], 0, r, width, height - r);
    HRGN region = ExtCreateRegion(nullptr, (DWORD)(sizeof(RGNDATAHEADER) + 16 * count), (const RGNDATA*)&data);
    if (!region) return;
    win->region_guard = 1;
    // On success the system owns the region and it must not be deleted or used again; on failure
    // it is still ours to delete.
    bool set = SetWindowRgn(win->hwnd, region, FALSE) != 0;
    win->region_guard = 0;
    if (!set) {
        DeleteObject(region);
        return;
    }
    win->region_width = width;
    win->region_height = height;
    win->region_radius = r;
    memcpy(win->region_insets, insets, sizeof(int32_t) * (size_t)r);
}

BOOL CALLBACK kiv_win_monitor_enum_proc(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    kiv_win_monitor_search* search = (kiv_win_monitor_search*)data;
    POINT offset = {0, 0};
    MONITORINFO mi;
    mi.cbSize = sizeof mi;
    // The offset is how far the work area starts from the monitor's corner: a 48 pixel taskbar
    // along the top makes it (0, 48). If the query fails it stays zero.
    if (GetMonitorInfoW(monitor, &mi)) {
        offset.x = mi.rcWork.left - mi.rcMonitor.left;
        offset.y = mi.rcWork.top - mi.rcMonitor.top;
    }
    RECT moved = search->rect;
    OffsetRect(&moved, offset.x, offset.y);
    // The rectangle, moved by this monitor's own offset, must still lie on or nearest to it. TRUE
    // goes on to the next monitor; FALSE ends the enumeration.
    if (MonitorFromRect(&moved, MONITOR_DEFAULTTONEAREST) != monitor) return TRUE;
    search->offset = offset;
    search->found = 1;
    return FALSE;
}

bool kiv_win_read_apps_light_theme(uint32_t* value) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD data = 0, type = 0, size = sizeof data;
    LONG rc = RegQueryValueExW(key, L"AppsUseLightTheme", nullptr, &type, (BYTE*)&data, &size);
    RegCloseKey(key);
    // A value of another type or length is refused, and *value is written only on success.
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data) return false;
    *value = data;
    return true;
}
