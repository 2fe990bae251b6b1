// The public window-control functions that call Windows: showing, sizing and moving
// the window, its saved placement, minimising, maximising and restoring, its state
// and title, the system's light/dark setting, the clock and the refresh rate.
#include "host/win32/internal.h"

namespace {

// Window sizes Windows keeps in 16-bit message fields; a larger request is refused.
constexpr float kMaxClientPixels = 32767.0f;

// Null for a null app and for one without a window, so a non-null result also tells callers that
// app->window can be read.
HWND hwnd_of(const kiv_app* app) { return app && app->window ? app->window->hwnd : nullptr; }

// Reads app->window unchecked, so call it only after hwnd_of gave a handle. A scale of zero or
// less counts as 1, which keeps the divisions by it finite.
float scale_of(const kiv_app* app) { return app->window->scale > 0.0f ? app->window->scale : 1.0f; }

// Logical pixels as whole device pixels, truncated; false for a value that is not a
// usable window size.
bool device_pixels(float logical, float scale, int32_t* out) {
    float pixels = logical * scale;
    // Written as a negated range test so that NaN, which fails both comparisons, is refused before
    // the cast. A width of 800.5 at scale 1.25 is 1000.625 and passes as 1000.
    if (!(pixels >= 0.0f && pixels <= kMaxClientPixels)) return false;
    *out = (int32_t)pixels;
    return true;
}

// Minimised is tested first and hides whether the window would come back maximised;
// kiv_win_get_placement reads that from the placement flags.
kiv_window_state state_of(HWND hwnd) {
    if (IsIconic(hwnd)) return KIV_WINDOW_STATE_MINIMIZED;
    return IsZoomed(hwnd) ? KIV_WINDOW_STATE_MAXIMIZED : KIV_WINDOW_STATE_NORMAL;
}

// The state change after the vsync pause; ShowWindow's answer.
int show(kiv_app* app, int command) {
    kiv_win_pause_vsync(app);
    // ShowWindow tells whether the window was visible before the call, not whether the command
    // worked, and that is what kiv_win_minimize and kiv_win_restore hand back.
    return ShowWindow(app->window->hwnd, command) ? 1 : 0;
}

// What is added to a placement's workspace coordinates to make screen coordinates:
// the work-area offset of the monitor that then holds the rectangle, else that of
// the monitor nearest to it.
POINT workspace_to_screen(const RECT& normal) {
    kiv_win_monitor_search search;
    search.rect = normal;
    search.offset = POINT{0, 0};
    search.found = 0;
    EnumDisplayMonitors(nullptr, nullptr, kiv_win_monitor_enum_proc, (LPARAM)&search);
    if (search.found) return search.offset;
    MONITORINFO mi;
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoW(MonitorFromRect(&normal, MONITOR_DEFAULTTONEAREST), &mi)) return POINT{0, 0};
    // With a 48-pixel taskbar along the top of a monitor at 0,0 the work area starts at 0,48, so
    // the offset is 0,48. A taskbar at the bottom or right gives 0,0.
    return POINT{mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top};
}

} // namespace

void kiv_win_apply_system_dark(kiv_app* app) {
    int32_t dark = kiv_app_system_dark();
    // A negative answer means the setting could not be read; the theme then stays as it is.
    if (dark < 0) return;
    kiv_theme_set_dark(app->ctx, dark);
    kiv_win_sync_dark_mode(app);
}

