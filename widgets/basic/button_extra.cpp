// Buttons that add one behaviour to the ordinary button: copy to the clipboard, fire
// only after a hold, a main part with a menu chevron, and the theme toggle and
// switcher. Each builds the core button and then adjusts its item.
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr double kCopiedFor = 1.6;   // seconds the check mark stays after a copy
constexpr float kHoldDuration = 1.2f; // seconds of a hold when the options give none
constexpr float kHoldDrain = 0.35f;   // spring period of the drain after a release

// Icon glyphs: check mark, copy, chevron down, sun, moon, monitor.
constexpr const char* kIconCheck = KIV_ICON_CHECK;
constexpr const char* kIconCopy = KIV_ICON_COPY;
constexpr const char* kIconChevronDown = KIV_ICON_CHEVRON_DOWN;
constexpr const char* kIconSun = KIV_ICON_SUN;
constexpr const char* kIconMoon = KIV_ICON_MOON;
constexpr const char* kIconMonitor = KIV_ICON_MONITOR;

// What the hold button's callback draws: the held share, its colour, and the focus
// ring the callback replaces.
struct hold_fill {
    // Share of the button's width to cover, from 0 to 1.
    float progress;
    kiv_color color;
    // Copied from the amount the replaced ring would have used; 0.01 or less draws no ring.
    float focus;
};

// The id kiv_icon_button gives an icon with a tooltip, in the current scope.
uint32_t icon_button_id(kiv_ctx* ctx, const char* icon, const char* tooltip) {
    // The tooltip is hashed in the current scope and its result seeds the hash of the icon, so the
    // id depends on all three. Call it inside the same id scope as the button it names.
    return kiv_id_hash_str(icon, kiv_id_hash(ctx, tooltip));
}

// Seconds since the label's last copy, negative when it never copied.
double copy_age(kiv_ctx* ctx, uint32_t state_id) {
    const double* at = kiv_kit_state_find<double>(ctx, state_id);
    // A missing record and a stored time of zero both give -1, which callers can tell from an age
    // of 0 in the frame of the copy.
    return at && *at > 0.0 ? kiv_ctx_time(ctx) - *at : -1.0;
}

} // namespace

