// Scroll boxes: the frame-time logic that moves a box's view (wheel, dragged bar,
// programmatic targets, smoothing, clamping), the bars and edge fades the render walk
// draws over the box, and scrolling a child into view.
#include "core/upcalls_internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kNotch = 44.0f;              // logical px one wheel notch moves
constexpr float kStrip = 12.0f;              // width of the bar's hit strip
constexpr float kThumbMin = 28.0f;           // shortest thumb, logical px
constexpr float kInset = 3.0f;               // gap between thumb and box edges
constexpr float kOffsetSmooth = 0.14f;       // smoothing factor of the offsets
constexpr float kBarFadeIn = 0.12f;          // smoothing factor toward a shown bar
constexpr float kBarFadeOut = 0.3f;          // and toward a hidden one
constexpr double kBarLinger = 0.9;           // seconds the bar stays after activity
constexpr float kWakeMargin = 0.01f;         // seconds past the linger before waking
constexpr float kPixelSnap = 0.25f;          // offsets this close to the target snap
constexpr float kOverflowMin = 0.5f;         // content must overflow by more to scroll
constexpr float kFadeMax = 36.0f;            // longest edge fade
constexpr float kFadeShareY = 0.2f;          // fade height as a share of the box height
constexpr float kFadeShareX = 0.15f;         // fade width as a share of the box width
constexpr float kEdgeNear = 2.0f;            // a clip edge this close counts as shared


uint8_t scaled_alpha(uint8_t a, float factor) { return (uint8_t)lroundf((float)a * factor); }

kiv_color fade_color_of(const kiv_scroll_state* s, uint8_t alpha) {
    kiv_color c = (kiv_color)s->fade_color[0] | ((kiv_color)s->fade_color[1] << 8) |
                  ((kiv_color)s->fade_color[2] << 16) | ((kiv_color)alpha << 24);
    // The transparent end of a fade must not read as a palette token, which drawing
    // would resolve to an opaque colour.
    return kiv_color_is_token(c) ? c ^ 0x100u : c;
}

void store_fade_color(kiv_scroll_state* s, kiv_color c) {
    s->fade_color[0] = kiv_color_r(c);
    s->fade_color[1] = kiv_color_g(c);
    s->fade_color[2] = kiv_color_b(c);
    s->fade_color[3] = kiv_color_a(c);
}

void mark_activity(kiv_ctx* ctx, kiv_scroll_state* s) { s->last_activity = kiv_ctx_time(ctx); }

// One frame of wheel input for the box that the routing made the wheel target; what
// it moves by is used up.
void apply_wheel(kiv_ctx* ctx, kiv_scroll_state* s, bool horizontal, float max_x, float max_y) {
    const kiv_vec2 wheel = kiv_kit_wheel(ctx);
    const float wx = wheel.x, wy = wheel.y;
    const bool shift = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) != 0;
    if (wy == 0.0f) {
        if (wx != 0.0f && horizontal && max_x > 0.0f) {
            s->target_x -= wx * kNotch;
            mark_activity(ctx, s);
            kiv_kit_wheel_consume(ctx, true, false);
        }
        return;
    }
    if (shift && wx == 0.0f && horizontal) {
        // Shift turns the wheel sideways; with nothing to scroll sideways it stays unused.
        if (max_x > 0.0f) {
            s->target_x -= wy * kNotch;
            mark_activity(ctx, s);
            kiv_kit_wheel_consume(ctx, false, true);
        }
        return;
    }
    if (max_y > 0.0f) {
        s->target_y -= wy * kNotch;
        mark_activity(ctx, s);
        kiv_kit_wheel_consume(ctx, false, true);
    }
    if (wx != 0.0f && horizontal && max_x > 0.0f) {
        s->target_x -= wx * kNotch;
        mark_activity(ctx, s);
        kiv_kit_wheel_consume(ctx, true, false);
    }
}

float thumb_length(float view, float content) { return fmaxf(kThumbMin, view * view / content); }

