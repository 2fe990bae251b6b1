// Bar list: a ranked list of labelled bars, each as long as its share of the largest
// value, the label inside the bar and the value at the right edge. Rows are keyed by
// their label, so when the values change they slide to their new places on springs and
// their bars grow or shrink; a row that leaves the shown set slides out below.
#include "widgets/kit.h"
#include "internal.h"

#include <math.h>

namespace {

constexpr float kBarListRowPitch = 40.0f;  // row top to row top, logical pixels
constexpr float kBarListBarHeight = 34.0f;
constexpr float kBarListHoverReach = 3.0f; // a row is hovered this far above and below its bar
constexpr float kBarListRowYPeriod = 0.4f, kBarListRowFillPeriod = 0.6f; // seconds
constexpr float kBarListSettled = 0.5f;    // px from its place at which a leaving row is gone
constexpr float kBarListMaxFill = 1.05f;   // a bar's overshoot
constexpr float kBarListMinBar = 4.0f;
constexpr float kBarListBarRadius = 8.0f;
constexpr float kBarListBarAlphaDark = 0.26f, kBarListBarAlphaLight = 0.16f, kBarListBarAlphaHover = 0.1f;
constexpr float kBarListHighlightOut = 6.0f, kBarListHighlightUp = 2.0f, kBarListHighlightHeight = 38.0f, kBarListHighlightRadius = 10.0f;
constexpr float kBarListLabelInset = 12.0f;
constexpr float kBarListValueGap = 16.0f; // bar room ends this far before the value column
constexpr float kBarListShown = 0.01f;

// FNV-1a over the label's bytes from the widget's id, finalised as kiv_id_hash is: a
// row keeps its state wherever the sort puts it.
uint32_t bar_list_row_id(uint32_t id, const char* label) {
    return kiv_id_mix(id ^ kiv_salt_bar_list_row_basis, label, label ? (int64_t)strlen(label) : 0);
}

// Positions ordered by value, largest first; equal values keep the caller's order.
// A merge sort through a scratch array, so long lists stay n log n.
void bar_list_sort_descending(kiv_ctx* ctx, int32_t* order, const float* values, int32_t n) {
    int32_t* scratch = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(int32_t));
    for (int32_t width = 1; width < n; width *= 2) {
        for (int32_t lo = 0; lo < n; lo += 2 * width) {
            const int32_t mid = lo + width < n ? lo + width : n;
            const int32_t hi = lo + 2 * width < n ? lo + 2 * width : n;
            int32_t a = lo, b = mid, w = lo;
            while (a < mid && b < hi) scratch[w++] = values[order[b]] > values[order[a]] ? order[b++] : order[a++];
            while (a < mid) scratch[w++] = order[a++];
            while (b < hi) scratch[w++] = order[b++];
        }
        memcpy(order, scratch, (size_t)n * sizeof(int32_t));
    }
}

// The bar colour: the options' colour, else the item's, else the accent (series slot 29
// under the neutral accent).
kiv_color bar_list_bar_color(kiv_ctx* ctx, kiv_color option, kiv_color item) {
    const kiv_color fallback =
        kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_SERIES_1);
    return kiv_widget_color(ctx, option, kiv_widget_color(ctx, item, fallback));
}

} // namespace

// A row's block is 24 bytes on every build, 32-bit included.
static_assert(sizeof(kiv_bar_list_row_state) == 24, "a bar list row's state block is 24 bytes");

