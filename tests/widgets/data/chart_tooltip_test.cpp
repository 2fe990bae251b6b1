// The chart tooltip card: its size, where it sits beside the anchor, its shadows and
// colours, and its fade, read back from the draw data.
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <vector>

namespace {

using kivtest::DrawnQuad;

class ChartTooltip : public testing::Test {
protected:
    std::vector<DrawnQuad> drawn(const kiv_chart_tooltip_card& card) {
        return kivtest::drawn_quads(ui.frame([&] { kiv_chart_tooltip(ctx, &card); }));
    }
    // The card's body: the one box in the raised surface colour.
    DrawnQuad body(const std::vector<DrawnQuad>& quads) {
        const auto bodies = kivtest::boxes_with_color(quads, fade(kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED), opacity));
        EXPECT_EQ(bodies.size(), 1u);
        return bodies.empty() ? DrawnQuad{} : bodies[0];
    }
    static kiv_color fade(kiv_color c, float f) {
        if (!(f < 1.0f)) return c;
        return (c & 0x00FFFFFFu) | ((uint32_t)((float)(c >> 24) * f + 0.5f) << 24);
    }
    // A card of `rows` rows anchored in the middle of a 600 x 400 chart at (0, 0).
    kiv_chart_tooltip_card card(int32_t rows) {
        kiv_chart_tooltip_card c = {};
        c.opacity = opacity;
        c.anchor_x = 300.0f;
        c.anchor_y = 200.0f;
        c.bounds_w = 600.0f;
        c.bounds_h = 400.0f;
        c.title = "March 2025";
        c.row_count = rows;
        static const char* const labels[] = {"Visits", "Signups", "Orders", "Returns", "Refunds", "Tickets", "Churn", "Net"};
        static const char* const values[] = {"12", "1,002", "402", "72", "2", "352", "1,112", "6,542"};
        for (int32_t i = 0; i < rows && i < 8; i++) {
            c.labels[i] = labels[i];
            c.values[i] = values[i];
            c.swatches[i] = 0xFF3366CCu + 0x00001100u * (uint32_t)i;
        }
        return c;
    }
    float text_sm() const { return kiv_kit_metrics(ctx).text_sm; }

    kivtest::Ui ui;
    kiv_ctx* const ctx = ui.ctx();
    float opacity = 1.0f;
};

TEST_F(ChartTooltip, HeightGrowsEighteenARow) {
    const struct {
        int32_t rows;
        float height;
    } cases[] = {{0, 38.0f}, {1, 58.0f}, {3, 94.0f}, {8, 184.0f}, {12, 184.0f}, {-2, 38.0f}};
    for (const auto& c : cases) {
        const DrawnQuad b = body(drawn(card(c.rows)));
        EXPECT_FLOAT_EQ(b.h, c.height) << c.rows << " rows";
        EXPECT_FLOAT_EQ(b.radii[0], 12.0f);
    }
}

TEST_F(ChartTooltip, WidthIsTheWidestLinePlusPadding) {
    kiv_chart_tooltip_card c = card(2);
    c.swatches[1] = 0; // row 1 without a swatch
    const float title = kiv_text_measure(ctx, KIV_FONT_MEDIUM, text_sm(), c.title, -1, 0);
    const float row0 = kiv_text_measure(ctx, KIV_FONT_REGULAR, text_sm(), c.labels[0], -1, 0) + 14.0f + 18.0f +
                       kiv_text_measure(ctx, KIV_FONT_MEDIUM, text_sm(), c.values[0], -1, 1);
    const float row1 = kiv_text_measure(ctx, KIV_FONT_REGULAR, text_sm(), c.labels[1], -1, 0) + 18.0f +
                       kiv_text_measure(ctx, KIV_FONT_MEDIUM, text_sm(), c.values[1], -1, 1);
    EXPECT_FLOAT_EQ(body(drawn(c)).w, std::max(title, std::max(row0, row1)) + 20.0f);
    // A long label makes its row the widest; with a swatch it is 14 px wider still.
    c.labels[1] = c.labels[0] = "A label wider than the title";
    c.values[0] = c.values[1];
    c.swatches[0] = 0;
    const float bare = body(drawn(c)).w;
    c.swatches[0] = 0xFF3366CCu;
    EXPECT_FLOAT_EQ(body(drawn(c)).w, bare + 14.0f);
    // A palette token is no swatch: it has no alpha byte.
    c.swatches[0] = KIV_COLOR_TOKEN(11);
    EXPECT_FLOAT_EQ(body(drawn(c)).w, bare);
}

