// Span bars: the pale, depth-shaded bars of the flame graph and the trace view, their
// colours from a stable hash of the span's name, and how one bar is clipped, outlined
// and labelled.
#include "span_rows.h"

#include <math.h>

namespace {

// FNV-1a from a basis of its own (not the usual 0x811c9dc5), so span colours do not
// follow the ids of widgets that happen to share a name.
constexpr uint32_t kSpanHashBasis = 0x811c6c66u;
constexpr uint32_t kSpanHashPrime = 0x01000193u;
constexpr uint32_t kSpanHashOfNoName = 0xf34360d9u; // the finalised basis

// Shades of a bar: how far the surface is mixed toward its colour, by the index's
// quotient mod 3, so neighbours of one colour still differ.
constexpr float kSpanShadesLight[3] = {0.30f, 0.38f, 0.46f};
constexpr float kSpanShadesDark[3] = {0.34f, 0.42f, 0.50f};
constexpr float kSpanHighlightShade = 0.12f;
constexpr double kSpanLabelMinWidth = 40.0; // px of bar before a label is kept
constexpr float kSpanLabelContrast = 4.5f;

constexpr float kSpanSelectedMinWidth = 3.0f;
constexpr float kSpanClipSlack = 4.0f;   // px past the clip, so clipped ends keep their corners hidden
constexpr float kSpanMaxRadius = 3.0f;
constexpr float kSpanSelectedBorder = 1.5f;
constexpr float kSpanLabelPad = 6.0f;    // px inside each end of the visible part
constexpr float kSpanLabelMinRoom = 28.0f;
constexpr int32_t kSpanFirstBars = 256;

uint32_t span_name_key(const char* name) {
    if (!name || !*name) return kSpanHashOfNoName;
    uint32_t x = kSpanHashBasis;
    for (const unsigned char* p = (const unsigned char*)name; *p; p++) {
        x ^= *p;
        x *= kSpanHashPrime;
    }
    // The lowbias32 finaliser spreads names that differ in one letter over the colours.
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x != 0 ? x : 1u;
}

} // namespace

kiv_span_bar* kiv_span_bar_push(kiv_ctx* ctx, kiv_span_bar** bars, int32_t* count, int32_t* capacity) {
    if (*count >= *capacity) {
        const int32_t grown_capacity = *capacity > 0 ? *capacity * 2 : kSpanFirstBars;
        auto* grown = (kiv_span_bar*)kiv_arena_alloc(ctx, (uint64_t)grown_capacity * sizeof(kiv_span_bar));
        if (!grown) return nullptr;
        if (*count > 0) memcpy(grown, *bars, (size_t)*count * sizeof(kiv_span_bar));
        *bars = grown;
        *capacity = grown_capacity;
    }
    kiv_span_bar* b = &(*bars)[(*count)++];
    memset(b, 0, sizeof *b);
    return b;
}

bool kiv_span_bar_push_run(kiv_ctx* ctx, kiv_span_bar** bars, int32_t* count, int32_t* capacity, double left,
                           double right, int32_t row, kiv_color fill) {
    kiv_span_bar* b = kiv_span_bar_push(ctx, bars, count, capacity);
    if (!b) return false;
    b->start = left;
    b->end = right;
    b->row = row;
    b->kind = 2;
    b->fill = fill;
    return true;
}

extern "C" {

void kiv_span_style(kiv_ctx* ctx, kiv_span_bar* bar, const uint32_t* colors, uint32_t color_count,
                    const char* name, uint32_t color_index, uint8_t highlighted, double width) {
    if (!bar) return;
    uint32_t i = color_index != 0 ? color_index : span_name_key(name);
    kiv_color base;
    if (colors && color_count > 0) {
        base = kiv_color_resolve(ctx, colors[i % color_count]);
        i /= color_count;
    } else {
        base = kiv_palette_get(ctx, KIV_PAL_SERIES_1 + (int32_t)(i % 6u));
        i /= 6u;
    }
    const float* shades = kiv_theme_dark(ctx) ? kSpanShadesDark : kSpanShadesLight;
    const float shade = shades[i % 3u] + (highlighted ? kSpanHighlightShade : 0.0f);
    bar->fill = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), base, shade);
    if (!name || !*name || !(width >= kSpanLabelMinWidth)) return;
    const kiv_color text = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), base, 0.3f);
    bar->text_color = kiv_color_ensure_contrast(text, bar->fill, kSpanLabelContrast);
    bar->label = kiv_arena_strdup(ctx, name);
    bar->label_len = bar->label ? kiv_kit_text_length(bar->label) : 0;
}

void kiv_span_bar_draw(kiv_ctx* ctx, double view_start, float row_height, float scroll, const kiv_span_bar* bar,
                       float plot_x, float pixels_per_second, float plot_top, float clip_left, float clip_width,
                       uint8_t selected) {
    if (!bar) return;
    float x0 = (float)(plot_x + (bar->start - view_start) * pixels_per_second);
    float x1 = (float)(plot_x + (bar->end - view_start) * pixels_per_second);
    // A selected span stays in sight however short it is: 3 px, its gap not taken.
    const bool widened = selected && x1 - x0 < kSpanSelectedMinWidth;
    if (widened) {
        const float centre = (x0 + x1) * 0.5f;
        x0 = centre - kSpanSelectedMinWidth * 0.5f;
        x1 = centre + kSpanSelectedMinWidth * 0.5f;
    }
    const float left = fmaxf(x0, clip_left - kSpanClipSlack);
    float width = fminf(x1, clip_left + clip_width + kSpanClipSlack) - left;
    if (!(width > 0.0f)) return;
    if (width >= 2.0f && !widened) width -= 1.0f; // the gap between neighbours
    const float y = (float)bar->row * row_height + plot_top - scroll;
    const float height = row_height - 1.0f; // the gap between rows
    if (!(height > 0.0f)) return;
    const float r = fminf(kSpanMaxRadius, fminf(width, height) * 0.5f);
    const float radii[4] = {r, r, r, r};
    const kiv_rect rect = {left, y, width, height};
    if (selected)
        kiv_draw_rect_border(ctx, rect, radii, bar->fill, kiv_palette_get(ctx, KIV_PAL_ACCENT), kSpanSelectedBorder);
    else
        kiv_draw_rect(ctx, rect, radii, bar->fill);

    if (bar->label_len <= 0 || !bar->label || bar->kind == 2) return;
    const float tx = fmaxf(left, clip_left + 1.0f);
    const float room = fminf(left + width, clip_left + clip_width - 1.0f) - tx - 2.0f * kSpanLabelPad;
    if (!(room >= kSpanLabelMinRoom)) return;
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const float top = y + (height - kiv_text_block_height(ctx, KIV_FONT_REGULAR, size)) * 0.5f;
    kiv_text_draw_fit_regular(ctx, size, tx + kSpanLabelPad, top, room, bar->text_color, bar->label, bar->label_len, 1);
}

} // extern "C"
