// The ratio slider: a bar split by a grip into a tinted left part (the value) and a
// neutral right part (the rest), each with its label and percentage, and each keeping
// room for its own texts.
#include "widgets/values/internal.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

// The split is a fraction of the width left after this gap, not of the whole width. A slider 318
// px wide has 300 px to share between its parts.
constexpr float kRatioGap = 18.0f;        // px between the parts, where the grip sits
constexpr float kRatioDefaultHeight = 52.0f;
constexpr float kRatioDefaultStep = 0.01f;
constexpr float kRatioTextInset = 14.0f;  // from a part's outer edge
constexpr float kRatioTextGap = 8.0f;     // between a label and its percentage
// Equal to the 14 px text inset on both sides of a part.
constexpr float kRatioRoom = 28.0f;       // a part's padding around its texts
constexpr float kRatioJump = 0.03f;       // a press this far from the split springs there
constexpr float kRatioSpringPeriod = 0.4f;
constexpr float kRatioTint = 0.18f;

// The range a split may take so that both parts keep room for their texts, and whether
// the labels fit beside the percentages.
struct RatioRange {
    // Bounds as fractions of the usable width.
    float lo, hi;
    bool labels;
};

// Measures both labels and turns the room they need into bounds for the split. The percentage is
// measured as "100%" and not as its current text, so the bounds stay put while the number changes
// during a drag.
RatioRange ratio_range(kiv_ctx* ctx, float size, float usable, const char* left, int32_t left_len, const char* right,
                       int32_t right_len) {
    // Before the first layout the width is unknown and usable comes out negative, so a fixed range
    // is used and no division by it takes place.
    if (!(usable > 0.0f)) return {0.05f, 0.95f, true};
    const float p = kiv_text_measure_mono(ctx, size, "100%", 4, 1);
    float need_a = kiv_text_measure_mono(ctx, size, left, left_len, 0) + kRatioRoom + kRatioTextGap + p;
    float need_b = kiv_text_measure_mono(ctx, size, right, right_len, 0) + kRatioRoom + kRatioTextGap + p;
    // Labels go for both parts or neither. With labels of 60 and 50 px and "100%" at 40 px, the
    // needs are 136 and 126, which fit in 282 px. In 200 px they don't, so each part needs only 68
    // px and the range becomes 0.34 to 0.66.
    const bool labels = need_a + need_b <= usable;
    if (!labels) need_a = need_b = p + kRatioRoom;
    RatioRange r = {need_a / usable, 1.0f - need_b / usable, labels};
    // When even the percentages don't fit, the bounds cross and the split is pinned to the middle.
    // In 100 px the same numbers give 0.68 and 0.32, so both become 0.5.
    if (r.hi < r.lo) r.lo = r.hi = 0.5f;
    return r;
}

float ratio_snap(float v, float step, const RatioRange& r) {
    return kiv_clampf(roundf(v / step) * step, r.lo, r.hi);
}

// A rectangle mirrored about the item's middle, for right to left.
kiv_rect ratio_mirror(kiv_rect r, float x, float w, bool rtl) {
    // In an item at 10 that is 100 wide, a rectangle at 10 with width 30 moves to 20 + 100 - 10 -
    // 30 = 80, so it ends at the right edge, 110.
    if (rtl) r.x = 2.0f * x + w - r.x - r.w;
    return r;
}

} // namespace

