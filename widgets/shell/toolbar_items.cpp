// The controls of a toolbar: the tool button, the primary button, the cycle button,
// the radio set and the flyout mark. Each charges its width to the open toolbar; once
// the toolbar is full it lists itself in the overflow menu instead of being laid out,
// and takes a click on its row in the next frame. Outside a toolbar they are ordinary
// controls.
#include "internal.h"

#include <math.h>

namespace {

constexpr const char* kCircleGlyph = KIV_ICON_CIRCLE;
constexpr const char* kSparklesGlyph = KIV_ICON_SPARKLES;
constexpr const char* kChevronDown = KIV_ICON_CHEVRON_DOWN;
// Cap on the options of one radio set: from the 33rd on they are neither charged, listed in the
// overflow menu nor drawn.
constexpr int32_t kRadioMax = 32;
constexpr float kItemLineHeight = 1.3f;
constexpr float kFlyoutInset = 5.0f; // logical pixels from the control's corner
constexpr float kFlyoutSide = 5.0f;

// The cycle button's block: its hover and focus amounts.
struct cycle_state {
    float hover, focus;
};

// Template only: kiv_toolbar_cycle copies it and sets disabled on the copy, since that varies per
// call. The two offsets tell the kit where in cycle_state each amount lives, so they must follow
// the struct.
constexpr kiv_kit_spec kCycleKit = {
    .flags = KIV_INTERACT_FOCUSABLE,
    .keep = KIV_KIT_KEEP_HOVERED | KIV_KIT_KEEP_FOCUSED,
    .size = sizeof(cycle_state),
    .hover_at = offsetof(cycle_state, hover),
    .focus_at = offsetof(cycle_state, focus),
};

// Covers both the item's own flag and the context's disabled state. Overflow rows and pending
// clicks need this combined answer because they do not go through a button.
bool inert_of(const kiv_ctx* ctx, const kiv_toolbar_item& o) { return o.disabled || kiv_is_disabled(ctx); }

// Text size of the toolbar's controls: small in a PLAIN toolbar (or none), else body.
float text_size(kiv_ctx* ctx, const kiv_toolbar_frame* f) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    return kiv_text_scaled(ctx, kiv_toolbar_plain(f) ? m.text_sm : m.text_body);
}

// The width a labelled button charges: its visible label with the button's padding,
// and the icon's room when it has one.
float labelled_width(kiv_ctx* ctx, const kiv_toolbar_frame* f, const char* label, const char* icon) {
    const bool plain = kiv_toolbar_plain(f);
    float w = kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, text_size(ctx, f), label, kiv_label_display_len(label), 0);
    // The padding and icon room are fixed sums: a 60 px label with an icon charges 60 + 22 + 20 =
    // 102 in a plain toolbar and 60 + 28 + 22 = 110 in the others.
    w += plain ? 22.0f : 28.0f;
    if (icon) w += plain ? 20.0f : 22.0f;
    return w;
}

// An overflow row for a button-like item; its text is the whole label when it shows
// one, else the tooltip, else empty ("Tool" in the menu).
void add_entry(kiv_ctx* ctx, kiv_toolbar_frame* f, const kiv_toolbar_item& o, bool labelled, const char* icon,
               bool inert, uint8_t checked, int32_t sequence) {
    kiv_toolbar_entry* e = kiv_toolbar_entry_add(f);
    // Without a free entry the item is left out of the menu for this frame; nothing is reported to
    // the caller.
    if (!e) return;
    const char* text = labelled ? o.label : (o.tooltip ? o.tooltip : "");
    // Text and icon are copied into the arena, so the row does not depend on the caller's strings
    // once the item call has returned.
    e->text = kiv_arena_strdup(ctx, text);
    e->icon = icon ? kiv_arena_strdup(ctx, icon) : nullptr;
    e->disabled = inert ? 1 : 0;
    e->checked = checked;
    e->sequence = sequence;
}

