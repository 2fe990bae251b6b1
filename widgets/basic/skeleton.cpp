// Skeletons: grey placeholder blocks with a moving shimmer while content loads. A
// skeleton group is a column whose blocks share one shimmer across its width; a
// dithered group draws its blocks and shimmer as 2-px pattern cells that step 20 times
// a second. With animations off the shimmer stands still and asks for no frames.
#include "internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kSkeletonDefaultHeight = 14.0f;
constexpr float kMaxRadius = 8.0f;
constexpr float kGroupGap = 8.0f;
constexpr float kShimmerDark = 0.06f, kShimmerLight = 0.05f, kShimmerDither = 0.14f; // foreground alpha factors

// The plain band: seconds a sweep takes, its width (px, and share of the width swept).
constexpr double kBandPeriod = 1.6;
constexpr float kBandMin = 80.0f, kBandShare = 0.4f;

// The dithered shimmer: phase steps a second, the phase's wrap (seconds), the band's
// pace (cells a second of phase) and slant, its half width (cells), peak level, margin
// (cells) either side of the group, its rest place with animations off (share of the
// group's cells), and the most cells a block shimmers over.
constexpr double kDitherSteps = 20.0;
constexpr double kDitherWrap = 3600.0;
constexpr float kDitherPace = 42.0f, kDitherSlant = 0.6f, kDitherHalf = 9.0f, kDitherPeak = 0.95f;
constexpr float kDitherMargin = 30.0f, kDitherRest = 0.35f;
constexpr float kCell = 2.0f; // px
constexpr int64_t kMaxShimmerCells = 65536;

kiv_color shimmer_color(const kiv_ctx* ctx, const kiv_skeleton_group* group) {
    const float k = group && group->dither ? kShimmerDither : (kiv_theme_dark(ctx) == 1 ? kShimmerDark : kShimmerLight);
    return kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), k);
}

// A dithered block and its share of the group's slanted band, cell by cell from the
// group's top-left.
void skeleton_draw_dithered(kiv_ctx* ctx, const kiv_skeleton_draw_data& d, const kiv_rect& r, const float* radii) {
    const kiv_skeleton_group& g = *d.group;
    kiv_dither_style style = kiv_dither_clipped(d.base, kCell, kiv_vec2{g.x, g.y}, r, radii);
    kiv_draw_dither_ramp(ctx, &style, r, 1.0f, 1.0f, 0);

    const float first_col = floorf((r.x - g.x) / kCell), first_row = floorf((r.y - g.y) / kCell);
    const float cols = ceilf((r.x + r.w - g.x) / kCell) - first_col;
    const float rows = ceilf((r.y + r.h - g.y) / kCell) - first_row;
    if (!(cols > 0.0f && rows > 0.0f) || (double)cols * (double)rows > (double)kMaxShimmerCells) return;
    const int32_t n = (int32_t)cols, m = (int32_t)rows;
    const float span = 0.5f * g.w; // the group's width in cells
    const float q = kiv_kit_animations_on(ctx) ? fmodf(kDitherPace * g.phase, span + 2.0f * kDitherMargin) - kDitherMargin
                                               : kDitherRest * span;
    float* levels = (float*)kiv_arena_alloc(ctx, (uint64_t)n * (uint64_t)m * sizeof(float));
    for (int32_t j = 0; j < m; j++)
        for (int32_t i = 0; i < n; i++) {
            const float t = ((first_col + (float)i) + kDitherSlant * (first_row + (float)j) - q) / kDitherHalf;
            levels[(int64_t)j * n + i] = kDitherPeak * expf(-t * t);
        }
    style.color = d.shimmer;
    kiv_draw_dither_grid(ctx, &style, (int32_t)first_col, (int32_t)first_row, n, m, levels);
}

