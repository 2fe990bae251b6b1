// The application menu bar: a row of titles, each opening a drop-down menu of menu
// items. At most one menu is open, and sliding the pointer over another title while
// one is open switches to it. The bar follows the Windows keyboard model: tapping Alt
// or pressing F10 enters keyboard mode with a highlighted title (the keyboard focus is
// parked meanwhile), Alt and a letter or digit (or the character alone in keyboard
// mode) opens the menu with that mnemonic, the arrows move between titles and menus,
// and Esc backs out one level. What must survive the frame is the bar's block.
#include "core/input_internal.h" // the popup scopes and levels, kiv_menu_nav_get
#include "internal.h"

#include <initializer_list>
#include <math.h>

namespace {

constexpr float kLineHeight = 1.3f;

// The title's block: its hover and focus amounts.
struct title_state {
    // Fade amounts kept between frames under the title's id.
    float hover, focus;
};

// Menus submitted in the last finished frame, limited to the size of the per-menu arrays so it can
// bound any loop over them.
int32_t menu_count(const kiv_menu_bar_state* st) { return st->count < KIV_MENU_BAR_MAX ? st->count : KIV_MENU_BAR_MAX; }

// The range is checked before the array is read, so callers may pass -1 or an index that is no
// longer present.
bool enabled(const kiv_menu_bar_state* st, int32_t i) { return i >= 0 && i < menu_count(st) && !st->disabled[i]; }

// The next enabled menu from `from` in steps of `step` (wrapping), `from` itself
// excluded; -1 when none is enabled.
int32_t next_enabled(const kiv_menu_bar_state* st, int32_t from, int32_t step) {
    // With no menus the loop never runs, which also keeps the modulo away from zero.
    const int32_t n = menu_count(st);
    for (int32_t k = 1; k <= n; k++) {
        // The remainder of a negative number is negative in C++, hence the second round: with 4
        // menus, stepping back from 0 gives -1, then 3. At k == n the scan lands on a valid `from`
        // again, so a lone enabled menu is its own neighbour.
        const int32_t i = ((from + step * k) % n + n) % n;
        if (enabled(st, i)) return i;
    }
    return -1;
}

// Gives the parked focus back only if nothing else has taken it in the meantime. Outside keyboard
// mode no focus is saved and the call changes nothing, so callers need not check first.
void leave_keyboard(kiv_ctx* ctx, kiv_menu_bar_state* st) {
    st->keyboard = 0;
    if (kiv_focus_id(ctx) == 0 && st->saved_focus != 0) kiv_kit_focus_take(ctx, (uint32_t)st->saved_focus);
    st->saved_focus = 0;
}

void enter_keyboard(kiv_ctx* ctx, kiv_menu_bar_state* st) {
    // A second entry would find the focus already parked at 0 and overwrite the saved one, so it
    // must do nothing.
    if (st->keyboard) return;
    st->saved_focus = (int32_t)kiv_focus_id(ctx);
    kiv_kit_focus_take(ctx, 0);
    st->keyboard = 1;
}

const kiv_popup* popup_of(kiv_ctx* ctx, const kiv_menu_bar_state* st, int32_t i) {
    return kiv_popup_lookup(ctx, (uint32_t)st->popup_ids[i], 0);
}

// A popup is open above the bar: above the open menu (its submenu, a dialog), or,
// with no menu open, above the layer the bar is built in.
bool blocked(kiv_ctx* ctx, const kiv_menu_bar_state* st) {
    // While a menu is open its own popup does not count, only what lies above it. That is how the
    // arrow keys are left to an open submenu.
    if (st->open >= 0) {
        const kiv_popup* p = popup_of(ctx, st, st->open);
        return p && kiv_popup_open_above(ctx, p->z);
    }
    return kiv_popup_above(ctx) != 0;
}

// Takes every press of the keys; whether any was pressed.
bool take_any(kiv_ctx* ctx, std::initializer_list<int32_t> keys) {
    bool any = false;
    // The take stands left of the `||` so that it runs for every key; the other way round, the
    // first hit would leave later presses untaken.
    for (int32_t k : keys) any = kiv_kit_key_take(ctx, k) > 0 || any;
    return any;
}

// Only looks at the presses and leaves them for others. It relies on the key codes from Tab to
// Grave being one contiguous range.
bool any_key_pressed(const kiv_ctx* ctx) {
    for (int32_t k = KIV_KEY_TAB; k <= KIV_KEY_GRAVE; k++)
        if (kiv_input_key_pressed(ctx, k)) return true;
    return false;
}

bool any_button_pressed(const kiv_ctx* ctx) {
    return kiv_input_button_pressed(ctx, 0) || kiv_input_button_pressed(ctx, 1) || kiv_input_button_pressed(ctx, 2);
}

// The key of a mnemonic: letters in either case and digits; 0 for anything else.
int32_t mnemonic_key(uint8_t c) {
    if (c >= 'a' && c <= 'z') return KIV_KEY_A + (c - 'a');
    if (c >= 'A' && c <= 'Z') return KIV_KEY_A + (c - 'A');
    if (c >= '0' && c <= '9') return KIV_KEY_0 + (c - '0');
    return 0;
}

uint8_t ascii_lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? (uint8_t)(c + 32) : c; }