// Pressing the bar strip starts a drag; while the button stays down the view follows
// the pointer without smoothing.
void drag_thumb(kiv_ctx* ctx, kiv_scroll_state* s, const kiv_interaction& bar, kiv_rect box, float max_y) {
    const bool down = kiv_input_button_down(ctx, 0) != 0;
    if (max_y > 0.0f && box.h > 0.0f) {
        const float length = thumb_length(box.h, s->content_h);
        const float travel = box.h - length - 2.0f * kInset;
        const float py = kiv_input_pointer(ctx).y;
        if (bar.held && kiv_input_button_pressed(ctx, 0)) {
            s->dragging = 1;
            float top = s->offset_y / max_y * travel + kInset + box.y;
            // A press on the thumb keeps its grab point; elsewhere the thumb centres.
            s->grab = (py >= top && py <= top + length) ? py - top : length * 0.5f;
        }
        if (s->dragging && down) {
            float y = (py - box.y - kInset - s->grab) / fmaxf(1.0f, travel) * max_y;
            s->offset_y = kiv_clampf(y, 0.0f, max_y);
            s->target_y = s->offset_y;
            mark_activity(ctx, s);
        }
    }
    if (!down) s->dragging = 0;
}

void smooth_offset(kiv_ctx* ctx, float* offset, float target) {
    kiv_anim_smooth(ctx, offset, target, kOffsetSmooth);
    if (fabsf(*offset - target) < kPixelSnap) *offset = target;
}

void fade_bar(kiv_ctx* ctx, kiv_scroll_state* s) {
    float goal = (s->hovered || s->dragging) ? 1.0f : 0.0f;
    double elapsed = kiv_ctx_time(ctx) - s->last_activity;
    if (s->last_activity > 0.0 && elapsed < kBarLinger) {
        goal = 1.0f;
        // Wake when the fade-out may begin, even without input.
        kiv_ctx_request_wake(ctx, (float)(kBarLinger - elapsed) + kWakeMargin);
    }
    kiv_anim_smooth(ctx, &s->bar_opacity, goal, goal > s->bar_opacity ? kBarFadeIn : kBarFadeOut);
}

float device_round(float v, float scale) { return roundf(v * scale) / scale; }

// Top and bottom of the sideways fades: inside a rounded clipping ancestor whose
// corners meet the box, the strips stop short of the corners.
void fade_extent(kiv_ctx* ctx, const kiv_item* item, float* top, float* bottom) {
    *top = item->y;
    *bottom = item->y + item->h;
    for (int32_t p = item->parent; p >= 0; p = ctx->layout.items[p].parent) {
        const kiv_item* a = &ctx->layout.items[p];
        if (!(a->flags & KIV_ITEM_CLIP) || a->radii[0] + a->radii[1] + a->radii[2] + a->radii[3] <= 0.0f) continue;
        float t = *top, b = *bottom;
        if (fabsf(a->y - item->y) <= kEdgeNear) t += fmaxf(a->radii[0], a->radii[1]);
        if (fabsf(a->y + a->h - (item->y + item->h)) <= kEdgeNear) b -= fmaxf(a->radii[2], a->radii[3]);
        if (b > t) {
            *top = t;
            *bottom = b;
        }
        return;
    }
}

// A sideways fade as one 7-column mesh whose alpha follows a smoothstep from the edge
// inward; `side` is -1 for the left edge and 1 for the right.
void draw_side_fade(kiv_ctx* ctx, const kiv_scroll_state* s, const kiv_item* item, float width, float top,
                    float bottom, int side, float amount) {
    constexpr int kColumns = 7;
    kiv_mesh_vertex v[2 * kColumns];
    const float edge = side < 0 ? item->x : item->x + item->w;
    for (int i = 0; i < kColumns; i++) {
        float t = (float)i / (float)(kColumns - 1);
        float d = width * t;
        if (i == 0) d -= 1.0f; // one pixel past the edge, so no seam shows
        float x = edge - (float)side * d;
        kiv_color c = fade_color_of(s, scaled_alpha(s->fade_color[3], amount * (1.0f - (3.0f * t * t - 2.0f * t * t * t))));
        v[2 * i] = kiv_mesh_vertex{x, top, c};
        v[2 * i + 1] = kiv_mesh_vertex{x, bottom, c};
    }
    int32_t idx[6 * (kColumns - 1)];
    for (int i = 0; i < kColumns - 1; i++) {
        int32_t a = 2 * i;
        const int32_t quad[6] = {a, a + 2, a + 3, a, a + 3, a + 1};
        for (int k = 0; k < 6; k++) idx[6 * i + k] = quad[k];
    }
    kiv_draw_mesh_strip(ctx, v, idx);
}

