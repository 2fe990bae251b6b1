// Pieces for showing generated results: an image card cropped to cover with a scrim
// carrying its texts, and a tinted pill naming a job's state.
#include "widgets/creative/kiv_creative.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kCardDefaultWidth = 320.0f; // px, also the cap of a growing card
// Height divided by width: a card 320 px wide becomes 320 * 1.25 = 400 px tall.
constexpr float kCardDefaultAspect = 1.25f;
constexpr float kCardPressed = 0.98f;
constexpr float kTagPressed = 0.97f;
// Both widgets here run their press springs on this period and bounce; only the held scale
// differs.
constexpr float kPressPeriod = 0.26f; // s
constexpr float kPressBounce = 0.12f;
constexpr const char* kTagRemoveGlyph = KIV_ICON_X;

// One row per status value. kiv_status_tag indexes the table with the status itself, so the rows
// must stay in the order of the KIV_STATUS values, with the empty row at KIV_STATUS_NONE.
struct status_row {
    const char* name;
    const char* icon; // null: none (the spinner for "In progress")
};

// Names and icons by status; colours follow in status_color.
constexpr status_row kStatusRows[8] = {
    {"Pending", KIV_ICON_TRIANGLE_ALERT},
    {"In progress", nullptr},         // the spinner
    {"Submitted", KIV_ICON_SEND},
    {"In review", KIV_ICON_EYE},
    {"Success", KIV_ICON_CIRCLE_CHECK},
    {"Failed", KIV_ICON_CIRCLE_X},
    {"Expired", KIV_ICON_CLOCK},
    {"", nullptr},
};

// Pending and In review start from the same amber slot, and the share of the danger colour is what
// tells them apart. A status without a case of its own gets the muted text colour.
kiv_color status_color(kiv_ctx* ctx, uint32_t status) {
    switch (status) {
    case KIV_STATUS_PENDING:
        return kiv_color_mix(kiv_kit_tone_slot(ctx, KIV_PAL_TONE_AMBER), kiv_palette_get(ctx, KIV_PAL_DANGER), 0.45f);
    case KIV_STATUS_IN_PROGRESS: return kiv_theme_tone_color(ctx, KIV_TONE_INFO);
    case KIV_STATUS_SUBMITTED: return kiv_theme_tone_color(ctx, KIV_TONE_VIOLET);
    case KIV_STATUS_IN_REVIEW: return kiv_kit_tone_slot(ctx, KIV_PAL_TONE_AMBER);
    case KIV_STATUS_SUCCESS: return kiv_palette_get(ctx, KIV_PAL_SUCCESS);
    case KIV_STATUS_FAILED: return kiv_palette_get(ctx, KIV_PAL_DANGER);
    default: return kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    }
}

// Both sizes are filled by position in status_tag_size, so reordering these fields silently swaps
// measurements.
struct tag_size {
    float height, pad_left, pad_right, radius, icon, icon_gap, text;
};

// Any size other than KIV_SIZE_SM gets the larger set. Only the text size goes through
// kiv_text_scaled; the height, paddings and icon stay at fixed pixels.
tag_size status_tag_size(kiv_ctx* ctx, int32_t size) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    if (size == KIV_SIZE_SM) return {24.0f, 6.0f, 8.0f, 7.0f, 14.0f, 5.0f, kiv_text_scaled(ctx, m.text_sm)};
    return {30.0f, 9.0f, 11.0f, 9.0f, 16.0f, 6.0f, kiv_text_scaled(ctx, m.text_body)};
}

