// The control tile: a large on/off button of a quick-settings panel, with a round icon
// holder, a label and a detail line ("On" or "Off" unless the caller gives one). When
// on it fills with its colour (the accent by default) and its texts take the colour
// that reads on it; the change fades.
#include "internal.h"

namespace {

constexpr const char* kTileDefaultGlyph = KIV_ICON_ZAP;
constexpr float kTileOnPeriod = kiv_smooth_select;         // seconds of the on fade
constexpr float kTileHolder = 36.0f;

// Kept between frames under the tile's id. The two fades and the spring carry on from last frame's
// values, so a change of target midway continues from where the tile stands.
struct control_tile_state {
    float on;    // fade 0..1
    float hover; // fade 0..1
    kiv_spring press;
    uint8_t initialised;
};

// The tile's colours when on: its fill, the colour of texts on it, and whether it is
// the filled style (else the quiet one of a neutral dark theme).
struct control_tile_scheme {
    kiv_color fill, on_text;
    bool filled;
};

// The first match wins: the caller's own colour (0 means none) with white texts, then the theme's
// accent, then the primary colour unless the theme is dark. Only the last case, the quiet one,
// uses `hover`: its share of foreground goes from 0.15 to 0.18.
control_tile_scheme scheme_of(kiv_ctx* ctx, kiv_color color, float hover) {
    const kiv_color white = 0xFFFFFFFFu;
    const kiv_color own = kiv_widget_color(ctx, color, 0);
    if (own != 0) return {own, white, true};
    if (kiv_theme_accent(ctx) != 0)
        return {kiv_palette_get(ctx, KIV_PAL_ACCENT), kiv_palette_get(ctx, KIV_PAL_ACCENT_FOREGROUND), true};
    if (kiv_theme_dark(ctx) != 1)
        return {kiv_palette_get(ctx, KIV_PAL_PRIMARY), kiv_palette_get(ctx, KIV_PAL_PRIMARY_FOREGROUND), true};
    const kiv_color quiet = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                          0.15f + 0.03f * hover);
    return {quiet, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), false};
}

// The fill before any on colour is mixed in. At full hover the foreground share rises from 0.08 to
// 0.12 in a dark theme, and from 0 to 0.035 otherwise.
kiv_color off_background(kiv_ctx* ctx, bool dark, float hover) {
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    if (dark) return kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), fg, 0.08f + 0.04f * hover);
    return kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED), fg, 0.035f * hover);
}

// Opens and closes its own box, so the caller's tile is the open parent again on return. The
// radius is half the side, which makes the holder a circle.
void push_holder(kiv_ctx* ctx, const char* icon, const control_tile_scheme& s, bool dark, float on) {
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color off = dark ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), fg, 0.14f)
                               : kiv_palette_get(ctx, KIV_PAL_SURFACE);
    // On a filled tile the lit holder is a 20% tint of the text colour, so it suits whatever fill
    // was chosen. The quiet tile has a neutral fill, so there the holder carries the primary
    // colour instead.
    const kiv_color lit = s.filled ? kiv_color_scale_alpha(s.on_text, 0.2f) : kiv_palette_get(ctx, KIV_PAL_PRIMARY);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_STACK,
                      .align = KIV_ALIGN_CENTER,
                      .justify = KIV_JUSTIFY_CENTER,
                      .width = kiv_fixed(kTileHolder),
                      .height = kiv_fixed(kTileHolder),
                      .fill = kiv_color_mix(off, lit, on),
                      .radius = kTileHolder * 0.5f});
    // Pairs with `lit` above: a primary holder needs the primary foreground on it, while a tinted
    // one takes the tile's text colour.
    const kiv_color glyph = s.filled ? s.on_text : kiv_palette_get(ctx, KIV_PAL_PRIMARY_FOREGROUND);
    kiv_kit_text(ctx, icon ? icon : kTileDefaultGlyph,
                 {.font = KIV_FONT_ICON,
                  .size = 18.0f,
                  .color = kiv_color_mix(fg, glyph, on),
                  .line_height = 1.0f,
                  .align_self = KIV_ALIGN_CENTER});
    kiv_item_parent_pop(ctx);
}

