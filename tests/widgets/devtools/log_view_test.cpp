// The log view driven through the public input calls: the empty texts, the 1,024-byte
// cut, the time of day, the level labels and their counts, follow mode with the wheel,
// the keys and the pages, selecting and copying with and without timestamps, the rows
// held in place while old lines are evicted, and the match cache's rebuilds.
#include "support/edit_host.h"
#include "core/upcalls_internal.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"
#include "widgets/salts.h"

#include <math.h>

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// Builds a log view over a real log buffer, feeds it pointer, wheel, key and text input, and reads
// the result from the items on screen, the view's state block and a test clipboard. The fixture
// owns the buffer's storage, the host and the options, and each frame shows the view under the
// name "log". All ids come from that name, either combined with a salt or hashed inside its scope.
// Input takes effect only when a frame is built, so helpers such as click_row and key build the
// frames they need. Tests that depend on scrolling run more frames until it settles.
struct LogFixture {
    Ui u;
    kivtest::EditHost host;
    std::vector<kiv_log_line> lines;
    std::vector<char> text;
    kiv_log_buffer log;
    kiv_log_view_options opts{};
    bool pass_log = true;

    explicit LogFixture(int32_t line_capacity = 4096, uint32_t text_capacity = 1u << 20)
        : lines((size_t)line_capacity), text(text_capacity) {
        kiv_log_init(&log, lines.data(), line_capacity, text.data(), text_capacity);
        host.install(u.ctx());
        kiv_ctx_set_display(u.ctx(), 900, 700, 1.0f);
        opts.width = kiv_fixed(800);
    }
    kiv_ctx* ctx() { return u.ctx(); }
    uint32_t id() { return kiv_id_hash(ctx(), "log"); }
    uint32_t list() { return id() ^ kiv_salt_log_view_rows; }
    // The block is looked up on each call under the view's own salted id and size, which must stay
    // the same as those the view uses.
    kiv_log_view_state* st() {
        return (kiv_log_view_state*)kivtest::state_block(ctx(), id() ^ kiv_salt_log_view_state, sizeof(kiv_log_view_state));
    }
    const kiv_scroll_state* scroll() {
        return (const kiv_scroll_state*)kivtest::state_block(ctx(), id() ^ kiv_salt_log_view_scroll,
                                                             sizeof(kiv_scroll_state));
    }
    void frame() {
        u.frame([&] { kiv_log_view(ctx(), "log", pass_log ? &log : nullptr, &opts); });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    void add(int32_t level, const char* s, double time = 0.0) { kiv_log_add(&log, level, time, s, -1); }
    void add_many(int n, int32_t level = KIV_LOG_INFO) {
        for (int i = 0; i < n; i++) kiv_log_addf(&log, level, "line %d", (int)log.total);
    }
    // This repeats the view's own row height and must change with it. At a text scale of 1, 12 *
    // 1.8 = 21.6 rounds to 22.
    float row_height() { return floorf(12.0f * ctx()->theme.live.text_scale * 1.8f + 0.5f); }
    // The rows the last frame built, in order.
    std::vector<const kiv_log_row*> rows() {
        std::vector<const kiv_log_row*> out;
        for (const kiv_item* it : kivtest::items(ctx()))
            if (it->draw == kiv_log_row_draw) out.push_back((const kiv_log_row*)it->draw_data);
        return out;
    }
    bool shows_text(const std::string& s) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (kivtest::text_of(it) == s) return true;
        return false;
    }
    // An id inside the view's scope.
    uint32_t inner(const char* name) {
        kiv_id_push(ctx(), "log");
        const uint32_t v = kiv_id_hash(ctx(), name);
        kiv_id_pop(ctx());
        return v;
    }
    uint32_t icon_button(const char* icon, const char* tooltip) {
        kiv_id_push(ctx(), "log");
        const uint32_t v = kiv_id_hash_str(icon, kiv_id_hash(ctx(), tooltip));
        kiv_id_pop(ctx());
        return v;
    }
    uint32_t copy_button() { return icon_button("\xee\x82\x9e", "Copy lines"); }
    uint32_t clear_button() { return icon_button("\xee\x86\x8e", "Clear log"); }
    // A disabled button is recognised by being drawn faded. A button that is not on screen counts
    // as not disabled.
    bool disabled(uint32_t button) {
        const kiv_item* it = kivtest::item_with_id(ctx(), button);
        return it && it->opacity < 0.99f;
    }
    // Row r of the matches on the screen, by last frame's list rectangle.
    kiv_vec2 row_point(int32_t r) {
        const kiv_rect l = kiv_state_rect(ctx(), list());
        // The 6 is the padding above the first row, and the half row aims at the middle. At 22 px,
        // row 1 lies at 6 + 33 = 39 px below the list's top. The list rectangle moves with the
        // scrolling, so rows far down work once they are in view.
        return {l.x + 200.0f, l.y + 6.0f + ((float)r + 0.5f) * row_height()};
    }
    void click_row(int32_t r, int32_t mods = 0) {
        const kiv_vec2 p = row_point(r);
        u.move(p.x, p.y);
        // The pointer gets a frame of its own before the press, so the view already knows what
        // lies under it.
        frame();
        // Key 0 serves only to carry the modifiers. They are cleared again at the end, or later
        // input would still count as modified.
        if (mods) kiv_input_key(ctx(), 0, 1, mods);
        u.press();
        frame();
        u.release();
        frame();
        if (mods) kiv_input_key(ctx(), 0, 0, 0);
    }
    // Clicks the item showing this text (a toggle's label).
    void click_text(const std::string& s) {
        // The negative start value marks a text that was not found. If several items show the
        // text, the last one is clicked.
        kiv_vec2 p = {-1.0f, -1.0f};
        for (const kiv_item* it : kivtest::items(ctx()))
            if (kivtest::text_of(it) == s) p = {it->x + it->w * 0.5f, it->y + it->h * 0.5f};
        ASSERT_GE(p.x, 0.0f) << s;
        u.move(p.x, p.y);
        frame();
        u.press();
        frame();
        u.release();
        frame();
    }
    void key(int32_t k, int32_t mods = 0) {
        u.key(k, mods);
        frame();
    }
    void wheel_over_list(float notches) {
        const kiv_vec2 c = kivtest::centre_of(ctx(), id() ^ kiv_salt_log_view_scroll);
        u.move(c.x, c.y);
        // The wheel goes to what is under the pointer, so a frame must pass between the move and
        // the wheel. Positive notches scroll up.
        frame();
        kiv_input_wheel(ctx(), 0.0f, notches);
        frame();
    }
    void type_filter(const char* s) {
        // The click gives the search field the focus that the typed text needs.
        u.click_through(inner("search"), [&] { kiv_log_view(ctx(), "log", pass_log ? &log : nullptr, &opts); });
        kiv_input_text(ctx(), s);
        frame();
    }
};

