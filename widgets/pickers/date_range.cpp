// The date range calendar (one or two Monday-first months picked by two clicks, the
// range drawn as a band with round ends) and the date range picker around it: a field
// with the range, and a popup of preset ranges beside or above the calendar.
#include "widgets/kit.h"
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <stdio.h>

namespace {

// Lets the user choose a range with two clicks or a preset, and writes it straight into the
// caller's value, where an end with year 0 means not chosen yet. Days are handled as day numbers,
// so comparing, ordering and counting them is plain integer work. Each month turns the value, the
// picking flag and the day hovered last frame into one span, from which its cells take their look.
// Cells only fill a record; a draw callback paints the band, disc and ring from it. The picker
// puts the calendar in a popup and closes that popup when the second click completes the range.
constexpr float kRangePanelWidth = 252.0f;
constexpr float kRangePanelGap = 8.0f;
constexpr float kRangeMonthsGap = 24.0f;
// Also the width of the spacer that stands in for a hidden arrow.
constexpr float kRangeHeaderHeight = 30.0f;
// Seven columns without gaps in a panel of 252 are 36 wide, so the day cells come out square and
// an endpoint's disc nearly fills its cell.
constexpr float kRangeCellHeight = 36.0f;
constexpr float kRangeHoverGain = 1.4f;
constexpr int32_t kRangeMinCells = 35; // five rows, empty cells included

constexpr const char* kRangeIconPrev = KIV_ICON_CHEVRON_LEFT;
constexpr const char* kRangeIconNext = KIV_ICON_CHEVRON_RIGHT;
constexpr const char* kRangeIconCalendar = KIV_ICON_CALENDAR;

constexpr float kRangeFieldWidth = 280.0f; // natural width of the field without a width rule
constexpr float kRangeFieldIcon = 16.0f;
constexpr int32_t kRangeFieldText = 96;    // bytes of the field's text
constexpr float kRangePresetGap = 2.0f;
constexpr float kRangePresetPad = 8.0f;
constexpr float kRangePresetColumn = 156.0f;
constexpr float kRangeCalendarPad = 14.0f;
// Widths of the window, less the popup's margins of 8 on each side, from which the
// presets sit beside the calendar, and two months fit with and without the presets.
constexpr float kRangeWindowMargin = 16.0f;
// The preset column of 156, the dividing line of 1, one month of 252 and the calendar padding of
// 14 on both sides: 437. It has to follow if any of these changes.
constexpr float kRangeBesideWidth = 437.0f;
// Two months of 252, the gap of 24 between them and the padding of 28: 556.
constexpr float kRangeTwoMonthsBare = 556.0f;
// The 556 of two months plus the preset column of 156 and the line of 1: 713.
constexpr float kRangeTwoMonthsPresets = 713.0f;

// Year 0 marks an endpoint that isn't set; the month and day are not looked at.
bool range_dated(const kiv_date& d) { return d.year != 0; }

// Monday = 0 of a day number, also before 1970.
int32_t range_weekday(int32_t days) { return (int32_t)((((int64_t)days + 3) % 7 + 7) % 7); }

int32_t range_days_of(int32_t year, int32_t month) {
    const kiv_date d = {year, month, 1};
    return kiv_date_to_days(&d);
}

// The month after (step 1) or before (step -1) year/month; years pinned to 32 bits.
void range_step_month(int32_t* year, int32_t* month, int32_t step) {
    // Carries over one year boundary only, so step must be -1, 0 or 1.
    int32_t m = *month + step;
    int64_t y = *year;
    if (m > 12) {
        m = 1;
        y++;
    } else if (m < 1) {
        m = 12;
        y--;
    }
    // A step past the 32-bit range changes neither year nor month; writing only the month would
    // land in the wrong year.
    if (y > INT32_MAX || y < INT32_MIN) return;
    *year = (int32_t)y;
    *month = m;
}

// The range this frame shows: from lo to hi, active while a band or a second endpoint
// is meant; `other` is the end opposite the start.
struct range_span {
    bool start_set, active;
    // start and other keep the order in which the ends were chosen, while lo and hi are the same
    // two days sorted. All four stay 0 without a start, so start_set has to be tested first.
    int32_t start, other, lo, hi;
};

range_span range_span_of(const kiv_date_range* value, const kiv_range_calendar_state* s) {
    range_span r = {};
    if (!range_dated(value->start)) return r;
    r.start_set = true;
    r.start = kiv_date_to_days(&value->start);
    const bool has_end = range_dated(value->end);
    const int32_t end = has_end ? kiv_date_to_days(&value->end) : 0;
    // A finished range ignores the hover and shows its stored end.
    if (has_end && !s->picking) {
        r.other = end;
        r.active = true;
    } else if (has_end) {
        // While picking, the hovered day takes the place of the stored end; 0 means no day is
        // hovered.
        r.other = s->hovered_day != 0 ? s->hovered_day : end;
        r.active = true;
    } else if (s->picking && s->hovered_day != 0) {
        // After the first click the band follows the pointer, also backwards: with the start on
        // day 100 and day 95 hovered, other is 95, lo 95 and hi 100.
        r.other = s->hovered_day;
        r.active = true;
    } else {
        // With only a start known, the span shrinks to that one day and stays inactive, so it
        // draws an endpoint and no band.
        r.other = r.start;
    }
    r.lo = r.start < r.other ? r.start : r.other;
    r.hi = r.start < r.other ? r.other : r.start;
    return r;
}

kiv_color range_band_color(const kiv_ctx* ctx) {
    // Without an accent the band uses the pressed shade. Otherwise the surface is tinted with the
    // accent, more strongly in the dark theme.
    if (kiv_theme_accent(ctx) == 0) return kiv_palette_get(ctx, KIV_PAL_PRESSED);
    return kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_ACCENT),
                         kiv_theme_dark(ctx) == 1 ? 0.22f : 0.14f);
}

