// The dropdown pickers' shared field and caption, and the date picker with its
// calendar popup: a month of days, the months of a year and a page of twelve years,
// climbed through by the title button and paged by the arrows.
#include "widgets/kit.h"
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>
#include <stdio.h>

namespace {

// Draws a date field and, while its popup is open, a calendar, rebuilding both on each call from
// the caller's date and a small state kept by id. A click on the field toggles the popup before
// the field is drawn, so the border already shows the new state. In the calendar the header runs
// before the body, so a title or arrow click decides what the body shows in the same frame. That
// state holds the view, the year and month shown and the first year of the page; the date itself
// is written only by a click on a day. Each opened box needs its own pop on the same path.
constexpr float kCaptionGap = 6.0f;
constexpr float kCaptionLineHeight = 1.35f;
constexpr float kFieldGap = 8.0f;
constexpr float kDateFieldWidth = 220.0f;   // natural width of a date field without a width rule
constexpr float kDateIconSize = 16.0f;
constexpr float kPopupPad = 12.0f;
// Seven cells of 34 with six gaps of 2 come to 250, and seven cells of 28 with the same gaps to
// 208. The two widths therefore match kCellMax and kCellMin, and have to follow if a cell size or
// kDayGap changes.
constexpr float kCalendarWidth = 250.0f;
constexpr float kCalendarMinWidth = 208.0f;
constexpr float kCalendarGap = 8.0f;
constexpr float kDayGap = 2.0f;
constexpr float kMonthGap = 4.0f;
constexpr float kCellMin = 28.0f, kCellMax = 34.0f;
// Caps the round month and year cells. The slot around a cell may be taller, which spreads the
// four rows without swelling the cells.
constexpr float kMonthCellMax = 36.0f;
constexpr float kTitleIconSize = 14.0f;
constexpr float kHoverAlphaGain = 1.4f;

constexpr const char* kIconCalendar = KIV_ICON_CALENDAR;
constexpr const char* kIconChevron = KIV_ICON_CHEVRON_DOWN;
constexpr const char* kIconBack = KIV_ICON_CHEVRON_UP;
constexpr const char* kIconPrev = KIV_ICON_CHEVRON_LEFT;
constexpr const char* kIconNext = KIV_ICON_CHEVRON_RIGHT;

enum calendar_view : int32_t { kViewDays = 0, kViewMonths = 1, kViewYears = 2 };

// Years page and view months move by whole steps; 64-bit sums pinned to the 32-bit
// range keep a long run of paging from overflowing.
int32_t pinned(int64_t v) { return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : (int32_t)v); }

// C++ division truncates toward zero, so an uneven negative quotient is lowered by one: -1 / 12
// gives 0 and becomes -1. Paging and the page of years rely on this when a count drops below zero.
// b must not be 0.
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// month indexes the table directly, so it has to be 1..12; kiv_calendar_popup resets a bad month
// before the views run. The leap test also works for year 0 and below, since it only asks whether
// remainders are zero.
int32_t month_days(int64_t year, int32_t month) {
    static const int32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : days[month - 1];
}

// Monday = 0 for the first of the month. The day number carries the weekday for every
// year, also 0 and below, which paging reaches (1970-01-01 was a Thursday).
int32_t first_weekday(int32_t year, int32_t month) {
    const kiv_date first = {year, month, 1};
    const int64_t days = kiv_date_to_days(&first);
    // The remainder can be as low as -6, so 7 is added along with the Thursday offset of 3. Day 0
    // gives 10 % 7 = 3, a Thursday, and day -1 gives 9 % 7 = 2, a Wednesday.
    return (int32_t)(((days % 7) + 7 + 3) % 7);
}

// The field's border: border_strong, toward text_muted by half the hover, then the
// focus colour while the popup is open (text_secondary under the neutral accent).
kiv_color field_border(const kiv_ctx* ctx, float hover, bool open) {
    kiv_color border = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    // A negative hover skips the mix and one above 1 counts as 1, so hovering takes the border at
    // most halfway to the muted colour.
    if (hover >= 0.0f) {
        const float a = (hover < 1.0f ? hover : 1.0f) * 0.5f;
        if (a > 0.0f) border = kiv_color_mix(border, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), a);
    }
    const kiv_color focus = kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_TEXT_SECONDARY);
    return kiv_color_mix(border, focus, open ? 1.0f : 0.0f);
}

