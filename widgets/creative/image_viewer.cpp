// Image viewer: one texture in a viewport that zooms with the wheel about the pointer,
// pans by dragging and with the arrow keys, jumps between fit and 100 % on a double
// click, and carries a small floating toolbar. The caller owns the view; three springs
// let the drawn image glide to each new view.
#include "internal.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

constexpr float kViewerWidth = 480.0f;   // logical px before the first layout
constexpr float kViewerHeight = 360.0f;  // when the height spec is not fixed
constexpr float kViewerMaxZoom = 16.0f;
constexpr float kViewerWheelStep = 1.2f; // zoom factor per wheel notch
constexpr float kViewerKeyStep = 1.5f;   // zoom factor of "=", "-" and the toolbar
constexpr float kViewerKeyPan = 48.0f;   // screen px per arrow press
// Used only while a drag runs, when the centre springs are pinned to the pointer and zoom is the
// one value still gliding.
constexpr float kViewerDragPeriod = 0.4f; // seconds, the zoom spring while dragging
constexpr float kViewerPeriod = 0.28f;
// Compared with the summed speeds of all three springs; above it the viewer asks for another
// frame.
constexpr float kViewerRestVelocity = 0.001f;
constexpr float kViewerBarW = 172.0f, kViewerBarH = 32.0f;
constexpr float kViewerBarInset = 10.0f; // from the viewport's bottom-right corner
constexpr float kViewerCheck = 10.0f;    // checkerboard square, px

// The view as a call reads it: a record holding no number reads as fit mode.
bool viewer_view_finite(const kiv_image_view& v) {
    // One bad field discards all three: kiv_image_viewer then starts from fit mode and overwrites
    // the record.
    return isfinite(v.zoom) && isfinite(v.center_x) && isfinite(v.center_y);
}

// The geometry of one call, worked out before any input is applied and then shared by the
// gestures, the keys and the toolbar, so that all of them clamp to the same limits.
struct viewer_frame {
    float vw, vh;             // viewport size
    float iw, ih;             // image size
    // Screen pixels per image pixel, all above 0, with min_zoom <= fit <= max_zoom. The divisions
    // by zoom below rely on that lower limit.
    float fit, min_zoom, max_zoom;
};

// Zoom about a viewport offset (px from the viewport centre): the image point under it stays.
void viewer_zoom_about(const viewer_frame& f, float* zoom, float* cx, float* cy, float next, float off_x,
                       float off_y) {
    // The point under the offset is centre + offset / zoom, so the centre moves by the difference
    // of the two quotients. From zoom 1 to 2 with an offset of 100 px it moves 100 - 50 = 50 image
    // px.
    const float z = *zoom;
    // The centre shift must use the clamped zoom, not the requested one: at a limit n equals z and
    // the centre stays put instead of creeping with every further step.
    const float n = kiv_clampf(next, f.min_zoom, f.max_zoom);
    *cx += off_x / z - off_x / n;
    *cy += off_y / z - off_y / n;
    *zoom = n;
}

// An axis's centre: the image's centre when the image fits the viewport, else kept
// inside the image by half a viewport.
float viewer_clamp_axis(float c, float view, float zoom, float image) {
    // With a 480 px view at zoom 2, a 200 px image covers 400 px and is centred at 100. A 400 px
    // image covers 800 px, half a view is 120 image px, and the centre is held to 120..280.
    if (view >= zoom * image) return image * 0.5f;
    const float half = view * 0.5f / zoom;
    return kiv_clampf(c, half, image - half);
}

// The one place that stores a view, for the gestures as well as the toolbar, so a stored centre
// has passed the axis clamp or is the image's own centre.
void viewer_write(const viewer_frame& f, kiv_image_view* view, bool fit_mode, float zoom, float cx, float cy) {
    // Fit mode is stored as zoom 0 rather than as the current fit value, so the next call works
    // the fit out again and the image follows a resized viewport. The zoom and centre passed in
    // are ignored here.
    if (fit_mode) {
        *view = kiv_image_view{0.0f, f.iw * 0.5f, f.ih * 0.5f};
        return;
    }
    *view = kiv_image_view{zoom, viewer_clamp_axis(cx, f.vw, zoom, f.iw), viewer_clamp_axis(cy, f.vh, zoom, f.ih)};
}