TEST(LogView, EmptyTextsAndDisabledButtons) {
    LogFixture f;
    // A null log is shown like an empty one, with nothing to copy or clear.
    f.pass_log = false;
    f.frames(2);
    EXPECT_TRUE(f.shows_text("No log lines yet"));
    EXPECT_TRUE(f.disabled(f.copy_button()));
    EXPECT_TRUE(f.disabled(f.clear_button()));

    f.pass_log = true;
    f.add(KIV_LOG_INFO, "server ready");
    f.frames(2);
    EXPECT_FALSE(f.shows_text("No log lines yet"));
    ASSERT_EQ(f.rows().size(), 1u);
    EXPECT_FALSE(f.disabled(f.copy_button()));
    EXPECT_FALSE(f.disabled(f.clear_button()));

    f.type_filter("zzz");
    f.frames(2);
    EXPECT_TRUE(f.shows_text("No lines match the filter"));
    EXPECT_TRUE(f.disabled(f.copy_button()));
    // Copy works on the matches and there are none, but the log still holds a line, so it can be
    // cleared.
    EXPECT_FALSE(f.disabled(f.clear_button()));
}

TEST(LogView, LongLinesAreCutOnACharacterBoundary) {
    LogFixture f;
    f.add(KIV_LOG_INFO, std::string(3000, 'a').c_str());
    // Byte 1024 falls inside the two bytes of an accented letter at 1023..1024.
    const std::string accented = std::string(1023, 'b') + "\xc3\xa9" + std::string(100, 'c');
    f.add(KIV_LOG_INFO, accented.c_str());
    f.add(KIV_LOG_INFO, std::string(1024, 'd').c_str());
    f.frames(2);
    const std::vector<const kiv_log_row*> rows = f.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->length, 1024);
    // 3000 - 1024 = 1976 bytes are left out of the row.
    EXPECT_EQ(rows[0]->remaining, 1976);
    EXPECT_EQ(std::string(rows[0]->text), std::string(1024, 'a'));
    EXPECT_EQ(rows[1]->length, 1023);
    EXPECT_EQ(rows[1]->remaining, 102);
    EXPECT_EQ(rows[2]->length, 1024);
    // A line of exactly 1,024 bytes is not cut.
    EXPECT_EQ(rows[2]->remaining, 0);
}

