// The radial gauge: sweeps clamped and opening at the bottom, the shown fraction of
// ranges and values that are odd (an empty range, NaN), segment counts by size, lit
// segments in their bands' tones, the style rule, the height rule and the default id.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <vector>

namespace {

using kivtest::DrawnQuad;

constexpr float kPi = 3.14159265f;

class RadialGauge : public testing::Test {
protected:
    RadialGauge() { ui.frames(3, [] {}); } // springs snap in a context's first frames
    const kiv_draw_data* run(float value, float min, float max, int frames = 1, const char* label = "g") {
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < frames; i++) dd = ui.frame([&] { kiv_radial_gauge(ctx, label, value, min, max, &options); });
        return dd;
    }
    const kiv_item* item(const char* label = "g") { return kivtest::item_with_id(ctx, kiv_id_hash(ctx, label)); }
    const kiv_radial_gauge_data* data(const char* label = "g") {
        const kiv_item* it = item(label);
        return it ? (const kiv_radial_gauge_data*)it->draw_data : nullptr;
    }
    kiv_color track() {
        return kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0.055f);
    }
    // The discs (round caps) of a diameter, in drawing order.
    static std::vector<DrawnQuad> discs(const std::vector<DrawnQuad>& quads, float diameter) {
        std::vector<DrawnQuad> out;
        for (const DrawnQuad& q : quads)
            if (q.mode == 1 && fabsf(q.w - diameter) < 0.01f && fabsf(q.h - diameter) < 0.01f) out.push_back(q);
        return out;
    }
    static bool disc_at(const std::vector<DrawnQuad>& quads, float diameter, float cx, float cy, kiv_color color) {
        for (const DrawnQuad& q : discs(quads, diameter))
            if (q.color == color && fabsf(q.x + q.w * 0.5f - cx) < 0.02f && fabsf(q.y + q.h * 0.5f - cy) < 0.02f)
                return true;
        return false;
    }

    kivtest::Ui ui;
    kiv_ctx* const ctx = ui.ctx();
    kiv_radial_gauge_options options{};
};

TEST_F(RadialGauge, SweepsAreClampedAndOpenAtTheBottom) {
    // Size 200: radius 96, the arc at 82 px, 8.16 px thick, so its caps are 8.16 px discs.
    const struct {
        float option, degrees;
    } cases[] = {{0, 270}, {45, 90}, {360, 300}, {200, 200}, {-30, 270}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        options.sweep = c.option;
        const auto quads = kivtest::drawn_quads(run(0.0f, 0.0f, 100.0f, 2));
        const kiv_radial_gauge_data* d = data();
        EXPECT_NEAR(d->sweep, c.degrees * kPi / 180.0f, 1e-5f);
        const float start = kPi * 0.5f + (2.0f * kPi - d->sweep) * 0.5f;
        EXPECT_NEAR(d->start, start, 1e-5f);
        const kiv_item* it = item();
        const float cx = it->x + 100.0f, cy = it->y + 100.0f, r = 82.0f, t = 96.0f * 0.085f;
        // Nothing lit: both caps in the track colour, symmetric about the vertical.
        EXPECT_TRUE(disc_at(quads, t, cx + cosf(start) * r, cy + sinf(start) * r, track()));
        EXPECT_TRUE(disc_at(quads, t, cx - cosf(start) * r, cy + sinf(start) * r, track()));
    }
}