// The look both fields share: a surface box with a 1-px border, a hover target that
// shows the hand.
void field_look(kiv_ctx* ctx, int32_t index, uint32_t id, bool hovered, float hover, bool open) {
    // Size and padding are left to the callers, because the two fields differ there. The item must
    // already have been pushed at index.
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_item* it = kiv_item_at(ctx, index);
    it->dir = KIV_ROW;
    it->align = KIV_ALIGN_CENTER;
    it->gap = kFieldGap;
    it->bg_color = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    it->border_width = 1.0f;
    it->border_color = field_border(ctx, hover, open);
    kiv_kit_set_radii(it, kiv_kit_radius(ctx, m.control_md));
    it->flags |= KIV_ITEM_HIT;
    kiv_kit_cursor(ctx, id, false, hovered, KIV_CURSOR_HAND);
}

// The hover shade of a calendar button: the hover colour with its alpha scaled by
// 1.4 x the fade.
kiv_color hover_shade(const kiv_ctx* ctx, float fade) {
    return kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), kHoverAlphaGain * fade);
}

int32_t text_item(kiv_ctx* ctx, const char* text, bool medium, float size, kiv_color color, float line_height,
                  bool tabular) {
    const int32_t t = medium ? kiv_item_text_medium(ctx, text, -1, size, color, 0)
                             : kiv_item_text(ctx, text, KIV_FONT_REGULAR, size, color, 0);
    kiv_item* it = kiv_item_at(ctx, t);
    it->line_height = line_height;
    // Tabular digits share one width, so the numbers in the title and the cells don't shift as
    // they change.
    if (tabular) it->flags |= KIV_ITEM_TABULAR;
    return t;
}

int32_t icon_item(kiv_ctx* ctx, const char* glyph, float size) {
    const int32_t t = kiv_item_text(ctx, glyph, KIV_FONT_ICON, size, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0);
    kiv_item* it = kiv_item_at(ctx, t);
    it->align_self = KIV_ALIGN_CENTER;
    it->line_height = 1.0f;
    return t;
}

// What sets a cell apart: the value's date (primary colours), today's (a ring), a day
// of a neighbouring month (muted).
struct cell_look {
    bool selected, current, outside;
};

// A calendar button's item, opened by the caller: a row of fixed height with centred
// content, the hover shade, a hover target showing the hand.
int32_t calendar_button(kiv_ctx* ctx, uint32_t id, float height, float radius, kiv_interaction* in) {
    // Input is read by id before the box is made, so the fade can go straight into the box's fill.
    // The interaction is handed back through in for the caller's click and focus handling.
    kiv_input_interact(in, ctx, id);
    const float fade = kiv_anim_fade(ctx, id, in->hovered);
    const int32_t index = kiv_kit_box(ctx, id,
                                      {.dir = KIV_ROW,
                                       .align = KIV_ALIGN_CENTER,
                                       .height = kiv_fixed(height),
                                       .fill = hover_shade(ctx, fade),
                                       .radius = radius,
                                       .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, id, false, in->hovered, KIV_CURSOR_HAND);
    return index;
}

// A round day, month or year cell; true when clicked, *key_click telling whether by key.
bool calendar_cell(kiv_ctx* ctx, uint32_t id, float height, const char* text, cell_look look, bool* key_click) {
    kiv_interaction in;
    // Half the height as radius gives round ends; the box gets no width here, so the surrounding
    // grid or slot decides how wide it is.
    const int32_t index = calendar_button(ctx, id, height, height * 0.5f, &in);
    kiv_item* it = kiv_item_at(ctx, index);
    it->justify = KIV_JUSTIFY_CENTER;
    // The selected look wins over the current one: if today is also the value, the cell gets the
    // filled background and no ring.
    if (look.selected) {
        it->bg_color = kiv_palette_get(ctx, KIV_PAL_PRIMARY);
    } else if (look.current) {
        it->border_width = 1.0f;
        it->border_color = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    }
    kiv_item_parent_push(ctx, index);
    const kiv_color color = look.selected  ? kiv_palette_get(ctx, KIV_PAL_PRIMARY_FOREGROUND)
                            : look.outside ? kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)
                                           : kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    text_item(ctx, text, look.selected || look.current, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body), color,
              1.0f, true);
    kiv_item_parent_pop(ctx);
    if (in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
    // key_click is optional. days_view passes null because it has no keyboard focus to hand on
    // after a click.
    if (key_click) *key_click = in.key_activated != 0;
    return in.clicked != 0;
}

