// The terminal through the harness: the echo of a submitted line, the history with its
// duplicates, its 33rd entry and its byte cut, Ctrl+C as copy and as interrupt, Ctrl+L,
// sticking to the bottom while output arrives, and the colour sequences read from the
// two tables, the cube, the grey ramp and 24-bit forms.
#include "support/edit_host.h"
#include "support/ui.h"
#include "widgets/textviews/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// With rows of 19 pixels (1.45 * 13, rounded up) fewer than thirteen fit in this height, so the
// hundred lines of the scrolling test run far past the view.
constexpr float kTerminalTestHeight = 240.0f;

// A terminal with its own context, line buffer and recording clipboard, driven one frame at a
// time. The buffer keeps its text and records in the two vectors below, so they must not be
// resized after the constructor. Tests queue input, run a frame, then read the widget's state or
// the buffer; results that last a single frame are collected in submitted and interrupted.
struct TerminalHost {
    // The 2000 records are a limit the row count test goes past on purpose, with 2100 lines, to
    // make the buffer drop its oldest ones.
    TerminalHost() : bytes(1 << 16), lines(2000) {
        kiv_ctx_set_display(ui.ctx(), 700, 400, 1.0f);
        kiv_line_buffer_init(&buffer, bytes.data(), (uint32_t)bytes.size(), lines.data(), (int32_t)lines.size());
        host.install(ui.ctx());
        options.height = kTerminalTestHeight;
    }
    // The result holds for one frame, so a submitted line is copied into a string here. The test
    // is for a non-null pointer, not for text: an empty line submits "" and is recorded too.
    kiv_terminal_result frame() {
        kiv_terminal_result r{};
        ui.frame([&] {
            r = kiv_terminal(ui.ctx(), "term", &buffer, &options);
            if (r.submitted) submitted.push_back(r.submitted);
            interrupted |= r.interrupted != 0;
        });
        return r;
    }
    uint32_t id() const { return kiv_id_hash(ui.ctx(), "term"); }
    // The input's id is seeded with the terminal's own id, and the scrollback's is that id with
    // fixed bits flipped. Both must match what the widget derives, or the tests look up items that
    // do not exist.
    uint32_t input_id() const { return kiv_id_hash_str("#term-input", id()); }
    uint32_t scrollback_id() const { return id() ^ 0x7E2Du; }
    // Points into the context's state, so edits made by later frames show through it. Call it
    // after a frame has drawn the terminal.
    const kiv_terminal_state* state() const {
        return (const kiv_terminal_state*)kivtest::state_block(ui.ctx(), id(), sizeof(kiv_terminal_state));
    }
    std::string input() const { return state()->input; }
    std::string line(int32_t k) const {
        const kiv_line_buffer_line& l = buffer.lines[(buffer.start + k) % buffer.line_capacity];
        return std::string(buffer.bytes + l.offset, l.length);
    }
    // Focuses the input line with a click.
    void focus_input() {
        // The input needs a place on screen before its centre can be asked for, so frames run
        // before the click. Press and release each get a frame of their own, to be seen as two
        // events.
        frame();
        frame();
        const kiv_vec2 c = kivtest::centre_of(ui.ctx(), input_id());
        ui.move(c.x, c.y);
        ui.press();
        frame();
        ui.release();
        frame();
    }
    void type_and_enter(const std::string& text) {
        // In pieces, as keyboard input comes: a frame takes a bounded amount of text.
        for (size_t at = 0; at < text.size(); at += 60) {
            // A piece of 60 bytes holds thirty whole two-byte characters, so the wide text of the
            // history test is not cut inside one. Text of another character width could be.
            kiv_input_text(ui.ctx(), text.substr(at, 60).c_str());
            frame();
        }
        // Enter waits until the last piece has had its frame, so the whole text is in the input
        // when it submits.
        ui.key(KIV_KEY_ENTER);
        frame();
    }
    void key(int32_t key, int32_t mods = 0) {
        ui.key(key, mods);
        frame();
    }
    // The pointer over a cell of the scrollback: row from the view's top, column.
    void point_at(int32_t row, int32_t column) {
        // The font size, line height and insets of 10 and 6 repeat the widget's layout and must
        // change with it. Vertically the point is the middle of the row, so row 1 is at 6 + 1.5 *
        // 19 = 34.5 below the top; horizontally it is the left edge of the column, which makes it
        // a boundary between two characters.
        const kiv_rect r = kiv_state_rect(ui.ctx(), scrollback_id());
        const float cw = kiv_text_measure_mono(ui.ctx(), 13.0f, "0", 1, 1);
        const float lh = ceilf(1.45f * 13.0f);
        ui.move(r.x + 10.0f + (float)column * cw, r.y + 6.0f + ((float)row + 0.5f) * lh);
    }