// The badge in the card's top-left corner: a tone dot and its text on a dark pill.
void result_card_badge(kiv_ctx* ctx, const char* badge, int32_t tone) {
    // Runs while the card's box is still open, and its offset of 12 px both ways keeps the badge
    // out of the column that holds the title and caption.
    const int32_t overlay = kiv_item_push_overlay_anon(ctx, 12.0f, 12.0f, 0.0f, 0.0f);
    kiv_kit_box_apply(ctx, overlay,
                      {.dir = KIV_ROW,
                       .align = KIV_ALIGN_CENTER,
                       .gap = 6.0f,
                       .pad = {.top = 4.0f, .right = 9.0f, .bottom = 4.0f, .left = 7.0f},
                       .fill = kiv_rgb_hex(0x0A0C10u, 140),
                       .radius = 12.0f,
                       .flags = KIV_ITEM_OVERLAY});
    // From here to the matching pop the dot and text become children of the pill. Without the pop,
    // the card's title would land inside the badge.
    kiv_item_parent_push(ctx, overlay);
    // A tone of 0 means success. The lightness is set to 0.78 whatever the tone, which keeps the
    // dot visible on the near-black pill.
    const kiv_color dot = kiv_color_set_lightness(kiv_theme_tone_color(ctx, tone ? tone : KIV_TONE_SUCCESS), 0.78f, 1.0f);
    kiv_kit_box(ctx, 0, {.width = kiv_fixed(6.0f), .height = kiv_fixed(6.0f), .fill = dot, .radius = 3.0f});
    kiv_kit_text(ctx, badge,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs + 0.5f),
                  .color = kiv_rgb_hex(0xFFFFFFu, 255),
                  .line_height = 1.3f});
    kiv_item_parent_pop(ctx);
}

// The uv range of one axis that covers the card: the middle q of the image.
void cover_range(float q, float* from, float* span) {
    *from = (1.0f - q) * 0.5f;
    *span = q;
}

} // namespace