int32_t range_text(kiv_ctx* ctx, const char* text, int32_t font, float size, kiv_color color, float line_height) {
    return kiv_kit_text(ctx, text, {.font = font, .size = size, .color = color, .line_height = line_height});
}

// One day cell: its look, the hover report and the click.
void range_day(kiv_ctx* ctx, uint32_t scope, kiv_range_calendar_state* s, kiv_date_range* value, const range_span& r,
               int32_t j, int32_t k, int32_t last_day, int32_t today, int* changed, int32_t* hovered) {
    // j is the day number and k the day of the month. Hashing j under the calendar's id is unique
    // across both panels, because a panel leaves the days of other months empty.
    const uint32_t id = kiv_id_hash_int(scope, j);
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    const float fade = kiv_anim_fade(ctx, id, in.hovered);
    if (in.hovered) *hovered = j;

    const bool endpoint = r.start_set && (j == r.start || (r.active && j == r.other));
    // The draw callback gets this record as its data pointer, so it comes from the frame's storage
    // rather than the stack.
    kiv_range_day_cell* cell = kiv_frame_record<kiv_range_day_cell>(ctx);
    // lo < hi keeps the band away from a range of a single day, which shows just its disc.
    cell->in_range = r.active && r.lo < r.hi && r.lo <= j && j <= r.hi;
    // The band is rounded wherever it breaks: at the ends of the range, at the edges of a week row
    // and at the first and last day of a month. A range from Wednesday to the next Tuesday is
    // round at Wednesday and Sunday, then at Monday and Tuesday.
    cell->left_cap = j == r.lo || range_weekday(j) == 0 || k == 1;
    cell->right_cap = j == r.hi || range_weekday(j) == 6 || k == last_day;
    cell->endpoint = endpoint;
    cell->today = j == today;
    cell->hover = fade * kRangeHoverGain;
    cell->band_color = range_band_color(ctx);
    cell->endpoint_color = kiv_palette_get(ctx, KIV_PAL_PRIMARY);
    cell->hover_color = kiv_palette_get(ctx, KIV_PAL_HOVER);
    cell->today_color = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);

    const int32_t index = kiv_kit_box_open(ctx, id,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .justify = KIV_JUSTIFY_CENTER,
                                            .width = kiv_grow,
                                            .height = kiv_fixed(kRangeCellHeight),
                                            .radius = kRangeCellHeight * 0.5f,
                                            .flags = KIV_ITEM_HIT});
    kiv_item_attach_draw(ctx, index, kiv_range_day_draw, cell, false);
    kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
    char number[12];
    snprintf(number, sizeof number, "%d", k);
    kiv_kit_text(ctx, number,
                 {.font = endpoint ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR,
                  .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                  .color = kiv_palette_get(ctx, endpoint ? KIV_PAL_PRIMARY_FOREGROUND : KIV_PAL_FOREGROUND),
                  .line_height = 1.0f,
                  .flags = KIV_ITEM_TABULAR});
    kiv_item_parent_pop(ctx);
    kiv_item_focus_ring(ctx, index, in.focus_visible ? 1.0f : 0.0f);

    if (!in.clicked) return;
    const kiv_date d = kiv_date_from_days(j);
    // The second click completes the range and sorts it: the 20th followed by the 12th stores 12
    // to 20. Clicking the same day twice gives a range of one day.
    if (s->picking && r.start_set) {
        if (j < r.start) {
            value->end = value->start;
            value->start = d;
        } else {
            value->end = d;
        }
        s->picking = 0;
    } else {
        // The first click, or one on a finished range, starts afresh. The end is cleared, so until
        // the second click the caller sees a start with an end of year 0.
        value->start = d;
        value->end = kiv_date{0, 0, 0};
        s->picking = 1;
    }
    *changed = 1;
}

