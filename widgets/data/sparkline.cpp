// Sparkline: a number series drawn as a small line without axes or interaction,
// sized like an inline element. Everything it draws is copied into the frame arena at
// the call, so the caller's array need only live during the call.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kDefaultWidth = 120.0f; // logical pixels
constexpr float kDefaultHeight = 32.0f;
constexpr float kInsetX = 2.0f, kInsetY = 3.0f;
constexpr float kLineWidth = 1.75f;
constexpr float kDot = 6.0f;

struct sparkline_record {
    float* values;
    int32_t count;
    kiv_color color; // resolved at the call
};

} // namespace

extern "C" {

void kiv_sparkline(kiv_ctx* ctx, const float* values, int32_t count, kiv_size_spec width, float height,
                   kiv_color color) {
    if (!values) count = 0;
    sparkline_record* rec = kiv_frame_record<sparkline_record>(ctx);
    rec->count = count > 0 ? count : 0;
    rec->values = kiv_chart_values_copy(ctx, values, rec->count);
    rec->color = kiv_widget_color(ctx, color, kiv_palette_get(ctx, KIV_PAL_SERIES_1));

    const int32_t index =
        kiv_kit_box(ctx, 0,
                    {.align_self = width.mode == KIV_SIZE_GROW ? KIV_ALIGN_STRETCH : KIV_ALIGN_DEFAULT,
                     .width = width.mode != KIV_SIZE_FIT ? width : kiv_fixed(kDefaultWidth),
                     .height = kiv_fixed(height > 0.0f ? height : kDefaultHeight)});
    kiv_item_attach_draw(ctx, index, kiv_sparkline_draw, rec, false);
}

void kiv_sparkline_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const sparkline_record* rec = (const sparkline_record*)data;
    if (!rec || rec->count < 2) return;
    const int32_t n = rec->count;
    float lo = 0.0f, hi = 0.0f;
    kiv_chart_extent(rec->values, n, &lo, &hi);
    // A flat series is widened upward, so it lies along the bottom.
    if (lo >= hi) hi = lo + fmaxf(1.0f, fabsf(lo) * 1.1920929e-7f * 16.0f);
    const float range = hi - lo;
    const float w = item->w - 2.0f * kInsetX, h = item->h - 2.0f * kInsetY;
    // A long series keeps only the values its pixel columns need.
    int32_t* keep = nullptr;
    const int32_t kept =
        kiv_chart_pick_columns(ctx, rec->values, n, item->x + kInsetX, w / (float)(n - 1), kiv_ctx_scale(ctx), &keep);
    const int32_t count = kept < 0 ? n : kept;
    kiv_vec2* points = (kiv_vec2*)kiv_arena_alloc(ctx, (uint64_t)count * sizeof(kiv_vec2));
    for (int32_t k = 0; k < count; k++) {
        const int32_t i = keep ? keep[k] : k;
        points[k].x = item->x + kInsetX + (float)i * w / (float)(n - 1);
        points[k].y = item->y + kInsetY + (1.0f - (rec->values[i] - lo) / range) * h;
    }
    const kiv_vec2 end = points[count - 1];
    int32_t stroke = count;
    if (kept >= 0) stroke = kiv_chart_widen_turns(ctx, points, count, kiv_ctx_scale(ctx), &points);
    kiv_draw_polyline(ctx, points, stroke, kLineWidth, rec->color, 0);
    const float radii[4] = {kDot * 0.5f, kDot * 0.5f, kDot * 0.5f, kDot * 0.5f};
    kiv_draw_rect(ctx, kiv_rect{end.x - kDot * 0.5f, end.y - kDot * 0.5f, kDot, kDot}, radii, rec->color);
}

} // extern "C"
