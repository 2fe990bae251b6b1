// Legends: the wrapping swatch-and-label row and the five-cell colour scale, read
// back from the draw data.
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <functional>
#include <vector>

namespace {

using kivtest::DrawnQuad;

class ChartLegend : public testing::Test {
protected:
    // One frame in which `body` draws; the quads it drew.
    std::vector<DrawnQuad> drawn(const std::function<void()>& body) { return kivtest::drawn_quads(ui.frame(body)); }
    // The legends' text size: the style's text_xs times its text scale.
    float text_xs() const { return kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs); }
    float width_of(const char* text) { return kiv_text_measure(ctx, KIV_FONT_REGULAR, text_xs(), text, -1, 0); }
    // The width an entry takes before its gap: 14 + its label.
    float entry(const char* label) { return 14.0f + width_of(label); }

    kivtest::Ui ui;
    kiv_ctx* const ctx = ui.ctx();
};

const char* const kLabels[] = {"Revenue", "Costs", "Margin", "Forecast", "Target"};
const kiv_color kColors[] = {0xFF3366CCu, 0xC0CC6633u, 0xFF33AA55u, 0x80AA33AAu, 0xFF202020u};
// Labels of one width, so a width that holds two entries holds two on every line.
const char* const kSameWidth[] = {"Series", "Series", "Series", "Series", "Series"};

TEST_F(ChartLegend, HeightIsEighteenAndTwentyTwoPerFurtherLine) {
    // Two entries a line: 0 and 1 fit, 2 starts the second line, 4 the third.
    const float two = 2.0f * entry("Series") + 16.0f;
    struct Case {
        float width;
        int32_t count;
        float height;
    };
    const Case cases[] = {
        {1000.0f, 5, 18.0f}, // one line
        {two, 5, 62.0f},     // wraps twice
        {two, 2, 18.0f},
        {two, 3, 40.0f},
        {1.0f, 1, 18.0f},    // wider than the width: alone on its line, overflowing
        {1.0f, 3, 62.0f},    // every entry on a line of its own
        {1000.0f, 0, 0.0f},  // no entries
        {1000.0f, -1, 18.0f}, // a negative count: one empty line
    };
    for (const Case& c : cases) {
        for (int draw = 0; draw <= 1; draw++) {
            float height = -1.0f;
            const auto quads = drawn([&] {
                height = kiv_chart_legend(ctx, 20.0f, 30.0f, c.width, kSameWidth, kColors, c.count, -1, draw);
            });
            EXPECT_EQ(height, c.height) << c.width << " " << c.count << " draw " << draw;
            // Measuring draws nothing.
            if (!draw) {
                EXPECT_TRUE(quads.empty()) << c.width << " " << c.count;
            }
        }
    }
}