// The arrow of a month panel, or the 30-px spacer that keeps the title centred.
void range_arrow(kiv_ctx* ctx, bool shown, const char* icon, const char* tooltip, kiv_range_calendar_state* s,
                 int32_t step) {
    // The spacer is as wide as the header is high, so the growing title keeps its place whether or
    // not an arrow is shown.
    if (!shown) {
        kiv_item_spacer(ctx, kRangeHeaderHeight);
        return;
    }
    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.size = KIV_SIZE_SM;
    b.tooltip = tooltip;
    // Only the stored view moves. The panels of this frame work from a copy, so the new month
    // appears with the next one.
    if (kiv_icon_button(ctx, icon, &b)) range_step_month(&s->view_year, &s->view_month, step);
}

// The view and the days a value holds must stay inside what a day number can name.
void range_calendar_view_fix(kiv_range_calendar_state* s) {
    // The month may come from the caller's value unchecked, and kiv_range_month draws nothing for
    // one outside 1..12.
    if (s->view_month < 1 || s->view_month > 12) s->view_month = 1;
}

// The position ties a label to its range in range_presets and to its menu item's id, so both lists
// have to be reordered together.
constexpr const char* kRangePresetLabels[7] = {"Today",      "Yesterday",  "Last 7 days", "Last 30 days",
                                               "This month", "Last month", "This year"};

// The preset ranges from today, in the order of the labels, as day numbers.
struct range_preset {
    int32_t start, end;
};

// Both ends count, so the last 7 days begin at t - 6 and the last 30 at t - 29. The ranges for
// this month and this year stop at today, not at the end of the period.
void range_presets(kiv_date today, range_preset out[7]) {
    const int32_t t = kiv_date_to_days(&today);
    const int32_t month_first = range_days_of(today.year, today.month);
    int32_t last_year = today.year, last_month = today.month;
    // Stepping back handles January, whose last month is December of the year before.
    range_step_month(&last_year, &last_month, -1);
    out[0] = {t, t};
    out[1] = {t - 1, t - 1};
    out[2] = {t - 6, t};
    out[3] = {t - 29, t};
    out[4] = {month_first, t};
    // The day before the first of this month ends last month whatever its length: in March 2024
    // that is 29 February.
    out[5] = {range_days_of(last_year, last_month), month_first - 1};
    out[6] = {range_days_of(today.year, 1), t};
}

// The field's text: the range, with the year once when both ends share it.
void range_field_text(kiv_ctx* ctx, const kiv_date_range& v, char* out, size_t size) {
    const char* start_month = kiv_date_month_short_name(ctx, v.start.month - 1);
    // Between the two clicks there is a start and no end, and the field shows the start alone.
    if (!range_dated(v.end)) {
        snprintf(out, size, "%s %d, %d", start_month, v.start.day, v.start.year);
        return;
    }
    const char* end_month = kiv_date_month_short_name(ctx, v.end.month - 1);
    // Within one year the text reads like "Mar 3 – Mar 9, 2024"; across two it reads like "Dec 28,
    // 2023 – Jan 4, 2024".
    if (v.end.year == v.start.year) {
        snprintf(out, size, "%s %d \xE2\x80\x93 %s %d, %d", start_month, v.start.day, end_month, v.end.day,
                 v.end.year);
    } else {
        snprintf(out, size, "%s %d, %d \xE2\x80\x93 %s %d, %d", start_month, v.start.day, v.start.year, end_month,
                 v.end.day, v.end.year);
    }
}