// Both texts fade with the same `on` as the tile's fill, so they stay in step with the background
// under them. The detail ends at 75% of the text colour's alpha to remain the quieter line.
void push_texts(kiv_ctx* ctx, const char* label, const char* detail, const control_tile_scheme& s, float on) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0, {.gap = 1.0f});
    kiv_kit_text(ctx, label,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, m.text_sm),
                  .color = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), s.on_text, on),
                  .line_height = 1.3f},
                 kiv_label_display_len(label));
    kiv_kit_text(ctx, detail,
                 {.size = kiv_text_scaled(ctx, m.text_xs),
                  .color = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                                         kiv_color_scale_alpha(s.on_text, 0.75f), on),
                  .line_height = 1.3f});
    kiv_item_parent_pop(ctx);
}

} // namespace

extern "C" {

// Returns 1 only in the frame a click or key flips `*value`. With a null `value` the tile is drawn
// off and never toggles.
int kiv_control_tile(kiv_ctx* ctx, const char* label, uint8_t* value, const kiv_control_tile_options* options) {
    const kiv_control_tile_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    bool toggled = false;
    if (value && (in.clicked || in.key_activated)) {
        *value = *value ? 0 : 1;
        toggled = true;
    }
    // Read after the toggle, so the fade target and the default detail already follow the new
    // value in the frame of the click. Any nonzero value counts as on, though a toggle writes only
    // 0 or 1.
    const bool on = value && *value;

    control_tile_state* st = kiv_kit_state_of<control_tile_state>(ctx, id);
    // On first use the fade starts at its end value, so a tile that appears already on does not
    // fade in. The spring starts at rest at scale 1; from 0 the tile would grow out of nothing.
    if (!st->initialised) {
        st->on = on ? 1.0f : 0.0f;
        st->press = kiv_spring{1.0f, 0.0f};
        st->initialised = 1;
    }
    const float on_fade = kiv_anim_smooth(ctx, &st->on, on ? 1.0f : 0.0f, kTileOnPeriod);
    const float hover = kiv_anim_smooth(ctx, &st->hover, in.hovered ? 1.0f : 0.0f, kiv_smooth_hover);
    const float press = kiv_anim_spring(ctx, &st->press, in.held ? kiv_press_scale : 1.0f, kiv_press_period, kiv_press_bounce);

    const bool dark = kiv_theme_dark(ctx) == 1;
    const control_tile_scheme s = scheme_of(ctx, o.color, hover);
    // Outside a dark theme the border fades out as the fill comes in: at `on_fade` 0.25 it keeps
    // 75% of its alpha. Its width stays 1 throughout, and only the colour changes.
    const kiv_color border = dark ? 0 : kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_BORDER), 1.0f - on_fade);
    // The box stays open until the pop below, so the holder and texts become its children, side by
    // side when wide and stacked otherwise. A FIT width is replaced by grow, so the tile fills the
    // room it is given.
    const int32_t index = kiv_kit_box_open(ctx, id,
                                           {.dir = o.wide ? KIV_ROW : KIV_COLUMN,
                                            .align = o.wide ? KIV_ALIGN_CENTER : KIV_ALIGN_START,
                                            .gap = o.wide ? 12.0f : 14.0f,
                                            .pad = kiv_pad_all(14.0f),
                                            .width = o.width.mode == KIV_SIZE_FIT ? kiv_grow : o.width,
                                            .min_height = o.wide ? 64.0f : 112.0f,
                                            .fill = kiv_color_mix(off_background(ctx, dark, hover), s.fill, on_fade),
                                            .border = 1.0f,
                                            .border_color = border,
                                            .radius = kiv_kit_metrics(ctx).radius_surface,
                                            .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_item_at(ctx, index)->scale = press;
    // The focus ring takes the place of the sheen. The quiet style gets no sheen, and a filled
    // tile gets one only once its fade passes 0.01, rising to 0.45 when fully on.
    if (in.focus_visible) {
        kiv_item_focus_ring(ctx, index, 1.0f);
    } else if (s.filled && on_fade > 0.01f) {
        float* sheen = kiv_frame_record<float>(ctx);
        *sheen = 0.45f * on_fade;
        kiv_item_attach_draw(ctx, index, kiv_item_sheen_draw, sheen, false);
    }
    kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);

    push_holder(ctx, o.icon, s, dark, on_fade);
    // A null detail gives the default word, which switches at once while the colours are still
    // fading. An empty string is not null, so it is kept as given.
    push_texts(ctx, label, o.detail ? o.detail : (on ? "On" : "Off"), s, on_fade);
    kiv_item_parent_pop(ctx);
    // Names the tile itself as the last item, rather than the holder or a text pushed after it.
    kiv_kit_set_last(ctx, id, index);
    return toggled ? 1 : 0;
}

} // extern "C"