    Ui ui;
    std::vector<char> bytes;
    std::vector<kiv_line_buffer_line> lines;
    kiv_line_buffer buffer;
    kivtest::EditHost host;
    kiv_terminal_options options{};
    std::vector<std::string> submitted;
    // Stays set once a frame has reported an interrupt, so a check for false covers the whole test
    // so far.
    bool interrupted = false;
};

TEST(Terminal, SubmitEchoesDimPromptAndEmptiesTheInput) {
    TerminalHost t;
    t.options.prompt = "> ";
    t.focus_input();
    t.type_and_enter("ls -la");
    ASSERT_EQ(t.submitted, std::vector<std::string>{"ls -la"});
    EXPECT_EQ(t.line(0), "\x1b[2m> \x1b[0mls -la");
    // The echo and the empty current line that follows its newline.
    EXPECT_EQ(t.buffer.count, 2);
    EXPECT_EQ(t.input(), "");
    // An empty line submits too, and is echoed, but joins no history.
    t.key(KIV_KEY_ENTER);
    EXPECT_EQ(t.submitted, (std::vector<std::string>{"ls -la", ""}));
    EXPECT_EQ(t.line(1), "\x1b[2m> \x1b[0m");
    EXPECT_EQ(t.state()->history_count, 1);
}

TEST(Terminal, HistorySkipsRepeatsAndStepsBothWays) {
    TerminalHost t;
    t.focus_input();
    // Only a repeat of the newest entry is skipped: the second "make" is dropped, the last one is
    // kept because "make test" came between. The history is then make, make test, make.
    for (const char* command : {"make", "make", "make test", "make"}) t.type_and_enter(command);
    ASSERT_EQ(t.state()->history_count, 3);
    struct step {
        int32_t key;
        const char* input;
    };
    // The third Up reaches the oldest entry and the fourth stays there. Going down, the step past
    // the newest entry empties the input, and a further Down changes nothing.
    const step steps[] = {
        {KIV_KEY_UP, "make"},   {KIV_KEY_UP, "make test"}, {KIV_KEY_UP, "make"}, {KIV_KEY_UP, "make"},
        {KIV_KEY_DOWN, "make test"}, {KIV_KEY_DOWN, "make"}, {KIV_KEY_DOWN, ""}, {KIV_KEY_DOWN, ""},
    };
    for (const step& s : steps) {
        t.key(s.key);
        EXPECT_EQ(t.input(), s.input) << (s.key == KIV_KEY_UP ? "up" : "down");
    }
    // Typing ends the browsing: the next Up starts again from the newest entry.
    t.key(KIV_KEY_UP);
    t.key(KIV_KEY_UP);
    kiv_input_text(t.ui.ctx(), "x");
    t.frame();
    t.key(KIV_KEY_UP);
    EXPECT_EQ(t.input(), "make");
}