// The toolbar: zoom out, the percentage, zoom in, fit; each button writes the view at once.
void viewer_toolbar(kiv_ctx* ctx, const char* label, uint32_t id, int32_t viewport, const viewer_frame& f,
                    kiv_image_view* view) {
    const bool dark = kiv_theme_dark(ctx) != 0;
    // Three pushes are open by the time the buttons are built: the viewport as parent, the label
    // as id scope, the bar as parent. The pops at the end undo them in reverse order.
    kiv_item_parent_push(ctx, viewport);
    // The button ids are hashed from their tooltips, which are the same in every viewer; the
    // label's scope is meant to keep two viewers apart.
    kiv_id_push(ctx, label);
    const int32_t bar = kiv_item_push_overlay(ctx, id ^ kiv_salt_image_viewer_toolbar, f.vw - kViewerBarW - kViewerBarInset,
                                              f.vh - kViewerBarH - kViewerBarInset, kViewerBarW, kViewerBarH);
    kiv_kit_box_apply(ctx, bar,
                      {.dir = KIV_ROW,
                       .align = KIV_ALIGN_CENTER,
                       .pad = {.right = 3.0f, .left = 3.0f},
                       .width = kiv_fixed(kViewerBarW),
                       .height = kiv_fixed(kViewerBarH),
                       .fill = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED), 0.94f),
                       .border = 1.0f,
                       .border_color = dark ? kiv_palette_get(ctx, KIV_PAL_BORDER) : 0x16000000u,
                       .radius = 16.0f});
    if (kiv_item* it = kiv_item_at(ctx, bar)) {
        it->elevation = KIV_ELEVATION_RAISED;
        it->elevation_strength = 1.0f;
    }
    kiv_item_parent_push(ctx, bar);
    kiv_button_options b{};
    b.variant = KIV_BUTTON_GHOST;
    b.size = KIV_SIZE_SM;
    // A stored zoom of 0 means fit mode, so the step starts from the zoom that fit stands for.
    const float zoom = view->zoom > 0.0f ? view->zoom : f.fit;
    b.tooltip = "Zoom out";
    if (kiv_icon_button_with_id(ctx, kiv_id_hash(ctx, b.tooltip), KIV_ICON_MINUS, &b)) {
        float z = zoom, cx = view->center_x, cy = view->center_y;
        // With a zero offset the zoom is about the viewport's centre: only the zoom changes, and
        // viewer_write then clamps the centre for it.
        viewer_zoom_about(f, &z, &cx, &cy, z / kViewerKeyStep, 0.0f, 0.0f);
        viewer_write(f, view, false, z, cx, cy);
    }
    char pct[32];
    // Read from the view again, so a press on the button above already shows in this frame's
    // percentage.
    snprintf(pct, sizeof pct, "%.0f%%", 100.0 * (double)(view->zoom > 0.0f ? view->zoom : f.fit));
    const int32_t text = kiv_kit_text(ctx, pct,
                                      {.font = KIV_FONT_MEDIUM,
                                       .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                       .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                       .flags = KIV_ITEM_TABULAR});
    if (kiv_item* it = kiv_item_at(ctx, text)) {
        it->width = kiv_grow;
        it->text_align = KIV_TEXT_CENTER;
    }
    b.tooltip = "Zoom in";
    if (kiv_icon_button_with_id(ctx, kiv_id_hash(ctx, b.tooltip), KIV_ICON_PLUS, &b)) {
        // The view is read afresh rather than through the earlier zoom, which is out of date once
        // the first button has written.
        float z = view->zoom > 0.0f ? view->zoom : f.fit, cx = view->center_x, cy = view->center_y;
        viewer_zoom_about(f, &z, &cx, &cy, z * kViewerKeyStep, 0.0f, 0.0f);
        viewer_write(f, view, false, z, cx, cy);
    }
    b.tooltip = "Fit";
    if (kiv_icon_button_with_id(ctx, kiv_id_hash(ctx, b.tooltip), KIV_ICON_MAXIMIZE, &b))
        viewer_write(f, view, true, 0.0f, 0.0f, 0.0f);
    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
}

