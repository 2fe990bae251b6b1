// Popovers, menus and context menus: the popup widgets on top of the core's popup list
// and its kiv_popup_begin. A menu is a trigger button and a popup card whose items are
// navigated with the arrow keys; a context menu opens at the pointer on a right press
// over the widget built before it.
#include "widgets/kit.h"

#include "core/input_internal.h"

#include <math.h>

namespace {

constexpr float kPopoverPad = 16.0f; // defaults of a popover's card
constexpr float kPopoverGap = 10.0f;
constexpr float kMenuPad = 6.0f;
constexpr float kItemHeight = 32.0f;
constexpr float kItemFade = 0.1f; // smoothing factor of the highlight
constexpr float kLineHeight = 1.3f;
constexpr const char* kChevronDown = KIV_ICON_CHEVRON_DOWN;
constexpr const char* kMenuGlyph = KIV_ICON_ELLIPSIS; // an icon trigger without an icon
constexpr const char* kCheckGlyph = KIV_ICON_CHECK;


// The highlight fade, kept under the item's id only once it was lit.
float highlight_fade(kiv_ctx* ctx, uint32_t id, bool lit) {
    // Passing lit as the last argument means a row that was never lit gets no state and returns 0
    // below. A row that was lit keeps its state and fades back towards 0.
    float* fade = kiv_kit_state_find<float>(ctx, id, lit);
    if (!fade) return 0.0f;
    return kiv_anim_smooth(ctx, fade, lit ? 1.0f : 0.0f, kItemFade);
}

// Styles a row its caller has already pushed. The fade multiplies the background's alpha, so at 0
// the row has no visible background.
void item_row(kiv_ctx* ctx, int32_t index, const kiv_menu_item_options& o, float fade, bool inert) {
    kiv_item* it = kiv_item_at(ctx, index);
    const float text_scale = kiv_text_scaled(ctx, 1.0f);
    it->dir = KIV_ROW;
    it->align = KIV_ALIGN_CENTER;
    it->align_self = KIV_ALIGN_STRETCH;
    it->width = kiv_grow;
    float height = kItemHeight;
    // A custom text size can only make the row taller: at text scale 1, size 18 gives 18 + 20 = 38
    // px, while size 12 or less stays at 32.
    if (o.text_size > 0.0f) height = fmaxf(kItemHeight, roundf(o.text_size * text_scale) + 20.0f);
    it->height = kiv_fixed(height);
    it->pad_left = it->pad_right = 10.0f;
    it->gap = 10.0f;
    // Six less than the panel radius, the same amount as kMenuPad, and at least 6: a panel radius
    // of 16 gives 10, one of 10 gives 6.
    const float radius = fmaxf(6.0f, kiv_kit_metrics(ctx).radius_panel - 6.0f);
    for (float& r : it->radii) r = radius;
    if (o.danger) {
        const kiv_color danger = kiv_palette_get(ctx, KIV_PAL_DANGER);
        // The two factors multiply: half way through the fade the danger colour is at 0.1 * 0.5 =
        // 5% of its alpha.
        it->bg_color = kiv_color_scale_alpha(kiv_color_scale_alpha(danger, 0.1f), fade);
    } else {
        const kiv_color pressed = kiv_palette_get(ctx, KIV_PAL_PRESSED);
        it->bg_color = kiv_color_scale_alpha(pressed, fade);
    }
    it->flags |= KIV_ITEM_HIT;
    it->opacity = inert ? kiv_disabled_opacity : 1.0f;
}

} // namespace

extern "C" {

int kiv_popover_begin(kiv_ctx* ctx, const char* label, const kiv_popover_options* options) {
    kiv_popover_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_popup* p = kiv_popup_lookup(ctx, id, 0);
    if (!p) return 0;
    // Just opened, it anchors to the widget built before it (the button that opened it).
    const bool settled = p->anchor != 0 && kiv_ctx_frame_number(ctx) >= p->opened_frame + 2;
    if (!settled) p->anchor = (int32_t)kiv_last_item_id(ctx);
    // A pad or gap of 0 or less selects the default, so neither can be switched off through the
    // options.
    return kiv_popup_begin(ctx, id, (uint32_t)p->anchor, o.placement, o.width, o.pad > 0.0f ? o.pad : kPopoverPad,
                           o.gap > 0.0f ? o.gap : kPopoverGap, 0);
}

// Call it only after kiv_popover_begin returned true: its early return begins no popup for this to
// end.
void kiv_popover_end(kiv_ctx* ctx) { kiv_popup_end(ctx); }

int kiv_context_menu_begin(kiv_ctx* ctx, const char* label) {
    const uint32_t id = kiv_id_hash(ctx, label) ^ kiv_salt_menu_context;
    // Read before anything is pushed, since the last item is the widget this menu belongs to.
    const uint32_t anchor = kiv_last_item_id(ctx);
    if (anchor != 0 && kiv_last_item_hovered(ctx) && kiv_input_button_pressed(ctx, 1)) {
        // Closing comes before opening, or the new menu would be closed with the rest. A right
        // press while this menu is open therefore opens it again at the new pointer position.
        kiv_popup_close_all(ctx);
        kiv_popup_set_open(ctx, id, 1);
        if (kiv_popup* p = kiv_popup_lookup(ctx, id, 0)) {
            p->at_point = 1;
            p->point = kiv_input_pointer(ctx);
        }
    }
    // The lookup creates nothing, so a widget that was never right-pressed stops here.
    if (!kiv_popup_lookup(ctx, id, 0)) return 0;
    return kiv_popup_begin(ctx, id, anchor, KIV_PLACE_BOTTOM_START, 0.0f, kMenuPad, 0.0f, 1);
}

void kiv_context_menu_end(kiv_ctx* ctx) { kiv_popup_end(ctx); }

int kiv_menu_begin(kiv_ctx* ctx, const char* label, const kiv_menu_options* options) {
    kiv_menu_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label) ^ kiv_salt_menu_popup;
    kiv_popup* p = kiv_popup_lookup(ctx, id, 1);
    // Sampled before the trigger is built, so the button's selected look follows a click one frame
    // later. The toggle below needs this earlier state too.
    const bool open = p && p->open;

    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.variant = o.variant;
    b.icon = o.icon;
    b.selected = open;
    int clicked;
    if (o.icon_only) {
        b.tooltip = label;
        clicked = kiv_icon_button(ctx, o.icon ? o.icon : kMenuGlyph, &b);
    } else {
        b.icon_right = kChevronDown;
        clicked = kiv_button(ctx, label, &b);
    }
    // The trigger shows its menu's state; it does not shrink while pressed.
    if (kiv_item* trigger_item = kiv_item_at(ctx, kiv_kit_last_index(ctx))) trigger_item->scale = 1.0f;
    const uint32_t trigger = kiv_last_item_id(ctx);
    const bool changed = kiv_kit_popup_trigger(ctx, id, clicked != 0, open);
    // A toggle from the trigger drops any pointer position, so the menu is placed by the button.
    if (changed && p) p->at_point = 0;
    return kiv_popup_begin(ctx, id, trigger, o.placement, o.width, kMenuPad, 0.0f, 1);
}