TEST_F(ChartLegend, SwatchesSitAtThePenAndWrapToTheLeftEdge) {
    // "Revenue" and "Costs" fit the width; "Margin" does not fit after them and starts
    // the second line, "Forecast" does not fit after it and starts the third.
    const float w0 = entry(kLabels[0]), w1 = entry(kLabels[1]), w2 = entry(kLabels[2]), w3 = entry(kLabels[3]);
    const float width = w0 + 16.0f + w1;
    ASSERT_GT(w2 + 16.0f + w3, width);
    const auto quads = drawn([&] { kiv_chart_legend(ctx, 20.0f, 30.0f, width, kLabels, kColors, 4, -1, 1); });
    const float pens[4][2] = {{20.0f, 30.0f}, {20.0f + w0 + 16.0f, 30.0f}, {20.0f, 52.0f}, {20.0f, 74.0f}};
    for (int i = 0; i < 4; i++) {
        const DrawnQuad* swatch = kivtest::box_at(quads, pens[i][0], pens[i][1] + 5.0f, 8.0f, 8.0f);
        ASSERT_NE(swatch, nullptr) << "entry " << i;
        EXPECT_EQ(swatch->color, kColors[i]);
        EXPECT_FLOAT_EQ(swatch->radii[0], 2.5f);
    }
    // The labels start 13 px right of the swatch, in the secondary text colour.
    const DrawnQuad text = kivtest::glyph_bounds(quads, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
    ASSERT_GT(text.w, 0.0f);
    EXPECT_NEAR(text.x, 20.0f + 13.0f, 2.0f);
    EXPECT_GT(text.y, 30.0f);
    EXPECT_LT(text.y + text.h, 74.0f + 18.0f);
}

TEST_F(ChartLegend, OthersAreDimmedToFortyFivePercent) {
    const kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    auto scaled = [](kiv_color c, float f) {
        const uint32_t a = (uint32_t)((float)(c >> 24) * f + 0.5f);
        return (c & 0x00FFFFFFu) | (a << 24);
    };
    for (int32_t highlighted : {-1, 1, 7}) {
        const auto quads = drawn([&] { kiv_chart_legend(ctx, 0.0f, 0.0f, 1000.0f, kLabels, kColors, 3, highlighted, 1); });
        for (int i = 0; i < 3; i++) {
            // Every entry at full strength without a highlight; only the highlighted one
            // with it (an index past the entries dims them all).
            const float dim = highlighted < 0 || i == highlighted ? 1.0f : 0.45f;
            EXPECT_EQ(kivtest::boxes_with_color(quads, scaled(kColors[i], dim)).size(), 1u)
                << "entry " << i << " highlight " << highlighted;
        }
        const kiv_color full = secondary, dimmed = scaled(secondary, 0.45f);
        const bool any_dimmed = highlighted >= 0, any_full = highlighted < 3;
        EXPECT_EQ(kivtest::glyph_bounds(quads, dimmed).w > 0.0f, any_dimmed) << highlighted;
        EXPECT_EQ(kivtest::glyph_bounds(quads, full).w > 0.0f, any_full) << highlighted;
    }
    // Hand-worked alphas: 0xC0 x 0.45 = 86.4 -> 86 (0x56), 0x80 x 0.45 = 57.6 -> 58 (0x3A).
    EXPECT_EQ(scaled(0xC0CC6633u, 0.45f), 0x56CC6633u);
    EXPECT_EQ(scaled(0x80AA33AAu, 0.45f), 0x3AAA33AAu);
}

TEST_F(ChartLegend, NullLabelsAndNoFontsMeasureAsEmpty) {
    const char* const labels[] = {nullptr, "B", nullptr};
    EXPECT_EQ(kiv_chart_legend(ctx, 0.0f, 0.0f, 1000.0f, labels, kColors, 3, -1, 0), 18.0f);
    EXPECT_EQ(kiv_chart_legend(ctx, 0.0f, 0.0f, 1000.0f, nullptr, nullptr, 3, -1, 0), 18.0f);
    // Without fonts every entry is 14 wide: 14 + 16 + 14 = 44 fits two, 43 only one.
    kiv_ctx_options options = {};
    options.no_builtin_fonts = 1;
    kivtest::Ui bare(&options);
    bare.frame([&] {
        EXPECT_EQ(kiv_chart_legend(bare.ctx(), 0.0f, 0.0f, 44.0f, kLabels, kColors, 4, -1, 1), 40.0f);
        EXPECT_EQ(kiv_chart_legend(bare.ctx(), 0.0f, 0.0f, 43.0f, kLabels, kColors, 4, -1, 1), 84.0f);
    });
}

class ScaleLegend : public ChartLegend {
protected:
    kiv_color empty() const {
        const float t = kiv_theme_dark(ctx) ? 0.07f : 0.055f;
        return kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_FOREGROUND), t);
    }
};

