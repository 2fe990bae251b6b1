// The candlestick's draw callback on records built by hand: bodies and their corners by
// pitch, OHLC ticks, volume bars by theme, grid labels giving way to the last price,
// the last-price tag's text on pale and deep colours, overlays broken at NaN, and
// buckets drawn without the hover box but with the crosshair.
#include "draw_callback.h"
#include "support/draw_probe.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>

#include <vector>

namespace {

// A plot 400 px wide and 300 px high beside a 60-px price column: with the range
// 0..100, price v lies at y = 306 - 3v.
constexpr float kCandlePlotW = 400.0f, kCandleAxisW = 60.0f, kCandleItemH = 328.0f;
// Both are opaque and packed with red in the lowest byte. The tests find shapes by exact colour
// match, so these two must stay different from each other and from the theme colours drawn beside
// them.
constexpr kiv_color kCandleUp = 0xFF30A040u, kCandleDown = 0xFF3030D0u;

// The plot starts 6 px below the item's top, so 100 lies at y 6, 70 at 96 and 0 at 306. This holds
// for the 0..100 range and 328 px item without the volume pane, which takes its height from the
// price area.
float candle_price_y(float v) { return 306.0f - 3.0f * v; }

// Owns the arrays that d points into, so the record has to outlive the draw. A copy would still
// point at the source's vectors, which is why draw() takes it by reference.
struct CandleRecord {
    std::vector<kiv_candle> entries;
    std::vector<float> overlay;
    kiv_candlestick_data d{};

