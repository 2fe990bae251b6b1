// The path bar: a location as a trail of segments inside a field-like bar. When the
// trail is wider than the bar was last frame, middle segments fold behind a "more"
// button whose menu lists them; with `menus` each separator opens a menu of the
// segment before it, which the caller fills. A click on the bar or the last segment,
// or Ctrl+L, turns the bar into a text field whose Enter submits the typed path.
#include "internal.h"
#include "widgets/basic/kiv_display.h"
#include "widgets/basic/kiv_fields.h"
#include "widgets/basic/kiv_menus.h"
#include "widgets/kit.h"
#include "widgets/pickers/kiv_pickers.h"

#include <string.h>

namespace {

constexpr char kPathChevron[] = KIV_ICON_CHEVRON_RIGHT;
constexpr char kPathChevronDown[] = KIV_ICON_CHEVRON_DOWN;
constexpr char kPathMore[] = KIV_ICON_ELLIPSIS;
// Both the width path_fold charges for the "more" button and the width the button is drawn with,
// so the fit stays right when it changes.
constexpr float kPathMoreWidth = 30.0f;
constexpr float kPathSegmentPad = 16.0f; // a segment's width beyond its text
constexpr float kPathLineHeight = 1.3f;

// The segments with the run path_fold picked for this frame. The drawing loop and the "more" popup
// both read the run, so a segment is either in the bar or in the menu.
struct path_trail {
    const char* const* segments;
    int32_t count;
    int32_t fold_from, fold_to; // the folded run [from, to); empty when equal
};

// Which run folds so the trail fits in `avail`: with two segments the first, with
// more the second onward until it fits or only the ends remain, and then the first too.
void path_fold(kiv_ctx* ctx, path_trail* t, float avail, float sep) {
    const int32_t n = t->count;
    t->fold_from = t->fold_to = 0;
    if (n <= 1) return;
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body);
    // The widths are kept because the folding loop below takes segments off the total again one by
    // one.
    float* w = (float*)kiv_arena_alloc(ctx, sizeof(float) * (size_t)n);
    if (!w) return; // no room to measure in: the whole trail shows, clipped by the bar
    float total = 0.0f;
    for (int32_t i = 0; i < n; i++) {
        const char* s = t->segments[i];
        // The last segment is drawn in the medium weight, so it is measured in it too.
        const int32_t font = i == n - 1 ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR;
        w[i] = kiv_widget_text_width(ctx, font, size, s ? s : "", kiv_label_display_len(s), 0) + kPathSegmentPad;
        // The 4 beyond the separator are the bar's 2 px gaps on either side of it. Widths of 60,
        // 80, 90 and 70 with a separator of 18 make 60 + 102 + 112 + 92 = 366.
        total += i == 0 ? w[i] : w[i] + sep + 4.0f;
    }
    if (total <= avail) return;
    if (n == 2) {
        t->fold_to = 1;
        return;
    }
    // Only a trail that is too wide pays for the "more" button and its separator. In the example
    // with 290 available, 366 becomes 418; folding the second segment leaves 316 and the third
    // 204, so the run is [1, 3).
    total += kPathMoreWidth + sep + 4.0f;
    int32_t b = 1;
    while (total > avail && b < n - 1) {
        total -= w[b] + sep + 4.0f;
        b++;
    }
    // Still too wide means that b has reached the last segment, so the first folds as well. With
    // 180 available the example's 204 does not fit and the run becomes [0, 3), leaving "more" and
    // the last segment.
    t->fold_from = total > avail ? 0 : 1;
    t->fold_to = b;
}

} // namespace