struct header_texts {
    const char* title;
    const char* title_tip;
    const char* icon;
    const char* prev_tip;
    const char* next_tip;
};

header_texts header_of(kiv_ctx* ctx, const kiv_calendar_popup_state* s) {
    // The title is returned by pointer, so it is written to the context's arena; a local buffer
    // would be gone once this function returns.
    char* title = (char*)kiv_arena_alloc(ctx, 64);
    switch (s->view) {
    case kViewMonths:
        snprintf(title, 64, "%d", s->view_year);
        return {title, "Choose a year", kIconChevron, "Previous year", "Next year"};
    case kViewYears:
        // The page covers twelve years with both ends counted, so a page_start of 2016 reads 2016
        // to 2027.
        snprintf(title, 64, "%d \xE2\x80\x93 %d", s->page_start, pinned((int64_t)s->page_start + 11));
        return {title, "Back to the days", kIconBack, "Earlier years", "Later years"};
    default:
        snprintf(title, 64, "%s %d", kiv_date_month_name(ctx, s->view_month - 1), s->view_year);
        return {title, "Choose a month and year", kIconChevron, "Previous month", "Next month"};
    }
}

// Moves by one unit of the current view: a month, a year or twelve years. The header calls it with
// -1 or 1, and view_month stays within 1..12 for any step.
void page(kiv_calendar_popup_state* s, int32_t step) {
    switch (s->view) {
    case kViewMonths: s->view_year = pinned((int64_t)s->view_year + step); break;
    case kViewYears: s->page_start = pinned((int64_t)s->page_start + 12 * (int64_t)step); break;
    default: {
        // Months are counted from 0 so that division carries them into the year. From January, a
        // step of -1 gives m = -1, floor_div gives -1, and the result is month -1 + 12 + 1 = 12 of
        // the year before.
        const int64_t m = (int64_t)s->view_month - 1 + step;
        s->view_year = pinned((int64_t)s->view_year + floor_div(m, 12));
        s->view_month = (int32_t)(m - 12 * floor_div(m, 12)) + 1;
    }
    }
}

// The header row: the title button, a spacer and the two arrows. The texts are the
// view's at the start of the frame; the clicks change the state for the body.
void header(kiv_ctx* ctx, kiv_calendar_popup_state* s) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const header_texts t = header_of(ctx, s);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = kDayGap});

    // This hash is taken under the label that kiv_calendar_popup pushed. months_or_years_view
    // takes it again to move the focus here, so both have to run at the same depth of the id
    // stack.
    const uint32_t title_id = kiv_id_hash(ctx, kiv_subid_calendar_title);
    kiv_interaction in;
    const int32_t title = calendar_button(ctx, title_id, m.control_sm, kiv_kit_radius(ctx, m.control_sm), &in);
    kiv_item* it = kiv_item_at(ctx, title);
    it->pad_left = 6.0f;
    it->pad_right = 4.0f;
    it->gap = 4.0f;
    kiv_item_parent_push(ctx, title);
    text_item(ctx, t.title, true, kiv_text_scaled(ctx, m.text_body + 1.0f), kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 1.3f, true);
    icon_item(ctx, t.icon, kTitleIconSize);
    kiv_item_parent_pop(ctx);
    if (in.focus_visible) kiv_item_focus_ring(ctx, title, 1.0f);
    // kiv_tooltip is given no item, so the title button is recorded as the last one just before
    // it.
    kiv_kit_set_last(ctx, title_id, title);
    kiv_tooltip(ctx, t.title_tip);
    if (in.clicked) {
        // The title climbs from days to months to years and then drops back to days. Climbing
        // leaves the year and month shown as they are, so returning without a choice shows the
        // same month.
        if (s->view == kViewDays) {
            s->view = kViewMonths;
        } else if (s->view == kViewMonths) {
            s->view = kViewYears;
            // Pages start at multiples of 12, so a year always falls on the same page: 2024 gives
            // 12 * 168 = 2016. Paging by twelve keeps that alignment.
            s->page_start = pinned(12 * floor_div(s->view_year, 12));
        } else {
            s->view = kViewDays;
        }
    }

    kiv_item_spacer_flex(ctx);
    kiv_button_options b;
    // The options are cleared once and shared by both arrows; only the tooltip changes between the
    // two calls.
    memset(&b, 0, sizeof b);
    b.variant = KIV_BUTTON_DEFAULT;
    b.size = KIV_SIZE_SM;
    b.tooltip = t.prev_tip;
    const bool prev = kiv_button_with_id(ctx, kiv_id_hash(ctx, kiv_subid_calendar_prev), nullptr, kIconPrev, &b);
    b.tooltip = t.next_tip;
    const bool next = kiv_button_with_id(ctx, kiv_id_hash(ctx, kiv_subid_calendar_next), nullptr, kIconNext, &b);
    if (prev) page(s, -1);
    if (next) page(s, 1);
    kiv_item_parent_pop(ctx);
}

