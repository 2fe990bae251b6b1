// Text styles, labels, icons, key caps and links: the small set of text items every
// screen is built from, with sizes from the live metrics and colours from the live
// palette, so density and theme changes reach all text at once.
#include "widgets/basic/internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

// The link's block: its hover and focus-ring amounts, kept while hovered or showing
// the focus.
constexpr kiv_kit_spec kLinkSpec = {
    .flags = KIV_INTERACT_FOCUSABLE,
    .keep = KIV_KIT_KEEP_HOVERED | KIV_KIT_KEEP_FOCUS_VISIBLE,
    .size = 2 * sizeof(float),
    .hover_at = 0,
    .focus_at = sizeof(float),
};

// A link's draw record: the underline growing with the hover, and the focus ring a
// keyboard user follows.
struct link_look {
    // Holds the hover amount and the link's text colour, both written by kiv_link in each build.
    kiv_underline line;
    float focus;
};

// Runs as the item's draw callback with the record kiv_link attached. The ring follows the item's
// own rectangle and radii, so kiv_link must set the radii on the item.
void link_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const link_look* look = (const link_look*)data;
    if (!look) return;
    kiv_item_underline_draw(ctx, item, (void*)&look->line);
    kiv_draw_focus_ring(ctx, kiv_rect{item->x, item->y, item->w, item->h}, item->radii, look->focus);
}

// Compared with the metric before text scaling, so scaling alone never switches a heading's face.
// A metric of exactly 26 already counts.
constexpr float kDisplayFaceFrom = 26.0f; // heading metrics from here use the display face
constexpr float kCrossfadeTime = 0.2f;    // seconds to 99 %, times the animation speed
// Two icons that agree in their first 7 bytes count as the same icon and do not fade.
constexpr int kIconBytes = 7;              // bytes of an icon the cross-fade compares and keeps

const kiv_metrics& metrics(const kiv_ctx* ctx) { return kiv_kit_metrics(ctx); }

// One text item of a style: unscaled metric, palette slot, wrapping, line height.
int32_t push_style(kiv_ctx* ctx, const char* text, int32_t length, int32_t font, float metric, int32_t color_slot,
                   bool wrap, float line_height) {
    // Callers pass the metric unscaled, because the scaling happens here; a size that is already
    // scaled would be scaled twice.
    int32_t index = kiv_item_text_wrap(ctx, text, length, font, kiv_text_scaled(ctx, metric), kiv_palette_get(ctx, color_slot),
                                       wrap);
    kiv_item_at(ctx, index)->line_height = line_height;
    return index;
}

// The cross-fade state at the caller's id.
struct crossfade_state {
    // Empty means no icon has been shown at this id yet. The extra byte always stays zero, so the
    // text is terminated even when all 7 bytes are used.
    char current[kIconBytes + 1];
    // Stays empty until the icon first changes. It is not cleared after a fade, so progress alone
    // tells when the old glyph is gone.
    char previous[kIconBytes + 1];
    float progress; // 0..1
};

int32_t push_icon_item(kiv_ctx* ctx, const char* icon, float size, kiv_color color) {
    int32_t index = kiv_item_text(ctx, icon, KIV_FONT_ICON, size, color, 0);
    kiv_item* it = kiv_item_at(ctx, index);
    it->line_height = 1.0f;
    it->align_self = KIV_ALIGN_CENTER;
    return index;
}

// The floor keeps the opacity above zero. The fading glyph's 1 - 1.6 * d turns negative past d =
// 0.625: at d = 0.75 it is -0.2, stored here as 0.001.
void set_look(kiv_ctx* ctx, int32_t index, float opacity, float scale) {
    kiv_item* it = kiv_item_at(ctx, index);
    it->opacity = fmaxf(0.001f, opacity);
    it->scale = scale;
}

// Shows the whole text of a one-line run the layout squeezed, while the pointer rests
// on it.
void tooltip_if_cut(kiv_ctx* ctx, int32_t index, const char* text) {
    // The item count tells equal texts in one frame apart. It also ties the id to the position, so
    // adding or removing items before this one gives the text a new id.
    uint32_t id = ((uint32_t)kiv_kit_item_count(ctx) * kiv_salt_text_cut_step) ^ kiv_id_hash(ctx, text);
    kiv_item* it = kiv_item_at(ctx, index);
    // Set before the early returns, so the item carries its id even in a frame that shows no
    // tooltip; the rectangle looked up below depends on it.
    it->id = (int32_t)id;
    if (!kiv_state_rect_valid(ctx, id)) return;
    kiv_rect r = kiv_state_rect(ctx, id);
    kiv_vec2 p = kiv_input_pointer(ctx);
    // A rectangle without a positive width, NaN included, is rejected, and so is a pointer with
    // button 0 held.
    if (!(r.w > 0.0f) || kiv_input_button_down(ctx, 0)) return;
    // The left and top edges belong to the text, the right and bottom ones do not, so two touching
    // items never both claim the pointer.
    if (!(r.x <= p.x && p.x < r.x + r.w && r.y <= p.y && p.y < r.y + r.h)) return;
    bool tabular = (it->flags & KIV_ITEM_TABULAR) != 0;
    // Measures the whole text with the item's own font, size and digit setting. The half pixel is
    // slack for rounding: 100.4 px of text in a 100 px rectangle does not count as cut.
    if (kiv_widget_text_width(ctx, it->font, it->font_size, text, -1, tabular) > r.w + 0.5f)
        kiv_tooltip_id(ctx, id, text);
}

} // namespace