extern "C" {

void kiv_app_show(kiv_app* app) {
    HWND hwnd = hwnd_of(app);
    if (!hwnd) return;
    // The saved state counts only when the placement setting is on. Otherwise SW_SHOWDEFAULT
    // follows the show command the process was started with.
    bool maximised = app->settings.placement && app->placement.maximised == 1;
    ShowWindow(hwnd, maximised ? SW_SHOWMAXIMIZED : SW_SHOWDEFAULT);
    // Sends the first paint now instead of leaving it to the message loop.
    UpdateWindow(hwnd);
}

double kiv_app_time(void) { return kiv_app_clock(); }

int32_t kiv_app_system_dark(void) {
    uint32_t light = 0;
    return kiv_win_read_apps_light_theme(&light) ? kiv_app_dark_from_system(light) : -1;
}

// Turning this on applies the system's setting at once; turning it off keeps the theme last set.
void kiv_app_follow_system_theme(kiv_app* app, int on) {
    app = kiv_app_or_current(app);
    if (!app) return;
    app->settings.follow_system = on ? 1 : 0;
    if (on) kiv_win_apply_system_dark(app);
}

void* kiv_app_native_window(kiv_app* app) { return hwnd_of(kiv_app_or_current(app)); }

// Takes the app exactly as given: null gives null, where kiv_app_native_window turns to the
// current app.
void* kiv_app_window_handle(kiv_app* app) { return hwnd_of(app); }

// Logical size: a client area 1500 pixels wide at scale 1.5 is 1000 wide. Without a window both
// sides are 0.
kiv_vec2 kiv_app_size(kiv_app* app) {
    app = kiv_app_or_current(app);
    if (!hwnd_of(app)) return kiv_vec2{0.0f, 0.0f};
    float s = scale_of(app);
    return kiv_vec2{(float)app->window->client_width / s, (float)app->window->client_height / s};
}

// Each output pointer may be null. Without a window every value is 0, the scale included, so a
// caller must not divide by it unchecked. The logical height is both stored and returned.
float kiv_app_metrics(kiv_app* app, float* width, float* height, float* scale, int32_t* pixel_width,
                      int32_t* pixel_height) {
    bool has = hwnd_of(app) != nullptr;
    float s = has ? scale_of(app) : 0.0f;
    int32_t pw = has ? app->window->client_width : 0, ph = has ? app->window->client_height : 0;
    float h = has ? (float)ph / s : 0.0f;
    if (width) *width = has ? (float)pw / s : 0.0f;
    if (height) *height = h;
    if (scale) *scale = s;
    if (pixel_width) *pixel_width = pw;
    if (pixel_height) *pixel_height = ph;
    return h;
}

double kiv_app_refresh_rate(kiv_app* app) {
    if (!hwnd_of(app) || !app->window->dc) return 0.0;
    return (double)GetDeviceCaps(app->window->dc, VREFRESH);
}

void kiv_app_set_size(kiv_app* app, float width, float height) {
    kiv_win_set_client_size(kiv_app_or_current(app), width, height);
}

int kiv_win_set_client_size(kiv_app* app, float width, float height) {
    HWND hwnd = hwnd_of(app);
    int32_t w, h;
    // The order matters: scale_of may run only once hwnd is known to be non-null.
    if (!hwnd || !device_pixels(width, scale_of(app), &w) || !device_pixels(height, scale_of(app), &h)) return 0;
    // The live insets: those of the custom frame, none for a layered window, else
    // the system frame of the window's style at its own DPI.
    RECT in = kiv_win_frame_border(app, hwnd);
    // The insets are offsets from the client area, left and top negative for a normal frame. A
    // client of 1200 by 900 with insets -8, -31, 8, 8 needs a window of 1216 by 939.
    return SetWindowPos(hwnd, nullptr, 0, 0, w + in.right - in.left, h + in.bottom - in.top,
                        SWP_NOZORDER | SWP_NOMOVE) != 0;
}

void kiv_app_set_position(kiv_app* app, int32_t x, int32_t y) { kiv_win_set_position(kiv_app_or_current(app), x, y); }

// x and y are screen pixels for the client area's top left corner, not the frame's. With insets of
// -8 and -31, a request for 100,100 puts the window's corner at 92,69.
int kiv_win_set_position(kiv_app* app, int32_t x, int32_t y) {
    HWND hwnd = hwnd_of(app);
    if (!hwnd) return 0;
    RECT in = kiv_win_frame_border(app, hwnd);
    int32_t ox = x + in.left, oy = y + in.top;
    kiv_window_state state = state_of(hwnd);
    if (state == KIV_WINDOW_STATE_NORMAL)
        return SetWindowPos(hwnd, nullptr, ox, oy, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE) != 0;
    // Minimised or maximised: the restored position moves instead.
    WINDOWPLACEMENT wp;
    wp.length = sizeof wp;
    if (!GetWindowPlacement(hwnd, &wp)) return 0;
    RECT& r = wp.rcNormalPosition;
    // Moves by the difference, so the restored size is kept.
    OffsetRect(&r, ox - r.left, oy - r.top);
    MONITORINFO mi;
    mi.cbSize = sizeof mi;
    // rcNormalPosition is in workspace coordinates, so the work-area offset is taken off again,
    // the reverse of kiv_win_get_placement. This comes after the move because the offset belongs
    // to the monitor the rectangle lands on.
    if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi))
        OffsetRect(&r, mi.rcMonitor.left - mi.rcWork.left, mi.rcMonitor.top - mi.rcWork.top);
    // SetWindowPlacement also applies showCmd, so the present state is named again; otherwise
    // moving the restored rectangle could change it. The minimised form does not activate the
    // window.
    wp.showCmd = state == KIV_WINDOW_STATE_MINIMIZED ? SW_SHOWMINNOACTIVE : SW_SHOWMAXIMIZED;
    return SetWindowPlacement(hwnd, &wp) != 0;
}

