// The developer panels' small helpers: the run status icon for every state, the
// span lookup of one trace lane, the hex row highlight read back from the draw
// data, and the inspector label drag driven through the public pointer and key
// calls.
#include "support/ui.h"
#include "tests/widgets/data/draw_callback.h"
#include "widgets/devtools/kiv_devtools.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

namespace {

// ---- Run status icon
// -------------------------------------------------------------------

struct StatusIconCase {
    int32_t status;
    int warning;
    const char* glyph; // null: the spinner
    int32_t slot;
};

TEST(RunStatusIcon, GlyphAndColourForEveryStateWithAndWithoutTheWarning) {
    const char* pending = "\xee\x82\x87";
    const char* passed = "\xee\x88\xa6";
    const char* warned = "\xee\x86\x93";
    const char* cross = "\xee\x82\x84";
    const char* skipped = "\xee\x81\xb3";
    const StatusIconCase cases[] = {
        {0, 0, pending, KIV_PAL_TEXT_MUTED},
        {0, 1, pending, KIV_PAL_TEXT_MUTED},
        {1, 0, nullptr, 0},
        {1, 1, nullptr, 0},
        {2, 0, passed, KIV_PAL_SUCCESS},
        {2, 1, warned, KIV_PAL_WARNING},
        {3, 0, cross, KIV_PAL_DANGER},
        {3, 1, warned, KIV_PAL_WARNING},
        {4, 0, skipped, KIV_PAL_TEXT_MUTED},
        {4, 1, skipped, KIV_PAL_TEXT_MUTED},
        {5, 0, cross, KIV_PAL_TEXT_MUTED},
        {5, 1, cross, KIV_PAL_TEXT_MUTED},
        {7, 1, pending, KIV_PAL_TEXT_MUTED},
        {-1, 0, pending, KIV_PAL_TEXT_MUTED},
    };
    for (const StatusIconCase& c : cases) {
        for (int alias = 0; alias < 2; alias++) {
            SCOPED_TRACE("status " + std::to_string(c.status) + " warning " + std::to_string(c.warning) +
                         (alias ? " (kiv_status_icon)" : ""));
            kivtest::Ui ui;
            kiv_ctx* ctx = ui.ctx();
            int32_t before = 0;
            ui.frame([&] {
                before = (int32_t)kivtest::items(ctx).size();
                if (alias)
                    kiv_status_icon(ctx, c.status, c.warning);
                else
                    kiv_run_status_icon(ctx, c.status, c.warning);
            });
            const auto all = kivtest::items(ctx);
            ASSERT_GT((int32_t)all.size(), before);
            std::vector<const kiv_item*> texts;
            for (size_t i = (size_t)before; i < all.size(); i++)
                if (all[i]->flags & KIV_ITEM_TEXT) texts.push_back(all[i]);
            if (!c.glyph) {
                EXPECT_TRUE(texts.empty());
                continue;
            }
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(kivtest::text_of(texts[0]), c.glyph);
            EXPECT_EQ(texts[0]->text_color, kiv_palette_get(ctx, c.slot));
            EXPECT_FLOAT_EQ(texts[0]->font_size, 14.0f);
            EXPECT_FLOAT_EQ(texts[0]->line_height, 1.0f);
        }
    }
}

// ---- Trace span range
// ------------------------------------------------------------------

kiv_trace_span span_at(int32_t track, int32_t depth, double start, double end) {
    return kiv_trace_span{"s", start, end, track, depth, 0};
}

TEST(TraceSpanRange, FindsOneDepthOfOneTrackAndWhereAnAbsentDepthWouldGo) {
    // Track 0: depths 0, 0, 1, 3. Track 1: no spans. Track 2: depths 0, 2, 2.
    const kiv_trace_span spans[] = {
        span_at(0, 0, 0, 5), span_at(0, 0, 6, 9), span_at(0, 1, 1, 2), span_at(0, 3, 1, 1.5),
        span_at(2, 0, 0, 3), span_at(2, 2, 0, 1), span_at(2, 2, 2, 3),
    };
    const kiv_trace_track tracks[] = {{0, 4, 3, 0, 4}, {4, 4, 0, 4, 1}, {4, 7, 2, 5, 3}};
    struct Case {
        int32_t track, depth, first, end;
    };
    const Case cases[] = {
        {0, 0, 0, 2}, {0, 1, 2, 3}, {0, 2, 3, 3}, {0, 3, 3, 4}, {0, 9, 4, 4}, {0, -1, 0, 0},
        {1, 0, 4, 4}, {2, 0, 4, 5}, {2, 1, 5, 5}, {2, 2, 5, 7}, {2, 3, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("track " + std::to_string(c.track) + " depth " + std::to_string(c.depth));
        int32_t first = -9, end = -9;
        kiv_trace_span_range(spans, tracks, c.track, c.depth, &first, &end);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(end, c.end);
    }
}

TEST(TraceSpanRange, MissingArraysGiveAnEmptyRange) {
    const kiv_trace_span spans[] = {span_at(0, 0, 0, 1)};
    const kiv_trace_track tracks[] = {{0, 1, 0, 0, 1}};
    int32_t first = -9, end = -9;
    kiv_trace_span_range(nullptr, tracks, 0, 0, &first, &end);
    EXPECT_EQ(first, end);
    first = end = -9;
    kiv_trace_span_range(spans, nullptr, 0, 0, &first, &end);
    EXPECT_EQ(first, end);
    first = end = -9;
    kiv_trace_span_range(spans, tracks, -1, 0, &first, &end);
    EXPECT_EQ(first, end);
    kiv_trace_span_range(spans, tracks, 0, 0, nullptr, &end); // no crash
}

// ---- Hex range highlight
// ---------------------------------------------------------------

// A 16-byte row: cells 3 character widths apart from x 80, an 8 px gap after
// byte 7, the ASCII column at x 500, rows 20 px tall.
kiv_hex_view_draw hex_row_view(uint8_t ascii) {
    kiv_hex_view_draw v{};
    v.layout.bytes_per_row = 16;
    v.layout.show_ascii = ascii;
    v.layout.char_width = 8.0f;
    v.layout.hex_x = 80.0f;
    v.layout.group_gap = 8.0f;
    v.layout.ascii_x = 500.0f;
    v.row_height = 20.0f;
    return v;
}

TEST(HexRangeHighlight, BytesSixToNineSpanTheGroupGapAndTheirCharacters) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        kivtest::Ui ui;
        const kiv_hex_view_draw view = hex_row_view(1);
        const kiv_color fill = 0xFFDC7828u;
        const kiv_draw_data* dd = drawcallback::draw_frame(
            ui, [&](kiv_ctx* c) { kiv_hex_view_draw_range(c, &view, 10.0f, 30.0f, 6, 9, fill); }, scale);
        const auto boxes = kivtest::boxes_with_color(kivtest::drawn_quads(dd, scale), fill);
        ASSERT_EQ(boxes.size(), 2u);
        // Hex: from 0.4 widths before byte 6 to 0.4 widths past byte 9's two
        // digits, byte 9 sitting one gap further right.
        const float left = 10 + 6 * 24 + 80 - 3.2f;
        const float right = 10 + 9 * 24 + 80 + 8 + 16 + 3.2f;
        EXPECT_NEAR(boxes[0].x, left, 0.02f);
        EXPECT_NEAR(boxes[0].w, right - left, 0.02f);
        EXPECT_NEAR(boxes[0].y, 31.0f, 0.02f);
        EXPECT_NEAR(boxes[0].h, 18.0f, 0.02f);
        EXPECT_NEAR(boxes[0].radii[0], 4.0f, 0.02f);
        // ASCII: one px beyond the four characters on each side.
        EXPECT_NEAR(boxes[1].x, 10 + 6 * 8 + 500 - 1, 0.02f);
        EXPECT_NEAR(boxes[1].w, 4 * 8 + 2, 0.02f);
        EXPECT_NEAR(boxes[1].y, 31.0f, 0.02f);
        EXPECT_NEAR(boxes[1].h, 18.0f, 0.02f);
    }
}

