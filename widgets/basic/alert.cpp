// Alerts and empty states: messages built from layout elements. An alert is a
// tone-coloured panel that can be dismissed for good (the dismissal is kept in the
// state map); an empty state is a centred block with an optional call to action.
#include "widgets/basic/internal.h"
#include "widgets/kit.h"

namespace {

// Icon-font glyphs: the tones' default icons, the dismiss cross and the action's plus.
constexpr const char* kIconSuccess = KIV_ICON_CIRCLE_CHECK;
constexpr const char* kIconWarning = KIV_ICON_TRIANGLE_ALERT;
constexpr const char* kIconDanger = KIV_ICON_CIRCLE_ALERT;
constexpr const char* kIconInfo = KIV_ICON_INFO;
constexpr const char* kIconAction = KIV_ICON_PLUS;

constexpr float kAlertIcon = 16.0f;

// The alert's block, created by the dismissing click.
struct alert_state {
    // kiv_alert sets this to 1 on the dismissing click and never writes it back to 0.
    uint8_t dismissed;
};

// The neutral tone and values outside the three listed cases all get the info icon.
const char* default_icon(int32_t tone) {
    switch (tone) {
    case KIV_TONE_SUCCESS: return kIconSuccess;
    case KIV_TONE_WARNING: return kIconWarning;
    case KIV_TONE_DANGER: return kIconDanger;
    default: return kIconInfo;
    }
}

kiv_color slot(const kiv_ctx* ctx, int32_t n) { return kiv_palette_get(ctx, n); }

// A text item with its line height.
int32_t push_text(kiv_ctx* ctx, const char* text, int32_t length, int32_t font, float size, kiv_color color,
                  float line_height) {
    const int32_t index = kiv_item_text_wrap(ctx, text, length, font, size, color, 1);
    // The line height is no argument of the item call, so it is set on the item afterwards. The
    // returned index lets kiv_empty_state adjust the alignment in the same way.
    kiv_item_at(ctx, index)->line_height = line_height;
    return index;
}

} // namespace