void kiv_text_label_shown(kiv_ctx* ctx, const char* label, int32_t shown, int32_t font, float size, kiv_color color) {
    int32_t index = kiv_item_text_wrap(ctx, label, shown, font, size, color, 0);
    kiv_item_at(ctx, index)->line_height = 1.3f;
}

extern "C" {

// Null options act as all zeros, and zero picks the default: the body metric for the size,
// wrapping on, and the item's own line height.
void kiv_text(kiv_ctx* ctx, const char* text, const kiv_text_options* o) {
    kiv_text_options none;
    memset(&none, 0, sizeof none);
    if (!o) o = &none;
    // A size from the options is scaled just like the metric, so callers give it unscaled.
    float size = kiv_text_scaled(ctx, o->size > 0.0f ? o->size : metrics(ctx).text_body);
    kiv_color color = kiv_widget_color(ctx, o->color, kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
    int32_t index = kiv_item_text(ctx, text, o->font, size, color, !o->nowrap);
    kiv_item* it = kiv_item_at(ctx, index);
    it->text_align = (uint8_t)o->align;
    it->text_direction = (uint8_t)o->direction;
    if (o->tabular) it->flags |= KIV_ITEM_TABULAR;
    if (o->line_height > 0.0f) it->line_height = o->line_height;
    // An explicit width wins: the stretch for centred or right-aligned text applies only when the
    // width mode is left at fit.
    if (o->width.mode != KIV_SIZE_FIT)
        it->width = o->width;
    else if (o->align != KIV_TEXT_START && o->align != KIV_TEXT_LEFT)
        it->align_self = KIV_ALIGN_STRETCH; // so a centred or right-aligned text shows its alignment
    // Comes last because the check reads the font, size and tabular flag from the finished item.
    if (o->nowrap && text && text[0]) tooltip_if_cut(ctx, index, text);
}

// The formatted text lives in the context's arena, so nothing is freed here.
void kiv_textf(kiv_ctx* ctx, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char* text = kiv_arena_vprintf(ctx, format, args);
    va_end(args);
    kiv_text(ctx, text, nullptr);
}

void kiv_heading(kiv_ctx* ctx, const char* text, int32_t level) {
    const kiv_metrics& m = metrics(ctx);
    const float sizes[4] = {m.h1, m.h2, m.h3, m.h4};
    // Levels outside 1 to 4 are clamped: 0 and below give h1, 3 gives index 2 and so h3, 9 gives
    // h4.
    int32_t i = level <= 1 ? 0 : (level >= 4 ? 3 : level - 1);
    bool display = sizes[i] >= kDisplayFaceFrom;
    push_style(ctx, text, -1, display ? KIV_FONT_DISPLAY : KIV_FONT_MEDIUM, sizes[i], KIV_PAL_FOREGROUND, true,
               display ? 1.15f : 1.3f);
}

void kiv_label(kiv_ctx* ctx, const char* text) {
    push_style(ctx, text, kiv_label_display_len(text), KIV_FONT_MEDIUM, metrics(ctx).text_body, KIV_PAL_FOREGROUND,
               true, 1.35f);
}

// Differs from kiv_label in two ways: an empty label adds no item, and the text stays on one line.
void kiv_field_label(kiv_ctx* ctx, const char* text) {
    if (!text || !text[0]) return;
    push_style(ctx, text, kiv_label_display_len(text), KIV_FONT_MEDIUM, metrics(ctx).text_body, KIV_PAL_FOREGROUND,
               false, 1.35f);
}

void kiv_secondary(kiv_ctx* ctx, const char* text) {
    push_style(ctx, text, -1, KIV_FONT_REGULAR, metrics(ctx).text_body, KIV_PAL_TEXT_SECONDARY, true, 1.45f);
}

void kiv_muted(kiv_ctx* ctx, const char* text) {
    push_style(ctx, text, -1, KIV_FONT_REGULAR, metrics(ctx).text_sm, KIV_PAL_TEXT_MUTED, true, 1.45f);
}

// An error replaces the hint instead of joining it. With both empty no item is added, so the
// layout gets no blank line.
void kiv_field_hint(kiv_ctx* ctx, const char* hint, const char* error) {
    if (error && error[0])
        push_style(ctx, error, -1, KIV_FONT_REGULAR, metrics(ctx).text_sm, KIV_PAL_DANGER, true, 1.4f);
    else if (hint && hint[0])
        push_style(ctx, hint, -1, KIV_FONT_REGULAR, metrics(ctx).text_sm, KIV_PAL_TEXT_SECONDARY, true, 1.4f);
}

// The box must be the current parent while the text is pushed, so that the text lands inside the
// chip; the pop at the end restores the caller's parent.
void kiv_code(kiv_ctx* ctx, const char* text) {
    kiv_box_options chip;
    memset(&chip, 0, sizeof chip);
    chip.pad_top = chip.pad_bottom = 2.0f;
    chip.pad_x = 6.0f;
    chip.bg = KIV_COLOR_TOKEN(KIV_PAL_PRESSED);
    chip.radius = 6.0f;
    int32_t index = kiv_item_push(ctx, 0);
    kiv_item_apply_style(ctx, index, &chip);
    kiv_item_at(ctx, index)->align_self = KIV_ALIGN_NATURAL;
    kiv_item_parent_push(ctx, index);
    push_style(ctx, text, -1, KIV_FONT_MONO, metrics(ctx).text_sm, KIV_PAL_FOREGROUND, false, 1.4f);
    kiv_item_parent_pop(ctx);
}

void kiv_text_label(kiv_ctx* ctx, const char* label, int32_t font, float size, kiv_color color) {
    kiv_text_label_shown(ctx, label, kiv_label_display_len(label), font, size, color);
}

// Uses size and colour exactly as given, while kiv_icon first fills in defaults for both.
void kiv_icon_glyph(kiv_ctx* ctx, const char* icon, float size, kiv_color color) {
    if (icon) push_icon_item(ctx, icon, size, color);
}

void kiv_icon(kiv_ctx* ctx, const char* icon, float size, kiv_color color) {
    kiv_icon_glyph(ctx, icon, size > 0.0f ? size : 16.0f, kiv_widget_color(ctx, color, kiv_palette_get(ctx, KIV_PAL_FOREGROUND)));
}

// The state at the id remembers the icon last shown. A different icon moves it to previous and
// restarts progress; until progress reaches 1 both glyphs are stacked in one box, and after that
// only the new one is pushed. Each place needs its own id, or two places would overwrite each
// other's state.
void kiv_icon_crossfade(kiv_ctx* ctx, uint32_t id, const char* icon, float size, kiv_color color) {
    if (!icon) return;
    crossfade_state* st = kiv_kit_state_of<crossfade_state>(ctx, id);
    if (strncmp(st->current, icon, kIconBytes) != 0) {
        // A change in the middle of a fade drops the older glyph: the one still arriving becomes
        // previous and starts leaving from full opacity.
        if (st->current[0]) {
            memcpy(st->previous, st->current, sizeof st->previous);
            st->progress = 0.0f;
        } else {
            st->progress = 1.0f; // the first icon shows at once
        }
        // Cleared first, so a shorter icon keeps no trailing bytes of a longer one and the last
        // byte stays zero.
        memset(st->current, 0, sizeof st->current);
        for (int i = 0; i < kIconBytes && icon[i]; i++) st->current[i] = icon[i];
    }
    float d = kiv_anim_smooth(ctx, &st->progress, 1.0f, kCrossfadeTime);
    // Written as a negation so that a NaN progress also ends in the plain single glyph.
    if (!(d < 1.0f) || !st->previous[0]) {
        push_icon_item(ctx, icon, size, color);
        return;
    }
    // The box is fixed at the icon size, so two overlapping glyphs take no more room than one.
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_STACK,
                      .align = KIV_ALIGN_CENTER,
                      .justify = KIV_JUSTIFY_CENTER,
                      .align_self = KIV_ALIGN_CENTER,
                      .width = kiv_fixed(size),
                      .height = kiv_fixed(size)});
    // The old glyph leaves 1.6 times faster than the new one arrives; both scale about
    // their centres.
    set_look(ctx, push_icon_item(ctx, st->previous, size, color), 1.0f - 1.6f * d, 1.0f - 0.45f * d);
    // Halfway, at d = 0.5, the old glyph has opacity 0.2 and the new one 0.5, and both are at
    // scale 0.775.
    set_look(ctx, push_icon_item(ctx, icon, size, color), d, 0.55f + 0.45f * d);
    kiv_item_parent_pop(ctx);
}