void kiv_menu_end(kiv_ctx* ctx) { kiv_popup_end(ctx); }

int kiv_menu_item(kiv_ctx* ctx, const char* label, const kiv_menu_item_options* options) {
    kiv_menu_item_options o = kiv_kit_options(options);

    uint32_t popup = 0;
    const int32_t index = kiv_popup_scope_next_item(ctx, &popup);
    kiv_menu_nav* nav = index >= 0 ? kiv_menu_nav_get(ctx, popup) : nullptr;
    // Disabled items are counted as well, keeping the count in step with the indices handed out.
    // Outside a popup the index is negative and there is no keyboard navigation.
    if (nav) nav->counted++;

    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_interaction in;
    const bool inert = kiv_kit_interact(&in, ctx, id, o.disabled != 0, 0);
    // An inert item is never lit, so Enter cannot choose it, and a highlight it had fades out.
    const bool lit = !inert && kiv_kit_menu_row_lit(ctx, nav, index, in.hovered != 0);
    const float fade = highlight_fade(ctx, id, lit);

    const int32_t row = kiv_item_push(ctx, id);
    item_row(ctx, row, o, fade, inert);
    if (!inert && in.hovered) kiv_ctx_set_cursor(ctx, KIV_CURSOR_HAND);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const kiv_color ink = kiv_palette_get(ctx, o.danger ? KIV_PAL_DANGER : KIV_PAL_FOREGROUND);
    kiv_item_parent_push(ctx, row);
    if (o.icon) kiv_item_icon_16(ctx, o.icon, kiv_palette_get(ctx, o.danger ? KIV_PAL_DANGER : KIV_PAL_TEXT_SECONDARY));
    const float size = kiv_text_scaled(ctx, o.text_size > 0.0f ? o.text_size : m.text_body);
    kiv_item* text = kiv_item_at(ctx, kiv_item_text_font(ctx, label, kiv_label_display_len(label), o.font, size, ink));
    // The label takes the free width, which pushes the shortcut and the check mark to the right
    // edge.
    text->width = kiv_grow;
    text->line_height = kLineHeight;
    if (o.shortcut) {
        kiv_item* keys = kiv_item_at(ctx, kiv_item_text_font(ctx, o.shortcut, -1, KIV_FONT_REGULAR,
                                                             kiv_text_scaled(ctx, m.text_sm),
                                                             kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)));
        keys->line_height = kLineHeight;
    }
    if (o.checked) kiv_item_icon_16(ctx, kCheckGlyph, kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
    kiv_item_parent_pop(ctx);

    if (inert) return 0;
    if (in.clicked || (lit && kiv_input_key_pressed(ctx, KIV_KEY_ENTER))) {
        kiv_popup_close_all(ctx);
        // Takes the key so that widgets built later in this frame do not act on the same Enter.
        kiv_kit_key_take(ctx, KIV_KEY_ENTER);
        return 1;
    }
    return 0;
}

// Takes no item index, so the arrow keys pass from the item above to the one below. The line and
// its padding come to 4 + 1 + 4 = 9 px.
void kiv_menu_separator(kiv_ctx* ctx) {
    kiv_kit_box_open(ctx, 0, {.align_self = KIV_ALIGN_STRETCH, .pad = kiv_pad_all(4.0f)});
    kiv_kit_box(ctx, 0,
                {.align_self = KIV_ALIGN_STRETCH,
                 .width = kiv_grow,
                 .height = kiv_fixed(1.0f),
                 .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});
    kiv_item_parent_pop(ctx);
}

void kiv_menu_heading(kiv_ctx* ctx, const char* text) {
    // The left padding equals that of item_row, which lines the heading up with the items'
    // content. Like the separator it takes no index.
    kiv_kit_box_open(ctx, 0, {.pad = {.top = 8.0f, .bottom = 4.0f, .left = 10.0f}});
    kiv_item* it = kiv_item_at(ctx, kiv_item_text_font(ctx, text ? text : "", -1, KIV_FONT_MEDIUM,
                                                        kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                                        kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)));
    it->line_height = kLineHeight;
    kiv_item_parent_pop(ctx);
}

} // extern "C"