    // The pointer is taken from the member, since e is empty after the move. Fields not set here
    // stay zero from d{}, so volume, the last-price line, OHLC and overlays are off until a test
    // turns them on.
    explicit CandleRecord(std::vector<kiv_candle> e, double span) : entries(std::move(e)) {
        d.candles = entries.data();
        d.count = (int32_t)entries.size();
        d.span = span;
        d.lo = 0.0f;
        d.hi = 100.0f;
        d.axis_width = kCandleAxisW;
        d.format = "%.2f";
        d.up = kCandleUp;
        d.down = kCandleDown;
        // Index 0 is a real candle, so -1 stands for no hovered one.
        d.shown = -1;
    }
    // Keeps the values in the record so that the pointer stays valid after the call. There is one
    // overlay slot in use: a second call replaces the first.
    void with_overlay(std::vector<float> values, kiv_color color) {
        overlay = std::move(values);
        d.overlay_values = overlay.data();
        d.overlay_count = 1;
        d.overlay_colors[0] = color;
    }
};

class CandleDraw : public testing::Test {
protected:
    // The item sits at the origin, so the quads' coordinates can be compared directly with plot
    // coordinates. The cast drops const only because the callback takes a plain void pointer.
    std::vector<kivtest::DrawnQuad> draw(const CandleRecord& r) {
        kiv_item item = drawcallback::item_at(0, 0, kCandlePlotW + kCandleAxisW, kCandleItemH);
        return drawcallback::drawn(ui, [&](kiv_ctx* c) { kiv_candlestick_draw(c, &item, (void*)&r.d); });
    }
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
};

TEST_F(CandleDraw, BodyWidthAndCornersFollowThePitch) {
    const struct {
        const char* what;
        double span; // pitch = 400 / span
        bool buckets;
        float body;  // body width; 0: the wick alone
        float radius;
    } cases[] = {
        {"20 px: a 13-px body with rounded corners", 20, false, 13, 1.5f},
        {"8 px: a 5-px body with square corners", 50, false, 5, 0},
        {"4 px: narrower than 3, the wick alone", 100, false, 0, 0},
        {"a bucket is its wick", 400, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fields run open, high, low, close, volume. The wick spans 70 to 30, 40 units at 3 px
        // each, hence 120 px; the body spans 60 to 40, hence 60 px.
        CandleRecord r({{40, 70, 30, 60, 0}}, c.span);
        r.d.buckets = c.buckets;
        const float pitch = kCandlePlotW / (float)c.span;
        const float cx = c.buckets ? 0.5f : 0.5f * pitch;
        const auto boxes = kivtest::boxes_with_color(draw(r), kCandleUp);
        // Wick and body share the up colour, so the count tells whether a body was drawn. The wick
        // comes first in draw order, which the indexes below rely on.
        ASSERT_EQ(boxes.size(), c.body > 0 ? 2u : 1u);
        EXPECT_NEAR(boxes[0].x, cx - 0.5f, 1e-3);
        EXPECT_NEAR(boxes[0].y, candle_price_y(70), 1e-3);
        EXPECT_NEAR(boxes[0].w, 1.0f, 1e-3);
        EXPECT_NEAR(boxes[0].h, 120.0f, 1e-3);
        // With the wick alone there is no second box to read.
        if (c.body == 0) continue;
        EXPECT_NEAR(boxes[1].x, cx - c.body * 0.5f, 1e-3);
        EXPECT_NEAR(boxes[1].y, candle_price_y(60), 1e-3);
        EXPECT_NEAR(boxes[1].w, c.body, 1e-3);
        EXPECT_NEAR(boxes[1].h, 60.0f, 1e-3);
        for (float radius : boxes[1].radii) EXPECT_FLOAT_EQ(radius, c.radius);
    }
}

TEST_F(CandleDraw, OhlcBarsTickOpenLeftAndCloseRight) {
    CandleRecord r({{60, 70, 30, 40, 0}}, 20); // down: open above close
    r.d.ohlc = 1;
    const auto boxes = kivtest::boxes_with_color(draw(r), kCandleDown);
    ASSERT_EQ(boxes.size(), 3u);
    // At 20 px a candle, the first one's centre is at x 10.
    const float cx = 10.0f, t = 6.5f; // half the 13-px body width
    // In draw order: the stem, the open tick ending at the centre, and the close tick starting
    // there. Strokes are 1.5 px thick, so each is shifted by 0.75 to centre it: open 60 lies at y
    // 126 and its tick starts at 125.25.
    const struct {
        float x, y, w, h;
    } want[] = {
        {cx - 0.75f, candle_price_y(70), 1.5f, 120},
        {cx - t, candle_price_y(60) - 0.75f, t, 1.5f},
        {cx, candle_price_y(40) - 0.75f, t, 1.5f},
    };
    for (size_t i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(boxes[i].x, want[i].x, 1e-3);
        EXPECT_NEAR(boxes[i].y, want[i].y, 1e-3);
        EXPECT_NEAR(boxes[i].w, want[i].w, 1e-3);
        EXPECT_NEAR(boxes[i].h, want[i].h, 1e-3);
    }
}

TEST_F(CandleDraw, VolumeBarsScaleToTheLargestAndFadeByTheme) {
    for (int dark : {0, 1}) {
        SCOPED_TRACE(dark);
        kiv_theme_set_dark(ctx, dark);
        // One rising and one falling candle, so each volume bar has its own colour and can be
        // found alone.
        CandleRecord r({{40, 70, 30, 60, 50}, {60, 70, 30, 40, 100}}, 20);
        r.d.volume = 1;
        r.d.volume_max = 100;
        // The faded alpha also keeps the bars apart from the opaque wicks and bodies in the colour
        // search.
        const float share = dark ? 0.42f : 0.32f;
        const auto quads = draw(r);
        // ph 300, so the pane is 54 px high from y 252.
        const auto up = kivtest::boxes_with_color(quads, kiv_color_scale_alpha(kCandleUp, share));
        const auto down = kivtest::boxes_with_color(quads, kiv_color_scale_alpha(kCandleDown, share));
        ASSERT_EQ(up.size(), 1u);
        ASSERT_EQ(down.size(), 1u);
        // Volume 50 of 100 fills half of the 54 px pane and stands on the plot's bottom at y 306.
        // The second candle's centre is at 1.5 * 20 = 30 px.
        EXPECT_NEAR(up[0].h, 27.0f, 1e-3);
        EXPECT_NEAR(up[0].y, 306.0f - 27.0f, 1e-3);
        EXPECT_NEAR(down[0].h, 54.0f, 1e-3);
        EXPECT_NEAR(down[0].x, 30.0f - 6.5f, 1e-3);
    }
}

TEST_F(CandleDraw, GridLabelsGiveWayNearTheLastPrice) {
    // Grid lines every 10 (30 px apart); a label within 16 px of the last price goes,
    // its rule stays.
    const struct {
        float last;
        std::vector<float> hidden;
    } cases[] = {
        {52, {50}},                 // 6 px from 50, 24 from 60
        {55, {50, 60}},             // 15 px from both
        {54.6666667f, {50}},        // 16 px from 60: shown
        {150, {}},                  // off the range: no line, every label
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        CandleRecord r({{40, 70, 30, 60, 0}}, 20);
        r.d.last_line = 1;
        r.d.last_close = c.last;
        r.d.last_up = 1;
        const auto quads = draw(r);
        const kiv_color muted = kivtest::slot(ctx, KIV_PAL_TEXT_MUTED);
        const kiv_color rule = kivtest::slot(ctx, KIV_PAL_BORDER_SUBTLE);
        for (int v = 0; v <= 100; v += 10) {
            SCOPED_TRACE(v);
            const float y = candle_price_y((float)v);
            const kivtest::DrawnQuad* line = kivtest::box_at(quads, 0, y - 0.5f, kCandlePlotW, 1);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->color, rule);
            bool label = false;
            // Labels are recognised by their muted glyphs right of the plot, with 1 px of slack
            // for glyph edges. Rules are 30 px apart, so the 8 px window cannot pick up a
            // neighbour's label.
            for (const auto& q : kivtest::find_quads(quads, {.mode = 0, .match_color = true, .color = muted}))
                if (q.x >= kCandlePlotW + 8.0f - 1.0f && fabsf(q.y + q.h * 0.5f - y) < 8.0f) label = true;
            // Exact float comparison works here because the values are small whole numbers.
            const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), (float)v) != c.hidden.end();
            EXPECT_EQ(label, !hidden);
        }
        // The dashes of the last-price line, only while it lies in the range.
        const auto dashes = kivtest::boxes_with_color(quads, kiv_color_scale_alpha(kCandleUp, 0.7f));
        // A dash starts every 6 px from x 0: 400 / 6 gives 66 whole steps, and the one at 0 makes
        // 67. Checking the upper bound is enough, as no case lies below 0.
        EXPECT_EQ(dashes.size(), c.last <= 100 ? (size_t)(kCandlePlotW / 6.0f) + 1 : 0u);
    }
}