TEST(LogView, TimeOfDay) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {3725.5, "01:02:05.500"}, {-1.0, "00:00:00.000"}, {90000.0, "01:00:00.000"}, {0.0005, "00:00:00.001"},
        {86399.9994, "23:59:59.999"}, {1e13, "00:00:00.000"}, {NAN, "00:00:00.000"}, {INFINITY, "00:00:00.000"},
    };
    // Times are rounded to the millisecond and wrap after a day: 90000 s is 25 hours and gives
    // 01:00. Negative, non-finite and very large values all give midnight.
    for (const auto& c : cases) {
        // The text has 12 characters and a terminator, so 16 bytes are enough.
        char out[16];
        kiv_log_time_text(c.seconds, out);
        EXPECT_STREQ(out, c.text) << c.seconds;
    }
    LogFixture f;
    f.opts.timestamps = 1;
    f.add(KIV_LOG_WARN, "late", 3725.5);
    f.frames(2);
    ASSERT_EQ(f.rows().size(), 1u);
    EXPECT_STREQ(f.rows()[0]->time_text, "01:02:05.500");
}

TEST(LogView, LevelLabelsCarryCounts) {
    const struct {
        float width;
        const char* warn;
        const char* error;
        const char* trace;
    } cases[] = {{500.0f, "Warn 3", "Error 1", "Trace"}, {400.0f, "W 3", "E 1", "T"}};
    // The narrower view shortens the level names to one letter. In both widths a level without
    // lines shows no number.
    for (const auto& c : cases) {
        LogFixture f;
        f.opts.width = kiv_fixed(c.width);
        for (int i = 0; i < 3; i++) f.add(KIV_LOG_WARN, "careful");
        f.add(KIV_LOG_ERROR, "broken");
        f.frames(3);
        EXPECT_TRUE(f.shows_text(c.warn)) << c.width;
        EXPECT_TRUE(f.shows_text(c.error)) << c.width;
        EXPECT_TRUE(f.shows_text(c.trace)) << c.width;
    }
}

TEST(LogView, FollowKeepsTheNewestLineInView) {
    LogFixture f;
    f.add_many(300);
    f.frames(30);
    const float h = f.row_height();
    std::vector<const kiv_log_row*> rows = f.rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_STREQ(rows.back()->text, "line 299");
    // The bottom offset is the content height less the visible height: 300 rows and 12 px of
    // padding, 6 above and 6 below.
    EXPECT_NEAR(f.scroll()->offset_y, 300.0f * h + 12.0f - f.scroll()->view_h, 1.0f);

    f.add_many(5);
    f.frames(30);
    EXPECT_STREQ(f.rows().back()->text, "line 304");

    f.wheel_over_list(2.0f); // up
    EXPECT_EQ(f.st()->follow, 0);
    f.frames(30);
    const float held = f.scroll()->offset_y;
    // The log has room for 4,096 lines, so nothing is evicted here and the offset must not move at
    // all when lines arrive.
    f.add_many(5);
    f.frames(30);
    EXPECT_FLOAT_EQ(f.scroll()->offset_y, held);

    // The distance of one wheel turn is not assumed. The loop stops as soon as the view follows
    // again and gives up after four turns.
    for (int i = 0; i < 4 && !f.st()->follow; i++) {
        f.wheel_over_list(-3.0f); // down, back to the bottom
        f.frames(30);
    }
    EXPECT_EQ(f.st()->follow, 1);
    f.add_many(5);
    f.frames(30);
    EXPECT_STREQ(f.rows().back()->text, "line 314");
}