extern "C" {

int kiv_copy_button(kiv_ctx* ctx, const char* label, const char* text) {
    // Hashed in the caller's scope, before the label is pushed, and salted so that the copy time
    // does not share an id with other state of the same label.
    const uint32_t state_id = kiv_id_hash(ctx, label) ^ kiv_salt_button_extra_copy;
    const double age = copy_age(ctx, state_id);
    // With a copy at 10.0 s, the check mark shows at 11.0 (age 1.0) and is gone at 11.6. The -1 of
    // "never copied" fails the first test.
    const bool copied = age >= 0.0 && age < kCopiedFor;

    kiv_button_options o;
    memset(&o, 0, sizeof o);
    o.tooltip = copied ? "Copied" : "Copy";
    // The button takes a fixed sub-id under the label, because its icon and tooltip both change
    // after a copy and an id built from them would change too.
    kiv_id_push(ctx, label);
    const uint32_t id = kiv_id_hash(ctx, kiv_subid_button_extra_copy);
    const int clicked = kiv_button_with_id(ctx, id, nullptr, copied ? kIconCheck : kIconCopy, &o);
    kiv_id_pop(ctx);

    if (copied) {
        const kiv_color success = kiv_palette_get(ctx, KIV_PAL_SUCCESS);
        // The button has just recorded itself as the last item, so its children can still be
        // recoloured here. No other widget may come between the two.
        const kiv_item* button = kiv_item_at(ctx, kiv_kit_last_index(ctx));
        for (int32_t c = button ? button->first_child : -1; c >= 0;) {
            kiv_item* child = kiv_item_at(ctx, c);
            child->text_color = success;
            c = child->next_sibling;
        }
        // Asks for a frame just after the mark expires: at age 0.6 the wake is due in 1.01 s, at
        // age 1.61. Without it an idle window could keep showing the check mark.
        kiv_ctx_request_wake(ctx, (float)(kCopiedFor - age) + 0.01f);
    }
    if (clicked) {
        // Only a copy the clipboard took shows the check mark; a null text has nothing
        // to copy and shows it at once.
        if (!text || kiv_kit_clipboard_set(ctx, text)) {
            *kiv_kit_state_of<double>(ctx, state_id) = kiv_ctx_time(ctx);
            // The block above used the age from before this click, so the first wake of a new copy
            // has to be requested here.
            kiv_ctx_request_wake(ctx, (float)kCopiedFor + 0.01f);
        }
    }
    // Reports the click itself, even when the clipboard refused the text.
    return clicked;
}

// Works out the hold from raw input first, then builds an ordinary button for the looks and swaps
// its draw callback. Returns 1 only in the frame in which the hold completes.
int kiv_hold_button(kiv_ctx* ctx, const char* label, const kiv_hold_button_options* options) {
    kiv_hold_button_options o = kiv_kit_options(options);
    const float duration = o.duration > 0.0f ? o.duration : kHoldDuration;
    // Has to equal the id kiv_button derives from the same label, since the input tests and the
    // item check below both rely on it.
    const uint32_t id = kiv_id_hash(ctx, label);
    auto* st = kiv_kit_state_of<kiv_hold_button_state>(ctx, id ^ kiv_salt_button_extra_hold);

    // Needs the button to be hot as well as active, so the hold stops counting when it is no
    // longer hot, even with the pointer button still down.
    const bool by_pointer = ctx->active_id == id && ctx->hot_id == id && kiv_input_button_down(ctx, 0);
    const bool by_key = kiv_kit_has_focus(ctx, id) && kiv_focus_visible_of(ctx, id) &&
                        (kiv_input_key_held_free(ctx, KIV_KEY_SPACE) || kiv_input_key_held_free(ctx, KIV_KEY_ENTER));
    const bool held = by_pointer || by_key;

    int result = 0;
    if (held && !st->fired) {
        // A 1.2 s hold at 60 frames a second adds about 0.014 a frame and fills in some 72 frames.
        // Pressing again during a drain goes on from the share that is left.
        st->progress += kiv_ctx_dt(ctx) / duration;
        if (st->progress >= 1.0f) {
            st->progress = 1.0f;
            // Blocks a second result from the same hold: further held frames take the drain
            // branch, and the flag clears only in a frame that is not held.
            st->fired = 1;
            result = 1;
        }
        // Keeps the spring at the current share, so a release drains from there without a jump.
        st->release = kiv_spring{st->progress, 0.0f};
        kiv_ctx_request_frame(ctx);
    } else {
        kiv_anim_spring(ctx, &st->release, 0.0f, kHoldDrain, 0.0f);
        // Clamped so that a spring passing its target cannot give a share outside 0 to 1.
        st->progress = fminf(fmaxf(st->release.position, 0.0f), 1.0f);
        if (!held) st->fired = 0;
    }

    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.variant = o.variant != 0 ? o.variant : KIV_BUTTON_DANGER;
    b.icon = o.icon;
    b.tooltip = "Press and hold";
    // The click result is dropped on purpose: a short press must not count as a completed hold.
    kiv_button(ctx, label, &b);

    kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx));
    if (it && (uint32_t)it->id == id) {
        hold_fill* fill = kiv_frame_record<hold_fill>(ctx);
        fill->progress = st->progress;
        // Only the alpha is set, 56 of 255 or about 22 percent; the colour bits are zero.
        fill->color = 56u << 24;
        // The button's focus ring was its callback; this one draws it instead.
        if (it->draw == kiv_item_focus_ring_draw && it->draw_data) fill->focus = *(const float*)it->draw_data;
        it->flags &= ~(uint32_t)KIV_ITEM_DRAW_LATE;
        it->draw = kiv_hold_button_draw;
        it->draw_data = fill;
    }
    return result;
}

void kiv_hold_button_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const hold_fill* fill = (const hold_fill*)data;
    const kiv_rect rect = {item->x, item->y, item->w, item->h};
    // An item has one draw callback, so taking it over also removed any sheen the button had
    // attached; it is drawn again here.
    kiv_draw_sheen(ctx, rect, item->radii, 1.0f);
    if (!fill) return;
    if (fill->progress > 0.001f) {
        // Clips the full rounded shape instead of drawing a narrower one, so the left corners keep
        // their radius and the moving edge stays straight. At 0.25 on a 120 wide button the clip
        // is 30 wide.
        kiv_draw_push_clip(ctx, kiv_rect{item->x, item->y, fill->progress * item->w, item->h});
        kiv_draw_rect(ctx, rect, item->radii, kiv_color_resolve(ctx, fill->color));
        kiv_draw_pop_clip(ctx);
    }
    if (fill->focus > 0.01f) kiv_draw_focus_ring(ctx, rect, item->radii, fill->focus);
}

