// The format bar: a floating toolbar of text formatting over the caller's record, the
// kind shown over a text selection. Built on the toolbar in its FLOATING style, so a
// narrow bar moves its tool buttons into "More tools"; its colour, style, alignment,
// list and delete controls open popups that give the focus back to their control
// when the keyboard was in use.
#include "widgets/textviews/internal.h"

#include "core/input_internal.h"
#include "widgets/kit.h"
#include "widgets/navigation/kiv_navigation.h"
#include "widgets/overlays/kiv_overlays.h"
#include "widgets/salts.h"
#include "widgets/shell/kiv_shell.h"

#include <math.h>
#include <string.h>

namespace {

constexpr const char* kGlyphChevronDown = KIV_ICON_CHEVRON_DOWN;
constexpr const char* kGlyphBold = KIV_ICON_BOLD;
constexpr const char* kGlyphUnderline = KIV_ICON_UNDERLINE;
constexpr const char* kGlyphLink = KIV_ICON_LINK;
constexpr const char* kGlyphList = KIV_ICON_LIST;
constexpr const char* kGlyphNumbered = KIV_ICON_HASH;
constexpr const char* kGlyphChecklist = KIV_ICON_LIST_CHECKS;
constexpr const char* kGlyphTrash = KIV_ICON_TRASH;
constexpr const char* kGlyphMore = KIV_ICON_ELLIPSIS;

// Used when the caller gives no styles. state->style is an index into this table, so the order of
// the rows matters.
constexpr kiv_format_style kFormatStyles[] = {
    {"Header", 44.0f, 17.0f, KIV_FONT_MEDIUM},
    {"Title", 56.0f, 22.0f, KIV_FONT_MEDIUM},
    {"Subtitle", 28.0f, 15.0f, KIV_FONT_MEDIUM},
    {"Normal text", 16.0f, 13.0f, KIV_FONT_REGULAR},
};
// Eight tones fill two rows of the four-column grid.
constexpr int32_t kFormatTones[] = {KIV_TONE_NEUTRAL, KIV_TONE_ROSE, KIV_TONE_DANGER, KIV_TONE_WARNING,
                                    KIV_TONE_SUCCESS, KIV_TONE_TEAL, KIV_TONE_INFO,   KIV_TONE_VIOLET};
// A longer list from the caller is cut here; the tones beyond it are not shown.
constexpr int32_t kFormatMaxTones = 32;
// Also the distance the Up and Down keys move, so that they land in the same column of the row
// above or below.
constexpr int32_t kFormatGridColumns = 4;
// In the order of the align values 0..3, the same order as the first four glyph kinds of
// kiv_align_glyph_draw.
constexpr const char* kAlignTips[4] = {"Align left", "Align center", "Align right", "Justify"};

// Charges of the controls the bar builds itself (logical pixels).
constexpr float kColorCharge = 50.0f;
// Both the room asked of the toolbar and the fixed width the size figure is given; the two have to
// agree.
constexpr float kSizeCharge = 40.0f;
constexpr float kStyleMinWidth = 118.0f;

// A trigger's block: its hover and focus amounts.
struct format_trigger_state {
    // Written by the kit through the offsets in kiv_format_bar_trigger's spec, and kept between
    // frames under the trigger's id.
    float hover, focus;
};

// The delete button's block: the id of its bubble's button, which may hold the focus
// after the bubble has closed.
struct format_delete_state {
    // Zero until the bubble has first been built, which the focus check at the end of
    // format_delete tests for.
    uint32_t bubble_button;
};

// 0..3 whatever the value, negative values counting down from 3.
int32_t format_cycle4(int32_t v) { return ((v % 4) + 4) % 4; }

// The neutral tone stands for plain text, so it is shown in the foreground colour instead of a
// tone colour.
kiv_color format_tone_color(kiv_ctx* ctx, int32_t tone) {
    return tone == KIV_TONE_NEUTRAL ? kiv_palette_get(ctx, KIV_PAL_FOREGROUND) : kiv_theme_tone_color(ctx, tone);
}

// The working data of one kiv_format_bar call, handed by reference to the functions that build
// each control. Only what `s` points to outlives the call.
struct format_bar_frame {
    kiv_ctx* ctx;
    kiv_format_state* s;
    kiv_format_bar_options o;
    // Points at the caller's array or at the built-in table; nothing is copied.
    const kiv_format_style* styles;
    int32_t style_count;
    const int32_t* tones;
    int32_t tone_count;
    uint32_t id;
    // The KIV_FORMAT_ flags the controls raise, returned to the caller at the end.
    int32_t bits;
};

// Whether the keyboard drives the interface now: the focus shows.
bool format_keyboard(const kiv_ctx* ctx) { return kiv_focus_visible_of(ctx, ctx->focus_id) != 0; }

// After a choice in a popup: the focus goes back to its control when the keyboard was in use.
void format_return_focus(kiv_ctx* ctx, uint32_t control) {
    if (format_keyboard(ctx)) kiv_kit_focus_take(ctx, control);
}

// A closed popup whose option (the integer ids 0..count - 1 in its scope) still holds
// the focus gives it back to the control that opened it.
void format_focus_home(kiv_ctx* ctx, uint32_t popup, int32_t count, uint32_t control) {
    const kiv_popup* p = kiv_popup_lookup(ctx, popup, 0);
    // While the popup is open its options may rightly hold the focus, so nothing is moved.
    if (p && p->open) return;
    for (int32_t i = 0; i < count; i++)
        if (kiv_kit_has_focus(ctx, kiv_id_hash_int(popup, i))) kiv_kit_focus_take(ctx, control);
}

// The overlay drawing an alignment glyph over an item.
void format_glyph_over(kiv_ctx* ctx, int32_t target, int32_t kind) {
    // A frame record rather than a local, since the draw callback reads it after this function has
    // returned.
    auto* g = kiv_frame_record<kiv_align_glyph>(ctx);
    g->target = target;
    g->kind = kind;
    g->size = 16.0f;
    g->color = KIV_COLOR_TOKEN(KIV_PAL_FOREGROUND);
    kiv_item_attach_draw(ctx, target, kiv_align_glyph_draw, g, true);
}

// A tool button; whether it was laid out (else it went to the overflow menu) and its
// item index when it was.
struct format_tool {
    bool clicked;
    bool shown;
    int32_t index;
    uint32_t id;
};

// Whether the button was laid out is read from the item count: no new item means it went to the
// overflow menu. A click can be reported in either case, so callers test shown before they use
// index or id, which stay 0 otherwise.
format_tool format_tool_button(kiv_ctx* ctx, const char* icon, const kiv_toolbar_item& item) {
    const int32_t before = kiv_kit_item_count(ctx);
    format_tool t{};
    t.clicked = kiv_toolbar_button(ctx, icon, &item) != 0;
    t.shown = kiv_kit_item_count(ctx) > before;
    if (t.shown) {
        t.index = kiv_kit_last_index(ctx);
        t.id = kiv_last_item_id(ctx);
    }
    return t;
}

// Builds the swatches while the popup is open. `opened` is true only in the frame the trigger
// opened it, when the current swatch may take the focus.
void format_color_popup(format_bar_frame& f, uint32_t trigger, uint32_t popup, bool opened) {
    kiv_ctx* ctx = f.ctx;
    kiv_format_state* s = f.s;
    const bool keyboard = format_keyboard(ctx);
    if (kiv_popup_begin(ctx, popup, trigger, KIV_PLACE_BOTTOM_START, 0.0f, 10.0f, 0.0f, 0)) {
        const int32_t grid = kiv_kit_box_open(ctx, 0, {.dir = KIV_GRID, .gap = 6.0f});
        kiv_item_at(ctx, grid)->columns = kFormatGridColumns;
        // The arrow keys are handled before the swatches are built, and only when no other popup
        // lies above this one.
        if (keyboard && !kiv_kit_popup_above(ctx)) {
            for (int32_t i = 0; i < f.tone_count; i++) {
                if (!kiv_kit_has_focus(ctx, kiv_id_hash_int(popup, i))) continue;
                // With eight tones, Down from swatch 2 goes to 6, while Down from 6 would give 10
                // and is ignored. Right from 3 goes on to 4, in the next row.
                const int32_t step = kiv_input_key_pressed(ctx, KIV_KEY_RIGHT) - kiv_input_key_pressed(ctx, KIV_KEY_LEFT) +
                                     kFormatGridColumns * (kiv_input_key_pressed(ctx, KIV_KEY_DOWN) -
                                                           kiv_input_key_pressed(ctx, KIV_KEY_UP));
                if (step != 0 && i + step >= 0 && i + step < f.tone_count)
                    kiv_kit_focus_take(ctx, kiv_id_hash_int(popup, i + step));
                // Stops after the focused swatch; otherwise the one that just received the focus
                // would be moved on by the same press.
                break;
            }
        }
        for (int32_t i = 0; i < f.tone_count; i++) {
            const uint32_t sid = kiv_id_hash_int(popup, i);
            const int32_t tone = f.tones[i];
            const bool current = tone == s->color;
            // For keyboard use the focus has to enter the popup, or the arrow handling above would
            // find no focused swatch.
            if (current && opened && keyboard) kiv_kit_focus_take(ctx, sid);
            kiv_interaction in;
            kiv_input_interact(&in, ctx, sid);
            const int32_t index =
                kiv_kit_box(ctx, sid,
                            {.width = kiv_fixed(26.0f),
                             .height = kiv_fixed(26.0f),
                             .fill = format_tone_color(ctx, tone),
                             .border = current ? 2.0f : 0.0f,
                             .border_color = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED),
                             .radius = 8.0f,
                             .flags = KIV_ITEM_HIT | kiv_item_clickable});
            kiv_kit_cursor(ctx, sid, false, in.hovered, KIV_CURSOR_HAND);
            if (current || in.focus_visible) {
                // One byte tells kiv_swatch_ring_draw which ring to draw: the focus ring when set,
                // the ring of the current colour when not.
                auto* ring = kiv_frame_record<uint8_t>(ctx);
                *ring = in.focus_visible;
                kiv_item_attach_draw(ctx, index, kiv_swatch_ring_draw, ring, true);
            }
            if (in.clicked) {
                // Picking the current colour again closes the popup without reporting a change.
                if (s->color != tone) f.bits |= KIV_FORMAT_CHANGED;
                s->color = tone;
                kiv_popup_set_open(ctx, popup, 0);
                format_return_focus(ctx, trigger);
            }
        }
        kiv_item_parent_pop(ctx);
        kiv_popup_end(ctx);
    }
    // Runs whether or not the popup was built, so the focus also comes back when it was closed by
    // other means.
    format_focus_home(ctx, popup, f.tone_count, trigger);
}