extern "C" {

int32_t kiv_bar_list(kiv_ctx* ctx, const char* label, const kiv_chart_item* items, int32_t count,
                     const kiv_bar_list_options* options) {
    const kiv_bar_list_options o = kiv_kit_options(options);
    const int32_t n = items && count > 0 ? count : 0;
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, id);
    const float top = kiv_state_rect(ctx, id).y;

    float* values = (float*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(float));
    int32_t* order = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(int32_t));
    float max = 0.0f;
    for (int32_t i = 0; i < n; i++) {
        values[i] = kiv_amount(items[i].value);
        order[i] = i;
        max = fmaxf(max, values[i]);
    }
    if (!o.keep_order && n > 1) bar_list_sort_descending(ctx, order, values, n);
    const int32_t shown = o.max_rows < 1 || o.max_rows > n ? n : o.max_rows;

    int32_t hovered = -1;
    if (in.hovered) {
        const float k = floorf((kiv_input_pointer(ctx).y - top + kBarListHoverReach) / kBarListRowPitch);
        if (k >= 0.0f && k < (float)shown) hovered = (int32_t)k;
    }

    kiv_bar_list_data* d = kiv_frame_record<kiv_bar_list_data>(ctx);
    d->rows = (kiv_bar_list_row*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(kiv_bar_list_row));
    d->row_count = 0;
    d->value_width = 0.0f;
    const float text_size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    for (int32_t i = 0; i < n; i++) {
        const kiv_chart_item& item = items[order[i]];
        kiv_bar_list_row_state* st = kiv_kit_state_of<kiv_bar_list_row_state>(ctx, bar_list_row_id(id, item.label));
        const float y = kBarListRowPitch * (float)(i < shown ? i : shown);
        const float fill = max > 0.0f ? values[order[i]] / max : 0.0f;
        if (!st->initialised) {
            st->y = kiv_spring{y, 0.0f};
            st->fill = kiv_spring{0.0f, 0.0f};
            st->initialised = 1;
        }
        kiv_anim_spring(ctx, &st->y, y, kBarListRowYPeriod, 0.0f);
        kiv_anim_spring(ctx, &st->fill, fill, kBarListRowFillPeriod, 0.0f);
        kiv_kit_hover_fade(ctx, &st->hover, i == hovered, kiv_smooth_hover, kiv_smooth_hover);
        if (i >= shown && fabsf(st->y.position - y) < kBarListSettled) continue;
        kiv_bar_list_row& row = d->rows[d->row_count++];
        row.label = item.label ? item.label : "";
        row.value_text = kiv_chart_format_value(ctx, o.format, values[order[i]]);
        row.y = st->y.position;
        row.fill = kiv_clampf(st->fill.position, 0.0f, kBarListMaxFill);
        row.hover = st->hover;
        row.color = bar_list_bar_color(ctx, o.color, item.color);
        d->value_width =
            fmaxf(d->value_width, kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, text_size, row.value_text, -1, 1));
    }

    const int32_t index = kiv_kit_box(ctx, id,
                                      {.width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_grow,
                                       .height = kiv_fixed(shown > 0 ? kBarListRowPitch * (float)shown - (kBarListRowPitch - kBarListBarHeight)
                                                                     : 0.0f),
                                       .flags = KIV_ITEM_HIT});
    kiv_item_attach_draw(ctx, index, kiv_bar_list_draw, d, false);
    kiv_kit_set_last(ctx, id, index);
    if (hovered < 0) return -1;
    kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_HAND);
    return in.clicked ? order[hovered] : -1;
}

void kiv_bar_list_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_bar_list_data* d = (const kiv_bar_list_data*)data;
    if (!d) return;
    const float x = item->x, y = item->y, w = item->w;
    const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    const float room = w - d->value_width - kBarListValueGap;
    const float bar_alpha = kiv_theme_dark(ctx) ? kBarListBarAlphaDark : kBarListBarAlphaLight;
    const kiv_color hover = kiv_palette_get(ctx, KIV_PAL_HOVER);
    const kiv_color foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    const float highlight_radii[4] = {kBarListHighlightRadius, kBarListHighlightRadius, kBarListHighlightRadius, kBarListHighlightRadius};
    const float bar_radii[4] = {kBarListBarRadius, kBarListBarRadius, kBarListBarRadius, kBarListBarRadius};
    const float middle = kBarListBarHeight * 0.5f;
    kiv_draw_push_clip(ctx, kiv_rect{x, y, w, item->h});
    for (int32_t i = 0; i < d->row_count; i++) {
        const kiv_bar_list_row& row = d->rows[i];
        const float t = y + row.y;
        if (row.hover > kBarListShown)
            kiv_draw_rect(ctx, kiv_rect{x - kBarListHighlightOut, t - kBarListHighlightUp, w + 2.0f * kBarListHighlightOut, kBarListHighlightHeight},
                          highlight_radii, kiv_color_scale_alpha(hover, row.hover));
        kiv_draw_rect(ctx, kiv_rect{x, t, fmaxf(kBarListMinBar, row.fill * room), kBarListBarHeight}, bar_radii,
                      kiv_color_scale_alpha(row.color, bar_alpha + kBarListBarAlphaHover * row.hover));
        kiv_draw_push_clip(ctx, kiv_rect{x, t, room, kBarListBarHeight});
        kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, s, x + kBarListLabelInset, t + middle, 0, foreground, row.label, 0);
        kiv_draw_pop_clip(ctx);
        kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, s, x + w, t + middle, 2, secondary, row.value_text, 1);
    }
    kiv_draw_pop_clip(ctx);
}

} // extern "C"