TEST_F(RadialGauge, ShownFractionAndValueText) {
    const struct {
        const char* what;
        float value, min, max;
        float fraction;
        const char* text;
    } cases[] = {
        {"half of a min = max range", 10.5f, 10, 10, 0.5f, "10.5"},
        {"max below min", 11.0f, 10, 4, 1.0f, "11"},
        {"below", -5, 0, 100, 0.0f, "-5"},
        {"above", 250, 0, 100, 1.0f, "250"},
        {"a quarter", 25, 0, 100, 0.25f, "25"},
        {"NaN value", NAN, 0, 100, 0.0f, "\xE2\x80\x94"},
        {"NaN bound", 5, NAN, 100, 0.0f, "5"},
        {"infinite bound", 5, 0, INFINITY, 0.0f, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // From a full gauge, so a spring that sticks shows.
        run(100, 0, 100, 120);
        run(c.value, c.min, c.max, 150);
        const kiv_radial_gauge_data* d = data();
        EXPECT_NEAR(d->fraction, c.fraction, 0.002f);
        EXPECT_TRUE(isfinite(d->fraction));
        EXPECT_STREQ(d->value_text, c.text);
    }
    // The shown value springs: a new gauge sweeps up from 0.
    run(80, 0, 100, 1, "fresh");
    EXPECT_LT(data("fresh")->fraction, 0.5f);
}

TEST_F(RadialGauge, SegmentCountsBySize) {
    // r = size / 2 - 13; n = r x 3 pi / 2 / 12, rounded and kept within 12..60.
    const struct {
        float size;
        int segments;
        float thickness;
    } cases[] = {{100, 15, 2.5f}, {200, 34, 4.224f}, {400, 60, 8.624f}, {40, 12, 2.5f}};
    options.style = KIV_GAUGE_SEGMENTS;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        options.size = c.size;
        const auto quads = kivtest::drawn_quads(run(0, 0, 1, 2));
        // Each segment is a line with two round ends.
        EXPECT_EQ(discs(quads, c.thickness).size(), (size_t)(2 * c.segments));
    }
}

TEST_F(RadialGauge, LitSegmentsTakeTheirBandsTones) {
    const kiv_gauge_band bands[] = {{30, KIV_TONE_SUCCESS, "Low"}, {70, KIV_TONE_WARNING, "Mid"}, {100, KIV_TONE_DANGER, "High"}};
    options.bands = bands;
    options.band_count = 3;
    const auto quads = kivtest::drawn_quads(run(80, 0, 100, 150));
    const kiv_radial_gauge_data* d = data();
    EXPECT_EQ(d->style, KIV_GAUGE_SEGMENTS) << "bands without a style";
    const kiv_color success = kiv_theme_tone_color(ctx, KIV_TONE_SUCCESS);
    const kiv_color warning = kiv_theme_tone_color(ctx, KIV_TONE_WARNING);
    const kiv_color danger = kiv_theme_tone_color(ctx, KIV_TONE_DANGER);
    EXPECT_EQ(d->value_color, danger);
    EXPECT_STREQ(d->band_label, "High");
    // 34 segments at m = (i + 0.5) / 34: 10 up to 0.3, 14 more up to 0.7, 3 more up to 0.8.
    const auto caps = discs(quads, 4.224f);
    ASSERT_EQ(caps.size(), 68u);
    int lit[3] = {0, 0, 0}, dark = 0;
    for (size_t i = 0; i < caps.size(); i += 2) {
        const kiv_color c = caps[i].color;
        if (c == success) lit[0]++;
        else if (c == warning) lit[1]++;
        else if (c == danger) lit[2]++;
        else if (c == track()) dark++;
    }
    EXPECT_EQ(lit[0], 10);
    EXPECT_EQ(lit[1], 14);
    EXPECT_EQ(lit[2], 3);
    EXPECT_EQ(dark, 7);
    // The first band at or above the value colours it; past the last, the last does.
    run(20, 0, 100, 1);
    EXPECT_EQ(data()->value_color, success);
    run(500, 0, 100, 1);
    EXPECT_EQ(data()->value_color, danger);
    // A colour option overrides the value but not the chip.
    options.color = KIV_COLOR_TOKEN(KIV_PAL_INFO);
    run(50, 0, 100, 1);
    EXPECT_EQ(data()->value_color, kiv_palette_get(ctx, KIV_PAL_INFO));
    EXPECT_EQ(data()->band_label_color, warning);
}

TEST_F(RadialGauge, StyleRuleArcAndRing) {
    const kiv_gauge_band bands[] = {{50, KIV_TONE_SUCCESS, "ok"}, {100, KIV_TONE_DANGER, nullptr}};
    const struct {
        const char* what;
        int32_t style;
        bool bands;
        int32_t resolved;
    } cases[] = {{"auto", KIV_GAUGE_AUTO, false, KIV_GAUGE_ARC},
                 {"auto with bands", KIV_GAUGE_AUTO, true, KIV_GAUGE_SEGMENTS},
                 {"arc with bands", KIV_GAUGE_ARC, true, KIV_GAUGE_ARC},
                 {"style 9", 9, true, KIV_GAUGE_ARC},
                 {"ring", KIV_GAUGE_RING, true, KIV_GAUGE_RING}};
    options.size = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        options.style = c.style;
        options.bands = c.bands ? bands : nullptr;
        options.band_count = 2;
        const auto quads = kivtest::drawn_quads(run(40, 0, 100, 150));
        const kiv_radial_gauge_data* d = data();
        EXPECT_EQ(d->style, c.resolved);
        if (!c.bands || c.resolved == KIV_GAUGE_SEGMENTS) continue;
        const kiv_color ok = kiv_theme_tone_color(ctx, KIV_TONE_SUCCESS);
        EXPECT_EQ(d->value_color, ok);
        EXPECT_EQ(d->band_label, nullptr) << "the chip is the segments style's";
        if (c.resolved != KIV_GAUGE_ARC) continue;
        // The value arc's end cap, 40 % along the sweep, in the band's tone.
        const kiv_item* it = item();
        const float a = d->start + 0.4f * d->sweep, t = 96.0f * 0.085f;
        EXPECT_TRUE(disc_at(quads, t, it->x + 100 + cosf(a) * 82, it->y + 100 + sinf(a) * 82, ok));
    }
}

