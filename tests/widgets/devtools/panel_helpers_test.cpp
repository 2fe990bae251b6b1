// The developer panels' small helpers: the status icon's glyph and colour for every
// kind, the label drag's threshold, step, Shift, rounding and clamps, the span
// lookup of one track and depth in a sorted array, and the hex row highlight read
// back from the draw data.
#include "support/ui.h"
#include "tests/widgets/data/draw_callback.h"
#include "widgets/devtools/kiv_devtools.h"
#include "widgets/salts.h"

#include <math.h>

#include <string>

namespace {

using kivtest::Ui;

// The one item a status icon call pushed under a fresh root.
const kiv_item* status_item(Ui& u, int32_t kind, int warn, void (*fn)(kiv_ctx*, int32_t, int)) {
    const kiv_item* out = nullptr;
    u.frame([&] {
        // The item count before the call is the index the call's first item will get, so
        // `kiv_item_at` finds it whatever the frame itself has pushed already.
        const int32_t before = (int32_t)kivtest::items(u.ctx()).size();
        fn(u.ctx(), kind, warn);
        out = kiv_item_at(u.ctx(), before);
    });
    return out;
}

TEST(StatusIcon, EveryKindAndWarn) {
    struct Case {
        int32_t kind;
        int warn;
        const char* glyph; // null: the spinner
        int32_t slot;
    };
    // `warn` matters only for kinds 2 and 3, which then share one glyph in the warning colour.
    // Kinds 7 and -3, outside the known range, look like kind 0, and kind 5 has kind 3's glyph but
    // muted.
    const Case cases[] = {
        {0, 0, "\xee\x82\x87", KIV_PAL_TEXT_MUTED},  {0, 1, "\xee\x82\x87", KIV_PAL_TEXT_MUTED},
        {1, 0, nullptr, 0},                          {1, 1, nullptr, 0},
        {2, 0, "\xee\x88\xa6", KIV_PAL_SUCCESS},     {2, 1, "\xee\x86\x93", KIV_PAL_WARNING},
        {3, 0, "\xee\x82\x84", KIV_PAL_DANGER},      {3, 1, "\xee\x86\x93", KIV_PAL_WARNING},
        {4, 0, "\xee\x81\xb3", KIV_PAL_TEXT_MUTED},  {4, 1, "\xee\x81\xb3", KIV_PAL_TEXT_MUTED},
        {5, 0, "\xee\x82\x84", KIV_PAL_TEXT_MUTED},  {5, 1, "\xee\x82\x84", KIV_PAL_TEXT_MUTED},
        {7, 0, "\xee\x82\x87", KIV_PAL_TEXT_MUTED},  {-3, 1, "\xee\x82\x87", KIV_PAL_TEXT_MUTED},
    };
    // Both entry points are held to the same table, so they must stay interchangeable for each
    // kind and warn value listed.
    for (auto fn : {&kiv_status_icon, &kiv_run_status_icon}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " warn " << c.warn);
            Ui u;
            const kiv_item* it = status_item(u, c.kind, c.warn, fn);
            ASSERT_NE(it, nullptr);
            // The spinner rows end here: only the missing text flag is checked, and their slot of
            // 0 is never read.
            if (!c.glyph) {
                EXPECT_FALSE(it->flags & KIV_ITEM_TEXT) << "running shows the spinner, not a glyph";
                continue;
            }
            EXPECT_EQ(kivtest::text_of(it), c.glyph);
            EXPECT_EQ(it->font, KIV_FONT_ICON);
            EXPECT_EQ(it->text_color, kivtest::slot(u.ctx(), c.slot));
        }
    }
}

// The id the tests give both to the hit box and to the label call; the two must match for the drag
// to find its label.
constexpr uint32_t kLabel = 0x51ab0001u;