// Draws one cap per word separated by spaces, so "Ctrl Shift P" gives three. Runs of spaces make
// no empty caps, and null or empty text leaves just the empty row.
void kiv_kbd(kiv_ctx* ctx, const char* text) {
    const int32_t row = kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align_self = KIV_ALIGN_NATURAL, .gap = 3.0f});
    const kiv_color border = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER), kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), 0.5775f);
    const float size = kiv_text_scaled(ctx, metrics(ctx).text_xs);
    for (const char* p = text ? text : ""; *p;) {
        if (*p == ' ') {
            p++;
            continue;
        }
        // The scan starts on a character that is not a space, so each word has at least one byte
        // and the outer loop always advances.
        const char* end = p;
        while (*end && *end != ' ') end++;
        // The minimum width equals the height, so a cap with a narrow single letter is square,
        // while longer words widen it.
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_ROW,
                          .align = KIV_ALIGN_CENTER,
                          .justify = KIV_JUSTIFY_CENTER,
                          .pad = kiv_pad_xy(5.0f, 0.0f),
                          .height = kiv_fixed(20.0f),
                          .min_width = 20.0f,
                          .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                          .border = 1.0f,
                          .border_color = border,
                          .radius = 5.0f});
        int32_t word = kiv_item_text_medium(ctx, p, (int32_t)(end - p), size, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), 0);
        kiv_item_at(ctx, word)->line_height = 1.2f;
        kiv_item_parent_pop(ctx);
        p = end;
    }
    kiv_item_parent_pop(ctx);
    // Key caps read left to right inside right-to-left layouts too.
    kiv_item* r = kiv_item_at(ctx, row);
    // Only an inherited direction is replaced; one already set on the row stays.
    if (r->text_direction == KIV_DIRECTION_INHERIT) r->text_direction = KIV_DIRECTION_LTR;
}