// Returns 1 whenever there is an app and an output, even if no placement could be read; the output
// is then all zero and its valid field says so.
int kiv_app_placement(kiv_app* app, kiv_window_placement* out) {
    app = kiv_app_or_current(app);
    if (!app || !out) return 0;
    *out = kiv_window_placement{};
    kiv_win_get_placement(app, out);
    return 1;
}

// The result is the maximised flag, not success: 0 also stands for failure, which leaves the
// output untouched. Check the valid field to tell them apart.
int kiv_win_get_placement(kiv_app* app, kiv_window_placement* out) {
    HWND hwnd = hwnd_of(app);
    if (!hwnd || !out) return 0;
    WINDOWPLACEMENT wp;
    wp.length = sizeof wp;
    if (!GetWindowPlacement(hwnd, &wp)) return 0;
    const RECT& r = wp.rcNormalPosition;
    RECT in = kiv_win_frame_border(app, hwnd);
    POINT offset = workspace_to_screen(r);
    float s = scale_of(app);
    // The reverse of the sum in kiv_win_set_position: a frame at 92 with a left inset of -8 gives
    // 100. The position stays in device pixels, while the size below is logical.
    out->x = r.left + offset.x - in.left;
    out->y = r.top + offset.y - in.top;
    // Adding 0.5 rounds to the nearest unit: an outer width of 1216 less 16 of frame, at scale
    // 1.5, gives 800.
    out->width = (int32_t)((float)(r.right - r.left - (in.right - in.left)) / s + 0.5f);
    out->height = (int32_t)((float)(r.bottom - r.top - (in.bottom - in.top)) / s + 0.5f);
    out->valid = 1;
    kiv_window_state state = state_of(hwnd);
    // A minimised window counts as maximised when restoring it would maximise it.
    out->maximised = state == KIV_WINDOW_STATE_MAXIMIZED ||
                     (state == KIV_WINDOW_STATE_MINIMIZED && (wp.flags & WPF_RESTORETOMAXIMIZED));
    return out->maximised;
}

void kiv_app_maximize(kiv_app* app) {
    app = kiv_app_or_current(app);
    // A fixed-size window is refused here; kiv_win_maximize makes no such check.
    if (hwnd_of(app) && !app->settings.fixed_size) show(app, SW_SHOWMAXIMIZED);
}

void kiv_win_maximize(kiv_app* app) {
    if (hwnd_of(app)) show(app, SW_SHOWMAXIMIZED);
}

void kiv_app_minimize(kiv_app* app) { kiv_win_minimize(kiv_app_or_current(app)); }

int kiv_win_minimize(kiv_app* app) { return hwnd_of(app) ? show(app, SW_MINIMIZE) : 0; }

void kiv_app_restore(kiv_app* app) { kiv_win_restore(kiv_app_or_current(app)); }

int kiv_win_restore(kiv_app* app) { return hwnd_of(app) ? show(app, SW_RESTORE) : 0; }

kiv_window_state kiv_app_window_state(kiv_app* app) { return kiv_win_state(kiv_app_or_current(app)); }

kiv_window_state kiv_win_state(kiv_app* app) {
    HWND hwnd = hwnd_of(app);
    return hwnd ? state_of(hwnd) : KIV_WINDOW_STATE_NORMAL;
}

void kiv_app_set_title(kiv_app* app, const char* title) {
    app = kiv_app_or_current(app);
    if (!app) return;
    kiv_app_copy_title(app, title);
    // The window gets the app's stored copy rather than the argument. Without a window this does
    // nothing, but the stored title is still updated.
    kiv_win_set_title_text(app, app->title);
    kiv_app_redraw(app);
}

int kiv_win_set_title_text(kiv_app* app, const char* text) {
    HWND hwnd = hwnd_of(app);
    if (!hwnd) return 0;
    uint16_t wide[KIV_WINDOW_TEXT_UNITS];
    kiv_utf8_to_utf16(text, wide, KIV_WINDOW_TEXT_UNITS, true);
    return SetWindowTextW(hwnd, (LPCWSTR)wide) != 0;
}

} // extern "C"
