// Chart annotations over a fixed plot: label placement (right, left, a block lower),
// marker lines under their labels, reference lines in and out of range, the gutter,
// points and colours, read back from the drawn quads. Each annotation takes its own
// literal colour, so its line, dot and label are found by colour.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <vector>

namespace {

using kivtest::DrawnQuad;

constexpr kiv_rect kPlot = {100.0f, 60.0f, 200.0f, 100.0f}; // x range 0..100, y range 0..100
constexpr kiv_color kA = 0xFF2040E0u, kB = 0xFF30B050u, kC = 0xFFE07020u;

kiv_chart_annotation marker(double x, const char* label, kiv_color c, const char* detail = nullptr) {
    return kiv_chart_annotation{KIV_ANNOTATION_MARKER, x, 0.0, label, detail, 0, c};
}
kiv_chart_annotation line(double y, const char* label, kiv_color c) {
    return kiv_chart_annotation{KIV_ANNOTATION_LINE, 0.0, y, label, nullptr, 0, c};
}

class ChartAnnotations : public testing::Test {
protected:
    std::vector<DrawnQuad> draw(const std::vector<kiv_chart_annotation>& a, int gutter = 0) {
        return kivtest::drawn_quads(ui.frame([&] {
            kiv_chart_annotation* copy = kiv_chart_annotations_copy(ctx, a.data(), (int32_t)a.size());
            kiv_chart_annotations_draw(ctx, copy, (int32_t)a.size(), kPlot, 0.0, 100.0, 0.0, 100.0, kPlot.y, gutter);
        }));
    }
    float s() const { return kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs); }
    float o() { return kiv_text_block_height(ctx, KIV_FONT_MONO, s()); }
    float width(const char* t) { return kiv_text_measure(ctx, KIV_FONT_MONO, s(), t, -1, 1); }
    // The 1-px marker line of a colour.
    static const DrawnQuad* marker_line(const std::vector<DrawnQuad>& q, kiv_color c) {
        for (const DrawnQuad& d : q)
            if (d.mode == 1 && d.color == c && d.w == 1.0f && d.h > 1.0f) return &d;
        return nullptr;
    }
    kiv_color backing() {
        const kiv_color b = kiv_palette_get(ctx, KIV_PAL_BACKGROUND);
        return (b & 0x00FFFFFFu) | ((uint32_t)((float)(b >> 24) * 0.86f + 0.5f) << 24);
    }

    kivtest::Ui ui;
    kiv_ctx* const ctx = ui.ctx();
};

TEST_F(ChartAnnotations, LabelsAtOneXGoRightThenLeftThenABlockLower) {
    const auto q = draw({marker(50, "deploy", kA), marker(50, "rollback", kB), marker(50, "hotfix", kC)});
    const float p = 200.5f; // floor(px(50)) + 0.5
    const DrawnQuad a = kivtest::glyph_bounds(q, kA), b = kivtest::glyph_bounds(q, kB), c = kivtest::glyph_bounds(q, kC);
    ASSERT_GT(a.w, 0.0f);
    ASSERT_GT(b.w, 0.0f);
    ASSERT_GT(c.w, 0.0f);
    EXPECT_GE(a.x, p + 6.0f - 0.5f);                    // right of the line
    EXPECT_LE(b.x + b.w, p - 6.0f + 0.5f);              // left of it
    EXPECT_GE(b.x, p - 6.0f - width("rollback") - 0.5f);
    EXPECT_NEAR(a.y, b.y, 0.01f);                       // at the same height
    EXPECT_GE(c.x, p + 6.0f - 0.5f);                    // one block (o + 2) lower, right again
    EXPECT_NEAR(c.y - a.y, o() + 2.0f, 0.51f); // glyphs sit on whole pixels
    // Each marker line starts 3 px under its label's box; the third's box is the lowest.
    const DrawnQuad* la = marker_line(q, kA);
    const DrawnQuad* lc = marker_line(q, kC);
    ASSERT_NE(la, nullptr);
    ASSERT_NE(lc, nullptr);
    EXPECT_FLOAT_EQ(la->x, 200.0f);
    EXPECT_NEAR(la->y, kPlot.y + o() + 3.0f, 1e-4f);
    EXPECT_NEAR(lc->y, kPlot.y + 2.0f * o() + 2.0f + 3.0f, 1e-4f);
    EXPECT_NEAR(la->y + la->h, kPlot.y + kPlot.h, 1e-4f);
}

