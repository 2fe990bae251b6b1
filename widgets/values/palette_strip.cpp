// The palette strip: up to 16 caller colours as one joined strip whose swatches widen
// and show their hex code under the pointer or the keyboard, lock on a click, and are
// drawn anew (the unlocked ones) in harmonious OKLCH colours by "Shuffle" from the
// caller's random state.
#include "widgets/values/internal.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

// Must match the highlight array of the state block, which the assertion below enforces.
constexpr int32_t kPaletteMax = 16;
constexpr float kPaletteHeight = 32.0f;
// A fully lit swatch weighs 1.6 against 1: among five it takes 1.6 / 5.6, about 29 percent of the
// shared width instead of 20.
constexpr float kPaletteWiden = 0.6f;  // extra share of the row a lit swatch takes
constexpr float kPaletteGap = 2.0f;
constexpr const char* kShuffleGlyph = KIV_ICON_SHUFFLE;
constexpr const char* kLockGlyph = KIV_ICON_LOCK;

static_assert(sizeof(((kiv_palette_strip_state*)nullptr)->highlight) / sizeof(float) == kPaletteMax,
              "a highlight per swatch");

// The next number in [0, 1) of the caller's xorshift32 state, which it advances.
float palette_next(uint32_t* state) {
    // Xorshift never leaves zero, so a zero state is replaced by a fixed start.
    uint32_t x = *state ? *state : 0x9E3779B9u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    *state = x;
    // The upper 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and
    // never rounds up to 1.
    return (float)(x >> 8) / 16777216.0f;
}

// Text on a swatch: from the palette's dark end on a light swatch, its light end on a
// dark one, brought to a readable contrast.
kiv_color palette_text_color(kiv_ctx* ctx, kiv_color c) {
    // Brightness from 0 to 1, with red in the lowest byte. Pure yellow gives 0.299 + 0.587 = 0.886
    // and so gets dark text.
    const float y = (0.299f * (float)(c & 0xFFu) + 0.587f * (float)((c >> 8) & 0xFFu) +
                     0.114f * (float)((c >> 16) & 0xFFu)) /
        255.0f;
    const bool dark_theme = kiv_theme_dark(ctx) != 0;
    const kiv_color background = kiv_palette_get(ctx, KIV_PAL_BACKGROUND);
    const kiv_color foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    // Background and foreground swap roles between themes, so the dark end is chosen by theme.
    const kiv_color dark_end = dark_theme ? background : foreground;
    const kiv_color light_end = dark_theme ? foreground : background;
    // The swatch is taken as opaque here, whatever its alpha.
    return kiv_color_ensure_contrast(y > 0.6f ? dark_end : light_end, c | 0xFF000000u, 4.5f);
}

} // namespace

// Draws one base hue and then four numbers for each unlocked colour. Locked ones draw none, so the
// same state gives other colours once the locks differ.
void kiv_palette_shuffle(kiv_color* colors, const uint8_t* locks, int32_t count, uint32_t* state) {
    if (!colors || !state) return;
    const float base = 360.0f * palette_next(state);
    for (int32_t i = 0; i < count; i++) {
        if (locks && locks[i]) continue;
        // Hues stay within 60 degrees of the base; about one in four is then turned to the
        // opposite side for contrast.
        float hue = base + (palette_next(state) - 0.5f) * 120.0f;
        if (palette_next(state) < 0.25f) hue += 180.0f;
        const float l = 0.28f + 0.64f * palette_next(state);
        // Colour strength is highest at lightness 0.6 and lessens towards both ends: at 0.92 the
        // factor is 0.68, so at most about 0.10 remains of 0.15.
        const float c = (1.0f - fabsf(l - 0.6f)) * (0.02f + 0.13f * palette_next(state));
        // The hue can lie between -60 and 600, so one added turn makes it positive before the
        // remainder is taken.
        colors[i] = kiv_color_oklch(l, c, fmodf(hue + 360.0f, 360.0f)) | 0xFF000000u;
    }
}