// Presses on a label at x = 100 holding `value`, drags to 100 + dx with the modifiers,
// and returns the value after each of the drag's frames.
float scrub(float start, float dx, int32_t mods, float min, float max, float step,
            void (*fn)(kiv_ctx*, uint32_t, float*, float, float, float) = &kiv_prop_label_scrub) {
    Ui u;
    float value = start;
    auto body = [&] {
        // The box covers x 60 to 140 and y 0 to 20, so a press at (100, 10) lands inside it while
        // the larger drags end outside.
        u.hit(kLabel, {60, 0, 80, 20}, KIV_ITEM_HIT);
        fn(u.ctx(), kLabel, &value, min, max, step);
    };
    u.move(100, 10);
    u.frames(2, body);
    // The press gets a frame of its own before the pointer moves, so the drag starts at x = 100
    // with the value still at `start`.
    u.press();
    u.frame(body);
    // The modifiers arrive after the press and before the move, so they have to be read during the
    // drag and not just when it starts.
    if (mods) kiv_input_key(u.ctx(), 0, 1, mods);
    u.move(100 + dx, 10);
    // The pointer rests in the second frame. The value must follow the whole distance from the
    // press and not add it again: 10 px at step 0.5 from 1 stays 6 and does not become 11.
    u.frames(2, body);
    return value;
}

TEST(PropLabelScrub, MovesStepsAndClamps) {
    struct Case {
        const char* name;
        float start, dx;
        int32_t mods;
        float min, max, step, expected;
    };
    // The value is start + dx * step, rounded to a multiple of the step counted from zero, then
    // clamped. From 0.3, 10 px at step 1 gives 10.3 and so 10; from 1.5, -4 px gives -2.5 and so
    // -3; from 1, 40 px at step 0.5 gives 21, cut to 10. A step that is zero, negative or not
    // finite leaves the start value as it was, unrounded.
    const Case cases[] = {
        {"2 px stays under the threshold", 1.0f, 2.0f, 0, -100, 100, 0.5f, 1.0f},
        {"3 px is not more than the threshold", 1.0f, 3.0f, 0, -100, 100, 0.5f, 1.0f},
        {"10 px at step 0.5 adds 5", 1.0f, 10.0f, 0, -100, 100, 0.5f, 6.0f},
        {"Shift takes a tenth of the step", 1.0f, 10.0f, KIV_MOD_SHIFT, -100, 100, 0.5f, 1.5f},
        {"leftwards subtracts", 1.0f, -10.0f, 0, -100, 100, 0.5f, -4.0f},
        {"stops at the maximum", 1.0f, 40.0f, 0, -100, 10, 0.5f, 10.0f},
        {"stops at the minimum", 1.0f, -40.0f, 0, -5, 100, 1.0f, -5.0f},
        {"snaps to the step grid", 0.3f, 10.0f, 0, -100, 100, 1.0f, 10.0f},
        {"-2.5 steps round away from zero", 1.5f, -4.0f, 0, -100, 100, 1.0f, -3.0f},
        {"2.5 steps round away from zero", -1.5f, 4.0f, 0, -100, 100, 1.0f, 3.0f},
        {"zero step changes nothing", 1.0f, 10.0f, 0, -100, 100, 0.0f, 1.0f},
        {"negative step changes nothing", 1.0f, 10.0f, 0, -100, 100, -1.0f, 1.0f},
        {"NaN step changes nothing", 1.0f, 10.0f, 0, -100, 100, NAN, 1.0f},
        {"infinite step changes nothing", 1.0f, 10.0f, 0, -100, 100, INFINITY, 1.0f},
    };
    // Each case runs through both label functions, which must agree on the threshold, the rounding
    // and the clamps.
    for (auto fn : {&kiv_prop_label_scrub, &kiv_prop_label_drag}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const float v = scrub(c.start, c.dx, c.mods, c.min, c.max, c.step, fn);
            // A NaN would fail the comparison below too; this check names the cause.
            EXPECT_FALSE(isnan(v));
            EXPECT_FLOAT_EQ(v, c.expected);
        }
    }
}