// The content colour of a tool button with a tone: the accent (the foreground under
// the neutral accent) or the tone's colour; 0 keeps the variant's.
kiv_color tone_content(kiv_ctx* ctx, int32_t tone) {
    // 0 here means no override, the same value the zeroed button options hold when no colour is
    // set.
    if (tone == 0) return 0;
    if (tone == KIV_TONE_ACCENT)
        return kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_FOREGROUND);
    return kiv_theme_tone_color(ctx, tone);
}

// The pending overflow click this item takes, if any; *sequence gets its number.
bool take_pending(kiv_toolbar_frame* f, int32_t* sequence) {
    *sequence = -1;
    // Asks for a single row, so index 0 is the only hit. Callers run this before charging their
    // width: add_entry needs the sequence, and a click on last frame's row must count even if the
    // item fits again now. Outside a toolbar the sequence stays -1 and nothing is pending.
    return f && kiv_toolbar_take_pending(f, 1, sequence) == 0;
}

} // namespace

extern "C" {

// Takes any pending click, charges the width, then either draws a ghost button or adds an overflow
// row. A click from either route gives 1 and flips the toggle, if there is one.
int kiv_toolbar_button(kiv_ctx* ctx, const char* icon, const kiv_toolbar_item* item) {
    const kiv_toolbar_item o = kiv_kit_options(item);
    kiv_toolbar_frame* f = kiv_toolbar_current(ctx);
    const bool labelled = kiv_label_display_len(o.label) >= 1;
    const bool inert = inert_of(ctx, o);
    // Read before the click is handled, so the button or row shows the state the call started with
    // and a flip appears in the next frame.
    const uint8_t on = o.toggle ? (*o.toggle != 0) : 0;
    int32_t sequence;
    const bool pending = take_pending(f, &sequence);

    bool shown = true;
    if (f) {
        const float w = labelled ? labelled_width(ctx, f, o.label, icon) : f->icon_width;
        shown = kiv_toolbar_charge(f, w);
        if (!shown) add_entry(ctx, f, o, labelled, icon, inert, on, sequence);
    }
    bool clicked = false;
    if (shown) {
        kiv_button_options b;
        memset(&b, 0, sizeof b);
        b.variant = KIV_BUTTON_GHOST;
        b.size = kiv_toolbar_plain(f) ? KIV_SIZE_SM : KIV_SIZE_MD;
        b.disabled = o.disabled;
        b.selected = on;
        b.tooltip = o.tooltip;
        b.shortcut = o.shortcut;
        // A toggle wears its tone only while on; an item without a toggle wears it at all times.
        if (!o.toggle || on) b.color = tone_content(ctx, o.tone);
        if (labelled) {
            b.icon = icon;
            clicked = kiv_button(ctx, o.label, &b) != 0;
        } else {
            if (!b.tooltip) b.tooltip = o.label;
            // A width is forced only when the toolbar's icon width differs from its extent;
            // otherwise the field stays zero and the button's own sizing applies.
            if (f && f->icon_width != f->extent) b.width = kiv_fixed(f->icon_width);
            clicked = kiv_icon_button(ctx, icon ? icon : kCircleGlyph, &b) != 0;
        }
        // Must directly follow the button, because the mark attaches to the last item.
        if (o.flyout) kiv_toolbar_flyout_mark(ctx);
    }
    // Only the pending click is checked against inert here: it comes from the menu row and has not
    // passed through the button's own handling.
    const bool result = clicked || (pending && !inert);
    if (result && o.toggle) *o.toggle ^= 1;
    return result ? 1 : 0;
}

// Follows the same path as the tool button, but with a filled look painted over the finished item.
// It has no on state: a toggle in the options is neither read nor changed.
int kiv_toolbar_primary(kiv_ctx* ctx, const char* icon, const kiv_toolbar_item* item) {
    const kiv_toolbar_item o = kiv_kit_options(item);
    kiv_toolbar_frame* f = kiv_toolbar_current(ctx);
    const bool labelled = kiv_label_display_len(o.label) >= 1;
    const bool inert = inert_of(ctx, o);
    const bool grouped = f && f->style == KIV_TOOLBAR_GROUPED;
    // Small outside a toolbar and in the remaining styles, large when grouped, medium when
    // floating. An icon-only button charges the control height of this size as its width.
    int32_t size = KIV_SIZE_SM;
    if (f && f->style == KIV_TOOLBAR_GROUPED) size = KIV_SIZE_LG;
    if (f && f->style == KIV_TOOLBAR_FLOATING) size = KIV_SIZE_MD;
    int32_t sequence;
    const bool pending = take_pending(f, &sequence);

    bool shown = true;
    if (f) {
        float w = labelled ? labelled_width(ctx, f, o.label, icon) + (grouped ? 8.0f : 0.0f)
                           : kiv_control_height(ctx, size);
        shown = kiv_toolbar_charge(f, w);
        if (!shown) add_entry(ctx, f, o, labelled, icon, inert, 0, sequence);
    }
    bool clicked = false;
    if (shown) {
        kiv_button_options b;
        memset(&b, 0, sizeof b);
        b.variant = KIV_BUTTON_PRIMARY;
        b.size = size;
        b.disabled = o.disabled;
        b.tooltip = o.tooltip;
        b.shortcut = o.shortcut;
        // The content takes the background colour because the fill set below is the foreground
        // colour; the two must stay opposites to remain readable.
        b.color = kiv_palette_get(ctx, KIV_PAL_BACKGROUND);
        if (labelled) {
            b.icon = icon;
            clicked = kiv_button(ctx, o.label, &b) != 0;
        } else {
            if (!b.tooltip) b.tooltip = o.label;
            clicked = kiv_icon_button(ctx, icon ? icon : kSparklesGlyph, &b) != 0;
        }
        // The primary is the foreground colour, stepping toward the background when
        // pressed or hovered, whatever the accent.
        const uint32_t id = kiv_last_item_id(ctx);
        if (kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx))) {
            const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
            const kiv_color bg = kiv_palette_get(ctx, KIV_PAL_BACKGROUND);
            // Pressed is tested before hovered, since a pressed button is normally under the
            // pointer too and would otherwise get the stronger hover mix of 0.14 instead of 0.06.
            if (ctx->active_id == id)
                it->bg_color = kiv_color_mix(fg, bg, 0.06f);
            else if (kiv_last_item_hovered(ctx))
                it->bg_color = kiv_color_mix(fg, bg, 0.14f);
            else
                it->bg_color = fg;
            // Grouped corners follow the surface radius less 5, so a radius of 16 gives 11.
            if (grouped) kiv_kit_set_radii(it, kiv_kit_metrics(ctx).radius_surface - 5.0f);
        }
        if (o.flyout) kiv_toolbar_flyout_mark(ctx);
    }
    return (clicked || pending) && !inert ? 1 : 0;
}

