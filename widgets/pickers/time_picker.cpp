// The time picker: a field showing an hour and a minute, and a popup of scrolling
// columns (hours, minutes by a step, AM/PM in the twelve-hour form) whose current
// values start in the middle and which fade toward their edges.
#include "core/upcalls_internal.h" // the scroll box's block
#include "widgets/kit.h"
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <stdio.h>

namespace {

constexpr float kFieldWidth = 150.0f;
constexpr float kTimeIconSize = 16.0f;
constexpr float kTimePopupPad = 6.0f;
// A column and the fades across its ends share this geometry, so the numbers must move together.
// At scroll offset 0 the first row spans 92 to 124 px of the 216 px column, and 92 + 32 + 92 = 216
// puts it exactly in the middle.
constexpr float kColumnWidth = 58.0f;
constexpr float kColumnHeight = 216.0f;
constexpr float kColumnEnds = 92.0f; // top and bottom padding: the end rows reach the middle
constexpr float kRowHeight = 32.0f;
constexpr float kRowGap = 2.0f;
constexpr float kFadeHeight = 34.0f;
constexpr float kHalfWidth = 50.0f;
// The column of halves does not scroll, so its top padding does the centring. With AM current, the
// AM row starts at 92. With PM current, AM starts at 58 and PM at 58 + 32 + 2 = 92, the same
// middle line as the selected hour and minute.
constexpr float kHalfTopAm = 92.0f, kHalfTopPm = 58.0f;
constexpr float kRowFadeScale = 0.1f;
constexpr float kTimeHoverAlphaGain = 1.3f;
constexpr int32_t kDefaultStep = 5;
constexpr int32_t kCentringFrames = 3;
// Hashed with the picker's id to name the two halves, so they must stay different from each other.
constexpr int32_t kAmRow = 169, kPmRow = 168;

constexpr const char* kIconClock = KIV_ICON_CLOCK;

// The corner radius follows the theme's panel radius less 6 px, but never drops under 6: a panel
// radius of 14 gives 8, one of 10 still gives 6.
float time_row_radius(const kiv_ctx* ctx) {
    const float r = kiv_kit_metrics(ctx).radius_panel - 6.0f;
    return r > 6.0f ? r : 6.0f;
}

// A centred row of fixed size holding one text: the column rows and the AM/PM halves.
int32_t push_row(kiv_ctx* ctx, uint32_t id, kiv_size_spec width) {
    return kiv_kit_box(ctx, id,
                       {.dir = KIV_ROW,
                        .align = KIV_ALIGN_CENTER,
                        .justify = KIV_JUSTIFY_CENTER,
                        .width = width,
                        .height = kiv_fixed(kRowHeight),
                        .radius = time_row_radius(ctx),
                        .flags = KIV_ITEM_HIT});
}

void row_text(kiv_ctx* ctx, int32_t row, const char* text, bool medium, float size, kiv_color color) {
    kiv_item_parent_push(ctx, row);
    const int32_t t = medium ? kiv_item_text_medium(ctx, text, -1, size, color, 0)
                             : kiv_item_text(ctx, text, KIV_FONT_REGULAR, size, color, 0);
    kiv_item* it = kiv_item_at(ctx, t);
    it->line_height = 1.0f;
    // Tabular digits keep the numbers of a column the same width from row to row.
    it->flags |= KIV_ITEM_TABULAR;
    kiv_item_parent_pop(ctx);
}

void column_separator(kiv_ctx* ctx) {
    kiv_kit_box(ctx, 0, {.width = kiv_fixed(1.0f), .height = kiv_grow, .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});
}

// The AM/PM column: the current half sits in the middle; the other one moves the hour
// by twelve.
bool halves(kiv_ctx* ctx, uint32_t scope, int32_t* hour) {
    // Read once, before either half is built, so a click that changes the hour leaves both halves
    // of this frame drawn and tested against the same starting half.
    const bool pm = *hour >= 12;
    kiv_kit_box_open(ctx, 0,
                     {.gap = kRowGap,
                      .pad = {.top = pm ? kHalfTopPm : kHalfTopAm, .right = 4.0f, .left = 4.0f},
                      .height = kiv_fixed(kColumnHeight)});
    bool moved = false;
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    for (int32_t half = 0; half < 2; half++) {
        const uint32_t id = kiv_id_hash_int(scope, half == 0 ? kAmRow : kPmRow);
        kiv_interaction in;
        kiv_input_interact_nofocus(&in, ctx, id);
        const int32_t row = push_row(ctx, id, kiv_fixed(kHalfWidth));
        const bool current = (half == 1) == pm;
        kiv_item* it = kiv_item_at(ctx, row);
        if (current) {
            it->bg_color = kiv_palette_get(ctx, KIV_PAL_PRIMARY);
        } else if (in.hovered) {
            it->bg_color = kiv_palette_get(ctx, KIV_PAL_HOVER);
        }
        kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
        row_text(ctx, row, half == 0 ? "AM" : "PM", true, size,
                 kiv_palette_get(ctx, current ? KIV_PAL_PRIMARY_FOREGROUND : KIV_PAL_FOREGROUND));
        // The current half ignores clicks, so adding twelve always lands in the other half: 9
        // becomes 21, and 21 becomes 33 % 24 = 9.
        if (in.clicked && !current) {
            *hour = (*hour + 12) % 24;
            moved = true;
        }
    }
    kiv_item_parent_pop(ctx);
    return moved;
}

} // namespace

