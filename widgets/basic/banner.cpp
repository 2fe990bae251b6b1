// The banner: a full-width message bar tinted by a tone that slides open and shut by
// its height (learned while it stands open) and its opacity, and that stacks its
// message above the action when the message would be squeezed too narrow.
#include "widgets/basic/internal.h"
#include "widgets/kit.h"

namespace {

constexpr const char* kBannerActionGlyph = KIV_ICON_ARROW_RIGHT; // the action's trailing arrow

// One label yields two ids: the outer one holds the state and names the clipping box, the content
// one names the box whose last layout is measured.
constexpr uint32_t kBannerOuterSalt = 0xba22;
constexpr uint32_t kBannerContentSalt = 0xba23;

constexpr float kBannerPeriod = 0.32f; // seconds, critically damped
constexpr float kBannerGone = 0.002f;  // below this a closing banner takes no space
// Below this width (logical pixels) left to the message the action goes under it.
constexpr float kBannerNarrow = 170.0f;

struct banner_state {
    kiv_spring shown; // 0 closed .. 1 open
    float full_height; // the content's height when it was last laid out open
    // Zero until the spring has been given its starting position.
    uint8_t initialised;
};

// The message's width left beside the icon, the action and the dismiss button.
float banner_message_room(kiv_ctx* ctx, float width, const kiv_banner_options& o) {
    const float action = kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                               o.action, -1, 0);
    // The numbers mirror the layout in kiv_banner and must change with it: 26 is the left and
    // right padding, 10 a gap, a further 26 the icon and its gap, 34 the dismiss button's 24 and
    // its gap. A width of 600 with an action text of 50, an icon and a dismiss button leaves 600 -
    // 26 - 10 - 90 - 26 - 34 = 414.
    float m = width - 26.0f - 10.0f - (action + 40.0f);
    if (o.icon) m -= 26.0f;
    if (o.dismissible) m -= 34.0f;
    return m;
}

} // namespace

extern "C" {

void kiv_banner_line_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_color* color = (const kiv_color*)data;
    // Written as a negated comparison so that a width that is not a number is rejected too.
    if (!color || !(item->w > 0.0f)) return;
    // Resolved before the alpha test, because the stored value may be a palette token whose top
    // byte is not yet an alpha.
    const kiv_color c = kiv_color_resolve(ctx, *color);
    if ((c >> 24) == 0) return;
    kiv_draw_rect(ctx, kiv_rect{item->x, item->y + item->h - 1.0f, item->w, 1.0f}, nullptr, c);
}