TEST(PropLabelScrub, RoundsHalvesAwayFromZero) {
    // dx 5 at step 0.1 with Shift (s = 0.01) from -0.075: (-0.075 + 0.05) / 0.01 = -2.5.
    EXPECT_FLOAT_EQ(scrub(-0.075f, 5.0f, KIV_MOD_SHIFT, -1, 1, 0.1f), -0.03f);
    // The mirror case: (0.075 - 0.05) / 0.01 = 2.5 goes to 3 steps, so 0.03. These decimals have
    // no exact binary form, unlike the halves in the table above, so this covers a half that is
    // only reached approximately.
    EXPECT_FLOAT_EQ(scrub(0.075f, -5.0f, KIV_MOD_SHIFT, -1, 1, 0.1f), 0.03f);
}

TEST(PropLabelScrub, ResizeCursorWhileHoveredOrDragging) {
    Ui u;
    float value = 0.0f;
    int32_t shape = -1;
    auto body = [&] {
        u.hit(kLabel, {60, 0, 80, 20}, KIV_ITEM_HIT);
        kiv_prop_label_scrub(u.ctx(), kLabel, &value, -10, 10, 1);
        // The cursor is read inside the frame, straight after the label call, so it is the shape
        // this frame's call left.
        shape = u.ctx()->cursor;
    };
    // x = 300 is right of the box's edge at 140, so the label is neither hovered nor dragged.
    u.move(300, 10);
    u.frames(2, body);
    EXPECT_EQ(shape, KIV_CURSOR_ARROW);
    u.move(100, 10);
    u.frames(2, body);
    EXPECT_EQ(shape, KIV_CURSOR_SIZE_WE);
    u.press();
    u.frame(body);
    // 300 px at step 1 would give 300; the value stops at the maximum of 10 while the pointer is
    // well outside the box.
    u.move(400, 10);
    u.frames(2, body);
    EXPECT_EQ(shape, KIV_CURSOR_SIZE_WE) << "the drag keeps the cursor off the label";
    EXPECT_FLOAT_EQ(value, 10.0f);
}

// Each span lasts one second. Only the track, depth and start differ, which are the keys the
// arrays below are sorted by.
kiv_trace_span span(int32_t track, int32_t depth, double start) { return {"s", start, start + 1, track, depth, 0}; }

TEST(TraceSpanRange, FindsTrackAndDepth) {
    // Sorted by (track, depth, start); track 1 has no spans at depth 1.
    const kiv_trace_span spans[] = {
        span(0, 0, 0), span(0, 0, 2), span(0, 1, 0), span(0, 2, 1), span(0, 2, 3),
        span(1, 0, 0), span(1, 2, 5), span(2, 0, 1),
    };
    // Each entry begins with the track's index range in `spans`, end exclusive, and its deepest
    // depth. The fourth number is the running sum of the fifth: 0, 3, 6, 7. Track 3 is empty, with
    // the range 8 to 8.
    const kiv_trace_track lanes[] = {{0, 5, 2, 0, 3}, {5, 7, 2, 3, 3}, {7, 8, 0, 6, 1}, {8, 8, 0, 7, 1}};
    struct Case {
        int32_t track, depth, first, end;
    };
    // A depth without spans gives an empty range at the place where its spans would stand: track 1
    // depth 1 gives 6 to 6, between depth 0 at index 5 and depth 2 at index 6. Track -1 gives 0 to
    // 0.
    const Case cases[] = {
        {0, 0, 0, 2}, {0, 1, 2, 3}, {0, 2, 3, 5}, {0, 3, 5, 5},  {1, 0, 5, 6},
        {1, 1, 6, 6}, {1, 2, 6, 7}, {2, 0, 7, 8}, {3, 0, 8, 8}, {-1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "track " << c.track << " depth " << c.depth);
        // No case expects -9, so an output the call left unwritten fails the checks.
        int32_t first = -9, end = -9;
        kiv_trace_span_range(spans, lanes, c.track, c.depth, &first, &end);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(end, c.end);
    }
}

