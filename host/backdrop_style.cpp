// The window-style switch of the backdrops, decided without Windows: a layered
// window for the transparent and blur backdrops, a custom frame without its caption
// border for the system backdrops, the client area kept in place across the change,
// and everything put back when a step fails.
#include "app_internal.h"

namespace {

bool same_rect(const kiv_win_rect& a, const kiv_win_rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each edge moves by the change of its frame inset, so the client area stays put.
kiv_win_rect moved_by_insets(kiv_win_rect r, const kiv_win_rect& before, const kiv_win_rect& after) {
    r.left += after.left - before.left;
    r.top += after.top - before.top;
    r.right += after.right - before.right;
    r.bottom += after.bottom - before.bottom;
    return r;
}

// The frame being built for the old client size is not shown.
void skip_if_resized(kiv_app* app, const kiv_style_ops* ops, int32_t width, int32_t height) {
    int32_t w = 0, h = 0;
    ops->client_size(ops->user, &w, &h);
    if (w != width || h != height) app->skip_present = 1;
}

} // namespace

bool kiv_backdrop_style_switch(kiv_app* app, const kiv_style_ops* ops, bool layered, bool drop_border) {
    void* u = ops->user;
    const uint32_t old_style = ops->get_style(u, false), old_ex = ops->get_style(u, true);
    uint32_t style = old_style;
    if (app->custom_frame_on) style = drop_border ? old_style & ~KIV_WS_BORDER : old_style | KIV_WS_CAPTION;
    const uint32_t ex = layered ? old_ex | KIV_WS_EX_LAYERED : old_ex & ~KIV_WS_EX_LAYERED;
    if (style == old_style && ex == old_ex) return true;

    int32_t width = 0, height = 0;
    ops->client_size(u, &width, &height);
    // The window may show nothing between the change and the next frame: the last
    // frame is shown once more while the old styles still hold.
    if (!app->skip_present && app->frame_pixels && app->frame_width == width && app->frame_height == height)
        ops->present_again(u);

    const kiv_win_rect old_insets = ops->insets(u);
    kiv_win_rect window;
    if (!ops->window_rect(u, &window)) return false;
    // A maximised or minimised window keeps its place; its restored rectangle moves.
    const bool placed = ops->placed(u);
    kiv_win_rect normal = {0, 0, 0, 0};
    if (placed && !ops->get_placement(u, &normal)) return false;

    if (!ops->set_style(u, false, style) || !ops->set_style(u, true, ex)) {
        ops->set_style(u, false, old_style);
        return false;
    }
    const kiv_win_rect target = moved_by_insets(placed ? normal : window, old_insets, ops->insets(u));
    bool placement_changed = false;
    if (placed && !same_rect(target, normal)) {
        if (!ops->set_placement(u, &target)) {
            ops->set_style(u, false, old_style);
            ops->set_style(u, true, old_ex);
            ops->set_pos(u, nullptr);
            return false;
        }
        placement_changed = true;
    }
    // A region cut for the layered window would clip the redirected one.
    bool ok = !((old_ex & KIV_WS_EX_LAYERED) && !layered && ops->has_region(u)) || ops->clear_region(u);
    if (ok) ok = ops->set_pos(u, placed ? nullptr : &target);
    if (ok) {
        skip_if_resized(app, ops, width, height);
        return true;
    }
    ops->set_style(u, false, old_style);
    ops->set_style(u, true, old_ex);
    if (placement_changed) ops->set_placement(u, &normal);
    ops->set_pos(u, placed ? nullptr : &window);
    skip_if_resized(app, ops, width, height);
    return false;
}