extern "C" {

// Paints two bands inside the padding of the row that holds the columns, one along its top and one
// along its bottom, across the full width including separators and halves. It is attached to that
// row by kiv_time_picker, and its colour has to match the surface behind the rows for them to seem
// to dissolve.
void kiv_time_picker_fades_draw(kiv_ctx* ctx, const kiv_item* item, void*) {
    const float x = item->x + item->pad_left;
    const float w = item->w - item->pad_left - item->pad_right;
    // Written as a negation so that a width that is not a number is turned away along with zero
    // and negative ones.
    if (!(w > 0.0f)) return;
    const kiv_color solid = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED);
    // Clearing the top byte drops only the alpha. Keeping the same red, green and blue stops the
    // gradient from drifting toward another colour on its way to transparent.
    const kiv_color clear = solid & 0x00FFFFFFu;
    const float square[4] = {0, 0, 0, 0};
    kiv_draw_rect_vgradient(ctx, kiv_rect{x, item->y + item->pad_top, w, kFadeHeight}, square, solid, clear);
    kiv_draw_rect_vgradient(ctx, kiv_rect{x, item->y + item->h - item->pad_bottom - kFadeHeight, w, kFadeHeight},
                            square, clear, solid);
}

// Builds one scrolling column with a row for each of 0, step, 2 * step and so on below count. It
// returns 1 when a row was clicked, even the one already selected, and writes out only then, so
// the caller's starting value survives a frame without a click.
int kiv_time_picker_column(kiv_ctx* ctx, const char* label, int32_t count, int32_t value, int32_t step,
                           int twelve_hour, int32_t* out, int scroll_to_value) {
    // A step below 1 would never reach the count.
    if (step < 1) step = 1;
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_box_options box;
    memset(&box, 0, sizeof box);
    box.width = kiv_fixed(kColumnWidth);
    box.height = kiv_fixed(kColumnHeight);
    box.pad = 4.0f;
    box.pad_top = box.pad_bottom = kColumnEnds;
    box.gap = kRowGap;
    kiv_scroll_box_begin(ctx, id, &box, 0);
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float size = kiv_text_scaled(ctx, m.text_body);
    const kiv_color hover = kiv_palette_get(ctx, KIV_PAL_HOVER);
    bool clicked = false;
    int32_t selected_at = -1;
    char text[16];
    int32_t position = 0;
    // The counter is 64-bit because a huge step added to a 32-bit one could overflow before the
    // test against count. Position counts rows while v counts values; the scroll offset below
    // needs the former.
    for (int64_t v = 0; v < count; v += step, position++) {
        const int32_t value_here = (int32_t)v;
        // A value between steps matches no row: minute 37 with a step of 5 highlights nothing,
        // leaves selected_at at -1 and so leaves the scroll alone.
        const bool selected = value_here == value;
        if (selected) selected_at = position;
        // The id comes from the value, not the row's position, so a row keeps its hover fade when
        // the step changes.
        const uint32_t row_id = kiv_id_hash_int(id, value_here);
        kiv_interaction in;
        kiv_input_interact_nofocus(&in, ctx, row_id);
        const float fade = kiv_anim_fade_scaled(ctx, row_id, in.hovered, kRowFadeScale);
        const int32_t row = push_row(ctx, row_id, kiv_grow);
        kiv_item* it = kiv_item_at(ctx, row);
        if (selected) {
            it->bg_color = kiv_palette_get(ctx, KIV_PAL_PRIMARY);
        } else {
            // The gain multiplies the fade before it scales the hover colour's alpha, so a fade of
            // 0.5 gives a factor of 0.65.
            it->bg_color = kiv_color_scale_alpha(hover, kTimeHoverAlphaGain * fade);
        }
        kiv_kit_cursor(ctx, row_id, false, in.hovered, KIV_CURSOR_HAND);
        if (twelve_hour) {
            // Twelve-hour columns run from 0 to 11, and 0 is the hour read as 12. The value handed
            // back stays 0.
            snprintf(text, sizeof text, "%d", value_here == 0 ? 12 : value_here);
        } else {
            snprintf(text, sizeof text, "%02d", value_here);
        }
        row_text(ctx, row, text, selected, size, kiv_palette_get(ctx, selected ? KIV_PAL_PRIMARY_FOREGROUND : KIV_PAL_FOREGROUND));
        if (in.clicked) {
            if (out) *out = value_here;
            clicked = true;
        }
    }
    kiv_scroll_end(ctx);
    if (scroll_to_value && selected_at >= 0) {
        kiv_scroll_state* s = kiv_kit_state_of<kiv_scroll_state>(ctx, id);
        // Rows are 34 px apart and row 0 is centred at offset 0, so the offset is 34 times the
        // position: minute 45 with a step of 5 is row 9, at 306 px. Setting the target along with
        // the offset leaves no distance to animate.
        s->offset_y = s->target_y = (kRowHeight + kRowGap) * (float)selected_at;
    }
    return clicked;
}

