// Other people's pointers over the widget built just before: each person's position
// glides on a critically damped spring, their visibility fades while away, and an
// overlay bound to that widget draws the arrows, name tags and message bubbles.
#include "internal.h"
#include "widgets/canvas/kiv_canvas.h" // kiv_canvas_view

#include <math.h>
#include <string.h>

namespace {

constexpr float kCursorGlidePeriod = 0.4f; // seconds, times the animation speed; no bounce
constexpr float kCursorAwayFade = 0.18f;   // seconds to 99 %, times the animation speed
constexpr float kCursorDrawnAlpha = 0.01f; // fainter than this draws nothing

// The arrow, tip at the origin: two triangles sharing the edge to (8.2, 8.8).
constexpr kiv_vec2 kCursorArrow[4] = {{0.0f, 0.0f}, {14.5f, 7.1f}, {8.2f, 8.8f}, {5.2f, 15.0f}};
constexpr float kCursorArrowOutline = 1.4f;
constexpr float kCursorShadowAlpha = 90.0f;

// The name tag, from the tip.
constexpr float kCursorTagX = 14.0f, kCursorTagY = 16.0f, kCursorTagH = 20.0f, kCursorTagPadX = 8.0f, kCursorTagRadius = 7.0f;
constexpr float kCursorTagTextSize = 11.5f;
constexpr float kCursorTagTextY = 26.0f;
constexpr float kCursorTagShadowAlpha = 70.0f;

// The message bubble, from the tip.
constexpr float kCursorBubbleX = 14.0f, kCursorBubbleY = 38.0f, kCursorBubblePadX = 9.0f, kCursorBubblePadY = 6.0f;
constexpr float kCursorBubbleWidth = 162.0f; // widest line
constexpr int32_t kCursorBubbleLines = 6;
constexpr float kCursorBubbleAlpha = 0.95f;
constexpr float kCursorBubbleCorner = 12.0f, kCursorBubbleArrowCorner = 4.0f;

// Black at alpha a × visibility.
kiv_color cursor_shade(float alpha, float visibility) { return (kiv_color)(uint32_t)lroundf(alpha * visibility) << 24; }

// A frame-arena copy of a text; null when it is null or empty.
const char* cursor_arena_copy(kiv_ctx* ctx, const char* text) {
    if (!text || !text[0]) return nullptr;
    const size_t n = strlen(text);
    char* copy = (char*)kiv_arena_alloc(ctx, n + 1);
    memcpy(copy, text, n + 1);
    return copy;
}

// One axis of the glide: the core's spring with no bounce is critically damped.
float cursor_glide(kiv_ctx* ctx, float* position, float* velocity, float target) {
    kiv_spring s = {*position, *velocity};
    kiv_anim_spring(ctx, &s, target, kCursorGlidePeriod, 0.0f);
    *position = s.position;
    *velocity = s.velocity;
    return s.position;
}

void cursor_draw_arrow(kiv_ctx* ctx, kiv_vec2 tip, kiv_color color, float alpha) {
    kiv_vec2 p[4];
    for (int32_t i = 0; i < 4; i++) p[i] = {tip.x + kCursorArrow[i].x, tip.y + kCursorArrow[i].y + 1.0f};
    const kiv_color shadow = cursor_shade(kCursorShadowAlpha, alpha);
    kiv_draw_triangle(ctx, p[0], p[1], p[2], shadow);
    kiv_draw_triangle(ctx, p[0], p[2], p[3], shadow);
    for (kiv_vec2& q : p) q.y -= 1.0f;
    const kiv_color fill = kiv_color_scale_alpha(color, alpha);
    kiv_draw_triangle(ctx, p[0], p[1], p[2], fill);
    kiv_draw_triangle(ctx, p[0], p[2], p[3], fill);
    kiv_draw_polyline(ctx, p, 4, kCursorArrowOutline, cursor_shade(255.0f, alpha) | 0x00FFFFFFu, 1);
}

void cursor_draw_tag(kiv_ctx* ctx, kiv_vec2 tip, const kiv_live_cursor_draw& d, float k) {
    const float size = kCursorTagTextSize * k;
    const float w = ceilf(kiv_text_measure_medium(ctx, size, d.name, -1, 0));
    const kiv_rect tag = {tip.x + kCursorTagX, tip.y + kCursorTagY, w + 2.0f * kCursorTagPadX, kCursorTagH};
    const float radii[4] = {kCursorTagRadius, kCursorTagRadius, kCursorTagRadius, kCursorTagRadius};
    kiv_draw_shadow(ctx, tag, radii, 6.0f, 0.0f, 0.0f, 2.0f, cursor_shade(kCursorTagShadowAlpha, d.alpha));
    kiv_draw_rect(ctx, tag, radii, kiv_color_scale_alpha(d.color, d.alpha));
    kiv_text_draw_aligned_medium(ctx, size, tip.x + kCursorTagX + kCursorTagPadX, tip.y + kCursorTagTextY, 0,
                                 kiv_color_scale_alpha(d.tag_text, d.alpha), d.name, 0);
}

void cursor_draw_bubble(kiv_ctx* ctx, kiv_vec2 tip, const kiv_live_cursor_draw& d, float k) {
    const float f = kiv_kit_metrics(ctx).text_sm * k;
    const float pitch = roundf(f * 1.35f);
    kiv_text_line lines[kCursorBubbleLines];
    const int32_t length = (int32_t)strlen(d.message);
    // The breaker counts every line the message needs but fills only the first six.
    const int32_t count = kiv_clampi(
        kiv_text_wrap_balanced(ctx, KIV_FONT_REGULAR, f, d.message, length, kCursorBubbleWidth, lines, kCursorBubbleLines),
        0, kCursorBubbleLines);
    float widest = 0.0f;
    for (int32_t j = 0; j < count; j++) widest = fmaxf(widest, lines[j].width);
    const kiv_rect bubble = {tip.x + kCursorBubbleX, tip.y + kCursorBubbleY, 2.0f * kCursorBubblePadX + ceilf(widest),
                             (float)count * pitch + 2.0f * kCursorBubblePadY};
    const float radii[4] = {kCursorBubbleArrowCorner, kCursorBubbleCorner, kCursorBubbleCorner, kCursorBubbleCorner};
    kiv_draw_rect(ctx, bubble, radii, kiv_color_scale_alpha(d.color, kCursorBubbleAlpha * d.alpha));
    const kiv_color ink = kiv_color_scale_alpha(d.tag_text, d.alpha);
    for (int32_t j = 0; j < count; j++) {
        const float top = bubble.y + kCursorBubblePadY + (float)j * pitch + (pitch - 1.2f * f) * 0.5f;
        kiv_text_draw(ctx, KIV_FONT_REGULAR, f, bubble.x + kCursorBubblePadX, top, ink, d.message + lines[j].start,
                      lines[j].end - lines[j].start, 0);
    }
}

} // namespace