TEST(Terminal, HistoryKeepsThe32NewestAndCutsEntries) {
    TerminalHost t;
    t.focus_input();
    for (int i = 1; i <= 33; i++) t.type_and_enter("cmd" + std::to_string(i));
    // The 33rd command pushes out "cmd1"; slot 0 is the oldest entry and slot 31 the newest.
    ASSERT_EQ(t.state()->history_count, 32);
    EXPECT_STREQ(t.state()->history[0], "cmd2");
    EXPECT_STREQ(t.state()->history[31], "cmd33");

    // 150 two-byte characters: the entry keeps 127 of them (254 bytes), never half of one.
    std::string wide;
    for (int i = 0; i < 150; i++) wide += "\xC3\xA9";
    t.type_and_enter(wide);
    // The cut applies to the history alone: the caller receives all 300 bytes, while Up brings
    // back the shortened entry. A 255th byte would have been the first half of the 128th
    // character.
    EXPECT_EQ(t.submitted.back(), wide);
    EXPECT_EQ(std::string(t.state()->history[31]), wide.substr(0, 254));
    t.key(KIV_KEY_UP);
    EXPECT_EQ(t.input(), wide.substr(0, 254));
}

TEST(Terminal, CtrlCInterruptsWithoutASelection) {
    TerminalHost t;
    t.focus_input();
    kiv_input_text(t.ui.ctx(), "sleep 10");
    t.frame();
    t.key(KIV_KEY_C, KIV_MOD_CTRL);
    EXPECT_TRUE(t.interrupted);
    EXPECT_EQ(t.line(0), "^C");
    EXPECT_EQ(t.buffer.count, 2);
    EXPECT_EQ(t.input(), "");
    // With nothing selected the clipboard must be left alone, not overwritten with empty text.
    EXPECT_EQ(t.host.clip.sets, 0);
}

TEST(Terminal, CtrlCCopiesTheSelectionWithoutSequences) {
    TerminalHost t;
    kiv_line_buffer_append(&t.buffer, "\x1b[31mhello\x1b[0m world\nsecond \xC3\xA9line\nthird\n", -1);
    t.frame();
    t.frame();
    // Columns count visible characters, not bytes or sequences: column 2 of "hello world" is the
    // first l, although a colour sequence comes before the text. Column 8 of the next row is the
    // boundary after the é, which is the eighth character but ends at byte 9.
    t.point_at(0, 2);
    t.frame();
    t.ui.press();
    t.frame();
    t.point_at(1, 8);
    t.frame();
    t.ui.release();
    t.frame();
    // The drag touched only the scrollback, yet the focus is in the input afterwards, so the
    // Ctrl+C below reaches the terminal through the input line.
    ASSERT_TRUE(kiv_kit_has_focus(t.ui.ctx(), t.input_id()));
    t.key(KIV_KEY_C, KIV_MOD_CTRL);
    EXPECT_EQ(t.host.clip.text, "llo world\nsecond \xC3\xA9");
    EXPECT_FALSE(t.interrupted);
    EXPECT_EQ(t.state()->selection, 0);
    // A second Ctrl+C, with the selection gone, interrupts.
    t.key(KIV_KEY_C, KIV_MOD_CTRL);
    EXPECT_TRUE(t.interrupted);
    EXPECT_EQ(t.host.clip.sets, 1);
}

// Without the input line the scrollback takes the focus a selection leaves, and copies.
TEST(Terminal, ScrollbackAloneCopiesItsSelection) {
    TerminalHost t;
    t.options.no_input = 1;
    kiv_line_buffer_append(&t.buffer, "alpha beta\n", -1);
    t.frame();
    t.frame();
    t.point_at(0, 6);
    t.frame();
    t.ui.press();
    t.frame();
    // Column 10 is the boundary after the last letter: "beta" fills columns 6 to 9.
    t.point_at(0, 10);
    t.frame();
    t.ui.release();
    t.frame();
    t.frame();
    t.key(KIV_KEY_C, KIV_MOD_CTRL);
    EXPECT_EQ(t.host.clip.text, "beta");
    EXPECT_FALSE(t.interrupted);
}