void format_color(format_bar_frame& f) {
    kiv_ctx* ctx = f.ctx;
    // Asked before an item is made: when the charge does not fit, the control is left out whole
    // and has no entry in the overflow menu.
    if (!kiv_toolbar_fits(ctx, kColorCharge)) return;
    const uint32_t trigger = kiv_id_hash(ctx, "#color");
    // Derived from the trigger's id, so each bar has its own popup.
    const uint32_t popup = trigger ^ kiv_salt_format_bar_color_popup;
    // Read before the click is handled, so the trigger's fill shows the state the popup had when
    // the bar was built.
    const kiv_popup* p = kiv_popup_lookup(ctx, popup, 0);
    int clicked = 0;
    const int32_t index =
        kiv_format_bar_trigger(ctx, trigger, p && p->open, kiv_kit_metrics(ctx).control_md, 6.0f, 6.0f, &clicked);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    kiv_kit_box(ctx, 0,
                {.width = kiv_fixed(20.0f),
                 .height = kiv_fixed(20.0f),
                 .fill = format_tone_color(ctx, f.s->color),
                 .border = 1.0f,
                 .border_color = kiv_color_scale_alpha(fg, 0.12f),
                 .radius = 6.0f});
    kiv_kit_text(ctx, kGlyphChevronDown,
                 {.font = KIV_FONT_ICON,
                  .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                  .line_height = 1.0f});
    // Closes the row that kiv_format_bar_trigger left open.
    kiv_item_parent_pop(ctx);
    // The chevron text was the last item made; this names the trigger again so that the tooltip
    // belongs to it.
    kiv_kit_set_last(ctx, trigger, index);
    kiv_tooltip(ctx, "Text color");
    const bool opened = kiv_popup_trigger(ctx, popup, trigger, clicked) != 0;
    format_color_popup(f, trigger, popup, opened);
}