TEST(LogView, KeysMoveTheCursorByRowsAndPages) {
    LogFixture f;
    f.opts.no_toolbar = 1;
    const float h = 22.0f;
    // The page sizes below depend on this height, so a changed theme stops the test here and not
    // at a puzzling cursor value.
    ASSERT_EQ(f.row_height(), h);
    f.opts.height = 10.0f * h + 4.0f; // the list shows 10 rows: pages of 9
    f.add_many(100);
    f.frames(60); // the view settles at the bottom
    // The click gives the view the keyboard. The last row is used because it is the one in sight.
    f.click_row(99); // the view follows the newest line
    f.key(KIV_KEY_HOME);
    EXPECT_EQ(f.st()->cursor, 0u);
    for (int i = 0; i < 50; i++) f.key(KIV_KEY_DOWN);
    EXPECT_EQ(f.st()->cursor, 50u);
    f.key(KIV_KEY_PAGE_DOWN);
    // A page is one row less than the list shows, so 50 + 9 = 59, and paging up returns to 50.
    EXPECT_EQ(f.st()->cursor, 59u);
    f.key(KIV_KEY_PAGE_UP);
    EXPECT_EQ(f.st()->cursor, 50u);
    f.key(KIV_KEY_DOWN, KIV_MOD_SHIFT);
    EXPECT_EQ(f.st()->anchor, 50u);
    EXPECT_EQ(f.st()->cursor, 51u);
    EXPECT_EQ(f.st()->follow, 0);
    f.key(KIV_KEY_ESCAPE);
    EXPECT_EQ(f.st()->selection_active, 0);
    f.key(KIV_KEY_END);
    EXPECT_EQ(f.st()->cursor, 99u);
    f.frames(30);
    // Reaching the last row by key turns following on again, just as scrolling to the bottom does.
    EXPECT_EQ(f.st()->follow, 1);
}

TEST(LogView, CopiesTheSelectionOrEveryMatch) {
    const struct {
        uint8_t timestamps;
        const char* all;
    } cases[] = {
        {0, "info  ready\nwarn  disk low\nerror boom"},
        {1, "00:00:01.000 info  ready\n00:01:00.250 warn  disk low\n01:00:00.000 error boom"},
    };
    for (const auto& c : cases) {
        LogFixture f;
        f.opts.timestamps = c.timestamps;
        f.add(KIV_LOG_INFO, "ready", 1.0);
        f.add(KIV_LOG_WARN, "disk low", 60.25);
        f.add(KIV_LOG_ERROR, "boom", 3600.0);
        f.frames(3);
        // The click comes first because the shortcuts need the keyboard focus. Ctrl+A then
        // replaces the one-row selection with every match.
        f.click_row(1);
        f.key(KIV_KEY_A, KIV_MOD_CTRL);
        f.key(KIV_KEY_C, KIV_MOD_CTRL);
        // Level names are padded to five characters so the texts line up, and lines are joined by
        // a line feed with none after the last.
        EXPECT_EQ(f.host.clip.text, c.all);
        // A plain click replaces the selection, so the next copy holds only this row.
        f.click_row(0);
        f.key(KIV_KEY_C, KIV_MOD_CTRL);
        EXPECT_EQ(f.host.clip.text, c.timestamps ? "00:00:01.000 info  ready" : "info  ready");
    }
}