void draw_vertical_fades(kiv_ctx* ctx, const kiv_scroll_state* s, const kiv_item* item, float over_y) {
    const float fade = fminf(kFadeMax, kFadeShareY * item->h);
    if (!(fade > 0.0f)) return;
    const float top_amount = kiv_clampf(s->offset_y / fade, 0.0f, 1.0f);
    const float bottom_amount = kiv_clampf((over_y - s->offset_y) / fade, 0.0f, 1.0f);
    const uint8_t a = s->fade_color[3];
    if (top_amount > 0.0f) {
        const float radii[4] = {item->radii[0], item->radii[1], 0.0f, 0.0f};
        kiv_draw_rect_vgradient(ctx, kiv_rect{item->x, item->y, item->w, fade}, radii,
                                fade_color_of(s, scaled_alpha(a, top_amount)), fade_color_of(s, 0));
    }
    if (bottom_amount > 0.0f) {
        const float radii[4] = {0.0f, 0.0f, item->radii[2], item->radii[3]};
        kiv_draw_rect_vgradient(ctx, kiv_rect{item->x, item->y + item->h - fade, item->w, fade}, radii,
                                fade_color_of(s, 0), fade_color_of(s, scaled_alpha(a, bottom_amount)));
    }
}

void draw_horizontal_fades(kiv_ctx* ctx, const kiv_scroll_state* s, const kiv_item* item, float over_x) {
    const float width = fminf(kFadeMax, kFadeShareX * item->w);
    if (!(width > 0.0f)) return;
    float top, bottom;
    fade_extent(ctx, item, &top, &bottom);
    float left = kiv_clampf(s->offset_x / width, 0.0f, 1.0f);
    float right = kiv_clampf((over_x - s->offset_x) / width, 0.0f, 1.0f);
    if (item->right_to_left) {
        float t = left;
        left = right;
        right = t;
    }
    if (left > 0.0f) draw_side_fade(ctx, s, item, width, top, bottom, -1, left);
    if (right > 0.0f) draw_side_fade(ctx, s, item, width, top, bottom, 1, right);
}

kiv_rect intersect(kiv_rect a, kiv_rect b) {
    float x0 = fmaxf(a.x, b.x), y0 = fmaxf(a.y, b.y);
    float x1 = fminf(a.x + a.w, b.x + b.w), y1 = fminf(a.y + a.h, b.y + b.h);
    return kiv_rect{x0, y0, x1 - x0, y1 - y0};
}

void draw_vertical_bar(kiv_ctx* ctx, const kiv_scroll_state* s, const kiv_item* item, kiv_rect clip, float over_y) {
    const float right = item->x + item->w;
    // Registered while the bar is hidden too: hovering the strip reveals it.
    kiv_rect strip = kiv_draw_transform_rect(ctx, kiv_rect{right - kStrip, item->y, kStrip, item->h});
    kiv_hit_rect_push(ctx, (uint32_t)item->id ^ kiv_salt_scroll_bar, intersect(strip, clip), KIV_ITEM_HIT);
    if (!(s->bar_opacity > 0.01f)) return;
    const bool strong = s->hovered || s->dragging;
    const float width = strong ? 8.0f : 6.0f;
    const float radius = width * 0.5f;
    const float strength = strong ? 0.38f : 0.26f;
    const float length = thumb_length(item->h, s->content_h);
    const float y =
        item->y + kInset + (item->h - length - 2.0f * kInset) * kiv_clampf(s->offset_y / over_y, 0.0f, 1.0f);
    const float radii[4] = {radius, radius, radius, radius};
    kiv_color c = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), s->bar_opacity * strength);
    kiv_draw_rect(ctx, kiv_rect{right - width - kInset, y, width, length}, radii, c);
}

