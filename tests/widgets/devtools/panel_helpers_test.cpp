// The developer panels' small helpers: the status icon's glyph and colour for every
// kind, the label drag's threshold, step, Shift, rounding and clamps, and the span
// lookup of one track and depth in a sorted array.
#include "support/ui.h"
#include "widgets/devtools/kiv_devtools.h"
#include "widgets/salts.h"

#include <math.h>

namespace {

using kivtest::Ui;

// The one item a status icon call pushed under a fresh root.
const kiv_item* status_item(Ui& u, int32_t kind, int warn, void (*fn)(kiv_ctx*, int32_t, int)) {
    const kiv_item* out = nullptr;
    u.frame([&] {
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
    const Case cases[] = {
        {0, 0, "\xee\x82\x87", KIV_PAL_TEXT_MUTED},  {0, 1, "\xee\x82\x87", KIV_PAL_TEXT_MUTED},
        {1, 0, nullptr, 0},                          {1, 1, nullptr, 0},
        {2, 0, "\xee\x88\xa6", KIV_PAL_SUCCESS},     {2, 1, "\xee\x86\x93", KIV_PAL_WARNING},
        {3, 0, "\xee\x82\x84", KIV_PAL_DANGER},      {3, 1, "\xee\x86\x93", KIV_PAL_WARNING},
        {4, 0, "\xee\x81\xb3", KIV_PAL_TEXT_MUTED},  {4, 1, "\xee\x81\xb3", KIV_PAL_TEXT_MUTED},
        {5, 0, "\xee\x82\x84", KIV_PAL_TEXT_MUTED},  {5, 1, "\xee\x82\x84", KIV_PAL_TEXT_MUTED},
        {7, 0, "\xee\x82\x87", KIV_PAL_TEXT_MUTED},  {-3, 1, "\xee\x82\x87", KIV_PAL_TEXT_MUTED},
    };
    for (auto fn : {&kiv_status_icon, &kiv_run_status_icon}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " warn " << c.warn);
            Ui u;
            const kiv_item* it = status_item(u, c.kind, c.warn, fn);
            ASSERT_NE(it, nullptr);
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

constexpr uint32_t kLabel = 0x51ab0001u;

// Presses on a label at x = 100 holding `value`, drags to 100 + dx with the modifiers,
// and returns the value after each of the drag's frames.
float scrub(float start, float dx, int32_t mods, float min, float max, float step,
            void (*fn)(kiv_ctx*, uint32_t, float*, float, float, float) = &kiv_prop_label_scrub) {
    Ui u;
    float value = start;
    auto body = [&] {
        u.hit(kLabel, {60, 0, 80, 20}, KIV_ITEM_HIT);
        fn(u.ctx(), kLabel, &value, min, max, step);
    };
    u.move(100, 10);
    u.frames(2, body);
    u.press();
    u.frame(body);
    if (mods) kiv_input_key(u.ctx(), 0, 1, mods);
    u.move(100 + dx, 10);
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
    for (auto fn : {&kiv_prop_label_scrub, &kiv_prop_label_drag}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const float v = scrub(c.start, c.dx, c.mods, c.min, c.max, c.step, fn);
            EXPECT_FALSE(isnan(v));
            EXPECT_FLOAT_EQ(v, c.expected);
        }
    }
}

TEST(PropLabelScrub, RoundsHalvesAwayFromZero) {
    // dx 5 at step 0.1 with Shift (s = 0.01) from -0.075: (-0.075 + 0.05) / 0.01 = -2.5.
    EXPECT_FLOAT_EQ(scrub(-0.075f, 5.0f, KIV_MOD_SHIFT, -1, 1, 0.1f), -0.03f);
    EXPECT_FLOAT_EQ(scrub(0.075f, -5.0f, KIV_MOD_SHIFT, -1, 1, 0.1f), 0.03f);
}

TEST(PropLabelScrub, ResizeCursorWhileHoveredOrDragging) {
    Ui u;
    float value = 0.0f;
    int32_t shape = -1;
    auto body = [&] {
        u.hit(kLabel, {60, 0, 80, 20}, KIV_ITEM_HIT);
        kiv_prop_label_scrub(u.ctx(), kLabel, &value, -10, 10, 1);
        shape = u.ctx()->cursor;
    };
    u.move(300, 10);
    u.frames(2, body);
    EXPECT_EQ(shape, KIV_CURSOR_ARROW);
    u.move(100, 10);
    u.frames(2, body);
    EXPECT_EQ(shape, KIV_CURSOR_SIZE_WE);
    u.press();
    u.frame(body);
    u.move(400, 10);
    u.frames(2, body);
    EXPECT_EQ(shape, KIV_CURSOR_SIZE_WE) << "the drag keeps the cursor off the label";
    EXPECT_FLOAT_EQ(value, 10.0f);
}

kiv_trace_span span(int32_t track, int32_t depth, double start) { return {"s", start, start + 1, track, depth, 0}; }

TEST(TraceSpanRange, FindsTrackAndDepth) {
    // Sorted by (track, depth, start); track 1 has no spans at depth 1.
    const kiv_trace_span spans[] = {
        span(0, 0, 0), span(0, 0, 2), span(0, 1, 0), span(0, 2, 1), span(0, 2, 3),
        span(1, 0, 0), span(1, 2, 5), span(2, 0, 1),
    };
    const kiv_trace_track lanes[] = {{0, 5, 2, 0, 3}, {5, 7, 2, 3, 3}, {7, 8, 0, 6, 1}, {8, 8, 0, 7, 1}};
    struct Case {
        int32_t track, depth, first, end;
    };
    const Case cases[] = {
        {0, 0, 0, 2}, {0, 1, 2, 3}, {0, 2, 3, 5}, {0, 3, 5, 5},  {1, 0, 5, 6},
        {1, 1, 6, 6}, {1, 2, 6, 7}, {2, 0, 7, 8}, {3, 0, 8, 8}, {-1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "track " << c.track << " depth " << c.depth);
        int32_t first = -9, end = -9;
        kiv_trace_span_range(spans, lanes, c.track, c.depth, &first, &end);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(end, c.end);
    }
}

} // namespace