// Returns whether the link was clicked in this frame. The id comes from the text, so links with
// equal text need different id scopes to keep their hover and focus apart.
int kiv_link(kiv_ctx* ctx, const char* text) {
    uint32_t id = kiv_id_hash(ctx, text) ^ kiv_salt_text_link;
    const kiv_kit_control c = kiv_kit_read(ctx, id, kLinkSpec);

    // Under the neutral accent, 0, the link has the same colour as plain text, and the underline
    // on hover sets it apart.
    kiv_color color = kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT_STRONG : KIV_PAL_FOREGROUND);
    int32_t index = kiv_item_text_medium(ctx, text, kiv_label_display_len(text),
                                         kiv_text_scaled(ctx, metrics(ctx).text_body), color, 0);
    kiv_item* it = kiv_item_at(ctx, index);
    it->id = (int32_t)id;
    it->flags |= KIV_ITEM_HIT | kiv_item_clickable;
    it->align_self = KIV_ALIGN_NATURAL;
    // These radii shape the focus ring that link_draw paints.
    for (float& radius : it->radii) radius = 4.0f;
    // The record is filled anew in every build, so the draw callback sees this frame's hover and
    // focus amounts.
    link_look* look = kiv_frame_record<link_look>(ctx);
    look->line = kiv_underline{c.hover, it->text_color};
    look->focus = c.focus;
    kiv_item_attach_draw(ctx, index, link_draw, look, true);

    kiv_kit_cursor(ctx, id, false, c.in.hovered, KIV_CURSOR_HAND);
    kiv_kit_set_last(ctx, id, index);
    return c.in.clicked;
}

// Even at rest the border is 35 % of the way to the strong colour, and a negative amount counts as
// rest. An amount of 0.5 gives 0.675, and 1 or more gives the strong colour itself.
kiv_color kiv_control_border_color(kiv_ctx* ctx, float amount) {
    float t = amount < 0.0f ? 0.35f : 0.35f + 0.65f * fminf(amount, 1.0f);
    if (t >= 1.0f) return kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    return kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER), kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), t);
}

// Starts where kiv_control_border_color ends: the strong border at rest, then at most halfway to
// the muted text colour. An amount of 0.5 mixes in a quarter.
kiv_color kiv_control_stroke_color(kiv_ctx* ctx, float amount) {
    if (amount < 0.0f) return kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    return kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0.5f * fminf(amount, 1.0f));
}

// The neutral accent, 0, gives the secondary text colour instead of the palette's accent; the text
// field's focused border takes its colour from here.
kiv_color kiv_accent_color(kiv_ctx* ctx) {
    return kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_TEXT_SECONDARY);
}

} // extern "C"