// Shared action of an Alt tap and F10, backing out completely if a menu is open or keyboard mode
// is on, and otherwise entering keyboard mode on the first enabled title.
void activate(kiv_ctx* ctx, kiv_menu_bar_state* st) {
    if (st->open >= 0) {
        kiv_menu_bar_set_open(ctx, st, -1, 0);
        leave_keyboard(ctx, st);
    } else if (st->keyboard) {
        leave_keyboard(ctx, st);
    } else {
        enter_keyboard(ctx, st);
        // next_enabled starts one step after 0, so title 0 has to be tested on its own. If no
        // title is enabled the highlight falls back to 0.
        const int32_t first = enabled(st, 0) ? 0 : next_enabled(st, 0, 1);
        st->highlight = first < 0 ? 0 : first;
    }
}

// Alt taps and F10.
void alt_and_f10(kiv_ctx* ctx, kiv_menu_bar_state* st, bool may_act) {
    const bool alt = (kiv_input_mods(ctx) & KIV_MOD_ALT) != 0;
    bool tapped = false;
    if (alt) {
        if (!st->alt_seen) st->alt_clean = 1;
        // The focus test covers switching to another window with Alt held, whose release must not
        // activate the bar.
        if (any_key_pressed(ctx) || any_button_pressed(ctx) || !kiv_input_window_focused(ctx)) st->alt_clean = 0;
        st->alt_seen = st->alt_held = 1;
    } else {
        tapped = st->alt_seen && st->alt_clean;
        st->alt_seen = st->alt_clean = st->alt_held = 0;
    }
    const bool f10 = kiv_input_mods(ctx) == 0 && kiv_input_key_pressed(ctx, KIV_KEY_F10);
    // Checked only after the Alt tracking above, which has to run in every frame or a release
    // during a blocked spell would go unnoticed. F10 is taken only when the bar acts on it.
    if (!(tapped || f10) || !may_act) return;
    if (f10) kiv_kit_key_take(ctx, KIV_KEY_F10);
    activate(ctx, st);
}

void mnemonics(kiv_ctx* ctx, kiv_menu_bar_state* st) {
    const int32_t mods = kiv_input_mods(ctx);
    // Alt with Ctrl is left out, which also spares characters typed with AltGr, since Windows
    // reports that key as Ctrl and Alt together.
    const bool by_alt = (mods & KIV_MOD_ALT) && !(mods & (KIV_MOD_CTRL | KIV_MOD_SUPER));
    // The bare character counts only while titles are being chosen; once a menu is open it is left
    // alone.
    const bool by_mode = st->keyboard && st->open < 0 && !(mods & (KIV_MOD_CTRL | KIV_MOD_ALT | KIV_MOD_SUPER));
    if (!by_alt && !by_mode) return;
    for (int32_t i = 0; i < menu_count(st); i++) {
        const int32_t key = mnemonic_key(st->mnemonics[i]);
        // If two enabled menus share a mnemonic, the leftmost one wins.
        if (!enabled(st, i) || key == 0 || !kiv_input_key_pressed(ctx, key)) continue;
        kiv_kit_key_take(ctx, key);
        // Releasing Alt after this must not count as a tap, because activate would then close the
        // menu just opened.
        st->alt_clean = 0;
        // Comes before the opening so that the focus is saved first. If the mode is already on,
        // the earlier saved focus stays.
        enter_keyboard(ctx, st);
        kiv_menu_bar_set_open(ctx, st, i, 1);
        return;
    }
}