TEST(Terminal, CtrlLClearsAndAClickAloneSelectsNothing) {
    TerminalHost t;
    kiv_line_buffer_append(&t.buffer, "one\ntwo\n", -1);
    t.frame();
    t.frame();
    t.point_at(0, 1);
    t.frame();
    t.ui.press();
    t.frame();
    t.ui.release();
    t.frame();
    EXPECT_EQ(t.state()->selection, 0);
    t.key(KIV_KEY_L, KIV_MOD_CTRL);
    // A cleared buffer still holds one line, the empty current one.
    EXPECT_EQ(t.buffer.count, 1);
    EXPECT_EQ(t.line(0), "");
    EXPECT_EQ(t.buffer.generation, 4u);
}

TEST(Terminal, StaysAtTheBottomUntilScrolledUp) {
    TerminalHost t;
    for (int i = 0; i < 100; i++) kiv_line_buffer_printf(&t.buffer, "line %d\n", i);
    t.frame();
    t.frame();
    // The scroll position is counted in rows, so one more short line moves the bottom by exactly
    // 1.
    const double bottom = t.state()->scroll;
    EXPECT_GT(bottom, 50.0);
    kiv_line_buffer_append(&t.buffer, "more\n", -1);
    t.frame();
    EXPECT_DOUBLE_EQ(t.state()->scroll, bottom + 1.0);
    EXPECT_EQ(t.state()->stick, 1);

    t.point_at(2, 3);
    t.frame();
    // One wheel step up moves three rows, which also ends the sticking. The five lines that follow
    // must leave the position where it is, at bottom + 1 - 3 = bottom - 2.
    kiv_input_wheel(t.ui.ctx(), 0.0f, 1.0f);
    t.frame();
    EXPECT_DOUBLE_EQ(t.state()->scroll, bottom + 1.0 - 3.0);
    EXPECT_EQ(t.state()->stick, 0);
    for (int i = 0; i < 5; i++) kiv_line_buffer_append(&t.buffer, "later\n", -1);
    t.frame();
    EXPECT_DOUBLE_EQ(t.state()->scroll, bottom - 2.0);
    // Back down to the end, it sticks again.
    kiv_input_wheel(t.ui.ctx(), 0.0f, -10.0f);
    t.frame();
    EXPECT_EQ(t.state()->stick, 1);
    kiv_line_buffer_append(&t.buffer, "last\n", -1);
    t.frame();
    // One "more", five "later" and this line make seven rows below the first bottom. The ten wheel
    // steps ask for thirty rows but stop at the end, then at bottom + 6.
    EXPECT_DOUBLE_EQ(t.state()->scroll, bottom + 7.0);
}

TEST(Terminal, WithoutABufferTheInputStillWorks) {
    kiv_line_buffer disabled;
    kiv_line_buffer_init(&disabled, nullptr, 0, nullptr, 0);
    // Two ways to have no scrollback: no buffer at all, and one initialised without storage. Each
    // pass has a fresh context, so no input or focus carries over.
    for (kiv_line_buffer* b : {(kiv_line_buffer*)nullptr, &disabled}) {
        Ui ui;
        kiv_terminal_result r{};
        auto body = [&] { r = kiv_terminal(ui.ctx(), nullptr, b, nullptr); };
        ui.frames(2, body);
        // A null name makes the terminal use "terminal" as its id.
        const uint32_t id = kiv_id_hash(ui.ctx(), "terminal");
        const kiv_vec2 c = kivtest::centre_of(ui.ctx(), kiv_id_hash_str("#term-input", id));
        ui.move(c.x, c.y);
        ui.frame(body);
        ui.press();
        ui.frame(body);
        ui.release();
        ui.frame(body);
        kiv_input_text(ui.ctx(), "pwd");
        ui.frame(body);
        ui.key(KIV_KEY_ENTER);
        ui.frame(body);
        ASSERT_NE(r.submitted, nullptr);
        EXPECT_STREQ(r.submitted, "pwd");
        ui.key(KIV_KEY_C, KIV_MOD_CTRL);
        ui.frame(body);
        EXPECT_EQ(r.interrupted, 1);
    }
}