TEST(HexRangeHighlight, TokensResolveAndNothingIsDrawnWhenThereIsNothingToShow) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_hex_view_draw with_ascii = hex_row_view(1);
    const kiv_hex_view_draw hex_only = hex_row_view(0);
    kiv_hex_view_draw flat = hex_row_view(0);
    flat.row_height = 2.0f;
    const kiv_color accent = kiv_palette_get(ctx, KIV_PAL_ACCENT);
    struct Case {
        const char* name;
        const kiv_hex_view_draw* view;
        int32_t first, last;
        kiv_color color;
        size_t boxes;
    };
    const Case cases[] = {
        {"a palette token", &hex_only, 0, 0, KIV_COLOR_TOKEN(KIV_PAL_ACCENT), 1},
        {"transparent", &with_ascii, 0, 3, 0x00DC7828u, 0},
        {"a row no taller than the inset", &flat, 0, 3, accent, 0},
        {"first past last", &with_ascii, 5, 4, accent, 0},
        {"no record", nullptr, 0, 3, accent, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kiv_draw_data* dd = drawcallback::draw_frame(
            ui, [&](kiv_ctx* cx) { kiv_hex_view_draw_range(cx, c.view, 0.0f, 0.0f, c.first, c.last, c.color); });
        const auto quads = kivtest::drawn_quads(dd);
        EXPECT_EQ(kivtest::boxes_with_color(quads, accent).size(), c.boxes);
        EXPECT_EQ(kivtest::find_quads(quads, {.mode = KIV_VERTEX_MODE_BOX}).size(), c.boxes);
    }
}