// Leaves the grid as the current parent, so the caller has to pop it once the cells are in.
int32_t open_grid(kiv_ctx* ctx, int32_t columns, float gap) {
    kiv_box_options g;
    memset(&g, 0, sizeof g);
    g.dir = KIV_GRID;
    g.columns = columns;
    g.gap = gap;
    const int32_t grid = kiv_item_push_anon(ctx);
    kiv_item_apply_style(ctx, grid, &g);
    kiv_item_parent_push(ctx, grid);
    return grid;
}

// A null date matches nothing, which lets the calendar draw without a value and mark no day as
// selected.
bool same_day(const kiv_date* a, const kiv_date& b) {
    return a && a->year == b.year && a->month == b.month && a->day == b.day;
}

bool days_view(kiv_ctx* ctx, kiv_calendar_popup_state* s, uint32_t scope, float cell, kiv_date today,
               kiv_date* value) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    open_grid(ctx, 7, kDayGap);
    for (int32_t w = 0; w < 7; w++) {
        const int32_t head = text_item(ctx, kiv_date_weekday_min_name(ctx, w), false, kiv_text_scaled(ctx, m.text_sm),
                                       kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 2.0f, false);
        kiv_item_at(ctx, head)->text_align = KIV_TEXT_CENTER;
    }
    // The month is copied because a click on an outside day changes the state inside the loop. The
    // remaining cells still have to be laid out for the month this grid began with.
    const int32_t year = s->view_year, month = s->view_month;
    const int32_t u = first_weekday(year, month);
    const int32_t days = month_days(year, month);
    // January's neighbour is December of the year before, and December's is January of the year
    // after. At either end of the 32-bit range the neighbouring year stays pinned.
    const int32_t prev_year = month == 1 ? pinned((int64_t)year - 1) : year, prev_month = month == 1 ? 12 : month - 1;
    const int32_t next_year = month == 12 ? pinned((int64_t)year + 1) : year, next_month = month == 12 ? 1 : month + 1;
    const int32_t prev_days = month_days(prev_year, prev_month);
    bool picked = false;
    char number[12];
    // i is the day of the shown month, so 0 and below fall in the month before. February 2024
    // starts on a Thursday, so u = 3 and i runs from -2 to 39: -2 is 31 - 2 = 29 January, and 30
    // is 1 March. Always drawing 42 cells keeps six rows for every month.
    for (int32_t i = 1 - u; i <= 42 - u; i++) {
        kiv_date d;
        if (i <= 0) {
            d = kiv_date{prev_year, prev_month, prev_days + i};
        } else if (i <= days) {
            d = kiv_date{year, month, i};
        } else {
            d = kiv_date{next_year, next_month, i - days};
        }
        // Comparing the month alone is enough, since the months before and after never share its
        // number.
        const bool outside = d.month != month;
        // The cell's own date as its id; years far beyond the calendar's range wrap.
        const int64_t key = (int64_t)d.year * 10000 + d.month * 100 + d.day;
        // 29 February 2024 becomes 20240229. A day seen from two neighbouring months keeps the
        // same id, and with it its hover fade, when the view is paged.
        const uint32_t id = kiv_id_hash_int(scope, (int32_t)(uint32_t)(uint64_t)key);
        snprintf(number, sizeof number, "%d", d.day);
        const cell_look look = {same_day(value, d), same_day(&today, d), outside};
        // Without a value to write to, clicks are ignored and nothing is reported as picked.
        if (calendar_cell(ctx, id, cell, number, look, nullptr) && value) {
            *value = d;
            // Picking a day of a neighbouring month also turns the view to that month, so the
            // choice is not left in a muted cell.
            if (outside) {
                s->view_year = d.year;
                s->view_month = d.month;
            }
            picked = true;
        }
    }
    kiv_item_parent_pop(ctx);
    return picked;
}