// Returns the action's click. A null visible means the banner stays open. To close it, the caller
// must keep calling with *visible false, since each call advances the slide.
int kiv_banner(kiv_ctx* ctx, const char* label, bool* visible, const kiv_banner_options* options) {
    const kiv_banner_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t outer_id = id ^ kBannerOuterSalt;
    const uint32_t content_id = id ^ kBannerContentSalt;

    bool created = false;
    banner_state* st = kiv_kit_state_of<banner_state>(ctx, outer_id, &created);
    // The first call starts the spring at its end position, so a banner that is open from the
    // start appears at once and one that is closed does not flash.
    if (created || !st->initialised) {
        st->shown.position = (!visible || *visible) ? 1.0f : 0.0f;
        st->shown.velocity = 0.0f;
        st->initialised = 1;
    }

    float e;
    if (visible && !*visible) {
        const float shown = kiv_anim_spring(ctx, &st->shown, 0.0f, kBannerPeriod, 0.0f);
        // Returns before a box is opened, so a closed banner adds no items and leaves nothing to
        // pop.
        if (!(kiv_clamp01(shown) > kBannerGone)) return 0;
        e = kiv_clamp01(shown);
    } else {
        e = kiv_clamp01(kiv_anim_spring(ctx, &st->shown, 1.0f, kBannerPeriod, 0.0f));
    }
    // Can only hold while opening, since the closing branch has already returned at 0.002 and
    // below.
    const bool hidden = e < 0.001f;

    if (kiv_state_rect_valid(ctx, content_id)) {
        const kiv_rect r = kiv_state_rect(ctx, content_id);
        // A zero height is ignored, so the last usable one remains for the next slide.
        if (r.h > 0.0f) st->full_height = r.h;
    }

    const int32_t tone = o.tone == KIV_TONE_NEUTRAL ? KIV_TONE_ACCENT : o.tone;
    const kiv_color h = kiv_theme_tone_color(ctx, tone);
    const bool dark = kiv_theme_dark(ctx) == 1;
    const bool neutral_accent = tone == KIV_TONE_ACCENT && kiv_theme_accent(ctx) == 0;
    const float tint = neutral_accent ? (dark ? 0.1f : 0.045f) : (dark ? 0.16f : 0.09f);
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);

    // While sliding, the box is a fixed share of the learned height and clips the content: at e =
    // 0.5 a height of 40 shows 20. Fully open, or before a height is known, no height is set and
    // the content decides.
    kiv_kit_box_open(ctx, outer_id,
                     {.align_self = KIV_ALIGN_STRETCH,
                      .width = kiv_grow,
                      .height = (e < 0.999f && st->full_height > 0.0f) ? kiv_fixed(st->full_height * e)
                                                                        : kiv_size_spec{},
                      .flags = KIV_ITEM_CLIP});
    // Read before the content box becomes the top parent; the last step needs this index.
    const int32_t outer_index = kiv_item_parent_top(ctx);

    // The width comes from an earlier layout, so the first frame uses the single row. The content
    // box grows to its parent in both layouts, so the choice does not feed back into the width.
    float width = 0.0f;
    if (kiv_state_rect_valid(ctx, content_id)) width = kiv_state_rect(ctx, content_id).w;
    const bool narrow = o.action && width > 0.0f && banner_message_room(ctx, width, o) < kBannerNarrow;

    const int32_t content = kiv_kit_box_open(ctx, content_id,
                                             {.dir = KIV_ROW,
                                              .align = narrow ? KIV_ALIGN_START : KIV_ALIGN_CENTER,
                                              .gap = 10.0f,
                                              .pad = {.top = 9.0f, .right = 10.0f, .bottom = 9.0f, .left = 16.0f},
                                              .width = kiv_grow,
                                              .fill = kiv_color_mix(surface, h, tint),
                                              .opacity = hidden ? 0.001f : e});
    // The line's colour is read when the item is drawn, so it is kept in a frame record rather
    // than a local.
    kiv_color* line = kiv_frame_record<kiv_color>(ctx);
    *line = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER), h, 0.25f);
    kiv_item_attach_draw(ctx, content, kiv_banner_line_draw, line, false);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float sm = kiv_text_scaled(ctx, m.text_sm);
    const kiv_color message_color = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), h, dark ? 0.25f : 0.35f);

    int clicked = 0;
    // In the wide layout this spacer and its twin after the action centre the message between
    // them. The narrow layout replaces both with one growing column.
    if (!narrow) kiv_item_spacer_flex(ctx);
    if (o.icon) kiv_item_icon_16(ctx, o.icon, h);
    if (narrow) kiv_kit_box_open(ctx, 0, {.align = KIV_ALIGN_START, .gap = 2.0f, .width = kiv_grow});
    kiv_kit_text(ctx, label,
                 {.font = KIV_FONT_MEDIUM, .size = sm, .color = message_color, .line_height = 1.35f, .wrap = 1},
                 kiv_label_display_len(label));
    if (o.action) {
        kiv_kit_box_open(ctx, 0, {.flags = KIV_ITEM_NO_SHRINK});
        // The label is pushed as a scope so that banners with the same action text do not share a
        // button id.
        kiv_id_push(ctx, label);
        kiv_button_options b;
        memset(&b, 0, sizeof b);
        b.variant = KIV_BUTTON_LINK;
        b.size = KIV_SIZE_SM;
        b.icon_right = kBannerActionGlyph;
        b.color = h;
        clicked = kiv_button(ctx, o.action, &b);
        kiv_id_pop(ctx);
        kiv_item_parent_pop(ctx);
    }
    if (narrow) {
        kiv_item_parent_pop(ctx);
    } else {
        kiv_item_spacer_flex(ctx);
    }
    // Without a visible pointer there is nothing to clear, so no button is added. The change is
    // seen by the next call, where the closing slide starts.
    if (o.dismissible && visible && kiv_dismiss_button(ctx, label)) *visible = false;
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    // Makes the whole banner the kit's last item; otherwise that could be a button inside it.
    kiv_kit_set_last(ctx, outer_id, outer_index);
    return clicked;
}

} // extern "C"