TEST_F(CandleDraw, TheLastPriceTagReadsOnPaleAndDeepColours) {
    const struct {
        const char* what;
        kiv_color up;
        kiv_color text;
    } cases[] = {
        {"pale green: dark grey text", 0xFFC8F0D0u, 0xFF141414u},
        {"deep blue: white text", 0xFF802010u, 0xFFFFFFFFu},
        {"a middle grey just below the line: white", 0xFF838383u, 0xFFFFFFFFu},
        {"a middle grey just above it: dark grey", 0xFF858585u, 0xFF141414u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without candles, the tag is the one box in the full up colour; the dashes use it at a
        // lower alpha.
        CandleRecord r({}, 20);
        r.d.up = c.up;
        r.d.last_line = 1;
        r.d.last_close = 50;
        r.d.last_up = 1;
        const auto quads = draw(r);
        const auto tags = kivtest::boxes_with_color(quads, c.up);
        ASSERT_EQ(tags.size(), 1u);
        EXPECT_NEAR(tags[0].x, kCandlePlotW + 2.0f, 1e-3);
        // The 18 px tag is centred on the price: 50 lies at y 156, so it starts at 147.
        EXPECT_NEAR(tags[0].y, candle_price_y(50) - 9.0f, 1e-3);
        EXPECT_NEAR(tags[0].h, 18.0f, 1e-3);
        EXPECT_FLOAT_EQ(tags[0].radii[0], 4.0f);
        // A positive width shows that text was drawn in the expected colour, since the bounds
        // cover glyphs of that colour alone.
        const kivtest::DrawnQuad text = kivtest::glyph_bounds(quads, c.text);
        EXPECT_GT(text.w, 0.0f);
        EXPECT_GE(text.x, kCandlePlotW + 7.0f - 1.0f);
        EXPECT_LE(text.x + text.w, tags[0].x + tags[0].w);
    }
}

TEST_F(CandleDraw, OverlaysBreakAtNaNAndSkipLonePoints) {
    constexpr kiv_color kCandleLine = 0xFFE08020u;
    // Eight entries over a span of 8 give a 50 px pitch in the 400 px plot.
    CandleRecord r(std::vector<kiv_candle>(8, kiv_candle{40, 70, 30, 60, 0}), 8);
    r.with_overlay({10, 20, NAN, 30, 40, NAN, 50, NAN}, kCandleLine);
    const kiv_draw_data* dd = drawcallback::draw_frame(ui, [&](kiv_ctx* c) {
        kiv_item item = drawcallback::item_at(0, 0, kCandlePlotW + kCandleAxisW, kCandleItemH);
        kiv_candlestick_draw(c, &item, (void*)&r.d);
    });
    // Entries stand 50 px apart from x 25: runs over entries 0-1 and 3-4, nothing at 6.
    bool first = false, second = false;
    for (int32_t i = 0; i < dd->vertex_count; i++) {
        const kiv_vertex& v = dd->vertices[i];
        if (v.color != kCandleLine) continue;
        const float x = v.pos[0];
        // The runs reach from x 25 to 75 and from 175 to 225; 5 px on either side leaves room for
        // the stroke's width. A mark for the lone value at entry 6, x 325, would fall outside both
        // windows.
        const bool in_first = x >= 20 && x <= 80, in_second = x >= 170 && x <= 230;
        EXPECT_TRUE(in_first || in_second) << x;
        first |= in_first;
        second |= in_second;
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

TEST_F(CandleDraw, BucketsShowNoHoverBoxButTheCrosshair) {
    for (bool buckets : {false, true}) {
        SCOPED_TRACE(buckets);
        // The span stays 20 for 400 buckets too, so the crosshair is expected at the same x in
        // both passes.
        CandleRecord r(std::vector<kiv_candle>(buckets ? 400 : 20, kiv_candle{40, 70, 30, 60, 0}), 20);
        r.d.buckets = buckets;
        r.d.shown = 3;
        r.d.card.opacity = 1.0f;
        const auto quads = draw(r);
        const kiv_color box = kiv_color_scale_alpha(kivtest::slot(ctx, KIV_PAL_FOREGROUND), 0.06f);
        EXPECT_EQ(kivtest::boxes_with_color(quads, box).size(), buckets ? 0u : 1u);
        // The crosshair marks candle 3 by the view (20 px a candle), buckets or not.
        const kiv_color strong = kivtest::slot(ctx, KIV_PAL_BORDER_STRONG);
        // Candle 3 has its centre at 70 px, so the 1 px line starts at 69.5 and runs the plot's
        // full height.
        EXPECT_NE(kivtest::box_at(quads, 3.5f * 20.0f - 0.5f, 6.0f, 1.0f, 300.0f), nullptr);
        EXPECT_EQ(kivtest::boxes_with_color(quads, strong).size(), 1u) << "no horizontal line without the flag";
    }
}

} // namespace