// Shows the size and takes no input; the size changes when a style is chosen.
void format_size_figure(format_bar_frame& f) {
    kiv_ctx* ctx = f.ctx;
    if (!kiv_toolbar_fits(ctx, kSizeCharge)) return;
    // The %g format drops needless zeros: 44 shows as "44" and 13.5 as "13.5".
    const char* text = kiv_kit_format_number(ctx, "%g", (double)f.s->size);
    const int32_t index = kiv_kit_text(ctx, text,
                                       {.font = KIV_FONT_MEDIUM,
                                        .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                                        .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                                        .line_height = 1.3f,
                                        .flags = KIV_ITEM_TABULAR});
    kiv_item* it = kiv_item_at(ctx, index);
    it->width = kiv_fixed(kSizeCharge);
    it->text_align = KIV_TEXT_CENTER;
}

// Each row is drawn in its style's own font and preview size, so the menu doubles as a sample
// sheet.
void format_style_menu(format_bar_frame& f, uint32_t trigger, uint32_t popup) {
    kiv_ctx* ctx = f.ctx;
    kiv_format_state* s = f.s;
    if (!kiv_popup_begin(ctx, popup, trigger, KIV_PLACE_BOTTOM_START, 0.0f, 5.0f, 0.0f, 1)) return;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    for (int32_t j = 0; j < f.style_count; j++) {
        const kiv_format_style& st = f.styles[j];
        kiv_menu_item_options mo{};
        mo.checked = j == s->style;
        mo.font = st.font;
        mo.text_size = st.preview_size > 0.0f ? st.preview_size : m.text_body;
        // The index goes into the id, so two styles with the same label remain separate items.
        kiv_id_push_int(ctx, j);
        const bool chosen = kiv_menu_item(ctx, st.label, &mo) != 0;
        kiv_id_pop(ctx);
        if (!chosen) continue;
        // The size is compared too: choosing the current style again after the size has drifted
        // from it restores the size and counts as a change.
        if (s->style != j || s->size != st.size) f.bits |= KIV_FORMAT_CHANGED;
        s->style = j;
        s->size = st.size;
        format_return_focus(ctx, trigger);
    }
    // A null text takes the default, while an empty string hides that part. With both empty the
    // separator and the row are left out.
    const char* footer = f.o.footer ? f.o.footer : "Text options";
    const char* keys = f.o.footer_keys ? f.o.footer_keys : "Ctrl Alt 0";
    if (footer[0] || keys[0]) {
        kiv_menu_separator(ctx);
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 12.0f, .pad = kiv_pad_xy(10.0f, 4.0f),
                          .width = kiv_grow});
        const int32_t text = kiv_kit_text(ctx, footer,
                                          {.size = kiv_text_scaled(ctx, m.text_sm),
                                           .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                                           .line_height = 1.3f});
        // The text takes the spare width, which pushes the keys to the right edge.
        kiv_item_at(ctx, text)->width = kiv_grow;
        if (keys[0]) kiv_kbd(ctx, keys);
        kiv_item_parent_pop(ctx);
    }
    kiv_popup_end(ctx);
}