TEST(TraceSpanRange, MissingArraysGiveAnEmptyRange) {
    const kiv_trace_span spans[] = {span(0, 0, 0)};
    const kiv_trace_track tracks[] = {{0, 1, 0, 0, 1}};
    int32_t first = -9, end = -9;
    kiv_trace_span_range(nullptr, tracks, 0, 0, &first, &end);
    EXPECT_EQ(first, end);
    first = end = -9;
    kiv_trace_span_range(spans, nullptr, 0, 0, &first, &end);
    EXPECT_EQ(first, end);
    kiv_trace_span_range(spans, tracks, 0, 0, nullptr, &end); // no crash
}

// A 16-byte row: cells 3 character widths apart from x 80, an 8 px gap after
// byte 7, the ASCII column at x 500, rows 20 px tall.
kiv_hex_view_draw hex_row_view(uint8_t ascii) {
    // Fields not set here stay zero. Only the layout numbers that the expected boxes are worked
    // out from are filled in.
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
    // The expected numbers are the same at both scales, because the quads are read back with the
    // scale they were drawn at.
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        kivtest::Ui ui;
        const kiv_hex_view_draw view = hex_row_view(1);
        const kiv_color fill = 0xFFDC7828u;
        const kiv_draw_data* dd = drawcallback::draw_frame(
            ui, [&](kiv_ctx* c) { kiv_hex_view_draw_range(c, &view, 10.0f, 30.0f, 6, 9, fill); }, scale);
        const auto boxes = kivtest::boxes_with_color(kivtest::drawn_quads(dd, scale), fill);
        // One box lies over the hex cells and one over the ASCII column, in that order; the checks
        // below index them by it.
        ASSERT_EQ(boxes.size(), 2u);
        // Hex: from 0.4 widths before byte 6 to 0.4 widths past byte 9's two
        // digits, byte 9 sitting one gap further right.
        const float left = 10 + 6 * 24 + 80 - 3.2f;
        // A cell is 24 px, three widths of 8. Byte 9 starts at 10 + 216 + 80 + 8 = 314, its two
        // digits take 16 and the margin 3.2, so the right edge is 333.2 and the width from 230.8
        // is 102.4.
        const float right = 10 + 9 * 24 + 80 + 8 + 16 + 3.2f;
        EXPECT_NEAR(boxes[0].x, left, 0.02f);
        EXPECT_NEAR(boxes[0].w, right - left, 0.02f);
        // The box is inset by one px at the top and bottom of the row: 30 + 1, and 20 - 2 high.
        EXPECT_NEAR(boxes[0].y, 31.0f, 0.02f);
        EXPECT_NEAR(boxes[0].h, 18.0f, 0.02f);
        EXPECT_NEAR(boxes[0].radii[0], 4.0f, 0.02f);
        // ASCII: one px beyond the four characters on each side.
        EXPECT_NEAR(boxes[1].x, 10 + 6 * 8 + 500 - 1, 0.02f);
        // The ASCII column has no group gap, so four characters are 32 px, plus one px on each
        // side.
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
    // The inset of one px at the top and bottom leaves a height of zero.
    flat.row_height = 2.0f;
    const kiv_color accent = kiv_palette_get(ctx, KIV_PAL_ACCENT);
    struct Case {
        const char* name;
        const kiv_hex_view_draw* view;
        int32_t first, last;
        kiv_color color;
        size_t boxes;
    };
    // The token case uses the view without ASCII, so a single box is expected. The transparent
    // colour has a zero top byte, where the fill of the test above has FF.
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
        // Counting boxes of whatever colour as well keeps a case that expects none from passing
        // because its box was drawn in a colour other than the accent.
        EXPECT_EQ(kivtest::find_quads(quads, {.mode = KIV_VERTEX_MODE_BOX}).size(), c.boxes);
    }
}

} // namespace