// Builds two core buttons in one clipped row and a popup anchored to that row. Returns -1 for
// nothing, 0 for the main part and 1 + i for menu item i.
int32_t kiv_split_button(kiv_ctx* ctx, const char* label, const char* const* items, int32_t count,
                         const kiv_split_button_options* options) {
    kiv_split_button_options o = kiv_kit_options(options);
    // A null list counts as empty, so the item loop never reads it.
    if (!items || count < 0) count = 0;
    const int32_t v = o.variant != 0 ? o.variant : KIV_BUTTON_PRIMARY;
    const bool solid = v == KIV_BUTTON_PRIMARY || v == KIV_BUTTON_DANGER;
    // Decides whether the chevron's fill is forced while the menu is open. Ghost is left out
    // because `selected` already gives it the pressed fill; outline stays unfilled.
    const bool shows_open = v != KIV_BUTTON_OUTLINE && v != KIV_BUTTON_GHOST;

    const uint32_t id = kiv_id_hash(ctx, label);
    // Separate salts keep the popup's and the group's state apart, though both come from one
    // label.
    const uint32_t menu_id = id ^ kiv_salt_button_extra_split_menu;
    const uint32_t group_id = id ^ kiv_salt_button_extra_split_group;
    kiv_popup* popup = kiv_popup_lookup(ctx, menu_id, 1);
    // The state before this frame's input, used for the looks; the toggle further down reads
    // popup->open afresh.
    const bool open = popup && popup->open;

    const float h = kiv_control_height(ctx, o.size);
    const kiv_button_colors colors = kiv_button_colors_get(ctx, v, 0);
    const int32_t group = kiv_item_push(ctx, group_id);
    {
        kiv_item* g = kiv_item_at(ctx, group);
        g->dir = KIV_ROW;
        g->align_self = KIV_ALIGN_NATURAL;
        g->flags |= KIV_ITEM_CLIP;
        for (float& r : g->radii) r = kiv_kit_radius(ctx, h);
    }
    // The same mix as the outline variant's border, so divider and frame match.
    const kiv_color rule = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER),
                                         kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), 0.35f);
    // Held in a frame record because the draw callback reads it after this function has returned.
    kiv_color* divider = kiv_frame_record<kiv_color>(ctx);
    *divider = solid ? kiv_color_scale_alpha(colors.fg, 0.28f) : rule;
    if (v == KIV_BUTTON_OUTLINE) {
        kiv_item* g = kiv_item_at(ctx, group);
        g->border_width = 1.0f;
        g->border_color = rule;
    }
    kiv_item_attach_draw(ctx, group, kiv_split_button_draw, divider, true);
    kiv_item_parent_push(ctx, group);
    kiv_id_push(ctx, label);

    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.variant = v;
    b.size = o.size;
    b.icon = o.icon;
    b.disabled = o.disabled;
    const int main_clicked = kiv_button(ctx, label, &b);
    {
        kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx));
        constexpr float pad_right[3] = {10.0f, 13.0f, 18.0f}; // SM, MD, LG
        // Radii 1 and 2 are the right corners, squared where the chevron joins. The border goes
        // because the group draws any outline, and a scale of 1 keeps a press from pulling the
        // halves apart.
        it->radii[1] = it->radii[2] = 0.0f;
        it->border_width = 0.0f;
        it->scale = 1.0f;
        it->pad_right = pad_right[o.size == KIV_SIZE_SM ? 0 : (o.size == KIV_SIZE_LG ? 2 : 1)];
    }

    // The record is reused, so variant, size and disabled state carry over to the chevron; its
    // glyph is passed as an argument instead.
    b.icon = nullptr;
    b.tooltip = "More options";
    b.selected = open;
    const uint32_t chevron_id = icon_button_id(ctx, kIconChevronDown, b.tooltip);
    const int chevron_clicked = kiv_button_with_id(ctx, chevron_id, nullptr, kIconChevronDown, &b);
    // A press on the chevron of an open menu closes it, as a press outside the card
    // does; the release that follows must not open it again.
    if (open) kiv_kit_press_is_click(ctx, chevron_id);
    {
        kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx));
        it->radii[0] = it->radii[3] = 0.0f;
        it->border_width = 0.0f;
        it->scale = 1.0f;
        it->width = kiv_fixed(h - 4.0f);
        if (open && shows_open) it->bg_color = colors.bg_active;
    }
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);

    if (popup) {
        const bool keyboard = kiv_kit_has_focus(ctx, chevron_id) && kiv_focus_visible_of(ctx, chevron_id);
        if (chevron_clicked) {
            // A key press only opens: Enter on an open menu belongs to its highlighted item.
            const bool by_key = keyboard && (kiv_input_key_pressed(ctx, KIV_KEY_ENTER) ||
                                             kiv_input_key_pressed(ctx, KIV_KEY_SPACE));
            kiv_popup_set_open(ctx, menu_id, by_key ? 1 : !popup->open);
        }
        // Down only opens, and does nothing if the click handled above has already opened the
        // menu.
        if (!popup->open && keyboard && kiv_input_key_pressed(ctx, KIV_KEY_DOWN)) kiv_popup_set_open(ctx, menu_id, 1);
    }

    int32_t result = main_clicked ? 0 : -1;
    if (kiv_popup_begin(ctx, menu_id, group_id, KIV_PLACE_BOTTOM_END, 0.0f, 6.0f, 0.0f, 1)) {
        for (int32_t i = 0; i < count; i++) {
            // Scoped by index, so two items with the same text still get different ids.
            kiv_id_push_int(ctx, i);
            kiv_menu_item_options mo;
            memset(&mo, 0, sizeof mo);
            // When given, item_icons must hold at least `count` entries.
            mo.icon = o.item_icons ? o.item_icons[i] : nullptr;
            // A chosen item replaces a main click from the same frame; the third item gives 3.
            if (kiv_menu_item(ctx, items[i], &mo)) result = 1 + i;
            kiv_id_pop(ctx);
        }
        kiv_popup_end(ctx);
    }
    // Names the whole group as the last item, in place of the chevron or a menu entry, for code
    // that asks for it next.
    kiv_kit_set_last(ctx, group_id, group);
    return result;
}