TEST_F(ChartTooltip, SitsAboveRightAndFlipsLeftOrBelow) {
    const kiv_chart_tooltip_card base = card(3);
    const DrawnQuad b = body(drawn(base));
    // Right of and above the anchor: x = anchor + 14, bottom 10 above it.
    EXPECT_FLOAT_EQ(b.x, 314.0f);
    EXPECT_FLOAT_EQ(b.y + b.h, 190.0f);
    const float w = b.w;
    struct Case {
        float anchor_x, anchor_y;
        float x, y; // expected top-left
    };
    const Case cases[] = {
        // May pass the right edge by 20 px before it flips; flipped, its right edge is
        // 14 px left of the anchor.
        {600.0f + 20.0f - 14.0f - w, 200.0f, 600.0f + 20.0f - w, 200.0f - 10.0f - 94.0f},
        {600.0f + 20.0f - 14.0f - w + 1.0f, 200.0f, 600.0f + 20.0f - 14.0f - w + 1.0f - 14.0f - w, 96.0f},
        {590.0f, 200.0f, 590.0f - 14.0f - w, 96.0f},
        // May pass the top by 30 px before it drops below the anchor, 18 px under it.
        {300.0f, 94.0f + 10.0f - 30.0f, 314.0f, -30.0f},
        {300.0f, 94.0f + 10.0f - 31.0f, 314.0f, 94.0f + 10.0f - 31.0f + 18.0f},
        {590.0f, 5.0f, 590.0f - 14.0f - w, 23.0f}, // both
    };
    for (const Case& c : cases) {
        kiv_chart_tooltip_card moved = base;
        moved.anchor_x = c.anchor_x;
        moved.anchor_y = c.anchor_y;
        const DrawnQuad m = body(drawn(moved));
        EXPECT_FLOAT_EQ(m.x, c.x) << c.anchor_x << ", " << c.anchor_y;
        EXPECT_FLOAT_EQ(m.y, c.y) << c.anchor_x << ", " << c.anchor_y;
    }
}