// Runs in one of two modes each frame. While editing it builds the text field and returns early;
// otherwise it folds the trail by the last known width, draws it, and then handles the popups and
// the switch to editing. The result carries a clicked segment's index or -1, the submitted text or
// null, and whether the bar is editing.
kiv_path_bar_result kiv_path_bar(kiv_ctx* ctx, const char* label, const char* const* segments, int32_t count,
                                 const kiv_path_bar_options* options) {
    kiv_path_bar_result r = {-1, nullptr, 0};
    const kiv_path_bar_options o = kiv_kit_options(options);
    // A null array or a negative count acts as an empty trail. The bar is still drawn and can
    // still be clicked to type a path.
    if (!segments || count < 0) count = 0;
    const uint32_t id = kiv_id_hash(ctx, label);
    bool created = false;
    kiv_path_bar_state* st = kiv_kit_state_of<kiv_path_bar_state>(ctx, id ^ kiv_salt_path_bar_state, &created);
    if (created || !st->initialised) {
        // Zero would name the first segment, so a new state needs -1 for kiv_path_bar_menu_begin
        // to see that no separator was chosen yet.
        st->menu_segment = -1;
        st->initialised = 1;
    }
    const float h = kiv_control_height(ctx, o.size);
    const kiv_size_spec width = o.width.mode != 0 ? o.width : kiv_grow;
    const uint32_t editor_id = id ^ kiv_salt_path_bar_editor;
    const uint32_t menu_popup = id ^ kiv_salt_path_bar_separator_menu;
    const uint32_t more_popup = id ^ kiv_salt_path_bar_more;

    // Setting no_edit during an edit drops the field at once, with nothing submitted.
    if (o.no_edit) {
        st->editing = 0;
    } else {
        // The modifiers must equal Ctrl exactly, so Ctrl+Shift+L does not count, and a focused
        // text field keeps the key to itself. The edit begun here shows its field in this same
        // frame, through the block below.
        if (!st->editing && !kiv_kit_text_field_focused(ctx) && kiv_input_mods(ctx) == KIV_MOD_CTRL &&
            kiv_input_key_pressed(ctx, KIV_KEY_L)) {
            kiv_kit_key_take(ctx, KIV_KEY_L);
            kiv_path_bar_begin_edit(ctx, st, segments, count, o.text);
        }
        if (st->editing) {
            bool requested = false;
            bool left = false;
            if (st->focus_pending) {
                kiv_kit_focus_take(ctx, editor_id);
                st->focus_pending = 0;
                // Marks the frame that asks for focus, so the lost-focus test after the field
                // cannot end the edit before the field has had its chance to hold it.
                requested = true;
            } else if (kiv_kit_has_focus(ctx, editor_id) && kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE)) {
                kiv_kit_key_take(ctx, KIV_KEY_ESCAPE);
                st->editing = 0;
                // Escape gives focus back to whatever had it before the edit and falls through to
                // the trail, which is drawn in this same frame.
                kiv_kit_focus_take(ctx, st->saved_focus);
                left = true;
            }
            if (!left) {
                // The field's row uses the bar's own id, width and height, so the bar keeps its
                // place and its measured rectangle while it is being edited.
                const int32_t index = kiv_kit_box_open(
                    ctx, id, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .width = width, .height = kiv_fixed(h)});
                kiv_input_options fo;
                memset(&fo, 0, sizeof fo);
                fo.placeholder = o.placeholder ? o.placeholder : "Type a path";
                fo.icon = o.icon;
                fo.size = o.size;
                fo.width = kiv_grow;
                const int32_t bits =
                    kiv_text_field(ctx, editor_id, st->edit_text, KIV_PATH_BAR_TEXT_MAX, &fo, 0, 0, nullptr);
                kiv_item_parent_pop(ctx);
                if (bits & KIV_FIELD_SUBMITTED) {
                    // The result gets a copy, because edit_text is overwritten when the next edit
                    // begins.
                    r.submitted = kiv_arena_strdup(ctx, st->edit_text);
                    st->editing = 0;
                    kiv_kit_focus_take(ctx, st->saved_focus);
                } else if (!requested && !kiv_kit_has_focus(ctx, editor_id)) {
                    st->editing = 0;
                }
                r.editing = st->editing;
                kiv_kit_set_last(ctx, id, index);
                return r;
            }
        }
    }

    const float sep = o.menus ? 20.0f : 18.0f;
    const float inset = o.icon ? 10.0f : 4.0f;
    // Without a rectangle from an earlier frame the trail counts as fitting, so nothing folds at
    // first.
    float avail = 1e9f;
    // What remains after the padding, the two 1 px borders and the icon's share. A 300 px bar
    // leaves 290 without an icon and 262 with one.
    if (kiv_state_rect_valid(ctx, id)) avail = kiv_state_rect(ctx, id).w - inset - 4.0f - 2.0f - (o.icon ? 22.0f : 0.0f);
    path_trail trail = {segments, count, 0, 0};
    path_fold(ctx, &trail, avail, sep);

    kiv_interaction bin;
    kiv_input_interact_nofocus(&bin, ctx, id);
    const float bar_hover = kiv_kit_fade(ctx, &st->hover, bin.hovered != 0);
    // The border rests at 0.35 of the way to the strong colour and reaches it at full hover; half
    // a hover gives 0.675. A bar that cannot be edited stays at 0.35.
    const float t = o.no_edit ? 0.35f : kiv_clamp01(0.35f + 0.65f * bar_hover);
    const int32_t bar = kiv_kit_box_open(
        ctx, id,
        {.dir = KIV_ROW,
         .align = KIV_ALIGN_CENTER,
         .gap = 2.0f,
         .pad = {.right = 4.0f, .left = inset},
         .width = width,
         .height = kiv_fixed(h),
         .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
         .border = 1.0f,
         .border_color = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER), kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), t),
         .radius = kiv_kit_radius(ctx, h),
         .flags = KIV_ITEM_CLIP | KIV_ITEM_HIT | (o.no_edit ? 0u : kiv_item_clickable)});
    // Only noted here. The edit begins after the whole trail is built, so this frame still shows
    // segments.
    bool start_edit = !o.no_edit && bin.clicked;
    if (!o.no_edit) kiv_kit_cursor(ctx, id, false, bin.hovered != 0, KIV_CURSOR_IBEAM);

    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    if (o.icon) {
        kiv_icon(ctx, o.icon, 16.0f, secondary);
        kiv_kit_box(ctx, 0, {.width = kiv_fixed(4.0f)});
    }

    // Scopes the ids of segments, separators and "more" to this bar, so two bars with different
    // labels do not share them.
    kiv_id_push(ctx, label);
    const kiv_popup* menu_entry = kiv_popup_lookup(ctx, menu_popup, 0);
    const bool menu_open = menu_entry && menu_entry->open;
    // Becomes true when a separator drawn this frame owns the open menu.
    bool claimed = false;
    const int32_t last = count - 1;
    int32_t before = -2; // the entry before the next one: a segment, -1 for "more", -2 none
    for (int32_t i = 0; i < count; i++) {
        const bool more = trail.fold_to > trail.fold_from && i == trail.fold_from;
        if (!more && i >= trail.fold_from && i < trail.fold_to) continue;
        if (before != -2) {
            if (before >= 0) kiv_id_push_int(ctx, before);
            // A separator is keyed by the segment before it; the one after "more" has no segment
            // index and hashes under the label alone.
            const uint32_t sep_id = kiv_id_hash(ctx, kiv_subid_path_bar_separator);
            if (before >= 0) kiv_id_pop(ctx);
            if (!o.menus) {
                kiv_kit_box_open(ctx, sep_id,
                                 {.dir = KIV_ROW,
                                  .align = KIV_ALIGN_CENTER,
                                  .justify = KIV_JUSTIFY_CENTER,
                                  .width = kiv_fixed(sep),
                                  .flags = KIV_ITEM_NO_SHRINK});
                kiv_icon(ctx, kPathChevron, 14.0f, muted);
                kiv_item_parent_pop(ctx);
            } else {
                kiv_interaction sin;
                const int32_t index = kiv_path_bar_segment(ctx, sep_id, h - 8.0f, &sin);
                // All separators share one popup, so being open is not enough: the anchor and the
                // segment must match this separator too.
                const bool open_here = menu_open && st->menu_anchor == sep_id && st->menu_segment == before;
                bool open_now = open_here;
                if (sin.clicked) {
                    if (open_here) {
                        kiv_popup_set_open(ctx, menu_popup, 0);
                        open_now = false;
                    } else {
                        st->menu_anchor = sep_id;
                        st->menu_segment = before;
                        kiv_popup_set_open(ctx, menu_popup, 1);
                        open_now = true;
                    }
                }
                if (open_now) claimed = true;
                // kiv_path_bar_segment sets no width, so it is set on the item afterwards, to the
                // same width path_fold counted.
                kiv_item* it = kiv_item_at(ctx, index);
                it->width = kiv_fixed(sep);
                it->flags |= KIV_ITEM_NO_SHRINK;
                if (open_now) it->bg_color = kiv_palette_get(ctx, KIV_PAL_PRESSED);
                // The hover amount that kiv_path_bar_segment keeps under this id and has already
                // moved for this frame.
                const float sh = *kiv_kit_state_of<float>(ctx, sep_id);
                kiv_icon_crossfade(ctx, sep_id ^ kiv_salt_widget_glyph_fade, open_now ? kPathChevronDown : kPathChevron,
                                   14.0f, open_now ? fg : kiv_color_mix(muted, fg, sh));
                kiv_item_parent_pop(ctx);
                kiv_item_focus_ring(ctx, index, sin.focus_visible ? 1.0f : 0.0f);
            }
        }
        if (more) {
            const uint32_t more_id = kiv_id_hash(ctx, kiv_subid_path_bar_more);
            kiv_interaction min;
            const int32_t index = kiv_path_bar_segment(ctx, more_id, h - 8.0f, &min);
            kiv_item* it = kiv_item_at(ctx, index);
            it->width = kiv_fixed(kPathMoreWidth);
            it->flags |= KIV_ITEM_NO_SHRINK;
            kiv_icon(ctx, kPathMore, 16.0f, secondary);
            kiv_item_parent_pop(ctx);
            kiv_item_focus_ring(ctx, index, min.focus_visible ? 1.0f : 0.0f);
            const kiv_popup* p = kiv_popup_lookup(ctx, more_popup, 0);
            kiv_kit_popup_trigger_for(ctx, more_popup, more_id, min.clicked != 0, p && p->open);
            before = -1;
            // Jumps to the end of the folded run; the loop's own step then lands on the first
            // segment after it.
            i = trail.fold_to - 1;
            continue;
        }
        kiv_id_push_int(ctx, i);
        const uint32_t seg_id = kiv_id_hash(ctx, kiv_subid_path_bar_segment);
        kiv_id_pop(ctx);
        kiv_interaction gin;
        const int32_t index = kiv_path_bar_segment(ctx, seg_id, h - 8.0f, &gin);
        kiv_item* it = kiv_item_at(ctx, index);
        // The two sides add up to kPathSegmentPad, which path_fold adds to each text, so change
        // them together.
        it->pad_left = it->pad_right = 8.0f;
        // Only the last segment may shrink, so a shortage of room is taken from it and the others
        // keep their measured width.
        if (i != last) it->flags |= KIV_ITEM_NO_SHRINK;
        const float gh = *kiv_kit_state_of<float>(ctx, seg_id);
        kiv_text_options to;
        memset(&to, 0, sizeof to);
        to.font = i == last ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR;
        to.color = i == last ? fg : kiv_color_mix(secondary, fg, gh);
        to.nowrap = 1;
        to.line_height = kPathLineHeight;
        // The shown part alone: a cut label's tooltip tells the whole of it.
        kiv_text(ctx, kiv_arena_strndup(ctx, segments[i] ? segments[i] : "", kiv_label_display_len(segments[i])), &to);
        kiv_item_parent_pop(ctx);
        kiv_item_focus_ring(ctx, index, gin.focus_visible ? 1.0f : 0.0f);
        if (gin.clicked) {
            // An earlier segment is reported to the caller. The last one is the current place, so
            // its click starts an edit, or does nothing under no_edit.
            if (i != last) r.clicked = i;
            else if (!o.no_edit) start_edit = true;
        }
        before = i;
    }
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);

    // The menu's separator is gone, for example because its segment folded or the trail got
    // shorter, so the menu closes rather than hang from an anchor that is no longer drawn.
    if (menu_open && !claimed) kiv_popup_set_open(ctx, menu_popup, 0);
    if (trail.fold_to > trail.fold_from) {
        kiv_id_push(ctx, label);
        // Must be hashed in the same scope as in the loop, since this id anchors the popup to the
        // button.
        const uint32_t more_id = kiv_id_hash(ctx, kiv_subid_path_bar_more);
        kiv_id_pop(ctx);
        if (kiv_popup_begin(ctx, more_popup, more_id, KIV_PLACE_BOTTOM_START, 0.0f, 6.0f, 0.0f, 1)) {
            for (int32_t i = trail.fold_from; i < trail.fold_to; i++) {
                // The index keeps two folded segments of the same name apart.
                kiv_id_push_int(ctx, i);
                kiv_menu_item_options mo;
                memset(&mo, 0, sizeof mo);
                mo.icon = i == 0 ? o.icon : nullptr;
                // Reports the same index a click on the segment in the bar would, so callers need
                // not know that it was folded.
                if (kiv_menu_item(ctx, segments[i] ? segments[i] : "", &mo)) r.clicked = i;
                kiv_id_pop(ctx);
            }
            kiv_popup_end(ctx);
        }
    }

    if (start_edit) {
        // Menus close first, because the separators and the button they hang from vanish once the
        // field replaces the trail. The requested frame then shows the field without waiting for
        // more input.
        kiv_popup_close_all(ctx);
        kiv_path_bar_begin_edit(ctx, st, segments, count, o.text);
        kiv_ctx_request_frame(ctx);
    }
    r.editing = st->editing;
    kiv_kit_set_last(ctx, id, bar);
    return r;
}

// Call it with the same label and in the same id scope as kiv_path_bar, since both derive the
// state and popup ids from them. It only looks the state up, so it gives 0 for a bar that was
// never built, and also while the bar is being edited. The segment can be written even when the
// popup is closed and the return is 0, so read it only after a nonzero return.
int kiv_path_bar_menu_begin(kiv_ctx* ctx, const char* label, int32_t* segment) {
    const uint32_t id = kiv_id_hash(ctx, label);
    const kiv_path_bar_state* st = kiv_kit_state_find<kiv_path_bar_state>(ctx, id ^ kiv_salt_path_bar_state);
    if (!st || !st->initialised || st->menu_segment < 0 || st->editing) return 0;
    if (segment) *segment = st->menu_segment;
    return kiv_popup_begin(ctx, id ^ kiv_salt_path_bar_separator_menu, st->menu_anchor, KIV_PLACE_BOTTOM_START,
                           0.0f, 6.0f, 0.0f, 1);
}