void keyboard_mode_keys(kiv_ctx* ctx, kiv_menu_bar_state* st) {
    if (kiv_kit_key_take(ctx, KIV_KEY_LEFT) > 0) {
        const int32_t i = next_enabled(st, st->highlight, -1);
        if (i >= 0) st->highlight = i;
    }
    if (kiv_kit_key_take(ctx, KIV_KEY_RIGHT) > 0) {
        const int32_t i = next_enabled(st, st->highlight, 1);
        if (i >= 0) st->highlight = i;
    }
    if (kiv_kit_key_take(ctx, KIV_KEY_HOME) > 0) {
        // Starting one place outside the row makes the first step land on menu 0, and End below
        // likewise starts at the count and lands on the last one. Disabled titles are skipped
        // inwards.
        const int32_t i = next_enabled(st, -1, 1);
        if (i >= 0) st->highlight = i;
    }
    if (kiv_kit_key_take(ctx, KIV_KEY_END) > 0) {
        const int32_t i = next_enabled(st, menu_count(st), -1);
        if (i >= 0) st->highlight = i;
    }
    // The keys are taken even if the highlighted title is disabled, so they do not reach anything
    // else in keyboard mode.
    if (take_any(ctx, {KIV_KEY_ENTER, KIV_KEY_SPACE, KIV_KEY_DOWN, KIV_KEY_UP}) && enabled(st, st->highlight))
        kiv_menu_bar_set_open(ctx, st, st->highlight, 1);
    else if (kiv_kit_key_take(ctx, KIV_KEY_ESCAPE) > 0)
        leave_keyboard(ctx, st);
    else if (kiv_input_key_pressed(ctx, KIV_KEY_TAB))
        leave_keyboard(ctx, st);
}

// Left and Right replace the open menu with its enabled neighbour, wrapping at the ends, and open
// it as by keyboard so that its first item is highlighted.
void open_menu_keys(kiv_ctx* ctx, kiv_menu_bar_state* st) {
    if (kiv_kit_key_take(ctx, KIV_KEY_LEFT) > 0) {
        const int32_t i = next_enabled(st, st->open, -1);
        if (i >= 0) kiv_menu_bar_set_open(ctx, st, i, 1);
    }
    if (kiv_kit_key_take(ctx, KIV_KEY_RIGHT) > 0) {
        const int32_t i = next_enabled(st, st->open, 1);
        if (i >= 0) kiv_menu_bar_set_open(ctx, st, i, 1);
    }
}

void pointer(kiv_ctx* ctx, kiv_menu_bar_state* st) {
    int32_t under = -1;
    const uint32_t hot = ctx->hot_id;
    // Matches the hot item against the title ids recorded in the last frame. Disabled titles do
    // not match, so pressing one is handled like a press elsewhere.
    for (int32_t i = 0; i < menu_count(st) && hot != 0; i++)
        if ((uint32_t)st->title_ids[i] == hot && enabled(st, i)) under = i;
    if (!kiv_input_button_pressed(ctx, 0)) {
        // Requires real pointer movement; otherwise a pointer resting on one title would
        // immediately undo a switch made with the arrow keys.
        if (st->open >= 0 && under >= 0 && under != st->open && kiv_kit_pointer_moved(ctx))
            kiv_menu_bar_set_open(ctx, st, under, 0);
        return;
    }
    if (under < 0) {
        // With a menu open the mode is left alone here, since the menu's own closing goes through
        // menu_closed.
        if (st->keyboard && st->open < 0) leave_keyboard(ctx, st);
        return;
    }
    leave_keyboard(ctx, st);
    // Pressing the title of the open menu closes it, and any other enabled title opens its menu.
    kiv_menu_bar_set_open(ctx, st, under == st->open ? -1 : under, 0);
}