// Indexes the styles with s->style unchecked, so kiv_format_bar must bring it into range first.
void format_style(format_bar_frame& f) {
    kiv_ctx* ctx = f.ctx;
    kiv_format_state* s = f.s;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const char* label = f.styles[s->style].label ? f.styles[s->style].label : "";
    const float size = kiv_text_scaled(ctx, m.text_lg - 1.0f);
    const float tw = kiv_widget_text_width(ctx, KIV_FONT_REGULAR, size, label, kiv_kit_text_length(label), 0);
    // The 42 is what surrounds the label: padding 12 and 8, a gap of 8 and the chevron's 14.
    // Labels up to 76 wide therefore keep the minimum width of 118.
    if (!kiv_toolbar_fits(ctx, fmaxf(kStyleMinWidth, tw + 42.0f))) return;
    const uint32_t trigger = kiv_id_hash(ctx, "#style");
    const uint32_t popup = trigger ^ kiv_salt_format_bar_style_popup;
    const kiv_popup* p = kiv_popup_lookup(ctx, popup, 0);
    const bool open = p && p->open;
    // Kept under the bar's id between frames, so the chevron turns smoothly rather than jumping.
    float* fade = kiv_kit_state_of<float>(ctx, f.id ^ kiv_salt_format_bar_chevron);
    kiv_anim_smooth(ctx, fade, open ? 1.0f : 0.0f, kiv_smooth_select);
    int clicked = 0;
    const int32_t index = kiv_format_bar_trigger(ctx, trigger, open, m.control_md - 2.0f, 12.0f, 8.0f, &clicked);
    kiv_item* it = kiv_item_at(ctx, index);
    it->min_width = kStyleMinWidth;
    // Replaces the gap of 4 set by the shared trigger; the width charged above counts on 8.
    it->gap = 8.0f;
    const int32_t text =
        kiv_kit_text(ctx, label, {.size = size, .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND), .line_height = 1.3f});
    kiv_item_at(ctx, text)->width = kiv_grow;
    const int32_t chevron = kiv_kit_box(ctx, 0, {.width = kiv_fixed(14.0f), .height = kiv_fixed(14.0f)});
    auto* cd = kiv_frame_record<kiv_chevron_data>(ctx);
    // The amount runs from 0 to 1, so the chevron makes half a turn and points the other way when
    // open.
    cd->angle = kiv_pi * *fade;
    cd->color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    cd->size = 14.0f;
    kiv_item_attach_draw(ctx, chevron, kiv_chevron_draw, cd, false);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, trigger, index);
    // True only in the opening frame, so the highlight starts on the current style and later arrow
    // moves are not overwritten.
    if (kiv_popup_trigger(ctx, popup, trigger, clicked)) {
        kiv_menu_nav* nav = kiv_menu_nav_get(ctx, popup);
        nav->highlighted = s->style;
        nav->keyboard = 1;
    }
    format_style_menu(f, trigger, popup);
}

// Four icon buttons in one row. The popup's id is formed from the button's in the same way as in
// format_align; the two must match for the trigger to open this popup.
void format_align_popup(format_bar_frame& f, uint32_t button, bool opened) {
    kiv_ctx* ctx = f.ctx;
    kiv_format_state* s = f.s;
    const uint32_t popup = button ^ kiv_salt_format_bar_align_popup;
    const bool keyboard = format_keyboard(ctx);
    if (kiv_popup_begin(ctx, popup, button, KIV_PLACE_BOTTOM_START, 0.0f, 4.0f, 0.0f, 0)) {
        kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = 2.0f});
        if (keyboard && !kiv_kit_popup_above(ctx)) {
            for (int32_t j = 0; j < 4; j++) {
                if (!kiv_kit_has_focus(ctx, kiv_id_hash_int(popup, j))) continue;
                const int32_t next =
                    j + kiv_input_key_pressed(ctx, KIV_KEY_RIGHT) - kiv_input_key_pressed(ctx, KIV_KEY_LEFT);
                // The ends do not wrap: Left on the first option and Right on the last leave the
                // focus where it is.
                if (next != j && next >= 0 && next < 4) kiv_kit_focus_take(ctx, kiv_id_hash_int(popup, next));
                break;
            }
        }
        for (int32_t j = 0; j < 4; j++) {
            const uint32_t oid = kiv_id_hash_int(popup, j);
            if (j == s->align && opened && keyboard) kiv_kit_focus_take(ctx, oid);
            kiv_button_options bo{};
            bo.variant = KIV_BUTTON_GHOST;
            bo.selected = j == s->align;
            bo.tooltip = kAlignTips[j];
            const bool clicked = kiv_button_with_id(ctx, oid, nullptr, nullptr, &bo) != 0;
            // The button has neither icon nor label, so the glyph is drawn over the item just
            // made; j is both the align value and the glyph kind.
            format_glyph_over(ctx, kiv_kit_last_index(ctx), j);
            if (!clicked) continue;
            // The comparison keeps a click on the current alignment from being reported as a
            // change.
            if (s->align != j) f.bits |= KIV_FORMAT_CHANGED;
            s->align = j;
            kiv_popup_set_open(ctx, popup, 0);
            format_return_focus(ctx, button);
        }
        kiv_item_parent_pop(ctx);
        kiv_popup_end(ctx);
    }
    format_focus_home(ctx, popup, 4, button);
}