void months_or_years_view(kiv_ctx* ctx, kiv_calendar_popup_state* s, uint32_t scope, float cell, kiv_date today,
                          const kiv_date* value) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const bool months = s->view == kViewMonths;
    // Gives this grid the height of the days grid, so switching views doesn't resize the popup.
    // Days take a heading line, six cells and six gaps of 2; here four slots and three gaps of 4
    // add the same 12. With small text at 12 and cells of 34, a slot is (24 + 204) / 4 = 57.
    const float slot_h = (2.0f * kiv_text_scaled(ctx, m.text_sm) + 6.0f * cell) / 4.0f;
    const float cell_h = slot_h < kMonthCellMax ? slot_h : kMonthCellMax;
    // The salt keeps these ids in a space of their own, apart from the day cells hashed from the
    // plain scope.
    const uint32_t cells = scope ^ kiv_salt_date_picker_month_scope;
    const uint32_t title_id = kiv_id_hash(ctx, kiv_subid_calendar_title);
    open_grid(ctx, 3, kMonthGap);
    char text[16];
    for (int32_t j = 0; j < 12; j++) {
        const int32_t year = months ? s->view_year : pinned((int64_t)s->page_start + j);
        uint32_t id;
        cell_look look;
        if (months) {
            id = kiv_id_hash_int(cells, (int32_t)(uint32_t)(uint64_t)((int64_t)year * 100 + j + 1));
            look = {value && value->year == year && value->month == j + 1,
                    today.year == year && today.month == j + 1, false};
        } else {
            // Years are negated so that they don't meet the month keys: the year 2024 hashes
            // -2024, while February 2024 hashes 202402.
            id = kiv_id_hash_int(cells, (int32_t)(0u - (uint32_t)year));
            look = {value && value->year == year, today.year == year, false};
        }
        const char* label = text;
        if (months) {
            label = kiv_date_month_short_name(ctx, j);
        } else {
            snprintf(text, sizeof text, "%d", year);
        }
        kiv_kit_box_open(ctx, 0, {.justify = KIV_JUSTIFY_CENTER, .height = kiv_fixed(slot_h)});
        bool key_click = false;
        const bool clicked = calendar_cell(ctx, id, cell_h, label, look, &key_click);
        kiv_item_parent_pop(ctx);
        if (!clicked) continue;
        if (months) {
            // Choosing a month or a year only steps the view down, from months to days or from
            // years to months. The caller's date stays untouched until a day is clicked.
            s->view_month = j + 1;
            s->view = kViewDays;
        } else {
            s->view_year = year;
            s->view = kViewMonths;
        }
        // The clicked cell leaves the screen: the keyboard goes on from the title.
        if (key_click) kiv_kit_focus_take(ctx, title_id);
        break;
    }
    kiv_item_parent_pop(ctx);
}

} // namespace

// Has to run before the field is drawn, since the field takes its hover and open looks from the
// result. A click flips the popup, so clicking the field of an open popup closes it.
kiv_picker_trigger kiv_picker_trigger_read(kiv_ctx* ctx, uint32_t id, uint32_t popup_id) {
    kiv_picker_trigger t;
    kiv_popup* popup = kiv_popup_lookup(ctx, popup_id, 1);
    kiv_input_interact(&t.in, ctx, id);
    if (t.in.clicked && popup) {
        kiv_popup_set_open(ctx, popup_id, !popup->open);
        // Looked up again after the toggle so that t.open reports the state this click has just
        // produced.
        popup = kiv_popup_lookup(ctx, popup_id, 0);
        if (popup) popup->at_point = 0;
    }
    t.open = popup && popup->open;
    t.hover = kiv_anim_fade(ctx, id, t.in.hovered);
    return t;
}