// ---- Label drag
// ------------------------------------------------------------------------

constexpr uint32_t kLabelId = 0x1234u;
const kivtest::Box kLabelBox = {100, 100, 80, 20};

struct LabelRig {
    void frame() {
        ui.frame([&] {
            ui.hit(kLabelId, kLabelBox, KIV_ITEM_HIT);
            kiv_prop_label_drag(ui.ctx(), kLabelId, &value, minimum, maximum, step);
            cursor = kiv_ctx_cursor(ui.ctx());
        });
    }
    // Presses at x 120 on the label, moves by dx with the button held (Shift as
    // given) and returns the value while still held.
    float drag(float dx, bool shift = false) {
        ui.move(120, 110);
        frame();
        frame();
        ui.press();
        frame();
        if (shift) kiv_input_key(ui.ctx(), 0, 1, KIV_MOD_SHIFT); // Shift alone
        ui.move(120 + dx, 110);
        frame();
        return value;
    }
    kivtest::Ui ui;
    float value = 1.0f, minimum = -100.0f, maximum = 100.0f, step = 0.5f;
    int32_t cursor = 0;
};

TEST(LabelDrag, PixelsBecomeStepsPastTheSlop) {
    struct Case {
        const char* name;
        float start, dx, step, maximum;
        bool shift;
        float expect;
    };
    const Case cases[] = {
        {"2 px stays", 1.0f, 2.0f, 0.5f, 100.0f, false, 1.0f},
        {"10 px of 0.5", 1.0f, 10.0f, 0.5f, 100.0f, false, 6.0f},
        {"10 px with Shift", 1.0f, 10.0f, 0.5f, 100.0f, true, 1.5f},
        {"stops at the maximum", 1.0f, 40.0f, 0.5f, 8.0f, false, 8.0f},
        {"leftwards", 1.0f, -10.0f, 0.5f, 100.0f, false, -4.0f},
        {"snaps to the step", 0.3f, 10.0f, 1.0f, 100.0f, false, 10.0f},
        {"a negative half rounds away from zero", -4.5f, 4.0f, 1.0f, 100.0f, false, -1.0f},
        {"step 0 leaves the value", 1.0f, 10.0f, 0.0f, 100.0f, false, 1.0f},
        {"a NaN step leaves the value", 1.0f, 10.0f, NAN, 100.0f, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelRig fresh;
        fresh.value = c.start;
        fresh.step = c.step;
        fresh.maximum = c.maximum;
        const float got = fresh.drag(c.dx, c.shift);
        EXPECT_FLOAT_EQ(got, c.expect);
        EXPECT_FALSE(isnan(got));
        EXPECT_EQ(fresh.cursor, KIV_CURSOR_SIZE_WE);
    }
}

TEST(LabelDrag, HoverShowsTheResizeCursorAndTheDragEndsAtRelease) {
    LabelRig rig;
    kivtest::Ui& ui = rig.ui;
    auto frame = [&] { rig.frame(); };
    const float& value = rig.value;
    const int32_t& cursor = rig.cursor;
    ui.move(10, 10);
    frame();
    frame();
    EXPECT_NE(cursor, KIV_CURSOR_SIZE_WE);
    ui.move(120, 110);
    frame();
    EXPECT_EQ(cursor, KIV_CURSOR_SIZE_WE);
    ui.press();
    frame();
    ui.move(130, 110);
    frame();
    EXPECT_FLOAT_EQ(value, 6.0f);
    ui.release();
    frame();
    ui.move(150, 110);
    frame();
    EXPECT_FLOAT_EQ(value, 6.0f); // hovering after the release moves nothing
}

} // namespace