// A menu closed itself (Esc, an item, a click outside): Esc goes back to its title in
// keyboard mode, anything else leaves keyboard mode.
void menu_closed(kiv_ctx* ctx, kiv_menu_bar_state* st, int32_t i) {
    // Set directly rather than through kiv_menu_bar_set_open, because the popup is already closed.
    st->open = -1;
    // Uses the Esc press noted at the start of the frame. When the mode is already on, entering it
    // again keeps the saved focus for the Esc that finally leaves it.
    if (st->esc) {
        enter_keyboard(ctx, st);
        st->highlight = i;
    } else {
        leave_keyboard(ctx, st);
    }
}

} // namespace

extern "C" {

// Handles all keys and presses before any title is built, using the ids, mnemonics and disabled
// flags of the last frame, so a change shows in the titles of this same frame. The parent and id
// pushes stay open until kiv_menu_bar_end.
kiv_bar_stack* kiv_menu_bar_begin(kiv_ctx* ctx, const char* label, const kiv_menu_bar_options* options) {
    kiv_menu_bar_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_menu_bar_state* st = kiv_kit_state_of<kiv_menu_bar_state>(ctx, id);
    if (!st->initialised) {
        st->initialised = 1;
        // 0 is a valid menu index, so a new block has to be set to -1 or it would start with the
        // first menu open.
        st->open = -1;
    }
    const int32_t n = menu_count(st);
    // The bar may have had fewer menus last frame than before, so stored indices are brought back
    // into range before they are used.
    if (st->open >= n) st->open = -1;
    if (st->highlight >= n || st->highlight < 0) st->highlight = 0;
    // Noted here, before the menus are built, because a menu that closes on the key may take the
    // press.
    st->esc = kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE) ? 1 : 0;
    // Some widget took the focus while it was parked. The mode ends without restoring anything, as
    // the focus now belongs to that widget.
    if (st->keyboard && kiv_focus_id(ctx) != 0) {
        st->keyboard = 0;
        st->saved_focus = 0;
    }
    if (st->open >= 0) {
        const kiv_popup* p = popup_of(ctx, st, st->open);
        // The popup was closed or disappeared without the bar's doing, so the bar drops its record
        // of it to stay in step.
        if (!p || !p->open) {
            st->open = -1;
            leave_keyboard(ctx, st);
        }
    }

    const bool may_act = n >= 1 && !blocked(ctx, st);
    alt_and_f10(ctx, st, may_act);
    // Asked again because alt_and_f10 may have closed the menu, which changes the layer the test
    // refers to.
    if (n >= 1 && !blocked(ctx, st)) {
        mnemonics(ctx, st);
        if (st->keyboard && st->open < 0)
            keyboard_mode_keys(ctx, st);
        else if (st->open >= 0 && n >= 2)
            open_menu_keys(ctx, st);
    }
    pointer(ctx, st);

    const int32_t index = kiv_bar_row_push(ctx, id, 2.0f);
    if (!o.no_border) kiv_bar_hairline_attach(ctx, index, false);
    kiv_item_parent_push(ctx, index);
    kiv_id_push(ctx, label);
    // Titles are numbered from 0 again each frame, and the end call turns the total into the new
    // count.
    st->counter = 0;
    kiv_bar_stack* stack = kiv_bar_stack_get(ctx);
    stack->menu_bar = st;
    return stack;
}