// Shows the current option and steps to the next one on a click, returning 1 when it moved. The
// control is built from kit parts rather than a button, so hover, focus, cursor and tooltip are
// all wired up here.
int kiv_toolbar_cycle(kiv_ctx* ctx, const char* label, const char* const* options, int32_t count, int32_t* index,
                      const kiv_toolbar_item* item) {
    // Returns before a pending click is taken or any width charged, so an unusable call leaves the
    // toolbar as it was.
    if (!options || !index || count < 1) return 0;
    const kiv_toolbar_item o = kiv_kit_options(item);
    kiv_toolbar_frame* f = kiv_toolbar_current(ctx);
    int32_t sequence;
    const bool pending = take_pending(f, &sequence);
    // An index out of range is reset in the caller's variable, even when the call goes on to
    // return 0.
    if (*index < 0 || *index >= count) *index = 0;
    const char* shown_text = options[*index] ? options[*index] : "";
    const float size = text_size(ctx, f);
    // Measured as it is drawn, with tabular digits, so "100%" is not cut to fit.
    const float w = ceilf(kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, size, shown_text, -1, 1)) + 34.0f;
    const float h = f ? f->extent : kiv_kit_metrics(ctx).control_sm;
    const bool inert = inert_of(ctx, o);

    bool clicked = false;
    // Outside a toolbar the first test fails and the control is drawn; a toolbar without room gets
    // a row instead.
    if (f && !kiv_toolbar_charge(f, w)) {
        if (kiv_toolbar_entry* e = kiv_toolbar_entry_add(f)) {
            // With a tooltip the row names the setting as well as its value, as in "Zoom: 100%";
            // without one it shows the value alone.
            e->text = o.tooltip ? kiv_arena_printf(ctx, "%s: %s", o.tooltip, shown_text)
                                : kiv_arena_strdup(ctx, shown_text);
            e->disabled = inert ? 1 : 0;
            e->sequence = sequence;
        }
    } else {
        const uint32_t id = kiv_id_hash(ctx, label);
        kiv_kit_spec cycle = kCycleKit;
        cycle.disabled = o.disabled;
        const kiv_kit_control c = kiv_kit_read(ctx, id, cycle);
        clicked = c.in.clicked != 0;

        const int32_t index_item =
            kiv_kit_box(ctx, id,
                        {.dir = KIV_ROW,
                         .align = KIV_ALIGN_CENTER,
                         .align_self = KIV_ALIGN_CENTER,
                         .gap = 4.0f,
                         .pad = {.right = 6.0f, .left = 10.0f},
                         .width = kiv_fixed(w),
                         .height = kiv_fixed(h),
                         .fill = c.in.held ? kiv_palette_get(ctx, KIV_PAL_PRESSED)
                                           : kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), c.hover),
                         .radius = kiv_kit_radius(ctx, h),
                         .flags = KIV_ITEM_HIT | kiv_item_clickable,
                         .opacity = c.disabled ? kiv_disabled_opacity : 1.0f});
        kiv_kit_cursor(ctx, id, c.disabled, c.in.hovered, KIV_CURSOR_HAND);
        kiv_item_focus_ring(ctx, index_item, c.focus);

        // A tone fixes the text colour; without one it moves from the secondary to the foreground
        // colour with the hover amount.
        const kiv_color ink = o.tone != 0 ? kiv_theme_tone_color(ctx, o.tone)
                                          : kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                                                          kiv_palette_get(ctx, KIV_PAL_FOREGROUND), c.hover);
        kiv_item_parent_push(ctx, index_item);
        kiv_item* text = kiv_item_at(ctx, kiv_item_text_medium(ctx, shown_text, -1, size, ink, 0));
        // Has to agree with the tabular measurement that set the box width, or the drawn digits
        // could be wider than the room charged for them.
        text->flags |= KIV_ITEM_TABULAR;
        text->line_height = kItemLineHeight;
        kiv_item_icon(ctx, kChevronDown, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
        kiv_item_parent_pop(ctx);

        // The text and chevron were added after the box, so the box is made the last item again
        // before the flyout mark looks it up.
        kiv_kit_set_last(ctx, id, index_item);
        if (o.tooltip)
            kiv_tooltip(ctx, o.shortcut ? kiv_arena_printf(ctx, "%s  \xC2\xB7  %s", o.tooltip, o.shortcut) : o.tooltip);
        if (o.flyout) kiv_toolbar_flyout_mark(ctx);
    }
    // The step comes after drawing, so the new option first shows in the next frame. It wraps:
    // with three options, index 2 goes to 0.
    if (!(clicked || pending) || inert) return 0;
    *index = (*index + 1) % count;
    return 1;
}