TEST(TerminalColors, SequencesPickFromTheTables) {
    struct sgr_case {
        const char* params;
        bool dark;
        uint32_t fg; // 0xRRGGBB, or ~0u for the default
        uint32_t bg;
    };
    // Lies outside the 24-bit range, so black (0x000000) remains a colour that can be expected.
    constexpr uint32_t none = ~0u;
    // The cube starts at 16: for 110, 94 = 2 * 36 + 3 * 6 + 4 picks levels 2, 3 and 4, which are
    // 87, AF and D7. The grey ramp starts at 232 with 8 and climbs by 10, so 255 gives 8 + 23 * 10
    // = 238, or EE. Direct components keep their low byte too, so 257 is 1. A colour form with
    // missing parts sets nothing.
    const sgr_case cases[] = {
        {"31", true, 0xFF6B6B, none},
        {"31", false, 0xC4302B, none},
        {"97;41", true, 0xFAFAFA, 0xFF6B6B},
        {"90;104", false, 0x52525B, 0x3E7BFA},
        {"38;5;196", true, 0xFF0000, none},
        {"38;5;21", true, 0x0000FF, none},
        {"38;5;16", true, 0x000000, none},
        {"38;5;110", true, 0x87AFD7, none},
        {"38;5;9", false, 0xE5484D, none},
        {"38;5;232", true, 0x080808, none},
        {"38;5;255", true, 0xEEEEEE, none},
        {"38;5;452", true, 0xFF0000, none}, // the low byte: 196
        {"48;2;18;52;86", true, none, 0x123456},
        {"38:2:1:2:3", true, 0x010203, none},
        {"38;2;257;258;259", true, 0x010203, none},
        {"38;5", true, none, none},
        {"38;2;1;2", true, none, none},
        {"38;5;99999999999999999999", true, 0xEEEEEE, none}, // saturated, then the low byte
        {"31;39", true, none, none},
        {"41;0", true, none, none},
        {"31;;", true, none, none}, // empty parameters read as 0: reset
        {"", true, none, none},
        {"1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;31", true, none, none}, // the 17th is ignored
    };
    for (const sgr_case& c : cases) {
        kiv_terminal_style s{};
        kiv_terminal_sgr(&s, c.params, (int32_t)strlen(c.params), c.dark);
        const kiv_color want_fg = c.fg == none ? 0 : kiv_rgb_hex(c.fg);
        const kiv_color want_bg = c.bg == none ? 0 : kiv_rgb_hex(c.bg);
        // The flag is compared as well as the value, as it is what separates a chosen colour from
        // the default.
        EXPECT_EQ(s.has_fg, c.fg != none) << c.params;
        EXPECT_EQ(s.has_fg ? s.fg : 0u, want_fg) << c.params;
        EXPECT_EQ(s.has_bg, c.bg != none) << c.params;
        EXPECT_EQ(s.has_bg ? s.bg : 0u, want_bg) << c.params;
    }
}

TEST(TerminalColors, AttributesTurnOnAndOff) {
    struct attr_case {
        const char* params;
        uint8_t bold, dim, underline, inverse;
    };
    // 22 ends bold and dim together, while 24 and 27 end one attribute each and 0 ends them all.
    // Codes without a field here, such as 3 or 9, must leave the four as they were.
    const attr_case cases[] = {
        {"1", 1, 0, 0, 0},        {"2", 0, 1, 0, 0},       {"3", 0, 0, 0, 0},     {"4;7", 0, 0, 1, 1},
        {"1;2;22", 0, 0, 0, 0},   {"4;24", 0, 0, 0, 0},    {"7;27", 0, 0, 0, 0},  {"1;4;7;0", 0, 0, 0, 0},
        {"1;23", 1, 0, 0, 0},     {"5;8;9;53", 0, 0, 0, 0},
    };
    for (const attr_case& c : cases) {
        kiv_terminal_style s{};
        kiv_terminal_sgr(&s, c.params, (int32_t)strlen(c.params), true);
        EXPECT_EQ(s.bold, c.bold) << c.params;
        EXPECT_EQ(s.dim, c.dim) << c.params;
        EXPECT_EQ(s.underline, c.underline) << c.params;
        EXPECT_EQ(s.inverse, c.inverse) << c.params;
    }
}