void format_align(format_bar_frame& f) {
    kiv_ctx* ctx = f.ctx;
    kiv_toolbar_item item{};
    item.tooltip = "Alignment";
    item.flyout = 1;
    // The icon is empty because the glyph of the current alignment is drawn over the button below.
    const format_tool t = format_tool_button(ctx, "", item);
    if (!t.shown) {
        if (t.clicked) {
            // From the overflow menu there is no button to hang a popup on, so a click steps to
            // the next alignment: 1 becomes 2 and 3 becomes 0. A stray -1 counts as 3 and also
            // becomes 0.
            f.s->align = format_cycle4(format_cycle4(f.s->align) + 1);
            f.bits |= KIV_FORMAT_CHANGED;
        }
        return;
    }
    // Clamped for drawing only; a value outside 0..3 shows the nearest glyph and is not changed in
    // the record.
    format_glyph_over(ctx, t.index, kiv_clampi(f.s->align, 0, 3));
    const bool opened = kiv_popup_trigger(ctx, t.id ^ kiv_salt_format_bar_align_popup, t.id, t.clicked) != 0;
    format_align_popup(f, t.id, opened);
}

void format_list(format_bar_frame& f) {
    kiv_ctx* ctx = f.ctx;
    kiv_format_state* s = f.s;
    // The toolbar gets this local flag as its toggle, so a click on the button cannot write to
    // s->list, which has four values and not two.
    uint8_t listed = s->list > 0;
    kiv_toolbar_item item{};
    item.tooltip = "List";
    item.flyout = 1;
    item.toggle = &listed;
    const format_tool t = format_tool_button(ctx, kGlyphList, item);
    if (!t.shown) {
        if (t.clicked) {
            // In the overflow menu a click steps through none, bulleted, numbered and checklist,
            // then back to none.
            s->list = format_cycle4(format_cycle4(s->list) + 1);
            f.bits |= KIV_FORMAT_CHANGED;
        }
        return;
    }
    const uint32_t popup = t.id ^ kiv_salt_format_bar_list_popup;
    if (kiv_popup_trigger(ctx, popup, t.id, t.clicked)) {
        kiv_menu_nav* nav = kiv_menu_nav_get(ctx, popup);
        // Menu rows count from 0 and list kinds from 1, so kind 2 highlights row 1. No list, or a
        // value out of range, starts on the first row.
        nav->highlighted = s->list > 0 && s->list <= 3 ? s->list - 1 : 0;
        nav->keyboard = format_keyboard(ctx);
    }
    if (!kiv_popup_begin(ctx, popup, t.id, KIV_PLACE_BOTTOM_START, 0.0f, 5.0f, 0.0f, 1)) return;
    const char* const labels[3] = {"Bulleted list", "Numbered list", "Checklist"};
    const char* const icons[3] = {kGlyphList, kGlyphNumbered, kGlyphChecklist};
    for (int32_t j = 1; j <= 3; j++) {
        kiv_menu_item_options mo{};
        mo.icon = icons[j - 1];
        mo.checked = j == s->list;
        if (!kiv_menu_item(ctx, labels[j - 1], &mo)) continue;
        // Choosing the kind already set turns the list off, so each choice here is a change and
        // needs no comparison.
        s->list = j == s->list ? 0 : j;
        f.bits |= KIV_FORMAT_CHANGED;
        format_return_focus(ctx, t.id);
    }
    kiv_popup_end(ctx);
}