void draw_horizontal_bar(kiv_ctx* ctx, const kiv_scroll_state* s, const kiv_item* item, float over_x) {
    if (!(s->bar_opacity > 0.01f)) return;
    float p = kiv_clampf(s->offset_x / over_x, 0.0f, 1.0f);
    if (item->right_to_left) p = 1.0f - p;
    const float length = thumb_length(item->w, s->content_w);
    const float radii[4] = {3.0f, 3.0f, 3.0f, 3.0f};
    kiv_color c = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), s->bar_opacity * 0.26f);
    kiv_draw_rect(ctx, kiv_rect{item->x + kInset + (item->w - length - 2.0f * kInset) * p, item->y + item->h - 9.0f,
                                length, 6.0f},
                  radii, c);
}

// Id 0 names no entry of the state map (it marks a free slot there): an item without
// an id scrolls from a fresh block each frame.
kiv_scroll_state* scroll_state(kiv_ctx* ctx, uint32_t id) {
    if (id == 0) return (kiv_scroll_state*)kiv_arena_alloc(ctx, sizeof(kiv_scroll_state));
    return kiv_kit_state_of<kiv_scroll_state>(ctx, id);
}

} // namespace

void kiv_scroll_item(kiv_ctx* ctx, int32_t index, int horizontal) {
    kiv_item* it = kiv_item_at(ctx, index);
    if (!it) return;
    const uint32_t id = (uint32_t)it->id;
    kiv_scroll_state* s = scroll_state(ctx, id);
    const kiv_rect last = kiv_state_rect(ctx, id);
    const float max_x = fmaxf(0.0f, s->content_w - s->view_w);
    const float max_y = fmaxf(0.0f, s->content_h - s->view_h);

    if (kiv_kit_wheel_target(ctx, id)) apply_wheel(ctx, s, horizontal != 0, max_x, max_y);

    // Pressing the bar never moves the keyboard focus.
    kiv_interaction bar;
    kiv_kit_interact(&bar, ctx, id ^ kiv_salt_scroll_bar, false, KIV_INTERACT_RELEASE_ONLY | KIV_INTERACT_KEEP_FOCUS);
    s->hovered = bar.hovered;
    drag_thumb(ctx, s, bar, last, max_y);

    s->target_y = kiv_clampf(s->target_y, 0.0f, max_y);
    s->target_x = kiv_clampf(s->target_x, 0.0f, max_x);
    smooth_offset(ctx, &s->offset_x, s->target_x);
    smooth_offset(ctx, &s->offset_y, s->target_y);
    fade_bar(ctx, s);

    it = kiv_item_at(ctx, index);
    it->flags |= (uint32_t)KIV_ITEM_SCROLL_Y | (horizontal ? (uint32_t)KIV_ITEM_SCROLL_X : 0u);
    // Content moves in whole device pixels, so scrolled text does not shimmer.
    it->scroll_x = device_round(s->offset_x, kiv_ctx_scale(ctx));
    it->scroll_y = device_round(s->offset_y, kiv_ctx_scale(ctx));
}