// Takes input against the rectangle of an earlier layout, since this frame's is not known yet.
// *value holds the chosen split and changes at once, while the spring in the state holds the
// position that is drawn. Without a drag or a key *value is left alone, even outside the range;
// only the spring is kept inside. Returns 1 when *value changed.
int kiv_ratio_slider(kiv_ctx* ctx, const char* left, const char* right, float* value,
                     const kiv_ratio_slider_options* options) {
    if (!ctx || !value) return 0;
    const kiv_ratio_slider_options o = kiv_kit_options(options);
    if (!left) left = "";
    if (!right) right = "";
    // Both labels go into the id, so two sliders that share a left label still have separate
    // states.
    const uint32_t id = kiv_id_hash_bytes(right, (int32_t)strlen(right), kiv_id_hash(ctx, left));
    const float entry = *value;
    const float step = o.step > 0.0f ? o.step : kRatioDefaultStep;
    const bool disabled = o.disabled || kiv_is_disabled(ctx);
    kiv_interaction in;
    // Pushed around the interaction alone, so that the slider's own disabled option reaches it
    // without affecting widgets that come later.
    kiv_disabled_push(ctx, disabled);
    kiv_input_interact_release(&in, ctx, id);
    kiv_disabled_pop(ctx);
    kiv_ratio_slider_state* st = kiv_kit_state_of<kiv_ratio_slider_state>(ctx, id);

    float v = kiv_clamp01(*value);
    const kiv_rect last = kiv_state_rect(ctx, id);
    const bool known = kiv_state_rect_valid(ctx, id);
    const float w = known ? last.w : 0.0f;
    const float usable = w - kRatioGap;
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_lg);
    const int32_t left_len = kiv_label_display_len(left), right_len = kiv_label_display_len(right);
    const RatioRange range = ratio_range(ctx, size, usable, left, left_len, right, right_len);
    // The spring starts at rest on the value, so a new slider doesn't glide in from zero.
    if (!st->initialised) {
        st->spring = kiv_spring{kiv_clampf(v, range.lo, range.hi), 0.0f};
        st->initialised = 1;
    }

    bool grabbed = false;
    // The width test keeps usable above zero for the division below.
    if (in.active && kiv_input_button_down(ctx, 0) && w > kRatioGap) {
        float px = kiv_input_pointer(ctx).x;
        // Under right to left the pointer is reflected, so the rest of the drag can count from the
        // left part's outer edge.
        if (st->right_to_left) px = 2.0f * last.x + w - px;
        // Half the gap is taken off because the grip sits in its middle. In a slider 318 px wide
        // at 0, a pointer at 159 gives 150 / 300 = 0.5.
        const float split = ratio_snap((px - last.x - kRatioGap * 0.5f) / usable, step, range);
        const bool press = kiv_input_button_pressed(ctx, 0) != 0;
        const bool was_dragging = st->dragging != 0;
        if (press) st->dragging = 1;
        *value = split;
        // While a drag goes on, the spring is set straight to the split with no velocity, so the
        // grip stays with the pointer.
        if ((press && fabsf(split - v) > kRatioJump) || (!press && !was_dragging))
            kiv_anim_spring(ctx, &st->spring, split, kRatioSpringPeriod, 0.0f);
        else
            st->spring = kiv_spring{split, 0.0f};
        v = split;
        grabbed = true;
    } else {
        st->dragging = 0;
        if (!disabled && kiv_kit_has_focus(ctx, id) && !kiv_kit_popup_above(ctx)) {
            const float keyed = kiv_slider_keys(ctx, v, step, st->right_to_left);
            // Snapping only after a key moved the value keeps a value off the grid, or outside the
            // range, from being rewritten just because the slider has focus.
            if (keyed != v) {
                v = ratio_snap(keyed, step, range);
                *value = v;
            }
        }
        // The target is clamped again in each frame, so when the width or the labels change the
        // range, the grip glides to a place that fits while *value stays.
        kiv_anim_spring(ctx, &st->spring, kiv_clampf(v, range.lo, range.hi), kRatioSpringPeriod, 0.0f);
    }
    const bool lit = grabbed || in.hovered || in.active;
    kiv_kit_fade(ctx, &st->hover_fade, lit);
    kiv_kit_fade(ctx, &st->focus_fade, in.focus_visible);
    if (lit) kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_SIZE_WE);

    kiv_size_spec width = o.width;
    // The box has no children to take a width from, as its texts are painted by the draw function,
    // so a fitted width becomes a growing one.
    if (width.mode == KIV_SIZE_FIT) width = kiv_grow;
    const int32_t item = kiv_kit_box(ctx, id,
                                     {.align_self = KIV_ALIGN_STRETCH,
                                      .width = width,
                                      .height = kiv_fixed(o.height > 0.0f ? o.height : kRatioDefaultHeight),
                                      .flags = KIV_ITEM_HIT | kiv_item_clickable,
                                      .opacity = disabled ? kiv_disabled_opacity : 1.0f});
    if (kiv_ratio_slider_data* d = kiv_frame_record<kiv_ratio_slider_data>(ctx)) {
        const kiv_color tone = kiv_theme_tone_color(ctx, o.tone == KIV_TONE_NEUTRAL ? KIV_TONE_ACCENT : o.tone);
        const kiv_color background = kiv_palette_get(ctx, KIV_PAL_BACKGROUND);
        // The tint mixed into the background stands for what the translucent left fill looks like,
        // and is what the left texts are checked against for contrast.
        const kiv_color behind = kiv_color_mix(background, tone, kRatioTint);
        const kiv_color track = kiv_palette_get(ctx, KIV_PAL_TRACK);
        d->position = st->spring.position;
        d->hover_fade = st->hover_fade;
        d->focus_fade = st->focus_fade;
        d->size = size;
        // The percentage comes from the value and not from the spring, so the number is final at
        // once while the grip is still moving.
        const float shown = kiv_clamp01(*value);
        d->percent = (int32_t)roundf(shown * 100.0f);
        d->labels = range.labels ? 1 : 0;
        // Only the pointers are stored, so both strings must stay valid until the slider is drawn.
        d->left = left;
        d->left_len = left_len;
        d->right = right;
        d->right_len = right_len;
        d->left_fill = kiv_color_scale_alpha(tone, kRatioTint);
        d->left_label = kiv_color_ensure_contrast(kiv_color_mix(tone, background, 0.25f), behind, 3.0f);
        d->left_percent = kiv_color_ensure_contrast(tone, behind, 4.5f);
        d->right_fill = track;
        d->right_label = kiv_color_ensure_contrast(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), track, 3.0f);
        d->right_percent = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
        d->grip = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
        // The draw function writes the direction back through this pointer, and later calls use it
        // for the pointer and the arrow keys.
        d->right_to_left = &st->right_to_left;
        kiv_item_attach_draw(ctx, item, kiv_ratio_slider_draw, d, false);
    }
    kiv_kit_set_last(ctx, id, item);
    return *value != entry;
}