TEST(LogView, CopyButtonShowsTheCheckMark) {
    LogFixture f;
    f.add(KIV_LOG_INFO, "ready");
    f.add(KIV_LOG_INFO, "steady");
    f.u.click_through(f.copy_button(), [&] { kiv_log_view(f.ctx(), "log", &f.log, &f.opts); });
    // Nothing is selected, so the button copies every match.
    EXPECT_EQ(f.host.clip.text, "info  ready\ninfo  steady");
    EXPECT_GT(f.st()->copy_time, 0.0);
    f.frame();
    EXPECT_TRUE(f.shows_text("\xee\x81\xac"));
    // The check mark is temporary, so the view must ask to be built again without input, within
    // the time the mark stays up.
    EXPECT_GE(kiv_ctx_wake_delay(f.ctx()), 0.0f);
    EXPECT_LE(kiv_ctx_wake_delay(f.ctx()), 1.21f);
}

TEST(LogView, ClearButtonEmptiesTheLog) {
    LogFixture f;
    f.add_many(4);
    f.frames(3);
    f.click_row(1);
    ASSERT_EQ(f.st()->selection_active, 1);
    f.u.click_through(f.clear_button(), [&] { kiv_log_view(f.ctx(), "log", &f.log, &f.opts); });
    EXPECT_EQ(f.log.count, 0);
    EXPECT_EQ(f.log.total, 4u);
    // The selection and the cursor refer to lines that are gone, so both must be dropped along
    // with them.
    EXPECT_EQ(f.st()->selection_active, 0);
    EXPECT_EQ(f.st()->cursor_valid, 0);
    f.frame();
    EXPECT_TRUE(f.shows_text("No log lines yet"));
    EXPECT_TRUE(f.disabled(f.clear_button()));
    f.add_many(1);
    f.frame();
    ASSERT_EQ(f.st()->match_count, 1);
    // matches holds line numbers, not rows: the first line after the clear is row 0 but number 4.
    EXPECT_EQ(f.st()->matches[0], 4u); // numbers go on after a clear
}

TEST(LogView, CopyWithoutAClipboardStillShowsTheCheckMark) {
    LogFixture f;
    kiv_platform_hooks none{};
    // The empty hooks replace those installed by the fixture, so the copy has nowhere to go and
    // the test clipboard stays empty.
    kiv_ctx_set_platform_hooks(f.ctx(), &none);
    f.add(KIV_LOG_INFO, "ready");
    f.u.click_through(f.copy_button(), [&] { kiv_log_view(f.ctx(), "log", &f.log, &f.opts); });
    f.frame();
    EXPECT_GT(f.st()->copy_time, 0.0);
    EXPECT_TRUE(f.shows_text("\xee\x81\xac"));
    EXPECT_EQ(f.host.clip.text, "");
}

TEST(LogView, PressBelowTheRowsDropsTheSelection) {
    LogFixture f;
    f.add_many(3);
    f.frames(3);
    f.click_row(1);
    EXPECT_EQ(f.st()->selection_active, 1);
    // Only rows 0 to 2 exist, so this press lands in the empty space below them. It ends the
    // selection but leaves the cursor valid.
    f.click_row(8);
    EXPECT_EQ(f.st()->selection_active, 0);
    EXPECT_EQ(f.st()->cursor_valid, 1);
}

TEST(LogView, EvictionKeepsTheRowsInPlace) {
    LogFixture f(200, 1u << 16);
    f.add_many(200);
    f.frames(30);
    // The wheel up ends following. Otherwise the view would go to the newest line and not hold its
    // place.
    f.wheel_over_list(3.0f);
    f.frames(60);
    ASSERT_EQ(f.st()->follow, 0);
    // The text is copied into a string because the rows are built anew in later frames.
    const std::string first = f.rows()[2]->text;
    const float offset = f.scroll()->offset_y;
    f.add_many(10); // evicts the 10 oldest
    f.frames(2);
    // The 10 evicted rows were above the view, so the offset must shrink by their height, 10 * 22
    // = 220 px at the default scale, for the same text to stay under the same row.
    EXPECT_NEAR(f.scroll()->offset_y, offset - 10.0f * f.row_height(), 0.01f);
    EXPECT_EQ(std::string(f.rows()[2]->text), first);
}

