// The gauge: colours by level, clamped text, its spring and the shared unlabelled id.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <vector>

namespace {

using kivtest::DrawnQuad;

// Drives kiv_gauge through whole frames and checks both the quads it draws and the kiv_gauge_data
// its item carries. Gauges are found among the frame's items by their draw function, so no test
// needs an id for that. The spring lives in the context between frames, which makes the order of
// frames within a test matter.
class Gauge : public testing::Test {
protected:
    const kiv_gauge_data* last_gauge() {
        const kiv_gauge_data* found = nullptr;
        // The loop runs on after a match, so with several gauges in a frame the last one is
        // returned.
        for (const kiv_item* it : kivtest::items(ctx))
            if (it->draw == &kiv_gauge_draw) found = (const kiv_gauge_data*)it->draw_data;
        return found;
    }
    // Must stay above ctx: members are initialised in order of declaration, and ctx is read from
    // ui.
    kivtest::Ui ui;
    kiv_ctx* const ctx = ui.ctx();
};

TEST_F(Gauge, ColourByLevelAndClampedText) {
    const kiv_color primary = kiv_palette_get(ctx, KIV_PAL_PRIMARY), warning = kiv_palette_get(ctx, KIV_PAL_WARNING),
                    danger = kiv_palette_get(ctx, KIV_PAL_DANGER), track = kiv_palette_get(ctx, KIV_PAL_TRACK),
                    fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    // The levels change just above 0.75 and by 0.91; -3 clamps to 0 %, 5 to 100 %, and
    // not-a-number counts as empty.
    const struct {
        float value;
        kiv_color color;
        const char* text;
    } cases[] = {{0.75f, primary, "75%"}, {0.76f, warning, "76%"}, {0.91f, danger, "91%"},
                 {-3.0f, track, "0%"},    {5.0f, danger, "100%"},   {NAN, track, "0%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // With a shared context the spring of "load" would still be easing from the previous
        // case's value.
        kivtest::Ui fresh;
        kiv_ctx* f = fresh.ctx();
        const auto quads = kivtest::drawn_quads(fresh.frame([&] { kiv_gauge(f, "load", c.value, 0); }));
        // The start cap takes the value colour (the track's when empty).
        const float r = 70.0f - 0.09f * 140.0f;
        // Here r is 70 - 12.6 = 57.4, so the cap is the 12.6 px box centred at x = 70 - 0.7071 *
        // 57.4, about 29.4.
        const DrawnQuad* cap = nullptr;
        for (const DrawnQuad& q : quads)
            if (q.mode == KIV_VERTEX_MODE_BOX && fabsf(q.x + q.w * 0.5f - (70.0f - 0.70710677f * r)) < 0.5f &&
                fabsf(q.w - 0.09f * 140.0f) < 0.5f)
                cap = &q;
        ASSERT_NE(cap, nullptr);
        EXPECT_EQ(cap->color, c.color);
        const float s = 0.2f * 140.0f;
        // The text is checked by its width: the foreground glyphs must span what the expected
        // string measures at 28 px, within 8 px.
        EXPECT_NEAR(kivtest::glyph_bounds(quads, fg).w, kiv_text_measure(f, KIV_FONT_DISPLAY, s, c.text, -1, 1), 8.0f);
        const kiv_gauge_data* d = nullptr;
        for (const kiv_item* it : kivtest::items(f))
            if (it->draw == &kiv_gauge_draw) d = (const kiv_gauge_data*)it->draw_data;
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(std::isnan(d->value));
    }
}

TEST_F(Gauge, SpringStartsAtTheValueThenEases) {
    float value = 0.6f;
    auto body = [&] { kiv_gauge(ctx, "cpu", value, 120); };
    ui.frame(body);
    EXPECT_FLOAT_EQ(last_gauge()->value, 0.6f); // no sweep up from 0
    EXPECT_FLOAT_EQ(kivtest::items(ctx).back()->w, 120.0f);
    value = 0.2f;
    ui.frames(3, body);
    EXPECT_LT(last_gauge()->value, 0.6f);
    EXPECT_GT(last_gauge()->value, 0.2f);
    ui.frames(60, body);
    EXPECT_NEAR(last_gauge()->value, 0.2f, 0.002f);
    kiv_anim_set_off(ctx, 1);
    value = 0.9f;
    ui.frame(body);
    EXPECT_FLOAT_EQ(last_gauge()->value, 0.9f);
}

TEST_F(Gauge, UnlabelledGaugesShareOneSpring) {
    // Brings the shared spring to rest at 0.2 before two unlabelled gauges pull on it in one
    // frame.
    ui.frames(3, [&] { kiv_gauge(ctx, nullptr, 0.2f, 0); });
    std::vector<float> seen;
    ui.frame([&] {
        kiv_gauge(ctx, nullptr, 0.2f, 0);
        kiv_gauge(ctx, nullptr, 0.8f, 0);
        kiv_gauge(ctx, "a", 0.3f, 0);
        kiv_gauge(ctx, "b", 0.7f, 0);
    });
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == &kiv_gauge_draw) seen.push_back(((const kiv_gauge_data*)it->draw_data)->value);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(seen[0], 0.2f);
    EXPECT_LT(seen[1], 0.5f); // the first one's spring, only starting toward 0.8
    EXPECT_FLOAT_EQ(seen[2], 0.3f); // distinct labels: springs of their own, at their values
    EXPECT_FLOAT_EQ(seen[3], 0.7f);
    EXPECT_NE(kiv_state_find(ctx, kiv_id_hash(ctx, "gauge") ^ 0xa11a11u, 8, 0), nullptr);
}

} // namespace