// The presets as menu items, the one equal to the value checked; true when one was
// clicked (its range is then the value).
bool range_preset_list(kiv_ctx* ctx, kiv_date_range* value) {
    range_preset presets[7];
    range_presets(kiv_date_today(), presets);
    const bool start_set = range_dated(value->start), end_set = range_dated(value->end);
    // The 0 for an unset end only fills the variable; the check below tests the flags before it
    // compares any day numbers.
    const int32_t start = start_set ? kiv_date_to_days(&value->start) : 0;
    const int32_t end = end_set ? kiv_date_to_days(&value->end) : 0;
    bool chosen = false;
    for (int32_t i = 0; i < 7; i++) {
        kiv_id_push_int(ctx, i);
        kiv_menu_item_options o;
        memset(&o, 0, sizeof o);
        // More than one preset can be checked at once: on the first of a month, "Today" and "This
        // month" are the same range.
        o.checked = start_set && end_set && start == presets[i].start && end == presets[i].end;
        if (kiv_menu_item(ctx, kRangePresetLabels[i], &o)) {
            value->start = kiv_date_from_days(presets[i].start);
            value->end = kiv_date_from_days(presets[i].end);
            chosen = true;
        }
        kiv_id_pop(ctx);
    }
    return chosen;
}

} // namespace

extern "C" {

void kiv_range_day_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_range_day_cell* c = (const kiv_range_day_cell*)data;
    if (!c) return;
    const float x = item->x, y = item->y, w = item->w, h = item->h;
    if (c->in_range) {
        // The band is inset by 1 at top and bottom, so a height of 36 gives a cap radius of 17,
        // exactly a half circle.
        const float cap = (h - 2.0f) * 0.5f;
        const float left = c->left_cap ? cap : 0.0f, right = c->right_cap ? cap : 0.0f;
        // The first and last entries are the left corners and the middle two the right ones.
        const float radii[4] = {left, right, right, left};
        kiv_draw_rect(ctx, kiv_rect{x, y + 1.0f, w, h - 2.0f}, radii, c->band_color);
    }
    // The disc is centred in the smaller side of the cell, so it stays round if the cell is wider
    // than it is high.
    const float m = w < h ? w : h;
    const float side = kiv_non_negative(m - 2.0f);
    const kiv_rect square = {x + (w - m) * 0.5f + 1.0f, y + (h - m) * 0.5f + 1.0f, side, side};
    const float r = m * 0.5f - 1.0f;
    const float radii[4] = {r, r, r, r};
    // An endpoint paints its disc over the band and stops, so it shows neither the hover shade nor
    // today's ring.
    if (c->endpoint) {
        kiv_draw_rect(ctx, square, radii, c->endpoint_color);
        return;
    }
    if (c->hover > 0.01f) kiv_draw_rect(ctx, square, radii, kiv_color_scale_alpha(c->hover_color, c->hover));
    if (c->today) kiv_draw_rect_stroke(ctx, square, radii, 0, c->today_color, 1.0f);
}