void kiv_split_button_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    if (!data || item->first_child < 0) return;
    const kiv_item* second = kiv_item_at(ctx, kiv_item_at(ctx, item->first_child)->next_sibling);
    // With a single child there is no seam to mark.
    if (!second || item->first_child == item->last_child) return;
    const kiv_color color = kiv_widget_color(ctx, *(const kiv_color*)data, 0);
    if ((color >> 24) == 0) return;
    // A 1 wide line centred on the second child's left edge and on the height: for a height of 50
    // it is 28 tall and starts 11 down.
    const float tall = 0.56f * item->h;
    kiv_draw_rect(ctx, kiv_rect{second->x - 0.5f, item->y + (item->h - tall) * 0.5f, 1.0f, tall}, nullptr, color);
}

int kiv_theme_toggle(kiv_ctx* ctx) {
    const int32_t dark = kiv_theme_dark(ctx) == 1;
    const char* icon = dark ? kIconSun : kIconMoon;
    kiv_button_options o;
    memset(&o, 0, sizeof o);
    o.tooltip = dark ? "Switch to light" : "Switch to dark";
    kiv_id_push(ctx, kiv_subid_button_extra_theme_toggle);
    const int clicked = kiv_button_with_id(ctx, icon_button_id(ctx, icon, o.tooltip), nullptr, icon, &o);
    kiv_id_pop(ctx);
    // Flips only if the theme is still the one read at the top; had it changed meanwhile, setting
    // it again would be redundant.
    if (clicked && (kiv_theme_dark(ctx) == 1) == (dark == 1)) kiv_theme_set_dark(ctx, !dark);
    return clicked;
}

int kiv_theme_switcher(kiv_ctx* ctx, int32_t* choice, int with_system) {
    if (!choice) return 0;
    const int32_t count = with_system ? 3 : 2;
    const int32_t dark = kiv_theme_dark(ctx) == 1;
    // The choice is 0 for light, 1 for dark, 2 for system. An out-of-range value, such as 2
    // without the system entry, is overwritten with the current theme even when nothing is
    // clicked.
    if (*choice < 0 || *choice >= count) *choice = dark;
    static const char* const labels[3] = {"##theme-light", "##theme-dark", "##theme-system"};
    static const char* const icons[3] = {kIconSun, kIconMoon, kIconMonitor};
    const int changed = kiv_segmented(ctx, kiv_subid_button_extra_theme_switcher, labels, icons, count, choice,
                                      KIV_SEGMENTED_CONTROL, KIV_SIZE_SM, 0);
    // Choosing system sets no theme here; the caller learns of it from the return value and
    // *choice.
    if (changed && *choice != 2 && *choice != dark) kiv_theme_set_dark(ctx, *choice);
    return changed;
}

} // extern "C"