int kiv_time_picker(kiv_ctx* ctx, const char* label, int32_t* hour, int32_t* minute,
                    const kiv_time_picker_options* options) {
    if (!hour || !minute) return 0;
    kiv_time_picker_options o = kiv_kit_options(options);
    // Options left at zero get the five-minute step, as does a negative one.
    const int32_t step = o.minute_step < 1 ? kDefaultStep : o.minute_step;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t popup_id = id ^ kiv_salt_time_picker_popup;
    const kiv_picker_trigger trigger = kiv_picker_trigger_read(ctx, id, popup_id);
    const kiv_interaction& in = trigger.in;

    const int32_t column = kiv_picker_label(ctx, o.label, o.width);
    const int32_t field =
        kiv_picker_field(ctx, (int32_t)id, in.hovered, trigger.hover, trigger.open, o.width, kFieldWidth, column >= 0);
    kiv_item_at(ctx, field)->height = kiv_fixed(m.control_md);
    kiv_item_parent_push(ctx, field);
    // Everything below works on clamped copies, so an hour of 25 is shown as 23 and a minute of -3
    // as 00.
    const int32_t h = kiv_clampi(*hour, 0, 23), mi = kiv_clampi(*minute, 0, 59);
    const int32_t icon = kiv_item_text(ctx, kIconClock, KIV_FONT_ICON, kTimeIconSize, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0);
    kiv_item_at(ctx, icon)->align_self = KIV_ALIGN_CENTER;
    kiv_item_at(ctx, icon)->line_height = 1.0f;
    char shown[32];
    if (o.twelve_hour) {
        // Both midnight and noon leave a remainder of 0 and must read as 12: 0:05 gives "12:05
        // AM", 12:05 gives "12:05 PM" and 15:05 gives "3:05 PM".
        snprintf(shown, sizeof shown, "%d:%02d %s", h % 12 == 0 ? 12 : h % 12, mi, h < 12 ? "AM" : "PM");
    } else {
        snprintf(shown, sizeof shown, "%02d:%02d", h, mi);
    }
    const int32_t text = kiv_item_text(ctx, shown, KIV_FONT_REGULAR, kiv_text_scaled(ctx, m.text_body),
                                       kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0);
    kiv_item* t = kiv_item_at(ctx, text);
    t->flags |= KIV_ITEM_TABULAR;
    t->line_height = 1.3f;
    t->width = kiv_grow;
    kiv_item_parent_pop(ctx);
    if (in.focus_visible) kiv_item_focus_ring(ctx, field, 1.0f);
    // A column of 0 or more means the label opened a parent around the field, which has to be
    // closed here, before the popup is begun.
    if (column >= 0) kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, field);

    // With the popup closed the work ends here. The field's parents are already popped and the
    // last item is set, so this return leaves nothing open.
    if (!kiv_popup_begin(ctx, popup_id, id, KIV_PLACE_BOTTOM_START, 0.0f, kTimePopupPad, 0.0f, 0)) return 0;
    const kiv_popup* popup = kiv_popup_lookup(ctx, popup_id, 0);
    // True in the opening frame and the two after it. The columns overwrite their scroll offset
    // while it holds, so it has to end for the user to be able to scroll.
    const bool scroll = popup && kiv_ctx_frame_number(ctx) - popup->opened_frame < (uint64_t)kCentringFrames;

    const int32_t row = kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = 4.0f, .pad = kiv_pad_xy(4.0f, 6.0f)});
    kiv_item_attach_draw(ctx, row, kiv_time_picker_fades_draw, nullptr, true);
    int32_t new_hour = h, new_minute = mi;
    bool changed = false;
    if (o.twelve_hour) {
        int32_t picked = 0;
        // The column works in hours 0 to 11, so 15 selects row 3. Picking 5 then gives 17, and
        // picking the row shown as 12 gives 12 in the afternoon or 0 in the morning.
        if (kiv_time_picker_column(ctx, "#h", 12, h % 12, 1, 1, &picked, scroll)) {
            // The hour stays in its half of the day.
            new_hour = h >= 12 ? picked + 12 : picked;
            changed = true;
        }
    } else {
        changed |= kiv_time_picker_column(ctx, "#h", 24, h, 1, 0, &new_hour, scroll) != 0;
    }
    column_separator(ctx);
    // The |= evaluates its right side regardless of changed. A short-circuiting || would leave
    // this column out of the frame in which an hour is clicked.
    changed |= kiv_time_picker_column(ctx, "#m", 60, mi, step, 0, &new_minute, scroll) != 0;
    if (o.twelve_hour) {
        column_separator(ctx);
        // Runs after the hour column and on new_hour, so it flips the hour picked in this frame,
        // not the one the frame began with.
        changed |= halves(ctx, id, &new_hour);
    }
    kiv_item_parent_pop(ctx);
    *hour = new_hour;
    *minute = new_minute;
    kiv_popup_end(ctx);
    // Reports a click on a row or on the other half, not a difference in the time: clicking the
    // selected minute again also returns 1.
    return changed;
}

} // extern "C"