// Checkerboard under a transparent image: squares on alternate cells from the overlap's
// top-left, the last row and column cut to it.
void viewer_checkerboard(kiv_ctx* ctx, kiv_rect o, bool dark) {
    // The base colour covers the whole overlap, so the loops draw only the alternate squares.
    kiv_draw_rect(ctx, o, nullptr, dark ? 0xFF322E2Eu : 0xFFEEECECu);
    const kiv_color square = dark ? 0xFF3E3A3Au : 0xFFFBFAFAu;
    int32_t row = 0;
    // Odd rows start one cell further right. In an overlap 25 px wide, even rows have squares at 0
    // and 20, the second cut to 5 px, and odd rows have one at 10.
    for (float y = o.y; y < o.y + o.h; y += kViewerCheck, row++) {
        const float h = fminf(kViewerCheck, o.y + o.h - y);
        for (float x = o.x + (float)(row % 2) * kViewerCheck; x < o.x + o.w; x += 2.0f * kViewerCheck)
            kiv_draw_rect(ctx, kiv_rect{x, y, fminf(kViewerCheck, o.x + o.w - x), h}, nullptr, square);
    }
}

} // namespace

extern "C" {

// Each call reads the view, applies wheel, double click, drag and keys in that order, stores the
// clamped result, steps the springs toward it and records their positions for the draw callback.
// The toolbar comes last and edits the stored view directly. Returns 1 when the view differs from
// what it was on entry.
int kiv_image_viewer(kiv_ctx* ctx, const char* label, uint64_t texture, int32_t image_w, int32_t image_h,
                     kiv_image_view* view, const kiv_image_viewer_options* options) {
    const kiv_image_viewer_options o = kiv_kit_options(options);
    if (!label) label = "viewer";
    const uint32_t id = kiv_id_hash(ctx, label);
    // The wheel and canvas pointer use an id of their own; kiv_image_viewer_draw registers the
    // item's rectangle under this same id.
    const uint32_t wheel_id = id ^ kiv_salt_image_viewer_wheel;
    viewer_frame f;
    // At least 1, because the fit divides by both sizes.
    f.iw = (float)(image_w < 1 ? 1 : image_w);
    f.ih = (float)(image_h < 1 ? 1 : image_h);
    // Without a view the call keeps a fit-mode record of its own, so only what this
    // frame changes (a toolbar button) reports a change.
    kiv_image_view own = {0.0f, f.iw * 0.5f, f.ih * 0.5f};
    kiv_image_view* v = view ? view : &own;
    // Copied before anything is repaired, so a correction counts as a change too: a caller's zoom
    // of 50 with a maximum of 16 is stored as 16 and the call returns 1.
    const kiv_image_view entry = *v;
    kiv_rect r = {0.0f, 0.0f, kViewerWidth, o.height.mode == KIV_SIZE_FIXED ? o.height.value : kViewerHeight};
    // The item for this call is not laid out yet, so input is measured against the rectangle kept
    // in the state, or the defaults when there is none.
    if (kiv_state_rect_valid(ctx, id)) r = kiv_state_rect(ctx, id);
    f.vw = r.w;
    f.vh = r.h;
    // The tighter axis decides: a 1920 x 1080 image in 480 x 360 gives min(0.25, 0.33) = 0.25.
    f.fit = fminf(f.vw / f.iw, f.vh / f.ih);
    // Written as a negated test so that NaN is caught as well; an empty viewport, whose fit is 0,
    // also ends up at 1.
    if (!(f.fit > 0.0f) || !isfinite(f.fit)) f.fit = 1.0f;
    const float max_option = o.max_zoom > 0.0f && isfinite(o.max_zoom) ? o.max_zoom : kViewerMaxZoom;
    // Without an image (a failed load is 0 x 0) the 1 x 1 stand-in would fit at the
    // viewport's size in pixels, "40000%": nothing is there to enlarge past the maximum.
    if (image_w < 1 || image_h < 1) f.fit = fminf(f.fit, max_option);
    // A small image may be shrunk from its fit to 100 %, a large one no further than its fit. For
    // 100 x 100 in 480 x 360 the fit is 3.6 and the minimum 1.
    f.min_zoom = fminf(f.fit, 1.0f);
    // Raised to the fit where needed, so fit mode stays within the limits: a 16 x 16 image in 480
    // x 360 fits at 22.5, above the default 16.
    f.max_zoom = fmaxf(max_option, f.fit);

    const bool usable = viewer_view_finite(*v);
    bool fit_mode = !usable || !(v->zoom > 0.0f);
    // In fit mode the working values are the real fit zoom and the image's centre, so a gesture
    // that leaves fit mode carries on from what fit shows.
    float zoom = fit_mode ? f.fit : kiv_clampf(v->zoom, f.min_zoom, f.max_zoom);
    float cx = fit_mode ? f.iw * 0.5f : v->center_x;
    float cy = fit_mode ? f.ih * 0.5f : v->center_y;

    kiv_interaction in;
    kiv_input_interact_release(&in, ctx, id);
    const kiv_vec2 cp = kiv_input_canvas_pointer(ctx, wheel_id);
    const float off_x = cp.x - r.x - f.vw * 0.5f, off_y = cp.y - r.y - f.vh * 0.5f;

    kiv_image_viewer_state* st = kiv_kit_state_of<kiv_image_viewer_state>(ctx, id);
    bool stepped = false;
    if (kiv_kit_wheel_target(ctx, wheel_id) && kiv_kit_wheel(ctx).y != 0.0f) {
        const float notches = kiv_kit_wheel(ctx).y;
        kiv_kit_wheel_consume(ctx, false, true);
        // Notches multiply: two give 1.2 x 1.2 = 1.44, and one the other way divides by 1.2, so
        // equal turns back and forth cancel unless a limit was hit.
        viewer_zoom_about(f, &zoom, &cx, &cy, zoom * powf(kViewerWheelStep, notches), off_x, off_y);
        fit_mode = false;
        stepped = true;
    }
    if (in.double_clicked) {
        // From fit mode, or from below 100 %, the double click goes to 100 % about the pointer;
        // otherwise it returns to fit. The 0.999 leaves room for rounding in a zoom reached by
        // steps.
        if (zoom < 0.999f || fit_mode) {
            viewer_zoom_about(f, &zoom, &cx, &cy, fminf(f.max_zoom, 1.0f), off_x, off_y);
            fit_mode = false;
        } else {
            fit_mode = true;
            zoom = f.fit;
            cx = f.iw * 0.5f;
            cy = f.ih * 0.5f;
        }
        stepped = true;
    }
    const bool active = kiv_kit_active(ctx) == id;
    bool dragging = false;
    // A wheel step or double click in this frame suspends the drag and clears its flag. The next
    // frame then takes a new anchor at the new centre, where the old one would undo the step.
    if (!stepped && active && kiv_input_button_down(ctx, 0)) {
        const kiv_vec2 p = kiv_input_pointer(ctx);
        if (!st->dragging || kiv_input_button_pressed(ctx, 0)) {
            st->anchor_x = p.x;
            st->anchor_y = p.y;
            st->anchor_cx = cx;
            st->anchor_cy = cy;
        }
        st->dragging = 1;
        dragging = true;
        // The centre comes from the total travel since the anchor, not from per-frame deltas: at
        // zoom 2, 100 px to the right moves it 50 image px left. Travel past an edge is clamped
        // only when stored, so the pointer must come back over it before the image moves. In fit
        // mode viewer_write discards the result.
        cx = st->anchor_cx - (p.x - st->anchor_x) / zoom;
        cy = st->anchor_cy - (p.y - st->anchor_y) / zoom;
        kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_SIZE_ALL);
    } else {
        st->dragging = 0;
    }

    if (kiv_kit_has_focus(ctx, id)) {
        if (kiv_kit_key_take(ctx, KIV_KEY_EQUAL) > 0) {
            viewer_zoom_about(f, &zoom, &cx, &cy, zoom * kViewerKeyStep, 0.0f, 0.0f);
            fit_mode = false;
        }
        if (kiv_kit_key_take(ctx, KIV_KEY_MINUS) > 0) {
            viewer_zoom_about(f, &zoom, &cx, &cy, zoom / kViewerKeyStep, 0.0f, 0.0f);
            fit_mode = false;
        }
        bool want_fit = false;
        // Both keys are taken before either is tested, so 0 is used up even when 1 wins.
        const bool one = kiv_kit_key_take(ctx, KIV_KEY_1) > 0;
        const bool zero = kiv_kit_key_take(ctx, KIV_KEY_0) > 0;
        if (one) {
            viewer_zoom_about(f, &zoom, &cx, &cy, fminf(f.max_zoom, 1.0f), 0.0f, 0.0f);
            fit_mode = false;
        } else if (zero) {
            want_fit = true;
        }
        // Worked out after the zoom keys, so an arrow moves the picture 48 screen px at the new
        // zoom: 24 image px at zoom 2.
        const float pan = kViewerKeyPan / zoom;
        const int32_t left = kiv_kit_key_take(ctx, KIV_KEY_LEFT), right = kiv_kit_key_take(ctx, KIV_KEY_RIGHT);
        const int32_t up = kiv_kit_key_take(ctx, KIV_KEY_UP), down = kiv_kit_key_take(ctx, KIV_KEY_DOWN);
        if (left + right + up + down > 0) {
            cx += pan * (float)(right - left);
            cy += pan * (float)(down - up);
            // An arrow in the same frame as 0 cancels the fit.
            want_fit = false;
        }
        if (want_fit) {
            fit_mode = true;
            zoom = f.fit;
            cx = f.iw * 0.5f;
            cy = f.ih * 0.5f;
        }
    }
    viewer_write(f, v, fit_mode, zoom, cx, cy);
    // Read back after the write, so the springs head for the clamped centre and do not glide past
    // the image's edge and return.
    const float target_cx = v->center_x, target_cy = v->center_y;

    // The first call places the springs on the view at rest; from zero they would fly in.
    if (!st->initialised) {
        st->zoom = kiv_spring{zoom, 0.0f};
        st->cx = kiv_spring{target_cx, 0.0f};
        st->cy = kiv_spring{target_cy, 0.0f};
        st->initialised = 1;
    } else if (dragging) {
        // While dragging, the centre is set outright so the image stays under the pointer without
        // lag, and with no velocity left over for the release.
        st->cx = kiv_spring{target_cx, 0.0f};
        st->cy = kiv_spring{target_cy, 0.0f};
        kiv_anim_spring(ctx, &st->zoom, zoom, kViewerDragPeriod, 0.0f);
    } else {
        kiv_anim_spring(ctx, &st->zoom, zoom, kViewerPeriod, 0.0f);
        kiv_anim_spring(ctx, &st->cx, target_cx, kViewerPeriod, 0.0f);
        kiv_anim_spring(ctx, &st->cy, target_cy, kViewerPeriod, 0.0f);
    }
    if (fabsf(st->zoom.velocity) + fabsf(st->cx.velocity) + fabsf(st->cy.velocity) > kViewerRestVelocity)
        kiv_ctx_request_frame(ctx);

    // The move cursor is offered only when the image is larger than its fit; during a press the
    // drag branch sets the cursor instead.
    if (in.hovered && !active) kiv_kit_cursor(ctx, id, false, true, zoom > f.fit + 0.001f ? KIV_CURSOR_SIZE_ALL : KIV_CURSOR_ARROW);

    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const int32_t index = kiv_kit_box(
        ctx, id,
        {.align_self = KIV_ALIGN_STRETCH,
         .width = o.width.mode == 0 ? kiv_grow : o.width,
         .height = o.height.mode == 0 ? kiv_fixed(kViewerHeight) : o.height,
         .fill = dark ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BACKGROUND), fg, 0.04f)
                      : kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), fg, 0.035f),
         .radius = kiv_kit_metrics(ctx).radius_control,
         .flags = KIV_ITEM_HIT | KIV_ITEM_CLIP});
    kiv_image_viewer_data* d = kiv_frame_record<kiv_image_viewer_data>(ctx);
    d->texture = texture;
    d->image_w = f.iw;
    d->image_h = f.ih;
    // The springs' positions, not the view's values: the caller's view jumps to its target at once
    // while the picture glides there.
    d->zoom = st->zoom.position;
    d->center_x = st->cx.position;
    d->center_y = st->cy.position;
    d->wheel_id = (int32_t)wheel_id;
    d->checkerboard = o.checkerboard;
    kiv_item_attach_draw(ctx, index, kiv_image_viewer_draw, d, false);
    kiv_kit_focus_ring_over(ctx, index, in.focus_visible ? 1.0f : 0.0f);
    // Runs after the springs have been stepped, so a button's change counts in this call's return
    // value but starts to move the picture on the next call.
    if (!o.no_toolbar) viewer_toolbar(ctx, label, id, index, f, v);
    kiv_kit_set_last(ctx, id, index);
    return memcmp(&entry, v, sizeof entry) != 0 ? 1 : 0;
}