// Builds one title and its popup. A nonzero result means the popup's content is to be built; 0
// also comes back without an open bar, without a label and for titles beyond KIV_MENU_BAR_MAX.
int kiv_menu_bar_menu_begin(kiv_ctx* ctx, const char* label, const kiv_menu_bar_menu_options* options) {
    kiv_menu_bar_state* st = kiv_bar_stack_get(ctx)->menu_bar;
    if (!st || !label) return 0;
    const int32_t i = st->counter++;
    if (i >= KIV_MENU_BAR_MAX) return 0;
    kiv_menu_bar_menu_options o = kiv_kit_options(options);

    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t popup = id ^ kiv_salt_menu_bar_popup;
    const bool disabled = o.disabled || kiv_is_disabled(ctx);
    const int32_t visible = kiv_label_display_len(label);
    uint8_t mnemonic = o.mnemonic;
    // If the caller names no mnemonic, the first letter or digit of the visible label is used: 'F'
    // for "File". A label with neither keeps 0, which matches no key.
    for (int32_t k = 0; mnemonic == 0 && k < visible; k++)
        if (mnemonic_key((uint8_t)label[k]) != 0) mnemonic = (uint8_t)label[k];
    // These entries are what the next begin call reads to match keys and the pointer to menus.
    st->title_ids[i] = (int32_t)id;
    st->popup_ids[i] = (int32_t)popup;
    st->mnemonics[i] = mnemonic;
    st->disabled[i] = disabled ? 1 : 0;

    kiv_interaction in;
    kiv_kit_interact(&in, ctx, id, disabled, KIV_INTERACT_KEEP_FOCUS);
    const bool lit = st->keyboard && st->open < 0 && i == st->highlight;
    // While a menu is open only its own title is marked, by the pressed fill, so hovering adds
    // nothing.
    const bool hovered = in.hovered && st->open < 0;
    title_state* ts = (title_state*)kiv_kit_state(ctx, id, sizeof(title_state), lit || hovered, nullptr);
    const float hover = kiv_kit_fade(ctx, &ts->hover, lit || hovered);
    const float focus = kiv_kit_fade(ctx, &ts->focus, lit);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int32_t index = kiv_kit_box(
        ctx, id,
        {.dir = KIV_ROW,
         .align = KIV_ALIGN_CENTER,
         .align_self = KIV_ALIGN_NATURAL,
         .pad = kiv_pad_xy(10.0f, 0.0f),
         .height = kiv_fixed(m.control_sm),
         .fill = i == st->open ? kiv_palette_get(ctx, KIV_PAL_PRESSED)
                               : kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), hover),
         .radius = kiv_kit_radius(ctx, m.control_sm),
         .flags = KIV_ITEM_HIT,
         .opacity = disabled ? kiv_disabled_opacity : 1.0f});
    if (in.hovered && !disabled) kiv_ctx_set_cursor(ctx, KIV_CURSOR_HAND);

    kiv_item_parent_push(ctx, index);
    const kiv_color ink = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const int32_t text =
        kiv_item_text_font(ctx, label, visible, KIV_FONT_REGULAR, kiv_text_scaled(ctx, m.text_body), ink);
    kiv_item_at(ctx, text)->line_height = kLineHeight;
    if (mnemonic && !disabled && (st->keyboard || st->alt_held)) {
        for (int32_t k = 0; k < visible; k++) {
            // The first occurrence in either case is underlined: 'd' in "Edit" marks byte 1. A
            // mnemonic that is not in the label still works as a key but shows no line.
            if (ascii_lower((uint8_t)label[k]) != ascii_lower(mnemonic)) continue;
            kiv_mnemonic_underline* u = kiv_frame_record<kiv_mnemonic_underline>(ctx);
            u->index = k;
            u->count = 1;
            u->color = ink;
            kiv_item_attach_draw(ctx, text, kiv_mnemonic_underline_draw, u, false);
            break;
        }
    }
    kiv_item_parent_pop(ctx);
    kiv_item_focus_ring(ctx, index, focus);
    kiv_kit_set_last(ctx, id, index);

    kiv_popup* p = kiv_popup_lookup(ctx, popup, 0);
    // The bar's `open` index decides which popup is open, so at most one of them can be; the popup
    // is brought in line before it is begun.
    if (p && p->open != (i == st->open ? 1 : 0)) p->open = i == st->open ? 1 : 0;
    // Read after that alignment and before the popup begins, so a difference afterwards means that
    // the popup closed itself in between.
    const bool was_open = p && p->open;
    const int built = kiv_popup_begin(ctx, popup, id, KIV_PLACE_BOTTOM_START, o.width, 6.0f, 0.0f, 1);
    p = kiv_popup_lookup(ctx, popup, 0);
    const bool now_open = p && p->open;
    if (was_open && !now_open && i == st->open) menu_closed(ctx, st, i);
    st->last_menu = i;
    st->last_open = now_open ? 1 : 0;
    return built;
}