// Returns 1 when the value differs from the one at entry, whether the change came from an overflow
// row or the segmented control; choosing the current option again gives 0.
int kiv_toolbar_radio(kiv_ctx* ctx, const char* label, const char* const* icons, int32_t count, int32_t* value,
                      const kiv_toolbar_radio_options* options) {
    if (count < 1 || !value) return 0;
    const int32_t n = count < kRadioMax ? count : kRadioMax;
    const int32_t before = *value;
    kiv_toolbar_frame* f = kiv_toolbar_current(ctx);
    const bool disabled = kiv_is_disabled(ctx) != 0;
    if (f) {
        int32_t first;
        const int32_t chosen = kiv_toolbar_take_pending(f, n, &first);
        // Applied before the rows are built, so the check mark below already sits on the new
        // choice. A disabled set still takes the click but drops it.
        if (chosen >= 0 && !disabled) *value = chosen;
        const kiv_metrics& m = kiv_kit_metrics(ctx);
        const float c = kiv_toolbar_plain(f) ? m.control_sm : m.control_md;
        // One charge covers the whole set, so its options are drawn together or all go to the
        // menu. Three options at a control height of 32 charge 3 * 26 + 6 = 84.
        if (!kiv_toolbar_charge(f, (float)n * (c - 6.0f) + 6.0f)) {
            const char* const* labels = options ? options->labels : nullptr;
            for (int32_t i = 0; i < n; i++) {
                kiv_toolbar_entry* e = kiv_toolbar_entry_add(f);
                if (!e) break;
                // No label array gives each row an empty text, while a null label inside an array
                // leaves that row's text null.
                e->text = labels ? (labels[i] ? kiv_arena_strdup(ctx, labels[i]) : nullptr) : kiv_arena_strdup(ctx, "");
                e->icon = icons && icons[i] ? kiv_arena_strdup(ctx, icons[i]) : nullptr;
                e->disabled = disabled ? 1 : 0;
                e->checked = i == *value ? 1 : 0;
                // Rows are numbered on from the first number taken above: with first 7, the third
                // row gets 9. The order must match the option order, since a click comes back as
                // an index into it.
                e->sequence = first + i;
            }
            return *value != before ? 1 : 0;
        }
    }
    kiv_segmented(ctx, label, nullptr, icons, n, value, KIV_SEGMENTED_CONTROL,
                  kiv_toolbar_plain(f) ? KIV_SIZE_SM : KIV_SIZE_MD, 0);
    return *value != before ? 1 : 0;
}