extern "C" {

// Reads the input and moves the springs first, then opens the box with last frame's width, adds
// the badge and texts as children, and leaves the painting to kiv_result_card_draw. Returns 1 in a
// frame where the card was clicked, else 0.
int kiv_result_card(kiv_ctx* ctx, const char* label, uint64_t texture, const char* title,
                    const kiv_result_card_options* options) {
    const kiv_result_card_options o = kiv_kit_options(options);
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    bool created = false;
    kiv_result_card_state* st = kiv_kit_state_of<kiv_result_card_state>(ctx, id, &created);
    // The spring holds a scale whose rest value is 1, so new state has to start there or the card
    // would visibly grow into place when first shown.
    if (created) st->press.position = 1.0f;
    const float focus = kiv_anim_smooth(ctx, &st->focus, in.focus_visible ? 1.0f : 0.0f, kiv_smooth_hover);
    const float press = kiv_anim_spring(ctx, &st->press, in.held ? kCardPressed : 1.0f, kPressPeriod, kPressBounce);
    kiv_kit_cursor(ctx, id, kiv_is_disabled(ctx), in.hovered, KIV_CURSOR_HAND);

    // The height follows the width of the last layout: the first frame guesses it.
    const kiv_rect last = kiv_state_rect(ctx, id);
    // A width of 0 counts as not laid out yet. With a last width of 240 and an aspect of 1.5 the
    // height is 360. When the width changes, the height catches up one frame later.
    const float basis = last.w > 0.0f                       ? last.w
                        : o.width.mode == KIV_SIZE_FIXED ? o.width.value
                                                         : kCardDefaultWidth;
    // A zero or negative aspect, as in options left at zero, selects the default.
    const float aspect = o.aspect > 0.0f ? o.aspect : kCardDefaultAspect;
    // A fit width of 0 is read as "no width given": the card then grows with its parent up to 320
    // px. Any other width is used as passed, with a cap too large to matter.
    const bool grows = o.width.mode == KIV_SIZE_FIT && o.width.value == 0.0f;
    // Justifying to the end pushes the title and caption to the bottom, where the scrim is
    // darkest. The height is rounded to whole pixels.
    const int32_t card = kiv_kit_box_open(ctx, id,
                                          {.dir = KIV_COLUMN,
                                           .justify = KIV_JUSTIFY_END,
                                           .gap = 4.0f,
                                           .pad = {.top = 12.0f, .right = 16.0f, .bottom = 14.0f, .left = 16.0f},
                                           .width = grows ? kiv_grow : o.width,
                                           .height = kiv_fixed(roundf(basis * aspect)),
                                           .max_width = grows ? kCardDefaultWidth : 1e9f,
                                           .radius = m.radius_surface,
                                           .flags = KIV_ITEM_HIT});
    if (kiv_item* it = kiv_item_at(ctx, card)) {
        it->elevation = 2;
        it->scale = press;
    }
    // The draw callback runs after this function has returned, so its data lives in a frame record
    // and not in a local.
    kiv_result_card_data* d = kiv_frame_record<kiv_result_card_data>(ctx);
    d->texture = texture;
    // Converted to float here so that the aspect division in the draw is not an integer one. If
    // either size is 0 the draw skips cropping.
    d->image_w = (float)o.image_w;
    d->image_h = (float)o.image_h;
    d->border = kiv_palette_get(ctx, KIV_PAL_BORDER);
    d->placeholder = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    kiv_item_attach_draw(ctx, card, kiv_result_card_draw, d, false);
    if (o.badge && o.badge[0]) result_card_badge(ctx, o.badge, o.badge_tone);
    const kiv_color white = kiv_rgb_hex(0xFFFFFFu, 255);
    if (title && title[0])
        kiv_kit_text(ctx, title,
                     {.font = KIV_FONT_MEDIUM, .size = kiv_text_scaled(ctx, m.text_lg - 1.0f), .color = white,
                      .line_height = 1.3f, .wrap = 1});
    if (o.caption && o.caption[0])
        kiv_kit_text(ctx, o.caption,
                     {.size = kiv_text_scaled(ctx, m.text_sm), .color = kiv_rgb_hex(0xFFFFFFu, 199),
                      .line_height = 1.45f, .wrap = 1});
    // The ring stays while its fade runs out and is dropped below 0.01, which spares an overlay
    // nobody could see.
    if (focus > 0.01f) {
        // The overlay needs no geometry of its own: its draw finds the card again through
        // overlay_anchor.
        const int32_t ring = kiv_kit_overlay_above(ctx, 0, card, 0.0f, 0.0f, 0.0f, 0.0f);
        float* strength = kiv_frame_record<float>(ctx);
        *strength = focus;
        kiv_item_attach_draw(ctx, ring, kiv_result_card_focus_draw, strength, false);
    }
    kiv_item_parent_pop(ctx);
    // Makes the card the last widget, not one of its texts, so that a following kiv_selection_ring
    // circles the whole card.
    kiv_kit_set_last(ctx, id, card);
    return in.clicked ? 1 : 0;
}

// Paints from back to front: the image or placeholder, the scrim, then the border, which would be
// covered if it came earlier.
void kiv_result_card_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_result_card_data* d = (const kiv_result_card_data*)data;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    // Written as negated comparisons so that a NaN size is rejected too. It also guards the
    // division by r.h below.
    if (!(r.w > 0.0f) || !(r.h > 0.0f)) return;
    if (d->texture) {
        float u = 0.0f, du = 1.0f, v = 0.0f, dv = 1.0f;
        // Without known image sizes the full 0 to 1 range is kept, which stretches the image to
        // the card.
        if (d->image_w > 0.0f && d->image_h > 0.0f) {
            // An image of 1600 x 900 has a ratio of 1.78 and a card of 320 x 400 one of 0.8. The
            // image is wider, so q = 0.8 / 1.78 = 0.45: u starts at 0.275, du is 0.45, and the
            // full height is shown.
            const float image = d->image_w / d->image_h, card = r.w / r.h;
            if (image > card)
                cover_range(card / image, &u, &du);
            else
                cover_range(image / card, &v, &dv);
        }
        kiv_draw_image(ctx, d->texture, r, u, v, du, dv, item->radii, 0);
    } else {
        kiv_draw_rect(ctx, r, item->radii, d->placeholder);
    }
    // On a card 400 px tall the scrim covers the lowest 180 px, fading from clear at its top to an
    // alpha of 200 at the card's bottom edge.
    const float scrim_h = r.h * 0.45f;
    // The scrim's top edge lies inside the card, so only its lower corners take the card's
    // rounding.
    const float bottom_radii[4] = {0.0f, 0.0f, item->radii[2], item->radii[3]};
    kiv_draw_rect_vgradient(ctx, {r.x, r.y + r.h - scrim_h, r.w, scrim_h}, bottom_radii, kiv_rgb_hex(0x0A0A10u, 0),
                            kiv_rgb_hex(0x0A0A10u, 200));
    kiv_draw_rect_border(ctx, r, item->radii, 0, d->border, 1.0f);
}