TEST_F(RadialGauge, HeightRule) {
    const kiv_gauge_band chip[] = {{100, KIV_TONE_INFO, "Normal"}};
    const float value_lh = kiv_text_block_height(ctx, KIV_FONT_DISPLAY, 38.4f);
    const float label_lh = kiv_text_block_height(ctx, KIV_FONT_REGULAR, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm));
    const float arc_below = sinf(0.75f * kPi) * 96.0f;
    const struct {
        const char* what;
        int32_t style;
        const char* label;
        const char* detail;
        bool bands;
        int32_t ticks;
        float height;
    } cases[] = {
        {"ring", KIV_GAUGE_RING, "Load", nullptr, false, 0, 200},
        {"ring with a detail", KIV_GAUGE_RING, nullptr, "of 16 cores", false, 0, 226},
        {"arc with end labels", KIV_GAUGE_ARC, nullptr, nullptr, false, 0,
         ceilf(fmaxf(arc_below + 24, value_lh * 0.5f + 4) + 100)},
        {"arc without end labels", KIV_GAUGE_ARC, nullptr, "", false, -1,
         ceilf(fmaxf(arc_below + 6, value_lh * 0.5f + 4) + 100)},
        {"segments, label, chip, detail", KIV_GAUGE_SEGMENTS, "Memory", "8 of 16 GB", true, 0,
         ceilf(fmaxf(arc_below + 6, value_lh * 0.5f + 4 + label_lh * 0.5f + 12 + 24) + 100 + 22)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        options.style = c.style;
        options.label = c.label;
        options.detail = c.detail;
        options.bands = c.bands ? chip : nullptr;
        options.band_count = 1;
        options.ticks = c.ticks;
        options.target = 50;
        options.show_target = 1;
        run(40, 0, 100, 1);
        EXPECT_FLOAT_EQ(item()->h, c.height);
        EXPECT_FLOAT_EQ(item()->w, 200.0f);
        EXPECT_EQ(data()->show_target, c.style == KIV_GAUGE_ARC ? 1 : 0);
        EXPECT_EQ(data()->show_ticks, c.style == KIV_GAUGE_ARC && c.ticks >= 0 ? 1 : 0);
        EXPECT_EQ(data()->detail == nullptr, !c.detail || !c.detail[0]);
    }
}

TEST_F(RadialGauge, NullLabelIsGaugeAndColours) {
    ui.frame([&] { kiv_radial_gauge(ctx, nullptr, 1, 0, 2, nullptr); });
    const kiv_item* it = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "gauge"));
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->draw, kiv_radial_gauge_draw);
    // Accent (or the foreground under the neutral accent) for arcs, series slot 29 for rings.
    const kiv_radial_gauge_data* d = (const kiv_radial_gauge_data*)it->draw_data;
    EXPECT_EQ(d->value_color, kiv_theme_accent(ctx) ? kiv_palette_get(ctx, KIV_PAL_ACCENT)
                                                    : kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
    options.style = KIV_GAUGE_RING;
    run(1, 0, 2);
    EXPECT_EQ(data()->value_color, kiv_palette_get(ctx, 29));
    // A token of a slot past 34 gives transparent; a literal stands.
    options.color = KIV_COLOR_TOKEN(60);
    run(1, 0, 2);
    EXPECT_EQ(data()->value_color, 0u);
    options.color = 0xFF102030u;
    run(1, 0, 2);
    EXPECT_EQ(data()->value_color, 0xFF102030u);
}

} // namespace