void kiv_menu_bar_menu_end(kiv_ctx* ctx) {
    kiv_menu_bar_state* st = kiv_bar_stack_get(ctx)->menu_bar;
    if (!st || st->last_menu < 0 || st->last_menu >= KIV_MENU_BAR_MAX) return;
    const kiv_input_state* in = &ctx->input;
    const int32_t popup = st->popup_ids[st->last_menu];
    // Ends the popup only if this menu's scope is the innermost one, so calling this after a begin
    // that returned 0 does not close someone else's popup.
    if (in->popup_scope_depth > 0 && in->popup_scopes[in->popup_scope_depth - 1].popup_id == popup) kiv_popup_end(ctx);
    const kiv_popup* p = kiv_popup_lookup(ctx, (uint32_t)popup, 0);
    // Catches a menu that closed while its items were being built, for instance by choosing one.
    // Clearing last_open afterwards keeps the same closing from being reported twice.
    if (st->last_open && !(p && p->open) && st->last_menu == st->open) menu_closed(ctx, st, st->last_menu);
    st->last_open = 0;
}

void kiv_menu_bar_end(kiv_ctx* ctx) {
    kiv_bar_stack* stack = kiv_bar_stack_get(ctx);
    kiv_menu_bar_state* st = stack->menu_bar;
    if (!st) return;
    // The counter also counts titles beyond the limit, so it is capped before it becomes the count
    // the next frame works with.
    st->count = st->counter < KIV_MENU_BAR_MAX ? st->counter : KIV_MENU_BAR_MAX;
    // Forgets the ids of titles that were not built this frame.
    for (int32_t i = st->count; i < KIV_MENU_BAR_MAX; i++) st->title_ids[i] = 0;
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    stack->menu_bar = nullptr;
}

// Sole place where the bar opens a menu: it closes the previous popup first, then records and
// opens the new one. A negative index only closes, and an index beyond the last frame's menus is
// ignored.
void kiv_menu_bar_set_open(kiv_ctx* ctx, kiv_menu_bar_state* st, int32_t index, int by_keyboard) {
    if (!st || index >= menu_count(st)) return;
    if (st->open >= 0 && st->open != index) kiv_popup_set_open(ctx, (uint32_t)st->popup_ids[st->open], 0);
    st->open = index < 0 ? -1 : index;
    if (index < 0) return;
    st->highlight = index;
    const uint32_t popup = (uint32_t)st->popup_ids[index];
    kiv_popup_set_open(ctx, popup, 1);
    if (kiv_popup* p = kiv_popup_lookup(ctx, popup, 0)) p->at_point = 0;
    // Opened by key, the menu starts with its first item highlighted. Opened by the pointer, its
    // navigation state is not touched.
    if (by_keyboard) {
        kiv_menu_nav* nav = kiv_menu_nav_get(ctx, popup);
        nav->highlighted = 0;
        nav->keyboard = 1;
    }
}

void kiv_mnemonic_underline_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_mnemonic_underline* u = (const kiv_mnemonic_underline*)data;
    // The index is a byte offset into the item's text, so it is checked against the text's length
    // before the character is measured.
    if (u->index < 0 || u->index >= item->text_len) return;
    const int32_t end = kiv_utf8_next(item->text, item->text_len, u->index);
    const float before = kiv_text_measure_n(ctx, item->font, item->font_size, item->text, u->index);
    const float width = kiv_text_measure_n(ctx, item->font, item->font_size, item->text + u->index, end - u->index);
    const float extent = kiv_text_block_height(ctx, item->font, item->font_size);
    // The text block is centred in the item, then the line goes 2 pixels below the baseline.
    // Rounding down to a whole pixel keeps the one pixel line from straddling two rows when the
    // item itself lies between pixels.
    const float y = floorf(item->y + (item->h - extent) * 0.5f + kiv_text_ascent(ctx, item->font, item->font_size) + 2.0f);
    kiv_draw_rect(ctx, kiv_rect{item->x + before, y, width, 1.0f}, nullptr, u->color);
}

} // extern "C"