void kiv_range_month(kiv_ctx* ctx, uint32_t calendar_id, kiv_range_calendar_state* state, int32_t year, int32_t month,
                     kiv_date_range* value, int* changed, int show_previous, int show_next, int32_t today,
                     int32_t* hovered) {
    // A missing pointer or a bad month returns before any box is opened, so the layout stays
    // balanced.
    if (!state || !value || !changed || !hovered || month < 1 || month > 12) return;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0, {.gap = kRangePanelGap, .width = kiv_fixed(kRangePanelWidth)});

    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .height = kiv_fixed(kRangeHeaderHeight)});
    range_arrow(ctx, show_previous != 0, kRangeIconPrev, "Previous month", state, -1);
    char title[64];
    snprintf(title, sizeof title, "%s %d", kiv_date_month_name(ctx, month - 1), year);
    const int32_t t = range_text(ctx, title, KIV_FONT_MEDIUM, kiv_text_scaled(ctx, m.text_body),
                                 kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 1.3f);
    kiv_item* title_item = kiv_item_at(ctx, t);
    title_item->width = kiv_grow;
    title_item->text_align = KIV_TEXT_CENTER;
    range_arrow(ctx, show_next != 0, kRangeIconNext, "Next month", state, 1);
    kiv_item_parent_pop(ctx);

    const int32_t grid = kiv_kit_box_open(ctx, 0, {.dir = KIV_GRID, .width = kiv_grow});
    kiv_item_at(ctx, grid)->columns = 7;
    for (int32_t w = 0; w < 7; w++) {
        const int32_t head = range_text(ctx, kiv_date_weekday_min_name(ctx, w), KIV_FONT_REGULAR,
                                        kiv_text_scaled(ctx, m.text_sm), kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 2.2f);
        kiv_item_at(ctx, head)->text_align = KIV_TEXT_CENTER;
    }

    const int32_t first = range_days_of(year, month);
    // The length is the distance between two firsts of a month, so leap years need no case of
    // their own. For December this asks for month 13, so it relies on kiv_date_to_days carrying
    // that into the next January.
    const int32_t last_day = (int32_t)((int64_t)range_days_of(year, month + 1) - first);
    const int32_t lead = range_weekday(first);
    const range_span r = range_span_of(value, state);
    // Runs until the month is over and at least five rows are filled. February 2021 starts on a
    // Monday, so its 28 days are followed by 7 empty cells; a 31-day month starting on a Sunday
    // runs to 37 cells and a sixth row.
    for (int32_t i = 0;; i++) {
        const int32_t k = 1 - lead + i;
        if (i >= kRangeMinCells && k > last_day) break;
        if (k < 1 || k > last_day) {
            kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(kRangeCellHeight)});
            continue;
        }
        // first - lead + i equals first + k - 1, the day number of day k.
        range_day(ctx, calendar_id, state, value, r, (int32_t)((int64_t)first - lead + i), k, last_day, today, changed,
                  hovered);
    }
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
}

int kiv_range_calendar(kiv_ctx* ctx, const char* label, kiv_date_range* value, int32_t months) {
    if (!value) return 0;
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_range_calendar_state* s = kiv_kit_state_of<kiv_range_calendar_state>(ctx, id);
    const kiv_date today = kiv_date_today();
    const int32_t today_days = kiv_date_to_days(&today);
    if (!s->initialised) {
        const bool dated = range_dated(value->start);
        s->view_year = dated ? value->start.year : today.year;
        s->view_month = dated ? value->start.month : today.month;
        s->initialised = 1;
    }
    range_calendar_view_fix(s);
    // Any count is brought to one or two, which is as far as a single step from the viewed month
    // reaches.
    months = months < 1 ? 1 : (months > 2 ? 2 : months);

    kiv_id_push(ctx, label);
    const int32_t row = kiv_kit_box_open(
        ctx, id, {.dir = KIV_ROW, .align = KIV_ALIGN_START, .align_self = KIV_ALIGN_NATURAL, .gap = kRangeMonthsGap});
    int changed = 0;
    int32_t hovered = 0;
    // An arrow in the first panel changes the state before the second panel is drawn. Without this
    // copy the two could show months that don't follow each other.
    const int32_t view_year = s->view_year, view_month = s->view_month;
    // December of the last year a 32-bit year holds has no month after it.
    if (view_year == INT32_MAX && view_month == 12) months = 1;
    for (int32_t i = 0; i < months; i++) {
        int32_t year = view_year, month = view_month;
        if (i > 0) range_step_month(&year, &month, i);
        // The back arrow goes to the first panel and the forward arrow to the last, so a single
        // month has both.
        kiv_range_month(ctx, id, s, year, month, value, &changed, i == 0, i == months - 1, today_days, &hovered);
    }
    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
    // Stored after all the panels have run, because the hovered day may lie in the second one when
    // the first is already built. The band therefore follows the pointer one frame late, and with
    // no day hovered this is 0.
    s->hovered_day = hovered;
    kiv_kit_set_last(ctx, id, row);
    return changed;
}