TEST_F(ChartTooltip, RowsSwatchesAndValueColumn) {
    kiv_chart_tooltip_card c = card(3);
    c.swatches[2] = 0;
    const auto quads = drawn(c);
    const DrawnQuad b = body(quads);
    // Swatches of rows 0 and 1 at (x + 10, y + 30 + 18 i + 5).
    for (int i = 0; i < 2; i++) {
        const DrawnQuad* s = kivtest::box_at(quads, b.x + 10.0f, b.y + 30.0f + 18.0f * (float)i + 5.0f, 8.0f, 8.0f);
        ASSERT_NE(s, nullptr) << "row " << i;
        EXPECT_EQ(s->color, c.swatches[i]);
        EXPECT_FLOAT_EQ(s->radii[0], 2.5f);
    }
    EXPECT_EQ(kivtest::box_at(quads, b.x + 10.0f, b.y + 30.0f + 36.0f + 5.0f, 8.0f, 8.0f), nullptr);
    // Title and values in the foreground colour, labels in the secondary one. Values
    // end 10 px inside the right edge: "12" and "1,002" end on the same glyph.
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    std::vector<DrawnQuad> values;
    for (const DrawnQuad& q : kivtest::find_quads(quads, {.mode = KIV_VERTEX_MODE_GLYPH, .match_color = true, .color = fg}))
        if (q.y > b.y + 28.0f) values.push_back(q);
    float end0 = 0, end1 = 0;
    for (const DrawnQuad& q : values) {
        if (q.y < b.y + 48.0f) end0 = std::max(end0, q.x + q.w);
        else if (q.y < b.y + 66.0f) end1 = std::max(end1, q.x + q.w);
    }
    EXPECT_FLOAT_EQ(end0, end1);
    EXPECT_NEAR(end0, b.x + b.w - 10.0f, 2.0f);
    const DrawnQuad labels = kivtest::glyph_bounds(quads, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
    EXPECT_NEAR(labels.x, b.x + 10.0f, 2.0f); // row 2 has no swatch: its label starts at x + 10
    EXPECT_GT(labels.y, b.y + 30.0f);
    EXPECT_LT(labels.y + labels.h, b.y + 30.0f + 54.0f);
}

TEST_F(ChartTooltip, ElevationTwoShadowsAndThePaletteBorder) {
    for (int dark = 0; dark <= 1; dark++) {
        kiv_theme_init(ctx, dark, 0);
        const auto quads = drawn(card(1));
        const DrawnQuad b = body(quads);
        EXPECT_EQ(b.border, dark ? kiv_palette_get(ctx, KIV_PAL_BORDER) : 0x12000000u);
        // The shadows come first, the outer layer before the inner, in black with the
        // layer's alpha x 255, truncated; absent layers draw nothing.
        const kiv_shadow_layer* layers = ctx->theme.live.elevation[1];
        const auto shadows = kivtest::find_quads(quads, {.mode = KIV_VERTEX_MODE_SHADOW});
        size_t k = 0;
        for (int i = 1; i >= 0; i--) {
            if (!(layers[i].alpha > 0.0f)) continue;
            ASSERT_LT(k, shadows.size());
            const DrawnQuad& s = shadows[k++];
            EXPECT_EQ(s.color, (kiv_color)((uint32_t)(layers[i].alpha * 255.0f) << 24)) << "layer " << i;
            EXPECT_FLOAT_EQ(s.x, b.x - layers[i].spread) << "layer " << i;
            EXPECT_FLOAT_EQ(s.y, b.y - layers[i].spread + layers[i].offset_y) << "layer " << i;
            EXPECT_FLOAT_EQ(s.radii[0], 12.0f + layers[i].spread) << "layer " << i;
            EXPECT_LT(s.first_vertex, b.first_vertex);
        }
        EXPECT_EQ(k, shadows.size());
        EXPECT_GT(k, 0u);
    }
}

TEST_F(ChartTooltip, FadesWithItsOpacity) {
    const auto full = drawn(card(2));
    opacity = 0.5f;
    const auto half = drawn(card(2));
    // The same quads, each at half its alpha, rounded half up.
    ASSERT_EQ(full.size(), half.size());
    for (size_t i = 0; i < full.size(); i++) {
        EXPECT_EQ(half[i].color, fade(full[i].color, 0.5f)) << "quad " << i;
        EXPECT_EQ(half[i].border, fade(full[i].border, 0.5f)) << "quad " << i;
    }
    // The transform is popped: what follows is not faded.
    const kiv_chart_tooltip_card c = card(1);
    const kiv_draw_data* dd = ui.frame([&] {
        kiv_chart_tooltip(ctx, &c);
        kiv_draw_rect(ctx, kiv_rect{1, 1, 4, 4}, nullptr, 0x80123456u);
    });
    EXPECT_EQ(kivtest::boxes_with_color(kivtest::drawn_quads(dd), 0x80123456u).size(), 1u);
}

TEST_F(ChartTooltip, NothingWithoutTitleOrOpacity) {
    kiv_chart_tooltip_card c = card(2);
    c.opacity = 0.01f;
    EXPECT_TRUE(drawn(c).empty());
    c.opacity = 1.0f;
    c.title = nullptr;
    EXPECT_TRUE(drawn(c).empty());
    EXPECT_EQ(ui.frame([&] { kiv_chart_tooltip(ctx, nullptr); })->vertex_count, 0);
    // Null labels and values draw no text but keep their rows.
    c = card(2);
    c.labels[0] = c.values[1] = nullptr;
    EXPECT_FLOAT_EQ(body(drawn(c)).h, 76.0f);
}

} // namespace