void kiv_draw_image_clipped(kiv_ctx* ctx, uint64_t texture, float dx, float dy, float dw, float dh, float clip_x,
                            float clip_y, float clip_w, float clip_h, float radius, kiv_color tint) {
    // Also turns away NaN sizes, and keeps the divisions by dw and dh below valid.
    if (!(dw > 0.0f) || !(dh > 0.0f)) return;
    const float ox = fmaxf(dx, clip_x), oy = fmaxf(dy, clip_y);
    const float ow = fminf(dx + dw, clip_x + clip_w) - ox, oh = fminf(dy + dh, clip_y + clip_h) - oy;
    if (!(ow > 0.0f) || !(oh > 0.0f)) return;
    // A corner of the overlap is rounded only where it is the clip's own corner.
    const bool left = fabsf(ox - clip_x) <= 0.5f, top = fabsf(oy - clip_y) <= 0.5f;
    const bool right = fabsf(ox + ow - (clip_x + clip_w)) <= 0.5f, bottom = fabsf(oy + oh - (clip_y + clip_h)) <= 0.5f;
    // In the order top-left, top-right, bottom-right, bottom-left. A letterboxed image that
    // touches only the left and right sides keeps four square corners.
    const float radii[4] = {top && left ? radius : 0.0f, top && right ? radius : 0.0f,
                            bottom && right ? radius : 0.0f, bottom && left ? radius : 0.0f};
    kiv_draw_image(ctx, texture, kiv_rect{ox, oy, ow, oh}, (ox - dx) / dw, (oy - dy) / dh, ow / dw, oh / dh, radii,
                   tint);
}