// The plain band: across the group's width (or the block's own), starting at its left
// edge, transparent at its sides.
void draw_band(kiv_ctx* ctx, const kiv_skeleton_draw_data& d, const kiv_rect& r) {
    const float left = d.group ? d.group->x : r.x;
    const float width = d.group ? d.group->w : r.w;
    const float phase = (float)(d.time / kBandPeriod - floor(d.time / kBandPeriod));
    const float b = fmaxf(kBandMin, kBandShare * width);
    const float x0 = left - b + (2.0f * b + width) * phase;
    const kiv_color clear = d.shimmer & 0x00FFFFFFu;
    const float top = r.y, bottom = r.y + r.h;
    const kiv_mesh_vertex v[6] = {{x0, top, clear},           {x0, bottom, clear},
                                  {x0 + 0.5f * b, top, d.shimmer}, {x0 + 0.5f * b, bottom, d.shimmer},
                                  {x0 + b, top, clear},        {x0 + b, bottom, clear}};
    constexpr int32_t indices[12] = {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4};
    kiv_draw_push_clip(ctx, r);
    kiv_draw_mesh(ctx, v, 6, indices, 12);
    kiv_draw_pop_clip(ctx);
    kiv_ctx_request_frame(ctx);
}

} // namespace

extern "C" {

void kiv_skeleton(kiv_ctx* ctx, kiv_size_spec width, float height) {
    const float h = height > 0.0f ? height : kSkeletonDefaultHeight;
    const kiv_size_spec w = width.mode == KIV_SIZE_FIT ? kiv_grow : width;
    const int32_t index = kiv_kit_box(ctx, 0,
                                      {.align_self = w.mode != KIV_SIZE_GROW ? KIV_ALIGN_NATURAL : KIV_ALIGN_DEFAULT,
                                       .width = w,
                                       .height = kiv_fixed(h),
                                       .radius = fminf(kMaxRadius, h * 0.5f)});

    kiv_skeleton_draw_data* d = kiv_frame_record<kiv_skeleton_draw_data>(ctx);
    d->time = kiv_ctx_time(ctx);
    d->group = kiv_kit_scope_top<kiv_skeleton_group>(ctx, kiv_id_skeleton_group);
    d->base = kiv_palette_get(ctx, KIV_PAL_PRESSED);
    d->shimmer = shimmer_color(ctx, d->group);
    kiv_item_attach_draw(ctx, index, kiv_skeleton_draw, d, false);
}

void kiv_skeleton_group_begin(kiv_ctx* ctx, const kiv_skeleton_group_options* options) {
    kiv_skeleton_group_options o = kiv_kit_options(options);

    kiv_skeleton_group* g = kiv_frame_record<kiv_skeleton_group>(ctx);
    g->outer = kiv_kit_scope_top<kiv_skeleton_group>(ctx, kiv_id_skeleton_group);
    g->dither = o.dither;
    if (o.dither && kiv_kit_animations_on(ctx)) {
        const double t = kiv_ctx_time(ctx);
        const double step = floor(kDitherSteps * t);
        g->phase = (float)fmod(step / kDitherSteps, kDitherWrap);
        g->next_step = (float)((step + 1.0) / kDitherSteps - t);
    }

    const int32_t column =
        kiv_kit_box(ctx, 0, {.gap = o.gap > 0.0f ? o.gap : kGroupGap, .width = o.width.mode == KIV_SIZE_FIT ? kiv_grow : o.width});
    kiv_item_attach_draw(ctx, column, kiv_skeleton_group_draw, g, false);
    kiv_kit_scope_set(ctx, kiv_id_skeleton_group, g);
    kiv_item_parent_push(ctx, column);
}

void kiv_skeleton_group_end(kiv_ctx* ctx) {
    kiv_skeleton_group* g = kiv_kit_scope_top<kiv_skeleton_group>(ctx, kiv_id_skeleton_group);
    // Without an open group there is no column of ours to close.
    if (!g) return;
    kiv_kit_scope_set(ctx, kiv_id_skeleton_group, g->outer);
    kiv_item_parent_pop(ctx);
}

void kiv_skeleton_group_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    kiv_skeleton_group* g = (kiv_skeleton_group*)data;
    g->x = item->x;
    g->y = item->y;
    g->w = item->w;
    g->h = item->h;
    if (g->next_step > 0.0f) kiv_ctx_request_wake(ctx, g->next_step);
}

void kiv_skeleton_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_skeleton_draw_data& d = *(const kiv_skeleton_draw_data*)data;
    const kiv_rect r{item->x, item->y, item->w, item->h};
    if (!(r.w > 0.0f) || !(r.h > 0.0f)) return;
    if (d.group && d.group->dither) {
        skeleton_draw_dithered(ctx, d, r, item->radii);
        return;
    }
    kiv_draw_rect(ctx, r, item->radii, d.base);
    if (kiv_kit_animations_on(ctx)) draw_band(ctx, d, r);
}

} // extern "C"