// A host that floods its log: every frame evicts as many lines as it adds. With follow
// off at the last row, the wheel turned down takes following up again, although the
// evictions moved the view up before the wheel could reach the bottom.
TEST(LogView, WheelPastTheBottomFollowsAFlood) {
    // The text ring is far larger than 6,000 such short lines need, so it is the line array that
    // evicts.
    LogFixture f(6000, 1u << 22);
    f.opts.no_toolbar = 1;
    f.add_many(6000);
    f.frames(30);
    f.click_row(5999);
    f.key(KIV_KEY_UP); // the cursor leaves the last row: follow stops, the view stays
    f.frames(30);
    ASSERT_EQ(f.st()->follow, 0);
    for (int i = 0; i < 3; i++) {
        f.add_many(2000);
        // The lines and the wheel arrive before the same frame, so the view has to handle the
        // eviction and the scrolling together.
        kiv_input_wheel(f.ctx(), 0.0f, -1.0f);
        f.frame();
    }
    EXPECT_EQ(f.st()->follow, 1);
    f.add_many(2000);
    f.frames(30);
    // 6000 + 3 * 2000 + 2000 lines were added, numbered from 0, so the newest is 13999.
    EXPECT_EQ(std::string(f.rows().back()->text), "line 13999");
}

TEST(LogView, MatchCacheRebuildsAndExtends) {
    LogFixture f;
    f.add(KIV_LOG_INFO, "Disk READY");
    f.add(KIV_LOG_WARN, "disk slow");
    f.add(KIV_LOG_INFO, "net up");
    f.frames(2);
    EXPECT_EQ(f.st()->match_count, 3);
    f.type_filter("DISK");
    // Letters match in either case, so "DISK" finds "Disk READY" and "disk slow" but not "net up".
    EXPECT_EQ(f.st()->match_count, 2); // rebuilt in the frame the letters came
    EXPECT_STREQ(f.st()->filter, "DISK");
    f.add(KIV_LOG_INFO, "disk full");
    f.frame();
    EXPECT_EQ(f.st()->match_count, 3); // extended by the new line

    // Turning Warn off drops its line in the same frame; on again brings it back.
    f.click_text("Warn 1");
    EXPECT_EQ(f.st()->levels[KIV_LOG_WARN], 0);
    EXPECT_EQ(f.st()->match_count, 2);
    f.click_text("Warn 1");
    EXPECT_EQ(f.st()->match_count, 3);

    // Init behind the view's back restarts the numbering, so total falls from 4 to 1. The cached
    // matches then name lines that no longer exist and must be rebuilt, not extended.
    kiv_log_init(&f.log, f.lines.data(), (int32_t)f.lines.size(), f.text.data(), f.text.size());
    f.add(KIV_LOG_INFO, "disk again");
    f.frame();
    EXPECT_EQ(f.st()->match_count, 1);
    EXPECT_EQ(f.st()->matches[0], 0u);
}

TEST(LogView, BytesAboveAsciiMatchOnlyThemselves) {
    LogFixture f;
    f.add(KIV_LOG_INFO, "caf\xc3\xa9 open");
    f.add(KIV_LOG_INFO, "CAF\xc3\x89 OPEN");
    f.add(KIV_LOG_INFO, "cafe open");
    f.frames(2);
    f.type_filter("\xc3\xa9");
    // The small and the capital letter share their first byte, 0xc3, and differ in the second.
    // Only ASCII letters are folded, so the line with the capital is not found, nor is the one
    // with a plain e.
    ASSERT_EQ(f.st()->match_count, 1);
    EXPECT_EQ(f.st()->matches[0], 0u);
    f.frame();
    EXPECT_TRUE(f.shows_text("1 found"));
}

} // namespace