extern "C" {

int32_t kiv_scroll_box_begin(kiv_ctx* ctx, uint32_t id, const kiv_box_options* box, int horizontal) {
    int32_t index = kiv_item_push(ctx, id);
    kiv_item_apply_style(ctx, index, box);
    kiv_scroll_item(ctx, index, horizontal);
    kiv_item_parent_push(ctx, index);
    return index;
}

int32_t kiv_scroll_begin(kiv_ctx* ctx, const kiv_scroll_options* options) {
    kiv_scroll_options o = kiv_kit_options(options);
    uint32_t id = o.id ? kiv_id_hash(ctx, o.id)
                       : kiv_id_hash(ctx, kiv_arena_printf(ctx, kiv_subid_scroll_unnamed, (int)kiv_kit_item_count(ctx)));

    kiv_box_options box;
    memset(&box, 0, sizeof box);
    box.width = o.width;
    box.height = o.height.mode == KIV_SIZE_FIT ? kiv_grow : o.height;
    box.pad = o.pad;
    box.gap = o.gap;

    kiv_color fade = 0;
    if (o.fade_edges) {
        if (kiv_color_a(o.fade_color) != 0)
            fade = o.fade_color;
        else if (kiv_color_is_token(o.fade_color))
            fade = kiv_palette_get(ctx, (int32_t)(o.fade_color & 0xFFu));
        else
            fade = kiv_parent_background(ctx);
    }
    store_fade_color(scroll_state(ctx, id), fade);
    return kiv_scroll_box_begin(ctx, id, &box, o.horizontal);
}

int32_t kiv_scroll_end(kiv_ctx* ctx) { return kiv_container_end(ctx); }

void kiv_scroll_draw(kiv_ctx* ctx, const kiv_item* item, kiv_rect clip) {
    const kiv_scroll_state* s = scroll_state(ctx, (uint32_t)item->id);
    const float over_y = s->content_h - item->h;
    const float over_x = s->content_w - item->w;
    const bool sideways = (item->flags & KIV_ITEM_SCROLL_X) != 0;
    if (s->fade_color[3] != 0) {
        if (over_y > kOverflowMin) draw_vertical_fades(ctx, s, item, over_y);
        if (sideways && over_x > kOverflowMin) draw_horizontal_fades(ctx, s, item, over_x);
    }
    if (over_y > kOverflowMin) draw_vertical_bar(ctx, s, item, clip, over_y);
    if (sideways && over_x > kOverflowMin) draw_horizontal_bar(ctx, s, item, over_x);
}

void kiv_scroll_to(kiv_ctx* ctx, const char* label, float y) {
    kiv_scroll_state* s = scroll_state(ctx, kiv_id_hash(ctx, label));
    s->target_y = fmaxf(0.0f, y);
}

kiv_scroll_state* kiv_scroll_into_view(kiv_ctx* ctx, uint32_t box, uint32_t child) {
    const kiv_rect c = kiv_state_rect(ctx, child);
    const kiv_rect b = kiv_state_rect(ctx, box);
    kiv_scroll_state* s = scroll_state(ctx, box);
    // The child's top measured from the view's top as it will be at the target.
    const float rel = s->layout_offset_y + (c.y - b.y) - s->target_y;
    if (rel < 0.0f || c.h > b.h)
        s->target_y += rel;
    else if (rel + c.h > b.h)
        s->target_y += rel + c.h - b.h;
    if (s->target_y < 0.0f) s->target_y = 0.0f;
    return s;
}

void kiv_scroll_into_view_if_known(kiv_ctx* ctx, uint32_t box, uint32_t child) {
    if (kiv_state_rect_valid(ctx, child) && kiv_state_rect_valid(ctx, box)) kiv_scroll_into_view(ctx, box, child);
}

void kiv_scroll_into_view_label(kiv_ctx* ctx, const char* box_label, uint32_t child) {
    kiv_scroll_into_view_if_known(ctx, kiv_id_hash(ctx, box_label), child);
}

kiv_color kiv_parent_background(kiv_ctx* ctx) {
    for (int32_t p = kiv_item_parent_top(ctx); p >= 0; p = ctx->layout.items[p].parent)
        if (kiv_color_a(ctx->layout.items[p].bg_color) == 255) return ctx->layout.items[p].bg_color;
    return kiv_palette_get(ctx, KIV_PAL_BACKGROUND) | 0xFF000000u;
}

} // extern "C"

void kiv_kit_scroll_fade(kiv_ctx* ctx, uint32_t id, kiv_color color) { store_fade_color(scroll_state(ctx, id), color); }

int32_t kiv_kit_sideways_scroll_begin(kiv_ctx* ctx, uint32_t id) {
    kiv_box_options box;
    memset(&box, 0, sizeof box);
    box.width = kiv_grow;
    const int32_t index = kiv_scroll_box_begin(ctx, id, &box, 1);
    if (kiv_item* it = kiv_item_at(ctx, index)) it->flags &= ~(uint32_t)KIV_ITEM_SCROLL_Y;
    return index;
}