// The item passed in is the overlay; position, size and corners come from the card it is anchored
// to, as they stand at draw time.
void kiv_result_card_focus_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_item* card = kiv_item_at(ctx, item->overlay_anchor);
    if (!card) return;
    const float fade = *(const float*)data;
    float radii[4];
    // The ring stands 3 px outside the card, and adding the same 3 px to each radius keeps the two
    // curves parallel.
    for (int i = 0; i < 4; i++) radii[i] = card->radii[i] + 3.0f;
    kiv_draw_rect_border(ctx, {card->x - 3.0f, card->y - 3.0f, card->w + 6.0f, card->h + 6.0f}, radii, 0,
                         kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOCUS_RING), fade), 2.0f);
}

// Returns 1 when the user asks to remove the tag. Nothing is removed here: the tag shows for as
// long as the caller keeps calling this.
int kiv_status_tag(kiv_ctx* ctx, const char* label, uint32_t status, const kiv_status_tag_options* options) {
    const kiv_status_tag_options o = kiv_kit_options(options);
    // Keeps unknown values from indexing past the table. The type is unsigned, so a negative value
    // converted to it turns large and is caught as well.
    if (status > KIV_STATUS_NONE) status = KIV_STATUS_NONE;
    const status_row& row = kStatusRows[status];
    // Only a null label takes the status name; an empty string stays empty.
    if (!label) label = row.name;
    const bool dark = kiv_theme_dark(ctx) == 1;
    const float t = dark ? 0.14f : 0.10f; // the tint of the backing, fill and text contrast
    const kiv_color a = o.tone ? kiv_theme_tone_color(ctx, o.tone) : status_color(ctx, status);
    // Imitates the translucent fill drawn over the surface colour, using the same t. The contrast
    // of text and icon is then measured against what shows behind them, so the fill's alpha and
    // this mix must change together.
    const kiv_color backing = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), a, t);
    const kiv_color e = kiv_color_ensure_contrast(a, backing, 4.5f);
    const tag_size z = status_tag_size(ctx, o.size);

    // A tag that is not removable keeps these values: id 0, no state, no input, and a return value
    // of 0.
    uint32_t id = 0;
    bool hit = false;
    float highlight = 0.0f, focus = 0.0f, scale = 1.0f;
    if (o.removable) {
        // Removable tags with the same label in one id scope would share their state and input, so
        // give such tags their own o.id.
        id = kiv_id_hash(ctx, o.id ? o.id : label);
        kiv_interaction in;
        kiv_input_interact(&in, ctx, id);
        bool created = false;
        kiv_status_tag_state* st = kiv_kit_state_of<kiv_status_tag_state>(ctx, id, &created);
        if (created) st->press.position = 1.0f;
        highlight = kiv_anim_smooth(ctx, &st->highlight, in.hovered || in.focus_visible ? 1.0f : 0.0f, kiv_smooth_hover);
        focus = kiv_anim_smooth(ctx, &st->focus, in.focus_visible ? 1.0f : 0.0f, kiv_smooth_hover);
        scale = kiv_anim_spring(ctx, &st->press, in.held ? kTagPressed : 1.0f, kPressPeriod, kPressBounce);
        kiv_kit_cursor(ctx, id, kiv_is_disabled(ctx), in.hovered, KIV_CURSOR_HAND);
        // A click anywhere on the pill means remove. The X shown on hover is only a picture, with
        // no id or hit flag.
        hit = in.clicked != 0;
        // The keys remove only the tag that holds the focus, never from inside a popup above.
        if (kiv_kit_has_focus(ctx, id) && !kiv_kit_popup_above(ctx))
            hit |= kiv_kit_key_take(ctx, KIV_KEY_DELETE) > 0 || kiv_kit_key_take(ctx, KIV_KEY_BACKSPACE) > 0;
    }
    const float border_t = dark ? 0.18f : 0.16f;
    const int32_t pill = kiv_kit_box_open(ctx, id,
                                          {.dir = KIV_ROW,
                                           .align = KIV_ALIGN_CENTER,
                                           .pad = {.right = z.pad_right, .left = z.pad_left},
                                           .height = kiv_fixed(z.height),
                                           .fill = kiv_color_scale_alpha(a, t),
                                           .border = 1.0f,
                                           .border_color = kiv_color_scale_alpha(a, border_t),
                                           .radius = z.radius,
                                           .flags = o.removable ? (uint32_t)KIV_ITEM_HIT : 0u});
    if (kiv_item* it = kiv_item_at(ctx, pill)) it->scale = scale;
    // An icon from the caller replaces the spinner as well as the status icon.
    const bool spinner = status == KIV_STATUS_IN_PROGRESS && !o.icon;
    const char* icon = o.icon ? o.icon : row.icon;
    if (spinner) {
        const int32_t item = kiv_kit_box(ctx, 0, {.width = kiv_fixed(z.icon), .height = kiv_fixed(z.icon)});
        kiv_color* color = kiv_frame_record<kiv_color>(ctx);
        *color = e;
        kiv_item_attach_draw(ctx, item, kiv_status_tag_spinner_draw, color, false);
    } else if (icon) {
        kiv_kit_text(ctx, icon, {.font = KIV_FONT_ICON, .size = z.icon, .color = e, .line_height = 1.0f});
    }
    // The gap belongs to the icon: with neither icon nor spinner the text starts right at the left
    // padding.
    if (spinner || icon) kiv_kit_box(ctx, 0, {.width = kiv_fixed(z.icon_gap)});
    // Only the length given by kiv_label_display_len is drawn, while the id above is hashed from
    // the whole label.
    kiv_kit_text(ctx, label, {.font = KIV_FONT_MEDIUM, .size = z.text, .color = e, .line_height = 1.2f},
                 kiv_label_display_len(label));
    // The gap and the glyph box both widen with the highlight, so the pill grows smoothly. On a
    // small tag a highlight of 0.5 adds 2.5 + 7 = 9.5 px, and a full one 19 px.
    if (o.removable && highlight > 0.01f) {
        kiv_kit_box(ctx, 0, {.width = kiv_fixed(z.icon_gap * highlight)});
        // The glyph is told not to shrink and keeps its size while this clipping box is still
        // narrow, so it is uncovered and not squeezed.
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_ROW,
                          .align = KIV_ALIGN_CENTER,
                          .justify = KIV_JUSTIFY_CENTER,
                          .width = kiv_fixed(14.0f * highlight),
                          .height = kiv_fixed(14.0f),
                          .flags = KIV_ITEM_CLIP});
        kiv_kit_text(ctx, kTagRemoveGlyph,
                     {.font = KIV_FONT_ICON, .size = 12.0f, .color = kiv_color_scale_alpha(e, 0.75f * highlight),
                      .line_height = 1.0f, .flags = KIV_ITEM_NO_SHRINK});
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
    if (o.removable) kiv_item_focus_ring(ctx, pill, focus);
    kiv_kit_set_last(ctx, id, pill);
    return hit ? 1 : 0;
}

