// The month calendar's event layout: lanes and cut bars over week rows, timed chips
// under them, "+n more" markers taking the last lane, the 64-lane and 512-piece
// limits, and the sort of timed events (not-a-number times included).
#include "frame_fixture.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string>
#include <vector>

namespace {

// 2024-01-01, a Monday: the first cell of the grids below.
constexpr int32_t kMonthJan1 = 19723;

// The day counts from 1 January 2024. The time goes in unchecked, so a test can pass not-a-number
// or infinity. With neither an end date nor the all-day flag, the event becomes a chip and not a
// bar.
kiv_calendar_event month_timed(int32_t day, float time, int32_t tone = 0) {
    kiv_calendar_event e = {};
    e.title = "timed";
    e.start = kiv_date_from_days(kMonthJan1 + day);
    e.time = time;
    e.tone = tone;
    return e;
}

// From `first` to `last` (days after 1 January 2024); last < 0 leaves no end date.
kiv_calendar_event month_span(int32_t first, int32_t last, bool all_day = false) {
    kiv_calendar_event e = {};
    e.title = "span";
    e.start = kiv_date_from_days(kMonthJan1 + first);
    // Left zeroed, the end reads as no end date. A negative last is taken that way too, so an end
    // before 1 January cannot be written with this helper.
    if (last >= 0) e.end = kiv_date_from_days(kMonthJan1 + last);
    e.all_day = all_day ? 1 : 0;
    return e;
}

// A segment as the tables write it; first_day counts from 1 January 2024.
struct MonthPiece {
    // The tables fill this by position, so the field order must stay as it is. kind is 0 for a
    // bar, 1 for a timed chip and 2 for a marker; left and right are 1 where a bar is cut. A
    // marker has event -1 and its count in hidden.
    int week, first, last, lane, kind, left, right, event, hidden, first_day;
};

// Pieces are compared as text, so a failed check prints readable fields. A field added to
// MonthPiece must be added here too, or differences in it go unnoticed.
std::string month_describe(const MonthPiece& p) {
    return "{w" + std::to_string(p.week) + " c" + std::to_string(p.first) + ".." + std::to_string(p.last) + " lane " +
           std::to_string(p.lane) + " kind " + std::to_string(p.kind) + " cut " + std::to_string(p.left) +
           std::to_string(p.right) + " event " + std::to_string(p.event) + " hidden " + std::to_string(p.hidden) +
           " day " + std::to_string(p.first_day) + "}";
}

std::string month_describe(const std::vector<MonthPiece>& pieces) {
    std::string s;
    for (const MonthPiece& p : pieces) s += month_describe(p) + "\n";
    return s;
}

// The values must follow the field order of MonthPiece. Subtracting kMonthJan1 turns the day
// number into the small offset of the tables: 19730 becomes 7.
MonthPiece month_piece_of(const kiv_month_segment& s) {
    return {s.week, s.first_column, s.last_column, s.lane, s.kind, s.continues_left, s.continues_right,
            s.event, s.hidden, s.first_day - kMonthJan1};
}

class MonthLayout : public InFrame {
protected:
    // Sorts and lays the events out over `weeks` rows from 1 January 2024.
    std::vector<MonthPiece> lay_out(const std::vector<kiv_calendar_event>& events, int32_t weeks, int32_t lanes) {
        kiv_month_event_slot* slots = nullptr;
        // The last day is inclusive: two rows end at 1 January plus 13. With no rows, or a
        // negative number read as none, it falls a day before the first, an empty range. The
        // layout still gets weeks unchanged, so it meets the bad counts itself.
        const int32_t n = kiv_month_events_sort(ctx, events.data(), (int32_t)events.size(), kMonthJan1,
                                                kMonthJan1 + 7 * (weeks > 0 ? weeks : 0) - 1, &slots);
        count = kiv_month_events_layout(events.data(), (int32_t)events.size(), kMonthJan1, weeks, lanes, slots, n, out);
        std::vector<MonthPiece> pieces;
        for (int32_t k = 0; k < count; k++) pieces.push_back(month_piece_of(out[k]));
        return pieces;
    }