int kiv_date_range_picker(kiv_ctx* ctx, const char* label, kiv_date_range* value,
                          const kiv_date_range_picker_options* options) {
    if (!value) return 0;
    const kiv_date_range_picker_options o = kiv_kit_options(options);
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t popup_id = id ^ kiv_salt_date_range_popup;
    const kiv_picker_trigger trigger = kiv_picker_trigger_read(ctx, id, popup_id);

    const int32_t column = kiv_picker_label(ctx, o.label, o.width);
    const int32_t field = kiv_picker_field(ctx, (int32_t)id, trigger.in.hovered, trigger.hover, trigger.open, o.width,
                                           kRangeFieldWidth, column >= 0);
    kiv_item_at(ctx, field)->height = kiv_fixed(m.control_md);
    kiv_item_parent_push(ctx, field);
    const int32_t icon = range_text(ctx, kRangeIconCalendar, KIV_FONT_ICON, kRangeFieldIcon,
                                    kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 1.0f);
    kiv_item_at(ctx, icon)->align_self = KIV_ALIGN_CENTER;
    const float size = kiv_text_scaled(ctx, m.text_body);
    int32_t text;
    if (range_dated(value->start)) {
        char shown[kRangeFieldText];
        range_field_text(ctx, *value, shown, sizeof shown);
        text = range_text(ctx, shown, KIV_FONT_REGULAR, size, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 1.3f);
    } else {
        text = range_text(ctx, o.placeholder ? o.placeholder : "Pick a date range", KIV_FONT_REGULAR, size,
                          kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 1.3f);
    }
    kiv_item_at(ctx, text)->width = kiv_grow;
    kiv_item_parent_pop(ctx);
    if (trigger.in.focus_visible) kiv_item_focus_ring(ctx, field, 1.0f);
    if (column >= 0) kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, field);

    if (!kiv_popup_begin(ctx, popup_id, id, KIV_PLACE_BOTTOM_START, 0.0f, 0.0f, 0.0f, 0)) return 0;
    // Lifts the popup's height limit in effect, so the presets and the calendar are laid out in
    // full.
    kiv_item_at(ctx, kiv_item_parent_top(ctx))->max_height = 1e9f;
    // A window 700 wide leaves 684: enough for presets beside the calendar (437), too little for
    // two months with them (713). Two months need a window of 729, or 572 without presets.
    const float room = kiv_ctx_display_size(ctx).x - kRangeWindowMargin;
    int32_t months = 1;
    bool chosen = false;
    if (o.no_presets) {
        months = room >= kRangeTwoMonthsBare ? 2 : 1;
        // Every branch leaves exactly one outer box open for the calendar to go into; the last pop
        // before kiv_popup_end closes it.
        kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_STRETCH});
    } else {
        const bool wide = room >= kRangeBesideWidth;
        if (wide) {
            months = room >= kRangeTwoMonthsPresets ? 2 : 1;
            kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_STRETCH});
            kiv_kit_box_open(ctx, 0,
                             {.gap = kRangePresetGap,
                              .pad = kiv_pad_all(kRangePresetPad),
                              .width = kiv_fixed(kRangePresetColumn)});
        } else {
            // In a narrow window the presets go above the calendar in two columns, and one month
            // is shown.
            kiv_kit_box_open(ctx, 0, {.align = KIV_ALIGN_STRETCH});
            const int32_t grid =
                kiv_kit_box_open(ctx, 0, {.dir = KIV_GRID, .gap = kRangePresetGap, .pad = kiv_pad_all(kRangePresetPad)});
            kiv_item_at(ctx, grid)->columns = 2;
        }
        // Runs before the calendar, so a range chosen here is already what the month cells show in
        // this frame.
        chosen = range_preset_list(ctx, value);
        kiv_item_parent_pop(ctx);
        const kiv_color line = kiv_palette_get(ctx, KIV_PAL_BORDER);
        if (wide) {
            kiv_kit_box(ctx, 0, {.width = kiv_fixed(1.0f), .height = kiv_grow, .fill = line});
        } else {
            kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = line});
        }
    }

    kiv_kit_box_open(ctx, 0, {.pad = kiv_pad_all(kRangeCalendarPad)});
    // The hash has to be taken at the same depth of the id stack as the one inside
    // kiv_range_calendar, or this would read a different state.
    const kiv_range_calendar_state* before =
        kiv_kit_state_of<kiv_range_calendar_state>(ctx, kiv_id_hash(ctx, kiv_subid_date_range_calendar));
    // Must be read before the calendar runs, since the second click clears the flag during that
    // call.
    const bool was_picking = before->picking != 0;
    const bool changed = kiv_range_calendar(ctx, kiv_subid_date_range_calendar, value, months) != 0;
    // Closes on the second click only. A first click also reports a change but leaves the end
    // unset, so the popup stays open for the other end.
    if (changed && was_picking && range_dated(value->end)) kiv_popup_set_open(ctx, popup_id, 0);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_popup_end(ctx);
    // Also true after the first click, so a caller has to expect a value whose end isn't set yet.
    return changed || chosen;
}

} // extern "C"