// Draws eight arcs that start an eighth of a turn apart and each span a sixteenth, so dashes and
// gaps are equally long.
void kiv_status_tag_spinner_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_color color = *(const kiv_color*)data;
    const float size = fminf(item->w, item->h);
    float phase = 0.0f;
    if (kiv_kit_animations_on(ctx)) {
        // One turn takes 2.4 s, so 0.6 s into a cycle the phase is a quarter turn. The remainder
        // is taken in double before narrowing, since a long running time held in a float would
        // make the motion jerky.
        phase = 2.0f * kiv_pi * (float)fmod(kiv_ctx_time(ctx), 2.4) / 2.4f;
        // Keeps frames coming while the spinner is shown. With animations off the dashes stand
        // still and no frame is requested.
        kiv_ctx_request_frame(ctx);
    }
    const kiv_vec2 centre = {item->x + item->w * 0.5f, item->y + item->h * 0.5f};
    // The floor decides for both tag sizes: 0.075 * 16 is 1.2, below 1.25. It stops mattering
    // above roughly 16.7 px.
    const float thickness = fmaxf(1.25f, 0.075f * size);
    for (int k = 0; k < 8; k++) {
        const float start = (float)k * kiv_pi * 0.25f + phase;
        kiv_draw_arc(ctx, centre, 0.375f * size, start, start + kiv_pi / 8.0f, thickness, color);
    }
}

} // extern "C"