void kiv_image_viewer_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_image_viewer_data* d = (const kiv_image_viewer_data*)data;
    if (!d || !item) return;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    // Registered while drawing, when the item has its final rectangle; kiv_image_viewer asks for
    // the pointer and the wheel under this id.
    kiv_input_canvas_region(ctx, (uint32_t)d->wheel_id, r);
    const float w = d->zoom * d->image_w, h = d->zoom * d->image_h;
    // Puts the image point at the view's centre in the middle of the viewport: for a 480 px
    // viewport at x = 0, zoom 2 and centre 150, the left edge is at 240 - 300 = -60.
    const float x = r.x + r.w * 0.5f - d->zoom * d->center_x, y = r.y + r.h * 0.5f - d->zoom * d->center_y;
    if (d->checkerboard) {
        // Only the part of the image inside the viewport gets squares, so the cost does not grow
        // with the zoom.
        const float ox = fmaxf(x, r.x), oy = fmaxf(y, r.y);
        const kiv_rect o = {ox, oy, fminf(x + w, r.x + r.w) - ox, fminf(y + h, r.y + r.h) - oy};
        if (o.w > 0.0f && o.h > 0.0f) viewer_checkerboard(ctx, o, kiv_theme_dark(ctx) != 0);
    }
    kiv_draw_image_clipped(ctx, d->texture, x, y, w, h, r.x, r.y, r.w, r.h, kiv_kit_metrics(ctx).radius_control,
                           0xFFFFFFFFu);
}

} // extern "C"
