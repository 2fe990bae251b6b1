// A readout: caption, value with its unit, detail, all in the monospaced role. The
// unit is smaller than the value and the row aligns its children at the bottom, so
// the unit takes a bottom padding that sets its baseline on the value's.
#include "kiv_data.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kValueSm = 17.0f; // px, times the text scale
constexpr float kValueMd = 28.0f;
constexpr float kValueLg = 44.0f;
constexpr float kUnitShare = 0.42f;      // of the value size
constexpr float kGap = 4.0f;             // px between the lines
constexpr float kRowGapShare = 0.18f;    // of the value size, at least kGap
constexpr float kCaptionLineHeight = 1.3f;
constexpr float kValueLineHeight = 1.05f;
constexpr float kDetailLineHeight = 1.4f;

float value_size(int32_t size) {
    switch (size) {
    case KIV_SIZE_SM: return kValueSm;
    case KIV_SIZE_LG: return kValueLg;
    default: return kValueMd;
    }
}

// The baseline's distance above the bottom of a text item of this size and line
// height: the text's block is centred in the item and the baseline lies one ascent
// below the block's top.
float baseline_above_bottom(kiv_ctx* ctx, float size, float line_height) {
    const float item = size * line_height;
    const float block = kiv_text_block_height(ctx, KIV_FONT_MONO, size);
    return item - (item - block) * 0.5f - kiv_text_ascent(ctx, KIV_FONT_MONO, size);
}

bool has_text(const char* s) { return s && s[0]; }

int32_t mono_text(kiv_ctx* ctx, const char* text, float size, kiv_color color, float line_height) {
    const int32_t index = kiv_item_text_font(ctx, text, -1, KIV_FONT_MONO, size, color);
    kiv_item_at(ctx, index)->line_height = line_height;
    return index;
}

} // namespace

extern "C" {

void kiv_readout(kiv_ctx* ctx, const char* caption, const char* value, const kiv_readout_options* options) {
    kiv_readout_options o = kiv_kit_options(options);
    const bool end = o.align == KIV_TEXT_RIGHT || o.align == KIV_TEXT_END;
    const bool centre = o.align == KIV_TEXT_CENTER;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float v = kiv_text_scaled(ctx, value_size(o.size));
    const float small = kiv_text_scaled(ctx, m.text_xs);
    const float unit = fmaxf(small, kUnitShare * v);

    kiv_kit_box_open(ctx, 0,
                     {.align = end ? KIV_ALIGN_END : centre ? KIV_ALIGN_CENTER : KIV_ALIGN_START,
                      .gap = kGap,
                      .width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_size_spec{}});

    if (has_text(caption)) mono_text(ctx, caption, small, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), kCaptionLineHeight);

    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_END, .gap = fmaxf(kGap, kRowGapShare * v)});

    kiv_color color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    if (o.accent)
        color = kiv_theme_accent(ctx) != 0 ? kiv_palette_get(ctx, KIV_PAL_ACCENT) : color;
    else if (o.tone != 0)
        color = kiv_theme_tone_color(ctx, o.tone);
    const int32_t value_item = mono_text(ctx, value ? value : "", v, color, kValueLineHeight);
    kiv_item_at(ctx, value_item)->flags |= KIV_ITEM_TABULAR;

    if (has_text(o.unit)) {
        const int32_t u = mono_text(ctx, o.unit, unit, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), kValueLineHeight);
        const float pad = baseline_above_bottom(ctx, v, kValueLineHeight) -
                          baseline_above_bottom(ctx, unit, kValueLineHeight);
        kiv_item_at(ctx, u)->pad_bottom = fmaxf(0.0f, pad);
    }
    kiv_item_parent_pop(ctx);

    if (has_text(o.detail)) {
        const int32_t d = kiv_item_text_wrap(ctx, o.detail, -1, KIV_FONT_MONO, small,
                                             kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 1);
        kiv_item* it = kiv_item_at(ctx, d);
        it->line_height = kDetailLineHeight;
        if (centre) it->text_align = KIV_TEXT_CENTER;
        if (end) it->text_align = KIV_TEXT_END;
    }
    kiv_item_parent_pop(ctx);
}

} // extern "C"