// A laid-out button opens a bubble that asks first, and KIV_FORMAT_DELETE is raised only once that
// is confirmed. The text itself is left to the caller.
void format_delete(format_bar_frame& f) {
    kiv_ctx* ctx = f.ctx;
    kiv_toolbar_item item{};
    item.tooltip = "Delete";
    item.tone = KIV_TONE_DANGER;
    const format_tool t = format_tool_button(ctx, kGlyphTrash, item);
    if (!t.shown) {
        // From the overflow menu the click reports the delete at once, without the bubble.
        if (t.clicked) f.bits |= KIV_FORMAT_DELETE;
        return;
    }
    const uint32_t popup = t.id ^ kiv_salt_format_bar_delete_popup;
    auto* kept = kiv_kit_state_of<format_delete_state>(ctx, t.id ^ kiv_salt_format_bar_delete_confirm);
    kiv_popup* p = kiv_popup_get(ctx, (int32_t)popup);
    if (p && t.clicked) {
        const bool enter_or_space = kiv_input_key_pressed(ctx, KIV_KEY_ENTER) || kiv_input_key_pressed(ctx, KIV_KEY_SPACE);
        const bool keyboard = kiv_focus_visible_of(ctx, t.id) != 0;
        // Enter or Space on the focused button opens the bubble or leaves it open, while a pointer
        // click toggles it.
        kiv_popup_set_open(ctx, popup, keyboard && enter_or_space ? 1 : !p->open);
    }
    const uint64_t frame = kiv_ctx_frame_number(ctx);
    // True in the opening frame and the one after: opened in frame 10, it holds in 10 and 11. The
    // focus is thus given again in the second frame.
    const bool just_opened = p && p->open && p->opened_frame + 1 >= frame;
    bool confirmed = false;
    if (kiv_popup_begin(ctx, popup, t.id, KIV_PLACE_BOTTOM_END, 0.0f, 6.0f, 8.0f, 0)) {
        // Takes the Enter that opened the bubble, which the confirm test further down would
        // otherwise read as a yes in the same frame.
        if (p && p->open && p->opened_frame == frame) kiv_kit_key_take(ctx, KIV_KEY_ENTER);
        // The item on top of the parent stack is the popup's own card. It is restyled as a row in
        // inverted colours, foreground behind and background for the text.
        kiv_item* card = kiv_item_at(ctx, kiv_item_parent_top(ctx));
        if (card) {
            card->dir = KIV_ROW;
            card->align = KIV_ALIGN_CENTER;
            card->border_width = 0.0f;
            kiv_kit_set_radii(card, 10.0f);
            card->pad_left = 10.0f;
            card->bg_color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
        }
        kiv_kit_text(ctx, f.o.delete_question ? f.o.delete_question : "Delete this text?",
                     {.font = KIV_FONT_MEDIUM,
                      .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                      .color = kiv_palette_get(ctx, KIV_PAL_BACKGROUND),
                      .line_height = 1.3f});
        kiv_button_options bo{};
        bo.variant = KIV_BUTTON_DANGER;
        bo.size = KIV_SIZE_SM;
        confirmed = kiv_button(ctx, "Delete", &bo) != 0;
        kept->bubble_button = kiv_last_item_id(ctx);
        // Given after the button read its keys, so the press that opened the bubble
        // does not press it too.
        if (just_opened) kiv_kit_focus_take(ctx, kept->bubble_button);
        const bool open = p && p->open;
        // Enter confirms wherever the focus is while the bubble is open, except in a text field,
        // which needs the key for itself.
        if (open && kiv_input_key_pressed(ctx, KIV_KEY_ENTER) && !kiv_kit_text_field_focused(ctx)) confirmed = true;
        kiv_popup_end(ctx);
    }
    // Handled after kiv_popup_end, so that the popup is closed only once its contents are
    // complete.
    if (confirmed) {
        kiv_popup_set_open(ctx, popup, 0);
        format_return_focus(ctx, t.id);
        f.bits |= KIV_FORMAT_DELETE;
    }
    // Looked up afresh because the bubble may have closed during this frame; the focus must not
    // stay on a button that is no longer built.
    const kiv_popup* now = kiv_popup_lookup(ctx, popup, 0);
    if (!(now && now->open) && kept->bubble_button && kiv_kit_has_focus(ctx, kept->bubble_button))
        kiv_kit_focus_take(ctx, t.id);
}

// The toolbar's own item: the first pushed since `first` under the bar's id.
int32_t format_bar_item(kiv_ctx* ctx, int32_t first, uint32_t id) {
    // Starting from `first` passes over items pushed before this bar, even one that has the same
    // id.
    for (int32_t i = first; i < kiv_kit_item_count(ctx); i++)
        if ((uint32_t)kiv_item_at(ctx, i)->id == id) return i;
    return -1;
}

} // namespace