// Lays an overlay over the last item and attaches the triangle's drawing to it. Call it right
// after the control it marks.
void kiv_toolbar_flyout_mark(kiv_ctx* ctx) {
    const int32_t target = kiv_kit_last_index(ctx);
    const kiv_item* it = kiv_item_at(ctx, target);
    if (!it) return;
    const uint32_t id = kiv_last_item_id(ctx);
    const kiv_rect last = kiv_state_rect(ctx, id);
    const int32_t overlay = kiv_kit_overlay_above(ctx, 0, target, 0.0f, 0.0f, last.w, last.h);
    if (kiv_item_at(ctx, overlay)) {
        kiv_flyout_mark* mark = kiv_frame_record<kiv_flyout_mark>(ctx);
        // The index is kept rather than a position, so the callback reads the control's place and
        // opacity when it draws.
        mark->target = target;
        mark->color = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0.9f);
        kiv_item_attach_draw(ctx, overlay, kiv_flyout_mark_draw, mark, false);
    }
    // Creating the overlay must not change what counts as the last item: callers may still query
    // the control after this.
    kiv_kit_set_last(ctx, id, target);
}

void kiv_flyout_mark_draw(kiv_ctx* ctx, const kiv_item*, void* data) {
    const kiv_flyout_mark* mark = (const kiv_flyout_mark*)data;
    const kiv_item* t = kiv_item_at(ctx, mark->target);
    if (!t) return;
    kiv_color color = kiv_color_resolve(ctx, mark->color);
    // The mark fades with its control: opacity 0.5 halves its alpha. An opacity of 0 leaves the
    // colour undimmed.
    if (t->opacity > 0.0f) color = kiv_color_scale_alpha(color, t->opacity);
    const bool rtl = t->right_to_left != 0;
    // The right angle sits 5 px in from the bottom trailing corner, mirrored for right-to-left.
    // For a control at 100, 10 sized 40 by 30 the points are (135, 35), (130, 35) and (135, 30);
    // mirrored, they are (105, 35), (110, 35) and (105, 30).
    const float x = rtl ? t->x + kFlyoutInset : t->x + t->w - kFlyoutInset;
    const float y = t->y + t->h - kFlyoutInset;
    kiv_draw_triangle(ctx, kiv_vec2{x, y}, kiv_vec2{rtl ? x + kFlyoutSide : x - kFlyoutSide, y},
                      kiv_vec2{x, y - kFlyoutSide}, color);
}

} // extern "C"
