// Backdrops on the live window: the app's backdrop hook, the accent-policy blur, the
// dark-mode attribute and the layered-style switch. The decisions live in
// host/backdrop.cpp and host/backdrop_style.cpp; this file gives them the window.
#include "host/win32/internal.h"

// Two tables of callbacks carry the work. Applying a backdrop or syncing dark mode fills a
// kiv_backdrop_ops whose user pointer is the app, and the shared code calls back through it to
// reach DWM, the accent policy or the presenter. Its set_style callback leads into
// kiv_win_set_backdrop_style, which fills a second table, kiv_style_ops, whose user pointer is a
// StyleTarget on the stack. Callbacks cast that pointer unchecked, so one must never be put in the
// other's table.
static_assert(KIV_WS_BORDER == WS_BORDER && KIV_WS_CAPTION == WS_CAPTION && KIV_WS_EX_LAYERED == WS_EX_LAYERED,
              "style bits follow the system's");

namespace {

constexpr DWORD kAccentPolicyAttribute = 19; // WCA_ACCENT_POLICY

// The record SetWindowCompositionAttribute takes.
struct CompositionAttribute {
    // Order and types are the system's layout: in a 64-bit build padding puts data at offset 8 and
    // size at 16, 24 bytes in all.
    DWORD attribute;
    PVOID data;
    SIZE_T size;
};
using SetCompositionAttributeFn = BOOL(WINAPI*)(HWND, CompositionAttribute*);

kiv_app* app_of(void* user) { return (kiv_app*)user; }
HWND hwnd_of(void* user) { return app_of(user)->window->hwnd; }
kiv_presenter* presenter_of(void* user) { return app_of(user)->window->presenter; }

bool dwm_set(void* user, uint32_t attribute, uint32_t value) {
    DWORD v = value;
    return SUCCEEDED(kiv_win_dwm_set(hwnd_of(user), attribute, &v, sizeof v));
}

bool extend_frame(void* user, bool extended) {
    // In DWM's margins -1 spreads the frame over the whole client area and 0 takes it back.
    return SUCCEEDED(kiv_win_dwm_extend_frame(hwnd_of(user), extended ? -1 : 0));
}

bool accent_blur(void* user, bool on, bool dark) { return kiv_win_set_accent_blur(hwnd_of(user), on, dark); }

bool set_style(void* user, bool layered, bool drop_border) {
    return kiv_win_set_backdrop_style(app_of(user), layered, drop_border) != 0;
}

// Read from the live window rather than from a remembered flag, so it holds whoever changed the
// style last.
bool layered(void* user) { return (GetWindowLongPtrW(hwnd_of(user), GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

bool host_backdrop(void* user, bool on) { return kiv_present_set_host_backdrop(presenter_of(user), on); }

bool host_backdrop_attached(void* user) { return kiv_present_host_backdrop_on(presenter_of(user)); }

bool update_backdrop(void* user) { return kiv_present_update_backdrop(presenter_of(user)); }

// ---- The style switch on the window --------------------------------------------

// The app, and the placement read by the switch so that it can be written back
// with only its normal rectangle changed.
struct StyleTarget {
    kiv_app* app;
    WINDOWPLACEMENT placement;
};

StyleTarget* target_of(void* user) { return (StyleTarget*)user; }
HWND target_hwnd(void* user) { return target_of(user)->app->window->hwnd; }

kiv_win_rect rect_from(const RECT& r) { return kiv_win_rect{r.left, r.top, r.right, r.bottom}; }

uint32_t get_window_style(void* user, bool extended) {
    return (uint32_t)GetWindowLongPtrW(target_hwnd(user), extended ? GWL_EXSTYLE : GWL_STYLE);
}

bool set_window_style(void* user, bool extended, uint32_t value) {
    // A previous value of 0 is only a failure when the system says so.
    SetLastError(0);
    // The cast through LONG sign-extends: 0x80000000 is stored as a negative LONG_PTR in a 64-bit
    // build, and get_window_style cuts it back to the same 32 bits.
    LONG_PTR previous = SetWindowLongPtrW(target_hwnd(user), extended ? GWL_EXSTYLE : GWL_STYLE, (LONG_PTR)(LONG)value);
    return previous != 0 || GetLastError() == 0;
}

kiv_win_rect frame_insets(void* user) {
    return rect_from(kiv_win_frame_border(target_of(user)->app, target_hwnd(user)));
}

bool window_rect(void* user, kiv_win_rect* out) {
    RECT r;
    if (!GetWindowRect(target_hwnd(user), &r)) return false;
    *out = rect_from(r);
    return true;
}

bool placed(void* user) { return IsZoomed(target_hwnd(user)) || IsIconic(target_hwnd(user)); }

// Fills the target's placement as well as `normal`. This must succeed before set_placement, which
// sends back the show state and the minimized and maximized positions found here.
bool get_placement(void* user, kiv_win_rect* normal) {
    WINDOWPLACEMENT* wp = &target_of(user)->placement;
    // GetWindowPlacement requires the length to be set before the call.
    wp->length = sizeof *wp;
    if (!GetWindowPlacement(target_hwnd(user), wp)) return false;
    *normal = rect_from(wp->rcNormalPosition);
    return true;
}

bool set_placement(void* user, const kiv_win_rect* normal) {
    WINDOWPLACEMENT* wp = &target_of(user)->placement;
    SetRect(&wp->rcNormalPosition, normal->left, normal->top, normal->right, normal->bottom);
    return SetWindowPlacement(target_hwnd(user), wp) != 0;
}

// Without a rectangle the window keeps its place and size and only has its frame recalculated.
// SWP_FRAMECHANGED is needed in both cases, since a changed style does not reach the cached frame
// by itself.
bool set_pos(void* user, const kiv_win_rect* r) {
    const UINT flags = SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER;
    if (!r) return SetWindowPos(target_hwnd(user), nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE) != 0;
    // SetWindowPos takes a size, not far edges: left 100 and right 900 give a width of 800.
    return SetWindowPos(target_hwnd(user), nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top, flags) !=
           0;
}

bool has_region(void* user) { return target_of(user)->app->window->region_radius > 0; }

bool clear_region(void* user) {
    kiv_window* win = target_of(user)->app->window;
    // SetWindowRgn sends window-position messages before it returns, so the guard is up while they
    // are handled. On failure the radius stays, and has_region goes on reporting the region.
    win->region_guard = 1;
    bool ok = SetWindowRgn(win->hwnd, nullptr, FALSE) != 0;
    win->region_guard = 0;
    // A later layered present cuts the region again.
    if (ok) win->region_radius = 0;
    return ok;
}

void client_size(void* user, int32_t* width, int32_t* height) {
    const kiv_window* win = target_of(user)->app->window;
    *width = win->client_width;
    *height = win->client_height;
}

void present_again(void* user) {
    kiv_app* app = target_of(user)->app;
    // Shows the pixels of the last software frame again without rendering; rows are packed at 4
    // bytes a pixel, so 800 pixels give a stride of 3200.
    kiv_present_soft_frame(app, app->frame_pixels, app->frame_width, app->frame_height, app->frame_width * 4);
}

} // namespace

// The presenter and opaque_only flags are snapshots, so the table is built anew for each use.
// `ops` is not zeroed: a member added to the struct has to be set here too.
kiv_backdrop_ops kiv_win_backdrop_ops(kiv_app* app) {
    kiv_backdrop_ops ops;
    ops.user = app;
    ops.presenter = app->window->presenter != nullptr;
    // With OpenGL, anything but an opaque backdrop depends on the window having a composition
    // format.
    ops.opaque_only = app->gl && !app->window->composition_format;
    ops.dwm_set = dwm_set;
    ops.extend_frame = extend_frame;
    ops.accent_blur = accent_blur;
    ops.set_style = set_style;
    ops.layered = layered;
    ops.host_backdrop = host_backdrop;
    ops.host_backdrop_attached = host_backdrop_attached;
    ops.update_backdrop = update_backdrop;
    return ops;
}

uint32_t kiv_win_apply_backdrop(kiv_app* app, uint32_t type) {
    kiv_backdrop_ops ops = kiv_win_backdrop_ops(app);
    return kiv_backdrop_apply(app, &app->window->backdrop, &ops, type);
}

bool kiv_win_set_accent_blur(HWND hwnd, bool on, bool dark) {
    // Undocumented, so looked up rather than imported; the answer is kept either way.
    static const SetCompositionAttributeFn set = []() -> SetCompositionAttributeFn {
        // user32 stays loaded while the program has windows, so the handle needs no reference of
        // its own.
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        return user32 ? (SetCompositionAttributeFn)(void*)GetProcAddress(user32, "SetWindowCompositionAttribute")
                      : nullptr;
    }();
    if (!set) return false;
    kiv_accent_policy policy = kiv_backdrop_accent_policy(on, dark);
    // Points at the local policy, which lives until the call below returns.
    CompositionAttribute data = {kAccentPolicyAttribute, &policy, sizeof policy};
    return set(hwnd, &data) != 0;
}

void kiv_win_sync_dark_mode(kiv_app* app) {
    kiv_window* win = app->window;
    if (!win || !win->hwnd) return;
    kiv_backdrop_ops ops = kiv_win_backdrop_ops(app);
    kiv_backdrop_sync_dark(app, &win->backdrop, &ops);
}

// Returns 1 when the switch succeeds, and 0 when it fails or there is no window yet. The table
// points at a local target, so it is valid only during the call.
int kiv_win_set_backdrop_style(kiv_app* app, int layered_on, int drop_border) {
    if (!app || !app->window || !app->window->hwnd) return 0;
    StyleTarget target;
    target.app = app;
    // Only the length is set here; the other placement fields hold nothing meaningful until
    // get_placement has run.
    target.placement.length = sizeof target.placement;
    kiv_style_ops ops;
    ops.user = &target;
    ops.get_style = get_window_style;
    ops.set_style = set_window_style;
    ops.insets = frame_insets;
    ops.window_rect = window_rect;
    ops.placed = placed;
    ops.get_placement = get_placement;
    ops.set_placement = set_placement;
    ops.set_pos = set_pos;
    ops.has_region = has_region;
    ops.clear_region = clear_region;
    ops.client_size = client_size;
    ops.present_again = present_again;
    return kiv_backdrop_style_switch(app, &ops, layered_on != 0, drop_border != 0) ? 1 : 0;
}