extern "C" {

// Returns 1 only in the frame that takes the popup from closed to open, and 0 when it was open
// already, was closed or could not be had. Callers use that to set the starting focus or highlight
// once.
int kiv_popup_trigger(kiv_ctx* ctx, uint32_t popup, uint32_t anchor, int clicked) {
    if (!ctx) return 0;
    const kiv_popup* p = kiv_popup_get(ctx, (int32_t)popup);
    if (!p) return 0;
    // Saved before the trigger is handled, as that call may change p->open.
    const bool was_open = p->open != 0;
    kiv_kit_popup_trigger_for(ctx, popup, anchor, clicked != 0, was_open);
    if (was_open || !p->open) return 0;
    // The key that opened the popup is used up here; its contents are built later in the same
    // frame and would otherwise act on it as well.
    kiv_kit_key_take(ctx, KIV_KEY_ENTER);
    kiv_kit_key_take(ctx, KIV_KEY_SPACE);
    kiv_kit_key_take(ctx, KIV_KEY_DOWN);
    return 1;
}

// Returns with the row still open as the current parent: the caller adds the contents and must
// then call kiv_item_parent_pop. Until then, new items land inside the trigger.
int32_t kiv_format_bar_trigger(kiv_ctx* ctx, uint32_t id, int open, float height, float pad_left, float pad_right,
                               int* clicked) {
    // The offsets tell the kit where in format_trigger_state to keep the two animated amounts, so
    // the struct and this table must change together.
    constexpr kiv_kit_spec kSpec = {
        .flags = KIV_INTERACT_FOCUSABLE,
        .keep = KIV_KIT_KEEP_HOVERED | KIV_KIT_KEEP_FOCUSED,
        .size = sizeof(format_trigger_state),
        .hover_at = offsetof(format_trigger_state, hover),
        .focus_at = offsetof(format_trigger_state, focus),
        .amounts_only = 1,
    };
    const kiv_kit_control c = kiv_kit_read(ctx, id, kSpec);
    const kiv_color hover = kiv_palette_get(ctx, KIV_PAL_HOVER);
    const int32_t index = kiv_kit_box_open(
        ctx, id,
        {.dir = KIV_ROW,
         .align = KIV_ALIGN_CENTER,
         .align_self = KIV_ALIGN_CENTER,
         .gap = 4.0f,
         .pad = {.right = pad_right, .left = pad_left},
         .height = kiv_fixed(height),
         .fill = open ? kiv_palette_get(ctx, KIV_PAL_PRESSED) : kiv_color_scale_alpha(hover, c.hover),
         .radius = kiv_kit_radius(ctx, height),
         .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_kit_cursor(ctx, id, false, c.in.hovered, KIV_CURSOR_HAND);
    if (c.focus > 0.0f) kiv_item_focus_ring(ctx, index, c.focus);
    if (clicked) *clicked = c.in.clicked;
    return index;
}

// Builds the whole bar each frame and returns the KIV_FORMAT_ flags raised, or 0 without a context
// or state. Most choices are written straight into the state; link, delete and more are only
// reported.
int32_t kiv_format_bar(kiv_ctx* ctx, const char* label, kiv_format_state* state, const kiv_format_bar_options* options) {
    if (!ctx || !state) return 0;
    format_bar_frame f{};
    f.ctx = ctx;
    f.s = state;
    f.o = kiv_kit_options(options);
    // Both the pointer and a count of at least 1 are needed; otherwise the built-in styles stand
    // in, so there is at least one style to index.
    const bool own_styles = f.o.styles && f.o.style_count >= 1;
    f.styles = own_styles ? (const kiv_format_style*)f.o.styles : kFormatStyles;
    f.style_count = own_styles ? f.o.style_count : (int32_t)(sizeof kFormatStyles / sizeof kFormatStyles[0]);
    const bool own_tones = f.o.colors && f.o.color_count >= 1;
    f.tones = own_tones ? f.o.colors : kFormatTones;
    f.tone_count = own_tones ? (f.o.color_count < kFormatMaxTones ? f.o.color_count : kFormatMaxTones)
                             : (int32_t)(sizeof kFormatTones / sizeof kFormatTones[0]);

    // 1. The floating toolbar and its first group: colour.
    f.id = kiv_id_hash(ctx, label);
    // Taken before the toolbar begins, so the search for its item at the end can start here.
    const int32_t first = kiv_kit_item_count(ctx);
    kiv_toolbar_options to{};
    to.style = KIV_TOOLBAR_FLOATING;
    kiv_toolbar_begin(ctx, label, &to);
    kiv_toolbar_group_begin(ctx);
    format_color(f);

    // 2. Bold, underline, link.
    kiv_toolbar_group_end(ctx);
    kiv_toolbar_group_begin(ctx);
    // The values before the buttons run: the toolbar flips the state through the toggle pointers,
    // and the comparison after the group shows whether it did.
    const uint8_t bold = state->bold, underline = state->underline;
    // A copy, so the button shows the current link state but a click leaves state->link alone and
    // only raises KIV_FORMAT_LINK.
    uint8_t link = state->link;
    kiv_toolbar_item item{};
    item.tooltip = "Bold";
    item.shortcut = "Ctrl B";
    item.toggle = &state->bold;
    item.tone = KIV_TONE_ACCENT;
    kiv_toolbar_button(ctx, kGlyphBold, &item);
    item = kiv_toolbar_item{};
    item.tooltip = "Underline";
    item.shortcut = "Ctrl U";
    item.toggle = &state->underline;
    kiv_toolbar_button(ctx, kGlyphUnderline, &item);
    item = kiv_toolbar_item{};
    item.tooltip = "Link";
    item.shortcut = "Ctrl K";
    item.toggle = &link;
    if (kiv_toolbar_button(ctx, kGlyphLink, &item)) f.bits |= KIV_FORMAT_LINK;
    if (state->bold != bold || state->underline != underline) f.bits |= KIV_FORMAT_CHANGED;

    // 3. Size and style.
    kiv_toolbar_group_end(ctx);
    kiv_toolbar_group_begin(ctx);
    // Has to come before format_style, which uses the index unchecked. An index out of range falls
    // back to the first style without being reported as a change.
    if (state->style < 0 || state->style >= f.style_count) state->style = 0;
    format_size_figure(f);
    format_style(f);

    // 4. Alignment and list.
    kiv_toolbar_group_end(ctx);
    kiv_toolbar_group_begin(ctx);
    format_align(f);
    format_list(f);
    kiv_toolbar_group_end(ctx);

    // 5. Delete and More.
    if (!(f.o.no_delete && f.o.no_more)) {
        kiv_toolbar_group_begin(ctx);
        if (!f.o.no_delete) format_delete(f);
        if (!f.o.no_more) {
            item = kiv_toolbar_item{};
            item.tooltip = "More";
            if (kiv_toolbar_button(ctx, kGlyphMore, &item)) f.bits |= KIV_FORMAT_MORE;
        }
        kiv_toolbar_group_end(ctx);
    }
    kiv_toolbar_end(ctx);
    const int32_t bar = format_bar_item(ctx, first, f.id);
    // Makes the bar the last item again, so a call that follows and refers to the last item means
    // the bar and not one of its buttons.
    if (bar >= 0) kiv_kit_set_last(ctx, f.id, bar);
    return f.bits;
}

// Works on a design grid 24 units wide, scaled to g->size and centred on the target item. Kinds 0
// to 3 are the alignments, 4 is four corner brackets, and others draw nothing.
void kiv_align_glyph_draw(kiv_ctx* ctx, const kiv_item*, void* data) {
    const auto* g = (const kiv_align_glyph*)data;
    const kiv_item* target = g ? kiv_item_at(ctx, g->target) : nullptr;
    // The negated comparison also rejects a NaN size.
    if (!target || !(g->size > 0.0f)) return;
    const float s = g->size / 24.0f;
    // At size 16 the scale is 0.667 and 1.75 units would give 1.17, so the minimum of 1.5 applies.
    const float t = fmaxf(1.5f, 1.75f * s);
    // The target's centre is rounded to a whole coordinate before half the grid, 12 units, is
    // taken off, which keeps the bars from blurring between positions.
    const float ox = roundf(target->x + target->w * 0.5f) - 12.0f * s;
    const float oy = roundf(target->y + target->h * 0.5f) - 12.0f * s;
    const kiv_color c = kiv_color_scale_alpha(kiv_widget_color(ctx, g->color, kiv_palette_get(ctx, KIV_PAL_FOREGROUND)),
                                              target->opacity);
    // Half the thickness as the radius gives each bar round ends.
    const float radii[4] = {t * 0.5f, t * 0.5f, t * 0.5f, t * 0.5f};
    if (g->kind >= 0 && g->kind <= 3) {
        // Design x ranges of the three bars at heights 6, 12 and 18.
        static constexpr float kBars[4][3][2] = {
            {{3, 21}, {3, 15}, {3, 17}},
            {{3, 21}, {7, 17}, {5, 19}},
            {{3, 21}, {9, 21}, {7, 21}},
            {{3, 21}, {3, 21}, {3, 21}},
        };
        for (int32_t k = 0; k < 3; k++) {
            const float x0 = ox + kBars[g->kind][k][0] * s, x1 = ox + kBars[g->kind][k][1] * s;
            const float y = oy + (float)(6 * (k + 1)) * s;
            // The bar grows by half its thickness at each end. At size 16 the second bar of kind 0
            // runs from 2 to 10, so its rectangle starts at 1.25 and is 9.5 wide.
            kiv_draw_rect(ctx, kiv_rect{x0 - t * 0.5f, y - t * 0.5f, x1 - x0 + t, t}, radii, c);
        }
    } else if (g->kind == 4) {
        // Corner points and the directions their arms point into the box.
        static constexpr float kCorners[4][4] = {{3, 3, 1, 1}, {21, 3, -1, 1}, {3, 21, 1, -1}, {21, 21, -1, -1}};
        for (const auto& k : kCorners) {
            // The corner at (21, 3) has directions -1 and 1, so its arms run left to x 16 and down
            // to y 8.
            const kiv_vec2 corner = {ox + k[0] * s, oy + k[1] * s};
            kiv_draw_line(ctx, corner, kiv_vec2{corner.x + k[2] * 5.0f * s, corner.y}, t, c);
            kiv_draw_line(ctx, corner, kiv_vec2{corner.x, corner.y + k[3] * 5.0f * s}, t, c);
        }
    }
}

// Draws one of two rings round a swatch: the focus ring when the byte in data is set, else the
// ring of the current colour. Null data counts as not focused.
void kiv_swatch_ring_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const bool focus = data && *(const uint8_t*)data != 0;
    if (focus) {
        // The radii grow by the same 3 as the rectangle, so the corners stay parallel: a swatch
        // with radius 8 gets a ring with 11.
        const float r[4] = {item->radii[0] + 3.0f, item->radii[1] + 3.0f, item->radii[2] + 3.0f, item->radii[3] + 3.0f};
        kiv_draw_rect_stroke(ctx, kiv_rect{item->x - 3.0f, item->y - 3.0f, item->w + 6.0f, item->h + 6.0f}, r, 0,
                             kiv_palette_get(ctx, KIV_PAL_FOCUS_RING), 2.0f);
        return;
    }
    const float scale = ctx->scale > 0.0f ? ctx->scale : 1.0f;
    // The swatch's radius of 8 plus the offset of 1.5, so this has to follow a change to the
    // radius set in format_color_popup.
    const float r[4] = {9.5f, 9.5f, 9.5f, 9.5f};
    // At least 1.5 thick and never under one device pixel: at a scale of 0.5 a pixel is 2 units,
    // so the line becomes 2.
    kiv_draw_rect_stroke(ctx, kiv_rect{item->x - 1.5f, item->y - 1.5f, item->w + 3.0f, item->h + 3.0f}, r, 0,
                         kiv_palette_get(ctx, KIV_PAL_FOREGROUND), fmaxf(1.5f, 1.0f / scale));
}

} // extern "C"