extern "C" {

void kiv_live_cursors(kiv_ctx* ctx, const char* label, const kiv_presence_user* users, int32_t count,
                      const kiv_live_cursors_options* options) {
    if (!users || count <= 0) return;
    const kiv_live_cursors_options o = kiv_kit_options(options);
    const uint32_t scope = kiv_id_hash(ctx, label) ^ kiv_fnv_basis;
    kiv_live_cursor_draw* people = (kiv_live_cursor_draw*)kiv_arena_alloc(ctx, sizeof(kiv_live_cursor_draw) * (size_t)count);
    int32_t drawn = 0;
    for (int32_t i = 0; i < count; i++) {
        const kiv_presence_user& u = users[i];
        const uint32_t id = kiv_id_mix(scope, u.name ? u.name : "", kiv_kit_text_length(u.name));
        kiv_live_cursor_state* st = kiv_kit_state_of<kiv_live_cursor_state>(ctx, id);
        // A position that is not a number would stay in the spring for good: the person
        // keeps the glided state and sits this frame out.
        if (!isfinite(u.x) || !isfinite(u.y)) continue;
        const float seen = u.away ? 0.0f : 1.0f;
        if (!st->ready || o.no_glide) {
            *st = {u.x, 0.0f, u.y, 0.0f, seen, 1};
        } else {
            cursor_glide(ctx, &st->x, &st->vx, u.x);
            cursor_glide(ctx, &st->y, &st->vy, u.y);
            kiv_anim_smooth(ctx, &st->alpha, seen, kCursorAwayFade);
        }
        kiv_live_cursor_draw& d = people[drawn++];
        d.x = st->x;
        d.y = st->y;
        d.alpha = st->alpha;
        d.color = kiv_color_resolved(ctx, kiv_person_color(ctx, &u));
        d.tag_text = kiv_color_readable_on(kiv_color_r(d.color), kiv_color_g(d.color), kiv_color_b(d.color));
        d.name = cursor_arena_copy(ctx, u.name);
        d.message = cursor_arena_copy(ctx, u.message);
    }

    // The root the frame pushes first is no widget to draw over.
    const int32_t target = kiv_kit_last_index(ctx);
    if (target <= 0 || target >= kiv_kit_item_count(ctx)) return;
    const uint32_t target_id = kiv_last_item_id(ctx);
    kiv_live_cursors_frame* f = kiv_frame_record<kiv_live_cursors_frame>(ctx);
    f->target = target;
    f->count = drawn;
    f->people = people;
    const kiv_canvas_view* view = (const kiv_canvas_view*)o.view;
    f->has_view = view ? 1 : 0;
    f->pan_x = view ? view->pan_x : 0.0f;
    f->pan_y = view ? view->pan_y : 0.0f;
    f->zoom = view ? view->zoom : 1.0f;
    const int32_t overlay = kiv_kit_overlay_above(ctx, 0, target, 0.0f, 0.0f, 0.0f, 0.0f);
    if (kiv_item_at(ctx, overlay)) {
        kiv_item_attach_draw(ctx, overlay, kiv_live_cursors_draw, f, false);
    }
    kiv_kit_set_last(ctx, target_id, target);
}

void kiv_live_cursors_draw(kiv_ctx* ctx, const kiv_item*, void* data) {
    const kiv_live_cursors_frame* f = (const kiv_live_cursors_frame*)data;
    const kiv_item* target = kiv_item_at(ctx, f->target);
    if (!target) return;
    const float z = f->has_view && f->zoom > 0.0f ? f->zoom : 1.0f;
    const kiv_vec2 origin = {target->x + (f->has_view ? f->pan_x : 0.0f), target->y + (f->has_view ? f->pan_y : 0.0f)};
    const float k = ctx->theme.live.text_scale;
    kiv_draw_push_clip(ctx, kiv_rect{target->x, target->y, target->w, target->h});
    for (int32_t i = 0; i < f->count; i++) {
        const kiv_live_cursor_draw& d = f->people[i];
        if (!(d.alpha > kCursorDrawnAlpha)) continue;
        const kiv_vec2 tip = {roundf(origin.x + d.x * z), roundf(origin.y + d.y * z)};
        cursor_draw_arrow(ctx, tip, d.color, d.alpha);
        if (d.name) cursor_draw_tag(ctx, tip, d, k);
        if (d.message) cursor_draw_bubble(ctx, tip, d, k);
    }
    kiv_draw_pop_clip(ctx);
}

} // extern "C"