TEST_F(ChartAnnotations, MarkerNearTheRightEdgeAndBareMarkers) {
    const auto q = draw({marker(99, "incident", kA), marker(20, nullptr, kB)});
    const DrawnQuad a = kivtest::glyph_bounds(q, kA);
    EXPECT_LE(a.x + a.w, floorf(kPlot.x + 0.99f * kPlot.w) + 0.5f - 6.0f + 0.5f); // placed left of its line
    const DrawnQuad* bare = marker_line(q, kB);
    ASSERT_NE(bare, nullptr);
    EXPECT_FLOAT_EQ(bare->y, kPlot.y); // from the plot's top without a label
    EXPECT_EQ(kivtest::glyph_bounds(q, kB).w, 0.0f);
}

TEST_F(ChartAnnotations, ReferenceLines) {
    const float right = kPlot.x + kPlot.w;
    {
        SCOPED_TRACE("out of range: neither dashes nor label");
        const auto q = draw({line(150, "limit", kA), line(-1, "floor", kB)});
        EXPECT_TRUE(kivtest::boxes_with_color(q, kA).empty());
        EXPECT_TRUE(kivtest::boxes_with_color(q, kB).empty());
        EXPECT_EQ(kivtest::glyph_bounds(q, kA).w, 0.0f);
    }
    {
        SCOPED_TRACE("dashes every 6 px across the plot");
        const auto q = draw({line(50, nullptr, kA)});
        const auto dashes = kivtest::boxes_with_color(q, kA);
        ASSERT_EQ(dashes.size(), 34u); // starts 100, 106 ... 298
        EXPECT_FLOAT_EQ(dashes[0].y, 110.0f);
        EXPECT_FLOAT_EQ(dashes[0].w, 3.0f);
        EXPECT_FLOAT_EQ(dashes.back().w, 2.0f); // cut at the right edge
    }
    const char* wide = "target rate";
    ASSERT_GT(width(wide), 28.0f);
    ASSERT_LE(width("80"), 28.0f);
    {
        SCOPED_TRACE("gutter: a short label right of the plot, a wide one inside on a backing");
        const auto q = draw({line(80, "80", kA), line(30, wide, kB)}, 1);
        const DrawnQuad a = kivtest::glyph_bounds(q, kA), b = kivtest::glyph_bounds(q, kB);
        EXPECT_GE(a.x, right + 6.0f - 0.5f);
        EXPECT_LE(b.x + b.w, right - 2.0f + 0.5f);
        EXPECT_NE(kivtest::box_at(q, right - width(wide) - 5.0f, floorf(160.0f - 30.0f) + 0.5f - o() - 2.0f,
                                  width(wide) + 6.0f, o(), 0.01f),
                  nullptr);
        EXPECT_EQ(kivtest::boxes_with_color(q, backing()).size(), 1u);
    }
    {
        SCOPED_TRACE("without the gutter even a short label sits inside");
        const auto q = draw({line(80, "80", kA)});
        EXPECT_LE(kivtest::glyph_bounds(q, kA).x + kivtest::glyph_bounds(q, kA).w, right - 2.0f + 0.5f);
    }
}

TEST_F(ChartAnnotations, PointsAndColours) {
    kiv_chart_annotation point = {KIV_ANNOTATION_POINT, 50.0, 50.0, "peak", "12:40", 0, KIV_COLOR_TOKEN(KIV_PAL_DANGER)};
    const auto q = draw({point});
    const kiv_color danger = kiv_palette_get(ctx, KIV_PAL_DANGER);
    const DrawnQuad label = kivtest::glyph_bounds(q, danger);
    ASSERT_GT(label.w, 0.0f);
    // Two lines above the point, 4 px clear of it, on a backing.
    const float bh = 2.0f * o(), top = 110.0f - bh - 4.0f;
    EXPECT_GE(label.y, top - 0.5f);
    EXPECT_NE(kivtest::box_at(q, 203.5f, top, fmaxf(width("peak"), width("12:40")) + 6.0f, bh, 0.01f), nullptr);
    // The detail line stays muted.
    EXPECT_GT(kivtest::glyph_bounds(q, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)).w, 0.0f);
    // A label without detail and an empty range draw nothing at all.
    const int32_t empty = ui.frame()->vertex_count;
    const kiv_draw_data* dd = ui.frame([&] {
        kiv_chart_annotations_draw(ctx, &point, 1, kPlot, 5.0, 5.0, 0.0, 100.0, kPlot.y, 0);
        kiv_chart_annotations_draw(ctx, &point, 1, kPlot, 0.0, 100.0, NAN, 100.0, kPlot.y, 0);
        kiv_chart_annotations_draw(ctx, nullptr, 3, kPlot, 0.0, 100.0, 0.0, 100.0, kPlot.y, 0);
    });
    EXPECT_EQ(dd->vertex_count, empty);
    EXPECT_EQ(kiv_chart_annotations_copy(ctx, &point, 0), nullptr);
}

} // namespace