extern "C" {

// With a label, a column is left open and its index returned; the caller adds the field and then
// pops the column. A null label opens nothing and returns -1, so there must be no pop.
int32_t kiv_picker_label(kiv_ctx* ctx, const char* label, kiv_size_spec width) {
    if (!label) return -1;
    const int32_t column =
        kiv_kit_box_open(ctx, 0, {.gap = kCaptionGap, .width = width.mode != KIV_SIZE_FIT ? width : kiv_grow});
    // An empty label still opens the column, only without a caption, so the caller's pop stays
    // balanced.
    if (label[0]) {
        const char* cut = strstr(label, "##");
        // Text from "##" on is not shown: "Start##a" is cut to its first 5 characters.
        const int32_t length = cut ? (int32_t)(cut - label) : kiv_kit_text_length(label);
        const int32_t t = kiv_item_text_medium(ctx, label, length, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                                               kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0);
        kiv_item_at(ctx, t)->line_height = kCaptionLineHeight;
    }
    return column;
}

// Returns the field's index without making it the parent; the caller pushes it before adding
// content. The id arrives as a signed integer and is cast back to the same 32 bits.
int32_t kiv_picker_field(kiv_ctx* ctx, int32_t id, int hovered, float hover, int open, kiv_size_spec width,
                         float preferred_width, int fill) {
    const int32_t index = kiv_item_push(ctx, (uint32_t)id);
    field_look(ctx, index, (uint32_t)id, hovered != 0, hover, open != 0);
    kiv_item* it = kiv_item_at(ctx, index);
    it->min_height = kiv_kit_metrics(ctx).control_md;
    // Inside a captioned column the field fills the column, which already carries the width rule.
    // Otherwise an explicit rule applies, and failing that the preferred width.
    if (fill) {
        it->width = kiv_grow;
    } else if (width.mode != KIV_SIZE_FIT) {
        it->width = width;
    } else {
        kiv_item_set_width(it, kiv_size_spec{KIV_SIZE_FIT, 0.0f}, preferred_width);
        it->align_self = KIV_ALIGN_NATURAL;
    }
    it->pad_top = 3.0f;
    it->pad_right = 10.0f;
    it->pad_bottom = 3.0f;
    it->pad_left = 12.0f;
    return index;
}

// Returns nonzero only in the frame in which a day was picked. value may be null: the field then
// shows the placeholder and the calendar opens on today's month with nothing selected.
int kiv_date_picker(kiv_ctx* ctx, const char* label, kiv_date* value, const kiv_date_picker_options* options) {
    kiv_date_picker_options o = kiv_kit_options(options);
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const uint32_t id = kiv_id_hash(ctx, label);
    // The popup gets its own id derived from the field's, so the two keep separate state and still
    // belong together.
    const uint32_t popup_id = id ^ kiv_salt_date_picker_popup;
    const kiv_picker_trigger trigger = kiv_picker_trigger_read(ctx, id, popup_id);
    const kiv_interaction& in = trigger.in;

    const int32_t column = kiv_picker_label(ctx, o.label, o.width);
    const int32_t field = kiv_item_push(ctx, id);
    field_look(ctx, field, id, in.hovered != 0, trigger.hover, trigger.open);
    kiv_item* it = kiv_item_at(ctx, field);
    it->height = kiv_fixed(m.control_md);
    if (column >= 0) {
        it->width = kiv_grow;
    } else if (o.width.mode != KIV_SIZE_FIT) {
        it->width = o.width;
    } else {
        kiv_item_set_width(it, kiv_size_spec{KIV_SIZE_FIT, 0.0f}, kDateFieldWidth);
        it->align_self = KIV_ALIGN_NATURAL;
    }
    it->pad_left = 10.0f;
    it->pad_right = 12.0f;
    kiv_item_parent_push(ctx, field);
    icon_item(ctx, kIconCalendar, kDateIconSize);
    const float size = kiv_text_scaled(ctx, m.text_body);
    int32_t text;
    // A null value or a year of 0 or below shows the placeholder in the muted colour.
    if (value && value->year > 0) {
        char shown[64];
        snprintf(shown, sizeof shown, "%s %d, %d", kiv_date_month_short_name(ctx, value->month - 1), value->day,
                 value->year);
        text = text_item(ctx, shown, false, size, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 1.3f, false);
    } else {
        text = text_item(ctx, o.placeholder ? o.placeholder : "Pick a date", false, size, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                         1.3f, false);
    }
    kiv_item_at(ctx, text)->width = kiv_grow;
    kiv_item_parent_pop(ctx);
    // The column exists only if kiv_picker_label opened one, and it is closed before the popup
    // begins so that the popup isn't laid out inside it.
    if (column >= 0) kiv_item_parent_pop(ctx);
    if (in.focus_visible) kiv_item_focus_ring(ctx, field, 1.0f);
    kiv_kit_set_last(ctx, id, field);

    // A closed popup ends the call here; kiv_popup_end may only follow a begin that succeeded.
    if (!kiv_popup_begin(ctx, popup_id, id, KIV_PLACE_BOTTOM_START, 0.0f, kPopupPad, 0.0f, 0)) return 0;
    // The card fits the calendar: its cells keep their size, so a card as wide as a wide
    // field would leave the calendar in its left corner beside an empty band.
    kiv_item_at(ctx, kiv_item_parent_top(ctx))->min_width = 0.0f;
    const int picked = kiv_calendar_popup(ctx, kiv_subid_date_picker_calendar, value);
    if (picked) kiv_popup_set_open(ctx, popup_id, 0);
    kiv_popup_end(ctx);
    return picked;
}

int kiv_calendar_popup(kiv_ctx* ctx, const char* label, kiv_date* value) {
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_calendar_popup_state* s = kiv_kit_state_of<kiv_calendar_popup_state>(ctx, id);
    const kiv_date today = kiv_date_today();
    // The view is taken from the value once, when the state is new. After that it is the user's,
    // so a date the caller sets later doesn't turn the page.
    if (!s->initialised) {
        const bool dated = value && value->year != 0;
        s->view_year = dated ? value->year : today.year;
        s->view_month = dated ? value->month : today.month;
        s->initialised = 1;
    }
    // A value's month outside 1..12 would index past the month tables.
    if (s->view_month < 1 || s->view_month > 12) s->view_month = 1;
    const uint64_t frame = kiv_ctx_frame_number(ctx);
    // A gap in the frame numbers means the calendar wasn't drawn last frame, so it has just
    // reopened and starts with the days. Last drawn in frame 100 and again in 180, it finds 101 !=
    // 180. The year and month shown are kept.
    if (s->last_frame + 1 != frame) s->view = kViewDays;
    s->last_frame = frame;

    kiv_id_push(ctx, label);
    float cell = kCellMax;
    if (kiv_state_rect_valid(ctx, id)) {
        const kiv_rect r = kiv_state_rect(ctx, id);
        if (r.w > 0.0f) {
            // Uses the width laid out earlier, as this frame's isn't known yet; with no valid
            // rectangle the largest cell is used. The 12 is the six gaps of 2: a width of 250
            // gives 238 / 7 = 34, and 208 gives 28.
            cell = floorf((r.w - 12.0f) / 7.0f);
            cell = cell < kCellMin ? kCellMin : (cell > kCellMax ? kCellMax : cell);
        }
    }
    const int32_t body = kiv_kit_box_open(
        ctx, id, {.gap = kCalendarGap, .min_width = kCalendarMinWidth, .flags = KIV_ITEM_SHRINK_TO_MIN});
    kiv_item_set_width(kiv_item_at(ctx, body), kiv_size_spec{KIV_SIZE_FIT, 0.0f}, kCalendarWidth);

    // Must come before the view is tested below, or a click on the title or an arrow would reach
    // the body a frame late.
    header(ctx, s);
    bool picked = false;
    if (s->view == kViewDays) {
        picked = days_view(ctx, s, id, cell, today, value);
    } else {
        months_or_years_view(ctx, s, id, cell, today, value);
    }
    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
    return picked;
}

} // extern "C"