// The scrollback's row count is kept from frame to frame: a frame reads the lines that
// became complete since the last one and the current line, never the older records
// again (an old record's columns changed behind the buffer's back leave the count as
// it was). The count follows wrapped lines, a rewritten current line, the oldest lines
// dropped, a clear and a new width.
TEST(Terminal, RowCountsAreKeptAndOnlyNewLinesAreRead) {
    TerminalHost t;
    // Looked up again at each use, because the draw record belongs to the items of the latest
    // frame.
    auto record = [&] {
        const kiv_item* it = kivtest::item_with_id(t.ui.ctx(), t.scrollback_id());
        return it ? (const kiv_terminal_draw_record*)it->draw_data : nullptr;
    };
    // The reference value: it walks every record held and adds up the rows from scratch, which is
    // the work the widget's kept count avoids.
    auto rows_held = [&](int32_t per_row) {
        int64_t rows = 0;
        for (int32_t k = 0; k < t.buffer.count; k++)
            rows += kiv_terminal_rows_of(t.buffer.lines[(t.buffer.start + k) % t.buffer.line_capacity].columns, per_row);
        return (double)rows;
    };
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        t.frame();
        t.frame();
        ASSERT_NE(record(), nullptr);
        EXPECT_EQ(record()->total_rows, rows_held(record()->columns));
    };
    // Each line is seven characters longer than the one before, up to 343, so the lines go from
    // fitting in one row to wrapping over several.
    for (int i = 0; i < 50; i++) kiv_line_buffer_printf(&t.buffer, "line %d %s\n", i, std::string((size_t)(i * 7), 'x').c_str());
    check("wrapped lines");
    // The carriage return makes the 300 characters overwrite "partial" in the same line. With no
    // newline it stays the current line, whose rows must be counted anew.
    kiv_line_buffer_append(&t.buffer, "partial\r", -1);
    kiv_line_buffer_append(&t.buffer, std::string(300, 'y').c_str(), -1);
    check("a rewritten current line");

    kiv_line_buffer_line& old = t.buffer.lines[(t.buffer.start + 5) % t.buffer.line_capacity];
    const uint32_t columns = old.columns;
    const double before = record()->total_rows;
    // A count that read this record again would jump by thousands of rows.
    old.columns = 1000000;
    t.frame();
    EXPECT_EQ(record()->total_rows, before) << "an old line's record was read again";
    // Must be put back before the next check, since rows_held reads every record.
    old.columns = columns;

    // More lines than there are records, so old ones drop out. Every tenth line wraps, so the rows
    // to take off the count differ from line to line.
    for (int i = 0; i < 2100; i++) kiv_line_buffer_printf(&t.buffer, "%d %s\n", i, i % 10 ? "" : std::string(200, 'z').c_str());
    check("the oldest lines dropped");
    kiv_line_buffer_append(&t.buffer, "\x1b[2J", -1);
    kiv_line_buffer_append(&t.buffer, std::string(150, 'w').c_str(), -1);
    check("a clear");
    const int32_t wide = record()->columns;
    // A new width changes how many rows each line takes, so here the kept count cannot be carried
    // over.
    kiv_ctx_set_display(t.ui.ctx(), 400, 400, 1.0f);
    check("a narrower terminal");
    EXPECT_LT(record()->columns, wide);
}

} // namespace