    // The layout's limit of 512 pieces plus one element, which the full-buffer test fills with a
    // pattern to catch a write past the end.
    kiv_month_segment out[513] = {};
    int32_t count = 0;
};

struct MonthLayoutCase {
    const char* name;
    std::vector<kiv_calendar_event> events;
    int32_t weeks, lanes;
    std::vector<MonthPiece> expected;
};

TEST_F(MonthLayout, Cases) {
    // In the first case the times sort the events as 1, 3, 2, 0. Events 1 and 3 take lanes 0 and
    // 1; the marker takes lane 2 and stands for events 2 and 0, hence hidden 2. Where a bar gives
    // way to a marker, it is counted too: the bar and one chip make 2.
    const MonthLayoutCase cases[] = {
        {"four timed events in three lanes: the third chip gives its lane to the marker",
         {month_timed(2, 12.0f), month_timed(2, 9.0f), month_timed(2, 11.0f), month_timed(2, 10.0f)},
         1,
         3,
         {{0, 2, 2, 0, 1, 0, 0, 1, 0, 2}, {0, 2, 2, 1, 1, 0, 0, 3, 0, 2}, {0, 2, 2, 2, 2, 0, 0, -1, 2, 2}}},
        {"a bar across a week boundary: one piece a row, cut where it goes on",
         {month_span(4, 8)},
         2,
         3,
         {{0, 4, 6, 0, 0, 0, 1, 0, 0, 4}, {1, 0, 1, 0, 0, 1, 0, 0, 0, 7}}},
        {"a bar from before the grid to after it is cut at both ends",
         {month_span(-3, 20)},
         2,
         3,
         {{0, 0, 6, 0, 0, 1, 1, 0, 0, 0}, {1, 0, 6, 0, 0, 1, 1, 0, 0, 7}}},
        {"an end before the start: an all-day event is a one-day bar",
         {month_span(3, 1, true)},
         1,
         3,
         {{0, 3, 3, 0, 0, 0, 0, 0, 0, 3}}},
        {"an end before the start: a timed event is a chip of its start day",
         {month_span(3, 1)},
         1,
         3,
         {{0, 3, 3, 0, 1, 0, 0, 0, 0, 3}}},
        {"multi-day bars first, then one-day all-day bars, then chips under them",
         {month_span(2, 2, true), month_timed(2, 8.0f), month_span(1, 3)},
         1,
         3,
         {{0, 1, 3, 0, 0, 0, 0, 2, 0, 1}, {0, 2, 2, 1, 0, 0, 0, 0, 0, 2}, {0, 2, 2, 2, 1, 0, 0, 1, 0, 2}}},
        {"a bar in the last lane passing over a full day is split around it",
         {month_span(0, 6), month_span(0, 6), month_span(0, 6), month_timed(3, 9.0f)},
         1,
         3,
         {{0, 0, 6, 0, 0, 0, 0, 0, 0, 0},
          {0, 0, 6, 1, 0, 0, 0, 1, 0, 0},
          {0, 0, 2, 2, 0, 0, 1, 2, 0, 0},
          {0, 4, 6, 2, 0, 1, 0, 2, 0, 4},
          {0, 3, 3, 2, 2, 0, 0, -1, 2, 3}}},
        {"a bar in the last lane that begins or ends on a full day gives that end up",
         {month_span(0, 2), month_span(0, 2), month_span(1, 3), month_timed(1, 9.0f), month_timed(3, 9.0f)},
         1,
         3,
         {{0, 0, 2, 0, 0, 0, 0, 0, 0, 0},
          {0, 0, 2, 1, 0, 0, 0, 1, 0, 0},
          {0, 2, 2, 2, 0, 1, 1, 2, 0, 2},
          {0, 1, 1, 2, 2, 0, 0, -1, 2, 1},
          {0, 3, 3, 2, 2, 0, 0, -1, 2, 3}}},
        {"one lane: every crowded day is only its marker",
         {month_timed(0, 9.0f), month_timed(0, 10.0f)},
         1,
         1,
         {{0, 0, 0, 0, 2, 0, 0, -1, 2, 0}}},
        {"a lane count below 1 reads as 1",
         {month_timed(0, 9.0f), month_timed(0, 10.0f)},
         1,
         -5,
         {{0, 0, 0, 0, 2, 0, 0, -1, 2, 0}}},
        {"events outside the grid take no part",
         {month_span(-9, -2), month_timed(7, 9.0f), month_timed(-1, 9.0f)},
         1,
         3,
         {}},
        {"no rows", {month_timed(0, 9.0f)}, 0, 3, {}},
        {"a negative row count", {month_timed(0, 9.0f)}, -2, 3, {}},
    };
    for (const MonthLayoutCase& c : cases) {
        const std::vector<MonthPiece> got = lay_out(c.events, c.weeks, c.lanes);
        EXPECT_EQ(month_describe(got), month_describe(c.expected)) << c.name;
    }
}

TEST_F(MonthLayout, SeventyOverlappingSpansTrackSixtyFourLanes) {
    std::vector<kiv_calendar_event> events;
    for (int i = 0; i < 70; i++) events.push_back(month_span(0, 6));
    const std::vector<MonthPiece> got = lay_out(events, 1, 3);
    // Lanes 0 and 1 keep their bars; lane 2's bar gives up every day to a marker. Of
    // the 70, spans 4 to 64 are hidden (61) and the 65th on are absent: each marker
    // stands for the 61 and the piece of lane 2.
    std::vector<MonthPiece> expected = {{0, 0, 6, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 6, 1, 0, 0, 0, 1, 0, 0}};
    for (int d = 0; d < 7; d++) expected.push_back({0, d, d, 2, 2, 0, 0, -1, 62, d});
    EXPECT_EQ(month_describe(got), month_describe(expected));
}

TEST_F(MonthLayout, FullBufferDropsPiecesAndWritesNothingPast) {
    std::vector<kiv_calendar_event> events;
    // Spread over 42 days, 600 events put 15 on days 0 to 11 and 14 on the rest. The time is i /
    // 42, so within a day time order is index order. The 99 lanes asked for below hold the fullest
    // day, so no marker is needed.
    for (int i = 0; i < 600; i++) events.push_back(month_timed(i % 42, (float)(i / 42)));
    kiv_month_segment guard;
    memset(&guard, 0xA5, sizeof guard);
    out[512] = guard;
    const std::vector<MonthPiece> got = lay_out(events, 6, 99);
    ASSERT_EQ(count, 512);
    EXPECT_EQ(memcmp(&out[512], &guard, sizeof guard), 0);
    // The first 512 in row and time order, no marker room left for the days after.
    for (const MonthPiece& p : got) EXPECT_EQ(p.kind, 1) << month_describe(p);
    // Days 0 to 11 use 12 * 15 = 180 pieces and days 12 to 34 use 23 * 14 = 322, together 502. The
    // last 10 pieces are chips of day 35.
    EXPECT_EQ(got.back().first_day, 35);

    // Full while a marker would split a bar in the last lane: the bar stays whole and
    // the day gets no marker.
    std::vector<kiv_calendar_event> crowded;
    // 448 one-day bars are 64 for each of 7 days, so they fill the first row's 64 lanes. The 64
    // week-long bars of the second row bring the total to exactly 512 pieces, and the chip on day
    // 10 then finds neither a lane nor room for a marker.
    for (int i = 0; i < 448; i++) crowded.push_back(month_span(i % 7, i % 7, true));
    for (int i = 0; i < 64; i++) crowded.push_back(month_span(7, 13));
    crowded.push_back(month_timed(10, 9.0f));
    // This wipes the guard element too, so it has to be set again.
    memset(out, 0, sizeof out);
    out[512] = guard;
    const std::vector<MonthPiece> full = lay_out(crowded, 2, 64);
    ASSERT_EQ(count, 512);
    EXPECT_EQ(memcmp(&out[512], &guard, sizeof guard), 0);
    // Event 511 is the last week-long bar, 448 + 63, in lane 63. Both cut flags are 0, so it was
    // not split around day 10.
    EXPECT_EQ(month_describe(full.back()), month_describe(MonthPiece{1, 0, 6, 63, 0, 0, 0, 511, 0, 7}));
}

TEST_F(MonthLayout, TheSlotCursorCarriesIntoTheNextRow) {
    std::vector<kiv_calendar_event> events;
    // Five chips in three lanes give two chips and a marker for the other three. The layout has to
    // pass over those three slots before it reaches the slot of day 7, or the second row would
    // lose event 5.
    for (int i = 0; i < 5; i++) events.push_back(month_timed(0, (float)i));
    events.push_back(month_timed(7, 9.0f));
    const std::vector<MonthPiece> got = lay_out(events, 2, 3);
    ASSERT_EQ(got.size(), 4u) << month_describe(got);
    EXPECT_EQ(month_describe(got.back()), month_describe(MonthPiece{1, 0, 0, 0, 1, 0, 0, 5, 0, 7}));
}

// ---- The sort ---------------------------------------------------------------------------

using MonthSort = InFrame;

TEST_F(MonthSort, DayThenTimeThenIndexWithNotANumberLast) {
    // Events 6 and 7 are bars and get no slot, and event 9 lies past the range. Event 2 comes
    // first at 23.0 because its day is earlier. On day 1, minus infinity precedes the two at 9.0,
    // which keep index order, and the two not-a-number times end the list.
    const std::vector<kiv_calendar_event> events = {
        month_timed(1, NAN),  month_timed(1, 10.0f), month_timed(0, 23.0f), month_timed(1, NAN),  month_timed(1, 9.0f),
        month_timed(1, 9.0f), month_span(1, 2),      month_span(1, 1, true), month_timed(1, -INFINITY), month_timed(9, 1.0f),
    };
    kiv_month_event_slot* slots = nullptr;
    const int32_t n = kiv_month_events_sort(ctx, events.data(), (int32_t)events.size(), kMonthJan1, kMonthJan1 + 6, &slots);
    ASSERT_NE(slots, nullptr);
    std::vector<int32_t> order;
    for (int32_t i = 0; i < n; i++) order.push_back(slots[i].index);
    EXPECT_EQ(order, (std::vector<int32_t>{2, 8, 4, 5, 1, 0, 3}));
}

TEST_F(MonthSort, ManyNotANumberTimesSortAsOneTotalOrder) {
    std::vector<kiv_calendar_event> events;
    // A hundred of the 400 times are not-a-number and the rest run from 0 to 10, so ties are
    // frequent. Not-a-number compares false with everything under <, so a comparison by < alone
    // would give the sort no consistent order.
    for (int i = 0; i < 400; i++) events.push_back(month_timed(i % 3, i % 4 == 0 ? NAN : (float)((i * 37) % 11)));
    kiv_month_event_slot* slots = nullptr;
    const int32_t n = kiv_month_events_sort(ctx, events.data(), (int32_t)events.size(), kMonthJan1, kMonthJan1 + 6, &slots);
    ASSERT_EQ(n, 400);
    for (int32_t i = 1; i < n; i++) {
        const kiv_month_event_slot &a = slots[i - 1], &b = slots[i];
        ASSERT_LE(a.day, b.day);
        if (a.day != b.day) continue;
        ASSERT_FALSE(isnan(a.time) && !isnan(b.time)) << i;
        if (!isnan(a.time) && !isnan(b.time)) {
            ASSERT_LE(a.time, b.time) << i;
        }
        if (isnan(a.time) == isnan(b.time) && (isnan(a.time) || a.time == b.time)) {
            ASSERT_LT(a.index, b.index) << i;
        }
    }
}

TEST_F(MonthSort, EmptyAndBadInput) {
    const kiv_calendar_event one = month_timed(0, 9.0f);
    kiv_month_event_slot* slots = nullptr;
    EXPECT_EQ(kiv_month_events_sort(ctx, &one, 0, kMonthJan1, kMonthJan1 + 6, &slots), 0);
    EXPECT_NE(slots, nullptr); // an empty list, not a missing one
    EXPECT_EQ(kiv_month_events_sort(ctx, nullptr, 5, kMonthJan1, kMonthJan1 + 6, &slots), 0);
    EXPECT_EQ(kiv_month_events_sort(ctx, &one, -1, kMonthJan1, kMonthJan1 + 6, &slots), 0);
    EXPECT_EQ(kiv_month_events_sort(ctx, &one, 1, kMonthJan1 + 1, kMonthJan1 + 6, &slots), 0);
    EXPECT_EQ(kiv_month_events_sort(ctx, &one, 1, kMonthJan1, kMonthJan1, nullptr), 0);
    // Cleared first, so that a pointer left by the calls above can't blur the last check: without
    // a context there is no list at all, unlike the empty one.
    slots = nullptr;
    EXPECT_EQ(kiv_month_events_sort(nullptr, &one, 1, kMonthJan1, kMonthJan1, &slots), 0);
    EXPECT_EQ(slots, nullptr);
}

TEST_F(MonthLayout, SlotsNamingNoEventAreSkipped) {
    const kiv_calendar_event one = month_timed(0, 9.0f);
    // With one event, index 7 is past the end and -1 before the start. Neither may give a piece,
    // and the third slot still gives its chip.
    const kiv_month_event_slot slots[] = {{kMonthJan1, 9.0f, 7}, {kMonthJan1, 9.0f, -1}, {kMonthJan1, 9.0f, 0}};
    EXPECT_EQ(kiv_month_events_layout(&one, 1, kMonthJan1, 1, 3, slots, 3, out), 1);
    EXPECT_EQ(out[0].event, 0);
    EXPECT_EQ(kiv_month_events_layout(&one, 1, kMonthJan1, 1, 3, nullptr, 3, out), 0);
    EXPECT_EQ(kiv_month_events_layout(&one, 1, kMonthJan1, 1, 3, slots, 3, nullptr), 0);
}

TEST_F(MonthLayout, DayNumbersAtTheEndsOfTheRange) {
    // Rows near the largest day number: no arithmetic leaves 32 bits.
    kiv_calendar_event e = {};
    e.start = kiv_date_from_days(INT32_MAX - 3);
    e.end = kiv_date_from_days(INT32_MAX);
    // The row's seventh day is INT32_MAX itself, so the day after the row has no 32-bit number.
    // The bar comes from the event list, which is why no slots are passed.
    EXPECT_EQ(kiv_month_events_layout(&e, 1, INT32_MAX - 6, 1, 3, nullptr, 0, out), 1);
    EXPECT_EQ(out[0].first_column, 3);
    EXPECT_EQ(out[0].last_column, 6);
    e.start = kiv_date_from_days(INT32_MIN);
    e.end = kiv_date_from_days(INT32_MIN + 20);
    EXPECT_EQ(kiv_month_events_layout(&e, 1, INT32_MIN, 2, 3, nullptr, 0, out), 2);
    // Read from out directly: month_piece_of would subtract kMonthJan1 from a day near INT32_MIN
    // and overflow.
    EXPECT_EQ(out[1].continues_left, 1);
}

} // namespace