// In the result, bit 1 says that the caller's locks or colours were changed and bit 2 that
// "Shuffle" was pressed. Input for all swatches is handled before layout, so widths and lock marks
// follow it in the same frame.
uint32_t kiv_palette_strip(kiv_ctx* ctx, const char* label, kiv_color* colors, uint8_t* locks, int32_t count,
                           const kiv_palette_strip_options* options) {
    if (!ctx || !colors || count <= 0) return 0;
    if (count > kPaletteMax) count = kPaletteMax;
    const kiv_palette_strip_options o = kiv_kit_options(options);
    const uint32_t p = kiv_id_hash(ctx, label ? label : "palette");
    const uint32_t row = p ^ kiv_salt_palette_strip_strip;
    kiv_palette_strip_state* st = kiv_kit_state_of<kiv_palette_strip_state>(ctx, p);
    uint32_t result = 0;

    kiv_interaction swatches[kPaletteMax];
    // The move of the focus waits until the loop ends. Moving it at once could let a later swatch
    // see the same arrow key and pass it on again.
    int32_t target = -1;
    uint32_t target_from = 0;
    for (int32_t i = 0; i < count; i++) {
        const uint32_t sid = kiv_sub_id(row, i);
        kiv_interaction& in = swatches[i];
        kiv_input_interact(&in, ctx, sid);
        // Without a lock array a click changes nothing.
        if (in.clicked && locks) {
            locks[i] = locks[i] ? 0 : 1;
            result |= 1u;
        }
        kiv_anim_smooth(ctx, &st->highlight[i], in.focus_visible || in.hovered ? 1.0f : 0.0f, kiv_smooth_select);
        if (in.focus_visible) {
            const int32_t next = kiv_tool_arrow_target(ctx, i, count, st->right_to_left != 0);
            if (next >= 0) {
                target = next;
                target_from = sid;
            }
        }
    }
    // The focus moves only if the swatch that read the arrow still holds it.
    if (target >= 0 && target_from == kiv_focus_id(ctx)) {
        kiv_kit_focus_take_visible(ctx, kiv_sub_id(row, target));
        kiv_ctx_request_frame(ctx);
    }

    const int32_t outer = kiv_tool_frame_begin(ctx, p, label, o.value, o.plain);
    const float h = o.height > 0.0f ? o.height : kPaletteHeight;
    const int32_t strip =
        kiv_kit_box_open(ctx, row, {.dir = KIV_ROW, .gap = kPaletteGap, .width = kiv_grow, .height = kiv_fixed(h)});
    // The probe is attached as a draw callback and given a place in the state, so the direction
    // used in this call was stored by an earlier draw.
    kiv_item_attach_draw(ctx, strip, kiv_item_rtl_probe, &st->right_to_left, false);
    const float round = kiv_kit_metrics(ctx).radius_control;
    for (int32_t i = 0; i < count; i++) {
        const uint32_t sid = kiv_sub_id(row, i);
        const int32_t item = kiv_kit_box(ctx, sid,
                                         {.width = {KIV_SIZE_GROW, 1.0f + kPaletteWiden * st->highlight[i]},
                                          .height = kiv_fixed(h),
                                          .flags = KIV_ITEM_HIT | kiv_item_clickable});
        kiv_kit_cursor(ctx, sid, false, swatches[i].hovered, KIV_CURSOR_HAND);
        kiv_palette_swatch_data* d = kiv_frame_record<kiv_palette_swatch_data>(ctx);
        if (!d) continue;
        const kiv_color c = colors[i];
        d->color = c;
        d->text = palette_text_color(ctx, c);
        // The strip's outer ends are round: the first swatch's start and the last one's
        // end, the start being the right side right to left.
        const bool first = i == 0, last = i == count - 1;
        const bool round_left = st->right_to_left ? last : first;
        const bool round_right = st->right_to_left ? first : last;
        // Radii 0 and 3 are the left corners, 1 and 2 the right ones.
        d->radii[0] = d->radii[3] = round_left ? round : 0.0f;
        d->radii[1] = d->radii[2] = round_right ? round : 0.0f;
        d->highlight = st->highlight[i];
        d->focused = swatches[i].focus_visible;
        d->locked = locks && locks[i] ? 1 : 0;
        // Written red first although red is the lowest byte: 0xFF3366CC becomes CC6633.
        snprintf(d->hex, sizeof d->hex, "%02X%02X%02X", (unsigned)(c & 0xFFu), (unsigned)((c >> 8) & 0xFFu),
                 (unsigned)((c >> 16) & 0xFFu));
        kiv_item_attach_draw(ctx, item, kiv_palette_swatch_draw, d, false);
    }
    // Closes the row, so that the button lands beside it and not among the swatches.
    kiv_item_parent_pop(ctx);
    if (!o.no_shuffle && kiv_tool_button(ctx, p, kShuffleGlyph, "Shuffle", false, false)) {
        if (o.seed) {
            // The swatches above already copied their colours, so the new ones show from the next
            // call on.
            kiv_palette_shuffle(colors, locks, count, o.seed);
            result = 3u;
        } else {
            // Without a random state the colours stay as they are and the press is only reported,
            // leaving the shuffle to the caller.
            result |= 2u;
        }
    }
    // These two close the levels still open from kiv_tool_frame_begin.
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, p, outer);
    return result;
}

void kiv_palette_swatch_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_palette_swatch_data* d = (const kiv_palette_swatch_data*)data;
    if (!ctx || !item || !d) return;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    kiv_draw_rect(ctx, r, d->radii, kiv_color_resolve(ctx, d->color));
    const float size = kiv_text_scaled(ctx, 10.0f);
    const float tw = kiv_text_measure_mono(ctx, size, d->hex, -1, 0);
    // The code appears only once the swatch has room for it plus 4 px on each side, and it fades
    // in with the highlight.
    if (d->highlight > 0.01f && r.w > tw + 8.0f) {
        const float top = r.y + r.h * 0.5f - kiv_text_block_height(ctx, KIV_FONT_MONO, size) * 0.5f;
        kiv_text_draw(ctx, KIV_FONT_MONO, size, r.x + (r.w - tw) * 0.5f, top,
                      kiv_color_scale_alpha(d->text, 0.85f * d->highlight), d->hex, (int32_t)strlen(d->hex), 0);
    }
    if (d->locked && r.w >= 18.0f) {
        // The lock sits in the upper corner at the reading end: the right one, or the left one
        // when reading right to left.
        const float gx = item->right_to_left ? r.x + 3.0f : r.x + r.w - 15.0f;
        kiv_text_draw(ctx, KIV_FONT_ICON, 11.0f, gx, r.y + 3.0f, kiv_color_scale_alpha(d->text, 0.9f), kLockGlyph, 3, 0);
    }
    if (d->focused) kiv_draw_focus_ring(ctx, r, d->radii, 1.0f);
}