extern "C" {

// Returns 1 while the alert is shown and 0 once it is dismissed. The frame of the click already
// returns 0, although the panel has been added to that frame.
int kiv_alert(kiv_ctx* ctx, const char* title, const kiv_alert_options* options) {
    kiv_alert_options o = kiv_kit_options(options);

    // The title is the alert's identity: giving it another text makes a new id, so a dismissed
    // alert would appear again. The salt keeps this id apart from the plain hash of the same
    // title.
    const uint32_t id = kiv_id_hash(ctx, title) ^ kiv_salt_alert_state;
    // Looks the block up without creating one, so an alert that was never dismissed gives null
    // here and counts as shown. The return comes before a box is opened, so there is nothing to
    // pop.
    const alert_state* kept = kiv_kit_state_find<alert_state>(ctx, id);
    if (kept && kept->dismissed) return 0;

    const bool dark = kiv_theme_dark(ctx) == 1;
    const bool toned = o.tone != KIV_TONE_NEUTRAL;
    // This colour is used as it is for the icon, and in small shares for the panel's fill, its
    // border and the description.
    const kiv_color t = toned ? kiv_theme_tone_color(ctx, o.tone) : slot(ctx, KIV_PAL_TEXT_SECONDARY);
    const kiv_metrics& m = kiv_kit_metrics(ctx);

    kiv_kit_box_open(
        ctx, id,
        {.dir = KIV_ROW,
         .align = KIV_ALIGN_START,
         .gap = 12.0f,
         .pad = {.top = 14.0f, .right = 14.0f, .bottom = 14.0f, .left = 16.0f},
         .fill = toned ? kiv_color_mix(slot(ctx, KIV_PAL_SURFACE), t, dark ? 0.12f : 0.07f)
                       : slot(ctx, KIV_PAL_SURFACE_MUTED),
         .border = 1.0f,
         .border_color = toned ? kiv_color_mix(slot(ctx, KIV_PAL_BORDER), t, dark ? 0.2f : 0.12f)
                               : slot(ctx, KIV_PAL_BORDER),
         .radius = m.radius_control});

    // The row aligns its children to the top, so this wrapper's one pixel of padding lowers the
    // icon a little towards the middle of the title's first line.
    kiv_kit_box_open(ctx, 0, {.pad = {.top = 1.0f}});
    kiv_icon_glyph(ctx, o.icon ? o.icon : default_icon(o.tone), kAlertIcon, t);
    kiv_item_parent_pop(ctx);

    // The text box takes the width left over in the row, which puts the dismiss button at the
    // right end.
    kiv_kit_box_open(ctx, 0, {.gap = 3.0f, .width = kiv_grow});
    const float body = kiv_text_scaled(ctx, m.text_body);
    push_text(ctx, title, kiv_label_display_len(title), KIV_FONT_MEDIUM, body, slot(ctx, KIV_PAL_FOREGROUND), 1.4f);
    if (o.description) {
        const kiv_color c = toned ? kiv_color_mix(slot(ctx, KIV_PAL_TEXT_SECONDARY), t, dark ? 0.18f : 0.22f)
                                  : slot(ctx, KIV_PAL_TEXT_SECONDARY);
        push_text(ctx, o.description, -1, KIV_FONT_REGULAR, body, c, 1.45f);
    }
    kiv_item_parent_pop(ctx);

    int shown = 1;
    // The call both adds the button and reports its click, so the order of the test matters: an
    // alert that is not dismissible gets no button at all.
    if (o.dismissible && kiv_dismiss_button(ctx, title)) {
        // The pointer from the lookup above may be null, so the block is fetched again in the way
        // that creates it.
        kiv_kit_state_of<alert_state>(ctx, id)->dismissed = 1;
        shown = 0;
    }
    // Closes the panel on both paths. That is why a dismissing click only changes the result
    // instead of returning early, which would leave the panel open as the parent of later widgets.
    kiv_item_parent_pop(ctx);
    return shown;
}

// Returns the click of the action button, or 0 when there is no action. It keeps no state of its
// own.
int kiv_empty_state(kiv_ctx* ctx, const char* title, const kiv_empty_state_options* options) {
    kiv_empty_state_options o = kiv_kit_options(options);
    const kiv_metrics& m = kiv_kit_metrics(ctx);

    kiv_kit_box_open(ctx, 0, {.align = KIV_ALIGN_CENTER, .gap = 6.0f, .pad = kiv_pad_xy(24.0f, 40.0f), .width = kiv_grow});

    if (o.icon) {
        // The 28 pixel glyph sits centred in a fixed box of 32, two pixels clear on each side.
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_STACK,
                          .align = KIV_ALIGN_CENTER,
                          .justify = KIV_JUSTIFY_CENTER,
                          .width = kiv_fixed(32.0f),
                          .height = kiv_fixed(32.0f)});
        kiv_icon_glyph(ctx, o.icon, 28.0f, slot(ctx, KIV_PAL_TEXT_MUTED));
        kiv_item_parent_pop(ctx);
        kiv_item_spacer(ctx, 8.0f);
    }

    kiv_item* t = kiv_item_at(ctx, push_text(ctx, title, -1, KIV_FONT_MEDIUM, kiv_text_scaled(ctx, m.text_lg),
                                             slot(ctx, KIV_PAL_FOREGROUND), 1.45f));
    // Both settings are needed: one centres the lines inside the text item, the other centres the
    // item itself in the block.
    t->text_align = KIV_TEXT_CENTER;
    t->align_self = KIV_ALIGN_CENTER;
    if (o.description) {
        kiv_item* d = kiv_item_at(ctx, push_text(ctx, o.description, -1, KIV_FONT_REGULAR,
                                                 kiv_text_scaled(ctx, m.text_body),
                                                 slot(ctx, KIV_PAL_TEXT_SECONDARY), 1.45f));
        d->text_align = KIV_TEXT_CENTER;
        d->align_self = KIV_ALIGN_CENTER;
        // Keeps a long description in a narrow column of at most 360 pixels, even when the block
        // is much wider.
        d->max_width = 360.0f;
    }

    int clicked = 0;
    if (o.action) {
        kiv_item_spacer(ctx, 10.0f);
        kiv_button_options b;
        memset(&b, 0, sizeof b);
        b.variant = KIV_BUTTON_PRIMARY;
        b.icon = kIconAction;
        clicked = kiv_button(ctx, o.action, &b);
        // kiv_button returns only the click, so the item it made is reached through the kit's last
        // index, before anything else is added.
        if (kiv_item* button = kiv_item_at(ctx, kiv_kit_last_index(ctx))) button->align_self = KIV_ALIGN_CENTER;
    }
    kiv_item_parent_pop(ctx);
    return clicked;
}

} // extern "C"

// The button is made at the small size first, then its item is forced to a square of the given
// side. The last index must be read directly after the button call.
bool kiv_small_icon_button(kiv_ctx* ctx, const char* icon, const char* tooltip, float side) {
    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.size = KIV_SIZE_SM;
    b.tooltip = tooltip;
    const bool clicked = kiv_icon_button(ctx, icon, &b) != 0;
    if (kiv_item* button = kiv_item_at(ctx, kiv_kit_last_index(ctx))) {
        button->width = kiv_fixed(side);
        button->height = kiv_fixed(side);
    }
    return clicked;
}

// The same icon and tooltip serve each dismiss button, so the caller's scope text is what tells
// them apart: kiv_alert passes its title and kiv_banner its label. The click is held in a local so
// that the scope is popped before returning.
bool kiv_dismiss_button(kiv_ctx* ctx, const char* scope) {
    constexpr const char* kIconDismiss = KIV_ICON_X;
    constexpr float kDismissSide = 24.0f;
    kiv_id_push(ctx, scope);
    const bool clicked = kiv_small_icon_button(ctx, kIconDismiss, "Dismiss", kDismissSide);
    kiv_id_pop(ctx);
    return clicked;
}
