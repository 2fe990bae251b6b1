// The hex view driven through the public input calls: clamping on entry, clicks and
// Shift, the keys, typing nibbles, copying as hex and text, goto, the wheel and the
// scroll bar's fade, and the range tooltip's text.
#include "support/edit_host.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"
#include "widgets/salts.h"

#include <math.h>

#include <vector>

namespace {

using kivtest::Ui;

// Each case gets its own UI context, byte buffer and caller-owned selection, sends input between
// frames and checks what kiv_hex_view wrote back. Queued input counts only once a frame runs, so
// click(), key() and type() run the frames themselves. The result in last is replaced by every
// frame, so a report such as edited must be read before the next one. cell() aims the pointer from
// the body rectangle and the scroll position kept in the context, which is why tests run a few
// frames before they click.
struct HexFixture {
    Ui u;
    kivtest::EditHost host;
    std::vector<uint8_t> bytes;
    kiv_hex_selection sel{};
    kiv_hex_view_options opts{};
    kiv_hex_view_result last{};
    bool editable = false;

    explicit HexFixture(size_t n) : bytes(n) {
        // The cast keeps the low 8 bits, so values repeat only after 256 bytes. Byte 0 is 0x01,
        // which TypingNibbles expects to find again when a key changes nothing.
        for (size_t i = 0; i < n; i++) bytes[i] = (uint8_t)(i * 7 + 1);
        host.install(u.ctx());
        opts.width = kiv_fixed(640);
    }
    // The string has to match the one frame() passes, because the state and rectangle lookups all
    // start from this hash.
    uint32_t id() { return kiv_id_hash(u.ctx(), "hex"); }
    uint32_t body() { return id() ^ kiv_salt_hex_view_body; }
    void frame(float dt = 1.0f / 60.0f) {
        // Decided anew on every frame, so a test may set editable after construction. Edits go to
        // the same buffer that is displayed, and the pointer is fetched again each time, so a test
        // may also assign new contents to bytes.
        opts.edit_data = editable ? bytes.data() : nullptr;
        u.frame([&] { last = kiv_hex_view(u.ctx(), "hex", bytes.data(), bytes.size(), &sel, &opts); }, dt);
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // The layout the view drew with at its body's width.
    kiv_hex_layout layout() {
        // The 12 is written in and not read from opts, so layout(), row_height() and cell() fit
        // the view only while opts.size is left unset.
        const float s = 12.0f * u.ctx()->theme.live.text_scale;
        const float cw = kiv_text_measure_mono(u.ctx(), s, "0000000000000000", 16, 0) / 16.0f;
        const kiv_rect b = kiv_state_rect(u.ctx(), body());
        return kiv_hex_layout_fit(cw, kiv_hex_offset_digits(0, bytes.size()), 16, true, b.w);
    }
    // Adding 0.5 before the floor rounds to the nearest pixel: at text scale 1, 1.7 * 12 = 20.4
    // gives rows of 20.
    float row_height() { return floorf(1.7f * 12.0f * u.ctx()->theme.live.text_scale + 0.5f); }
    // The centre of byte b's hex cell on the screen.
    kiv_vec2 cell(uint64_t b) {
        const kiv_hex_layout l = layout();
        const kiv_rect r = kiv_state_rect(u.ctx(), body());
        const float e = row_height();
        const uint64_t per = (uint64_t)l.bytes_per_row;
        const double scroll = ((kiv_hex_view_state*)kivtest::state_block(u.ctx(), id() ^ kiv_salt_hex_view_state,
                                                                        sizeof(kiv_hex_view_state)))->scroll;
        // One char_width past the cell's left edge is the middle of its two digits. With 16 bytes
        // per row, 20 px rows and no scroll, byte 20 is column 4 of row 1, so y is 21 for the
        // strip above the rows, plus 4, plus 20, plus 10: 55 below the body's top. The row
        // difference is taken in double before it is narrowed.
        return {r.x + kiv_hex_cell_x(l, (int32_t)(b % per)) + l.char_width,
                r.y + (e + 1.0f) + 4.0f + (float)((double)(b / per) - scroll) * e + e * 0.5f};
    }
    void click(uint64_t b, int32_t mods = 0) {
        // Key 0 carries only the modifier state. It stays held over all three frames and is
        // cleared at the end, or Shift would leak into the test's later input.
        if (mods) kiv_input_key(u.ctx(), 0, 1, mods);
        // Worked out once from the current scroll; nothing here brings the byte into view, so the
        // caller must pick one that is already visible.
        const kiv_vec2 p = cell(b);
        u.move(p.x, p.y);
        // Move, press and release each get a frame of their own, so the view meets the pointer
        // over the cell before the button goes down.
        frame();
        u.press();
        frame();
        u.release();
        frame();
        if (mods) kiv_input_key(u.ctx(), 0, 0, 0);
    }
    void key(int32_t k, int32_t mods = 0) {
        u.key(k, mods);
        frame();
    }
    void type(const char* text) {
        kiv_input_text(u.ctx(), text);
        frame();
    }
};

TEST(HexView, ClampsOnEntry) {
    struct Case {
        const char* name;
        size_t n;
        kiv_hex_selection in, out;
    };
    // The length is cut to what remains after start: 100 - 90 = 10. Adding first would fail for
    // the largest length, since 90 + (2^64 - 1) wraps to 89 and looks in range. A start past the
    // end is left at 200 and only its length drops to 0.
    const Case cases[] = {
        {"inside stays", 100, {10, 5, 12}, {10, 5, 12}},
        {"cursor past the end", 100, {10, 5, 500}, {10, 5, 99}},
        {"start past the end", 100, {200, 5, 3}, {200, 0, 3}},
        {"length past the end", 100, {90, 50, 95}, {90, 10, 95}},
        {"length of 2^64 - 1 is cut", 100, {90, UINT64_MAX, 95}, {90, 10, 95}},
        {"no data resets", 0, {10, 5, 12}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HexFixture f(c.n);
        f.sel = c.in;
        f.frame();
        EXPECT_EQ(f.sel.start, c.out.start);
        EXPECT_EQ(f.sel.length, c.out.length);
        EXPECT_EQ(f.sel.cursor, c.out.cursor);
        // The pointer has not been placed over the view, and -1 stands for no hovered byte.
        EXPECT_EQ(f.last.hovered, -1);
    }
}

TEST(HexView, ClickShiftClickAndShiftLeft) {
    HexFixture f(100);
    f.frames(3);
    f.click(5);
    EXPECT_EQ(f.sel.start, 5u);
    EXPECT_EQ(f.sel.length, 1u);
    EXPECT_EQ(f.sel.cursor, 5u);
    // Byte 5 stays the fixed end: 5..9 is five bytes, and Shift+Left then pulls the cursor back to
    // 8, leaving 5..8.
    f.click(9, KIV_MOD_SHIFT);
    EXPECT_EQ(f.sel.start, 5u);
    EXPECT_EQ(f.sel.length, 5u);
    EXPECT_EQ(f.sel.cursor, 9u);
    f.key(KIV_KEY_LEFT, KIV_MOD_SHIFT);
    EXPECT_EQ(f.sel.start, 5u);
    EXPECT_EQ(f.sel.length, 4u);
    EXPECT_EQ(f.sel.cursor, 8u);
}

TEST(HexView, Keys) {
    // 100 bytes at 16 per row: the last row holds 96..99.
    struct Case {
        const char* name;
        kiv_hex_selection from;
        int32_t key, mods;
        kiv_hex_selection to;
    };
    // In the first case the cursor sits on the first of 10..12, so the fixed end is 12 and moving
    // to 11 leaves two bytes. Down from 84 would land on 100, one past the end, and stops at 99.
    // For Home and End, 37 lies in row 2, which spans 32..47.
    const Case cases[] = {
        {"Shift+Right from the first of three keeps the last two", {10, 3, 10}, KIV_KEY_RIGHT, KIV_MOD_SHIFT, {11, 2, 11}},
        {"Down on the second-to-last row reaches the short last row", {84, 1, 84}, KIV_KEY_DOWN, 0, {99, 1, 99}},
        {"Down on the last row does nothing", {97, 1, 97}, KIV_KEY_DOWN, 0, {97, 1, 97}},
        {"Up on the first row does nothing", {3, 1, 3}, KIV_KEY_UP, 0, {3, 1, 3}},
        {"Left at 0 stays", {0, 1, 0}, KIV_KEY_LEFT, 0, {0, 1, 0}},
        {"Home goes to the row's start", {37, 1, 37}, KIV_KEY_HOME, 0, {32, 1, 32}},
        {"End goes to the row's end", {37, 1, 37}, KIV_KEY_END, 0, {47, 1, 47}},
        {"End on the short row stops at the last byte", {97, 1, 97}, KIV_KEY_END, 0, {99, 1, 99}},
        {"Ctrl+Home goes to 0", {37, 1, 37}, KIV_KEY_HOME, KIV_MOD_CTRL, {0, 1, 0}},
        {"Ctrl+End goes to the last byte", {37, 1, 37}, KIV_KEY_END, KIV_MOD_CTRL, {99, 1, 99}},
        {"Ctrl+A selects everything", {37, 1, 37}, KIV_KEY_A, KIV_MOD_CTRL, {0, 100, 99}},
        {"Escape clears the selection", {30, 4, 30}, KIV_KEY_ESCAPE, 0, {30, 0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HexFixture f(100);
        f.frames(3);
        // The click is there for keyboard focus; the selection it makes is overwritten at once. A
        // fixed end remembered from the click at 10 would turn Shift+Right into {10, 2, 11}, so
        // the expected {11, 2, 11} also shows that the end is taken from the new selection.
        f.click(c.from.cursor);
        f.sel = c.from;
        f.frame();
        f.key(c.key, c.mods);
        EXPECT_EQ(f.sel.start, c.to.start);
        EXPECT_EQ(f.sel.length, c.to.length);
        EXPECT_EQ(f.sel.cursor, c.to.cursor);
    }
}

// A size whose rows would round to no height, or one that is no number, must still lay
// out and page: a row is at least 1 px high and such a size reads as the default.
TEST(HexView, SizesWithoutAUsableRowHeight) {
    // At 0.1 a row would be 0.17 px high, which rounds to 0.
    for (const float size : {0.1f, NAN, INFINITY}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        HexFixture f(100);
        f.opts.size = size;
        f.frames(3);
        // Aims at the body's centre because cell() assumes the 12 px text size, which does not
        // hold for every size here.
        const kiv_vec2 c = kivtest::centre_of(f.u.ctx(), f.body());
        f.u.move(c.x, c.y);
        f.frame();
        f.u.press();
        f.frame();
        f.u.release();
        f.frame();
        const uint64_t before = f.sel.cursor;
        f.key(KIV_KEY_PAGE_DOWN);
        // Paging must advance by at least one byte and still stop inside the 100 bytes.
        EXPECT_GT(f.sel.cursor, before);
        EXPECT_LT(f.sel.cursor, 100u);
        const kiv_rect root = kiv_state_rect(f.u.ctx(), f.id());
        EXPECT_TRUE(isfinite(root.h) && root.h > 0.0f) << root.h;
    }
}

TEST(HexView, TypingNibbles) {
    struct Case {
        const char* name;
        const char* typed;
        int32_t mods;
        uint8_t byte0;
        uint64_t cursor;
        bool edited;
    };
    // Byte 0 starts as 0x01, so its low digit is already 1 and the stored 0x41 alone would not
    // prove that the second key counted. The cursor at 1 does, as it moves on once both digits are
    // in.
    const Case cases[] = {
        {"4 then 1 stores 0x41", "41", 0, 0x41, 1, true},
        {"g changes nothing", "g", 0, 0x01, 0, false},
        {"space changes nothing", " ", 0, 0x01, 0, false},
        {"Ctrl+4 changes nothing", "4", KIV_MOD_CTRL, 0x01, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HexFixture f(32);
        f.editable = true;
        f.frames(3);
        f.click(0);
        bool edited = false;
        // 99 is a value no expected edit reports, so the checks for 0 and 1 pass only if a report
        // was really taken over.
        uint64_t start = 99, length = 99;
        if (c.mods) kiv_input_key(f.u.ctx(), 0, 1, c.mods);
        // One character per frame, with the report collected after each, because the next frame
        // replaces last.
        for (const char* p = c.typed; *p; p++) {
            const char one[2] = {*p, 0};
            f.type(one);
            if (f.last.edited) {
                edited = true;
                start = f.last.edit_start;
                length = f.last.edit_length;
            }
        }
        EXPECT_EQ(f.bytes[0], c.byte0);
        EXPECT_EQ(f.sel.cursor, c.cursor);
        EXPECT_EQ(edited, c.edited);
        if (c.edited) {
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(length, 1u);
        }
    }
}

TEST(HexView, CopyAsHexAndText) {
    HexFixture f(3);
    f.bytes = {0x00, 0x41, 0xFF};
    f.frames(3);
    f.click(0);
    // Widens the click's single byte to all three while the focus stays.
    f.sel = {0, 3, 0};
    f.frame();
    f.key(KIV_KEY_C, KIV_MOD_CTRL);
    EXPECT_EQ(f.host.clip.text, "00 41 FF");
    EXPECT_EQ(f.last.copied, 1);
    f.key(KIV_KEY_C, KIV_MOD_CTRL | KIV_MOD_SHIFT);
    // 0x00 and 0xFF have no printable form and become dots, while 0x41 is "A".
    EXPECT_EQ(f.host.clip.text, ".A.");
    f.host.clip.fail = true;
    f.key(KIV_KEY_C, KIV_MOD_CTRL);
    EXPECT_EQ(f.last.copied, 0) << "a refused copy is not reported as made";
}

TEST(HexView, GotoPastTheEndSelectsTheLastByte) {
    HexFixture f(5000);
    f.frames(3);
    // The request is made between frames and shows in sel after the next one. 2^40 needs the
    // 64-bit literal, and the target is cut to 5000 - 1.
    kiv_hex_view_goto(f.u.ctx(), "hex", 1ull << 40);
    f.frame();
    EXPECT_EQ(f.sel.start, 4999u);
    EXPECT_EQ(f.sel.length, 1u);
    EXPECT_EQ(f.sel.cursor, 4999u);
}

TEST(HexView, WheelScrollsThreeRowsAndTheBarFades) {
    HexFixture f(5000);
    f.frames(3);
    const kiv_vec2 p = f.cell(20);
    f.u.move(p.x, p.y);
    f.frames(2);
    // Two steps at three rows each give a target of 6, and a negative step scrolls towards the
    // end. The pointer already rests over the rows, so the wheel goes to this view.
    kiv_input_wheel(f.u.ctx(), 0, -2);
    f.frame();
    auto* st = (kiv_hex_view_state*)kivtest::state_block(f.u.ctx(), f.id() ^ kiv_salt_hex_view_state,
                                                         sizeof(kiv_hex_view_state));
    EXPECT_DOUBLE_EQ(st->scroll_target, 6.0);
    EXPECT_GT(st->bar_fade, 0.0f);
    // Twenty frames are about 0.33 s, inside the 0.9 s hold. The 120 after them add 2 s, which
    // covers the rest of the hold and the whole fade.
    for (int i = 0; i < 20; i++) f.frame();
    EXPECT_GT(st->bar_fade, 0.99f) << "the bar shows while the wheel was used within 0.9 s";
    for (int i = 0; i < 120; i++) f.frame();
    EXPECT_FLOAT_EQ(st->bar_fade, 0.0f) << "0.9 s after the last wheel step the bar is gone";
}

TEST(HexView, RangeTooltipText) {
    struct Case {
        const char* name;
        size_t n;
        kiv_hex_range ranges[2];
        uint64_t byte;
        const char* text;
    };
    // A tooltip counts only bytes that exist: 30 to the end of 40 is 10, and 2 to the end of 64 is
    // 62, where 2 + (2^64 - 1) would wrap to 1.
    const Case cases[] = {
        {"one byte", 64, {{0, 1, KIV_TONE_INFO, "Magic"}, {}}, 0, "Magic, 1 byte"},
        {"three hundred bytes", 320, {{16, 300, KIV_TONE_INFO, "Body"}, {}}, 20, "Body, 300 bytes"},
        {"cut at the data's end", 40, {{30, 1000, KIV_TONE_INFO, "Tail"}, {}}, 33, "Tail, 10 bytes"},
        {"the later range wins", 64, {{0, 40, KIV_TONE_INFO, "Outer"}, {8, 4, KIV_TONE_DANGER, "Inner"}}, 9,
         "Inner, 4 bytes"},
        {"unlabelled later range leaves the earlier one", 64,
         {{0, 40, KIV_TONE_INFO, "Outer"}, {8, 4, KIV_TONE_DANGER, nullptr}}, 9, "Outer, 40 bytes"},
        {"a range of 2^64 - 1 is cut, not wrapped", 64, {{2, UINT64_MAX, KIV_TONE_INFO, "All"}, {}}, 5,
         "All, 62 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HexFixture f(c.n);
        f.opts.ranges = c.ranges;
        // Always 2, even for cases with one range; the zeroed second entry has length 0 and so
        // covers no byte.
        f.opts.range_count = 2;
        f.frames(3);
        const kiv_vec2 p = f.cell(c.byte);
        f.u.move(p.x, p.y);
        // 90 frames hold the pointer still for 1.5 s, long enough for the tooltip to open.
        f.frames(90);
        EXPECT_EQ(f.last.hovered, (int64_t)c.byte);
        EXPECT_EQ(kivtest::tooltip_text(f.u.ctx()), c.text);
    }
}

TEST(HexView, DragAboveTheRowsScrollsUp) {
    HexFixture f(5000);
    f.frames(3);
    kiv_hex_view_goto(f.u.ctx(), "hex", 2500);
    // Gives the scroll 1.5 s to come to rest, since cell() below reads the position of that
    // moment.
    f.frames(90);
    auto* st = (kiv_hex_view_state*)kivtest::state_block(f.u.ctx(), f.id() ^ kiv_salt_hex_view_state,
                                                         sizeof(kiv_hex_view_state));
    const kiv_vec2 p = f.cell(2500);
    f.u.move(p.x, p.y);
    f.frame();
    f.u.press();
    f.frame();
    const kiv_rect body = kiv_state_rect(f.u.ctx(), f.body());
    const float e = f.row_height();
    const float rows_top = body.y + e + 1.0f;
    struct Case {
        float overshoot_rows;
        double rows_per_second;
    };
    // The speed is 6 rows per second plus 8 for each row height above the top edge. At 2 row
    // heights that is 22, so a 0.1 s frame moves 2.2 rows.
    const Case cases[] = {{0.5f, 6.0 + 4.0}, {1.0f, 6.0 + 8.0}, {2.0f, 6.0 + 16.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.overshoot_rows << " row heights above");
        f.u.move(p.x, rows_top - c.overshoot_rows * e);
        // A frame of no duration delivers the new pointer position without scrolling, so the next
        // one is measured entirely at this overshoot. The button stays down throughout.
        f.frame(0.0f);
        const double before = st->scroll;
        f.frame(0.1f);
        EXPECT_NEAR(before - st->scroll, c.rows_per_second * 0.1, 1e-3);
        // Scroll and target move together during a drag, so no leftover easing pulls the rows
        // elsewhere.
        EXPECT_EQ(st->scroll, st->scroll_target);
    }
    EXPECT_GT(f.sel.length, 1u) << "the drag extended the selection upwards";
    EXPECT_LT(f.sel.cursor, 2500u);
}

} // namespace
