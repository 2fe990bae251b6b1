// The gradient editor's two pictures: the bar (the gradient over a checkerboard when a
// stop is translucent, with a faint outline) and the stop track's markers, drawn from
// the frame records the editor filled.
#include "widgets/creative/internal.h"

#include <math.h>

namespace {

constexpr float kBarRadius = 8.0f;
constexpr float kBarChecker = 7.0f; // px of a checker cell behind the bar
constexpr float kPulledOpacity = 0.4f;

// A stop's position as the markers read it: NaN counts as 0.
float marker_pos(float pos) { return kiv_clamp01(pos == pos ? pos : 0.0f); }

void draw_marker(kiv_ctx* ctx, const kiv_gradient_stops_data& d, int32_t i, float x, float y, float w) {
    const kiv_gradient_stop& s = d.stops[i];
    const float mx = roundf(x + marker_pos(s.pos) * w);
    const bool pulled = i == d.pulled_off;
    if (pulled) kiv_draw_push_transform(ctx, 1.0f, 0.0f, 0.0f, kPulledOpacity, 0.0f, d.pull_offset);
    kiv_color outline = d.outline;
    float width = 1.0f;
    if (i == d.selected) {
        outline = d.outline_selected;
        width = 2.0f;
    } else if (i == d.hovered) {
        outline = d.outline_hover;
    }
    // The pointer toward the bar, then the marker's body.
    kiv_draw_triangle(ctx, kiv_vec2{mx, y + 1.0f}, kiv_vec2{mx + 5.0f, y + 7.0f}, kiv_vec2{mx - 5.0f, y + 7.0f},
                      outline);
    const float body[4] = {5.0f, 5.0f, 5.0f, 5.0f};
    kiv_draw_rect_border(ctx, kiv_rect{mx - 8.0f, y + 6.0f, 16.0f, 16.0f}, body, d.fill, outline, width);
    const kiv_rect swatch = {mx - 5.0f, y + 9.0f, 10.0f, 10.0f};
    const float round4[4] = {2.5f, 2.5f, 2.5f, 2.5f};
    if ((s.color >> 24) != 255u) {
        // A 2 x 2 checker under a translucent colour.
        const float top_right[4] = {0.0f, 2.5f, 0.0f, 0.0f};
        const float bottom_left[4] = {0.0f, 0.0f, 0.0f, 2.5f};
        kiv_draw_rect(ctx, swatch, round4, d.checker_base);
        kiv_draw_rect(ctx, kiv_rect{swatch.x + 5.0f, swatch.y, 5.0f, 5.0f}, top_right, d.checker_cell);
        kiv_draw_rect(ctx, kiv_rect{swatch.x, swatch.y + 5.0f, 5.0f, 5.0f}, bottom_left, d.checker_cell);
    }
    kiv_draw_rect_hairline(ctx, swatch, round4, s.color, d.faint);
    if (i == d.focused) {
        const float ring[4] = {8.0f, 8.0f, 8.0f, 8.0f};
        kiv_draw_rect_stroke(ctx, kiv_rect{mx - 11.0f, y + 3.0f, 22.0f, 22.0f}, ring, 0,
                             kiv_palette_get(ctx, KIV_PAL_FOCUS_RING), 2.0f);
    }
    if (pulled) kiv_draw_pop_transform(ctx);
}

} // namespace

void kiv_gradient_editor_draw_bar(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_gradient_bar_data* d = (const kiv_gradient_bar_data*)data;
    if (!ctx || !item || !d || !d->stops || d->count < 1 || !(item->w >= 4.0f)) return;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    const float radius = fminf(kBarRadius, r.h * 0.5f);
    if (d->translucent) kiv_gradient_checker_draw(ctx, r, radius, kBarChecker, d->surface, d->checker);
    kiv_gradient_bar_draw(ctx, r, radius, d->stops, d->count);
    if ((d->outline >> 24) != 0u) {
        const float radii[4] = {radius, radius, radius, radius};
        kiv_draw_rect_border(ctx, r, radii, 0, d->outline, 1.0f);
    }
}

void kiv_gradient_editor_draw_stops(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_gradient_stops_data* d = (const kiv_gradient_stops_data*)data;
    if (!ctx || !item || !d || !d->stops) return;
    // Every marker but the selected one, then the selected one over its neighbours.
    for (int32_t i = 0; i < d->count; i++)
        if (i != d->selected) draw_marker(ctx, *d, i, item->x, item->y, item->w);
    if (d->selected >= 0 && d->selected < d->count) draw_marker(ctx, *d, d->selected, item->x, item->y, item->w);
}