TEST_F(ScaleLegend, FiveCellsFromTheHighColourLeftToTheEmptyOne) {
    const kiv_color high = 0xFF2266EEu;
    const float cell = 10.0f, right = 400.0f, top = 20.0f;
    const float w_more = width_of("More"), w_less = width_of("Less");
    const float u = 5.0f * (cell + 4.0f) - 4.0f;
    for (int dark = 0; dark <= 1; dark++) {
        kiv_theme_init(ctx, dark, 0);
        float left = 0.0f;
        const auto quads = drawn([&] { left = kiv_chart_scale_legend(ctx, high, right, top, cell, 0.0f, 1); });
        EXPECT_FLOAT_EQ(left, right - (u + w_more + w_less + 16.0f));
        const float levels[5] = {1.0f, 0.76f, 0.52f, 0.27f, 0.0f};
        float pen = right - w_more - 8.0f;
        for (int i = 0; i < 5; i++) {
            pen -= cell;
            const DrawnQuad* box = kivtest::box_at(quads, pen, top, cell, cell);
            ASSERT_NE(box, nullptr) << "cell " << i;
            EXPECT_EQ(box->color, kiv_color_mix(empty(), high, levels[i])) << "cell " << i;
            // clamp(0.22 x 10, 2, 6) x 0.8 = 1.76
            EXPECT_NEAR(box->radii[0], 1.76f, 1e-5f);
            pen -= 4.0f;
        }
        EXPECT_EQ(kivtest::box_at(quads, right - w_more - 8.0f - cell, top, cell, cell)->color, high);
        // The labels in the muted text colour: "More" right of the cells, "Less" left.
        const DrawnQuad labels = kivtest::glyph_bounds(quads, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
        EXPECT_NEAR(labels.x, left, 2.0f);
        EXPECT_NEAR(labels.x + labels.w, right, 2.0f);
    }
}

TEST_F(ScaleLegend, WithoutRoomItDrawsNothing) {
    const float cell = 10.0f, right = 400.0f;
    const float w_more = width_of("More"), w_less = width_of("Less");
    const float u = 66.0f;
    struct Case {
        float left_limit;
        int labels;
        float result;
    };
    const Case cases[] = {
        {right - (u + w_more + w_less + 16.0f), 1, right - (u + w_more + w_less + 16.0f)}, // just fits
        {right - (u + w_more + w_less + 16.0f) + 0.5f, 1, right},                        // too little room
        {right - u, 0, right - u},
        {right - u + 0.5f, 0, right},
    };
    for (const Case& c : cases) {
        float left = 0.0f;
        const auto quads = drawn([&] { left = kiv_chart_scale_legend(ctx, 0xFF2266EEu, right, 20.0f, cell, c.left_limit, c.labels); });
        EXPECT_FLOAT_EQ(left, c.result) << c.left_limit << " labels " << c.labels;
        EXPECT_EQ(quads.empty(), c.result == right) << c.left_limit << " labels " << c.labels;
    }
}

TEST_F(ScaleLegend, CellsOfNoSizeOrNoColourAreSkipped) {
    // No cells at a size of 0, though the labels still come.
    auto quads = drawn([&] { kiv_chart_scale_legend(ctx, 0xFF2266EEu, 400.0f, 20.0f, 0.0f, 0.0f, 1); });
    EXPECT_TRUE(kivtest::find_quads(quads, {.mode = KIV_VERTEX_MODE_BOX}).empty());
    EXPECT_FALSE(kivtest::find_quads(quads, {.mode = KIV_VERTEX_MODE_GLYPH}).empty());
    // A transparent high colour: the full cell has alpha 0 and is skipped, the others
    // are mixes of the empty colour.
    quads = drawn([&] { kiv_chart_scale_legend(ctx, 0x00000000u, 400.0f, 20.0f, 10.0f, 0.0f, 0); });
    EXPECT_EQ(kivtest::find_quads(quads, {.mode = KIV_VERTEX_MODE_BOX}).size(), 4u);
    EXPECT_EQ(kivtest::box_at(quads, 390.0f, 20.0f, 10.0f, 10.0f), nullptr);
}

} // namespace