// Rebuilds the split from this frame's own rectangle, which may differ from the one the input was
// measured against. All shapes are computed left to right and then mirrored.
void kiv_ratio_slider_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_ratio_slider_data* d = (const kiv_ratio_slider_data*)data;
    if (!ctx || !item || !d) return;
    const bool rtl = item->right_to_left != 0;
    if (d->right_to_left) *d->right_to_left = rtl ? 1 : 0;
    const float x = item->x, y = item->y, w = item->w, h = item->h;
    const float radius = fminf(kiv_kit_metrics(ctx).radius_control, h * 0.5f);
    const float radii[4] = {radius, radius, radius, radius};
    const float usable = fmaxf(w - kRatioGap, 0.0f);
    // The clamp keeps both parts from getting a negative width if the spring leaves 0 to 1.
    const float e = kiv_clamp01(d->position) * usable;
    const kiv_rect left = ratio_mirror({x, y, e, h}, x, w, rtl);
    const kiv_rect right = ratio_mirror({x + e + kRatioGap, y, usable - e, h}, x, w, rtl);
    kiv_draw_rect(ctx, left, radii, d->left_fill);
    kiv_draw_rect(ctx, right, radii, d->right_fill);
    kiv_ratio_part_text_draw(ctx, left, rtl, d->left, d->left_len, d->percent, d->left_label, d->left_percent, d->size,
                             d->labels);
    // Each part writes its texts from the outer edge, hence the opposite flag here. The right
    // percentage is the remainder of the rounded left one, so the two add up to 100: 62 and 38.
    kiv_ratio_part_text_draw(ctx, right, !rtl, d->right, d->right_len, 100 - d->percent, d->right_label,
                             d->right_percent, d->size, d->labels);
    // The grip grows from 36 to 46 px on hover but stays at least 6 px shorter than the bar; at
    // the default height of 52 the full 46 just fits.
    const float grip_h = fminf(h - 6.0f, 36.0f + 10.0f * d->hover_fade);
    const kiv_rect grip = ratio_mirror({x + e + kRatioGap * 0.5f - 2.0f, y + (h - grip_h) * 0.5f, 4.0f, grip_h}, x, w, rtl);
    const float round2[4] = {2.0f, 2.0f, 2.0f, 2.0f};
    kiv_draw_rect(ctx, grip, round2, d->grip);
    const float round4[4] = {4.0f, 4.0f, 4.0f, 4.0f};
    kiv_draw_focus_ring(ctx, kiv_rect{grip.x - 2.0f, grip.y - 2.0f, grip.w + 4.0f, grip.h + 4.0f}, round4, d->focus_fade);
}

// Writes from the part's outer edge inwards, the label first and the percentage after it. An empty
// part returns before the clip is pushed, so push and pop stay paired.
void kiv_ratio_part_text_draw(kiv_ctx* ctx, kiv_rect part, int right_edge, const char* label, int32_t label_len,
                              int32_t percent, kiv_color label_color, kiv_color percent_color, float size,
                              int show_label) {
    if (!ctx || !(part.w > 0.0f) || !(part.h > 0.0f)) return;
    char text[16];
    const int32_t n = (int32_t)snprintf(text, sizeof text, "%d%%", (int)percent);
    char shown[64];
    // The copy ends the text at its display length, and at 63 bytes at most to leave room for the
    // terminator.
    const int32_t len = label && label_len > 0 ? (label_len < 63 ? label_len : 63) : 0;
    if (len) memcpy(shown, label, (size_t)len);
    shown[len] = 0;
    const float top = part.y + part.h * 0.5f - kiv_text_block_height(ctx, KIV_FONT_MONO, size) * 0.5f;
    // Keeps texts wider than their part from running into the gap or the other part.
    kiv_draw_push_clip(ctx, part);
    float at = right_edge ? part.x + part.w - kRatioTextInset : part.x + kRatioTextInset;
    if (show_label && len > 0) {
        const float lw = kiv_text_measure_mono(ctx, size, shown, len, 0);
        kiv_text_draw(ctx, KIV_FONT_MONO, size, right_edge ? at - lw : at, top, label_color, shown, len, 0);
        // Moves inwards past the label. In a part from 0 to 200 written from the right, a 60 px
        // label starts at 186 - 60 = 126 and the percentage ends at 186 - 68 = 118.
        at += right_edge ? -(lw + kRatioTextGap) : lw + kRatioTextGap;
    }
    const float pw = kiv_text_measure_mono(ctx, size, text, n, 1);
    kiv_text_draw(ctx, KIV_FONT_MONO, size, right_edge ? at - pw : at, top, percent_color, text, n, 1);
    kiv_draw_pop_clip(ctx);
}
