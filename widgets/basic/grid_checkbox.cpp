// The data grid's compact checkbox, whose check and dash ease in and out, and the
// hairline drawn under grid rows.
#include "kiv_controls.h"
#include "widgets/kit.h"

#include <math.h>

static_assert(sizeof(kiv_grid_checkbox_data) == 8);

namespace {

constexpr float kCheckBox = 16.0f;          // px
constexpr float kCheckRadius = 5.0f;        // px
constexpr float kCheckPeriod = 0.18f;       // seconds to 99 % of a change, times the animation speed
constexpr float kDashInset = 4.0f;     // px from the sides
constexpr float kDashHalf = 0.8f;      // px, half the dash's thickness
constexpr float kCheckInset = 3.5f;    // px
constexpr float kCheckThickness = 1.6f;

} // namespace

extern "C" {

kiv_grid_checkbox_data* kiv_grid_checkbox(kiv_ctx* ctx, uint32_t id, int checked, int indeterminate) {
    auto* st = kiv_kit_state_of<kiv_grid_checkbox_data>(ctx, id);
    kiv_anim_smooth(ctx, &st->check, checked ? 1.0f : 0.0f, kCheckPeriod);
    kiv_anim_smooth(ctx, &st->dash, indeterminate ? 1.0f : 0.0f, kCheckPeriod);

    const int32_t index = kiv_kit_box(ctx, id,
                                      {.align_self = KIV_ALIGN_CENTER,
                                       .width = kiv_fixed(kCheckBox),
                                       .height = kiv_fixed(kCheckBox),
                                       .flags = KIV_ITEM_HIT});
    auto* d = kiv_frame_record<kiv_grid_checkbox_data>(ctx);
    *d = *st;
    kiv_item_attach_draw(ctx, index, kiv_grid_checkbox_draw, d, false);
    return d;
}

void kiv_grid_checkbox_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* d = (const kiv_grid_checkbox_data*)data;
    const float c = d->check, dash = d->dash;
    const float t = fminf(fmaxf(fmaxf(c, dash), 0.0f), 1.0f);
    const kiv_color checked = kiv_palette_get(ctx, KIV_PAL_PRIMARY);
    kiv_color fill = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    kiv_color border = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    if (t > 0.0f) {
        fill = kiv_color_mix(fill, checked, t);
        border = kiv_color_mix(border, checked, t);
    }
    const float x = item->x, y = item->y, w = item->w, h = item->h;
    if (w > 0.0f && h > 0.0f) {
        const float radii[4] = {kCheckRadius, kCheckRadius, kCheckRadius, kCheckRadius};
        const float scale = kiv_ctx_scale(ctx);
        if (border >> 24)
            kiv_draw_rect_border(ctx, kiv_rect{x, y, w, h}, radii, fill, border, fmaxf(scale, 1.0f) / scale);
        else
            kiv_draw_rect(ctx, kiv_rect{x, y, w, h}, radii, fill);
    }

    const kiv_color mark = kiv_palette_get(ctx, KIV_PAL_PRIMARY_FOREGROUND);
    if (dash > 0.01f && c < 0.5f) {
        const float radii[4] = {kDashHalf, kDashHalf, kDashHalf, kDashHalf};
        kiv_draw_rect(ctx, kiv_rect{x + kDashInset, y + h * 0.5f - kDashHalf, w - 2.0f * kDashInset, 2.0f * kDashHalf},
                      radii, mark);
    } else if (c > 0.02f) {
        const kiv_rect box = {x + kCheckInset, y + kCheckInset, fmaxf(w - 2.0f * kCheckInset, 0.0f),
                              fmaxf(h - 2.0f * kCheckInset, 0.0f)};
        kiv_draw_checkmark(ctx, box, c, kCheckThickness, mark);
    }
}

void kiv_hairline_bottom_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    if (!data) return;
    const kiv_color color = kiv_color_resolve(ctx, *(const kiv_color*)data);
    if ((color >> 24) == 0 || item->w <= 0.0f) return;
    // Whole device pixels of the last logical row; kiv_draw_box maps them through the
    // transform, fades them by its opacity and skips them outside the clip.
    const float s = kiv_ctx_scale(ctx);
    const kiv_color colors[4] = {color, color, color, color};
    kiv_draw_box(ctx, (item->x + item->w * 0.5f) * s, (item->y + item->h - 0.5f) * s, item->w * 0.5f * s, 0.5f * s,
                 1.0f, nullptr, 0.0f, KIV_VERTEX_MODE_BOX, colors, 0, 0, nullptr);
}

} // extern "C"
