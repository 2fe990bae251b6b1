// Span bars: colours from the name's hash (slots and shades worked out independently
// in Python from FNV-1a and the lowbias32 finaliser), colour lists with palette tokens,
// labels by width; and one bar's geometry as drawn: clip slack, gaps, a selected bar
// of no duration, and the room a label needs.
#include "support/render.h"
#include "tests/widgets/data/draw_callback.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>

namespace {

const float kSpanShadesLightCase[3] = {0.30f, 0.38f, 0.46f};
const float kSpanShadesDarkCase[3] = {0.34f, 0.42f, 0.50f};

// WCAG contrast of two opaque colours (bytes R, G, B from the lowest).
float span_contrast(kiv_color a, kiv_color b) {
    const float la = kiv_color_luminance(a & 0xFF, (a >> 8) & 0xFF, (a >> 16) & 0xFF);
    const float lb = kiv_color_luminance(b & 0xFF, (b >> 8) & 0xFF, (b >> 16) & 0xFF);
    return (fmaxf(la, lb) + 0.05f) / (fminf(la, lb) + 0.05f);
}

// A context in the light (0) or dark (1) theme, inside a frame.
class SpanStyle : public testing::TestWithParam<int> {
protected:
    SpanStyle() : options_(kivtest::picture_options(GetParam())), h(&options_) { h.begin(); }
    ~SpanStyle() override { h.end(); }
    kiv_ctx* ctx() const { return h.ctx(); }
    // Shade n of the theme, and the fill of a base colour at it.
    float shade(int32_t n) const { return (GetParam() ? kSpanShadesDarkCase : kSpanShadesLightCase)[n]; }
    kiv_color fill(kiv_color base, float amount) const {
        return kiv_color_mix(kiv_palette_get(ctx(), KIV_PAL_SURFACE), base, amount);
    }

private:
    kiv_ctx_options options_;

protected:
    kivtest::Harness h;
};

TEST_P(SpanStyle, NamesLandOnTheirSeriesSlotAndShade) {
    kiv_ctx* ctx = SpanStyle::ctx();
    // key = lowbias32(FNV-1a from 0x811c6c66); slot 29 + key % 6, shade (key / 6) % 3.
    const struct {
        const char* name;
        uint32_t index;
        int32_t slot, shade;
    } cases[] = {
        {"abc", 0, 30, 2},    {"render", 0, 31, 1}, {"layout", 0, 32, 0}, {"GET /api/users", 0, 34, 1},
        {"parse", 0, 32, 2},  {"", 0, 34, 2},       {nullptr, 0, 34, 2},  // no name: key 0xf34360d9
        {"abc", 7, 30, 1},    {"abc", 6, 29, 1},    {"abc", 18, 29, 0},   // a given index wins
    };
    for (const auto& c : cases) {
        for (uint8_t highlighted : {0, 1}) {
            kiv_span_bar bar{};
            kiv_span_style(ctx, &bar, nullptr, 0, c.name, c.index, highlighted, 30);
            EXPECT_EQ(bar.fill, fill(kiv_palette_get(ctx, c.slot), shade(c.shade) + (highlighted ? 0.12f : 0.0f)))
                << (c.name ? c.name : "(null)") << " " << c.index << " " << (int)highlighted;
            EXPECT_EQ(bar.label, nullptr);
            EXPECT_EQ(bar.text_color, 0u);
        }
    }
}

TEST_P(SpanStyle, ColourListsPickEntriesAndResolveTokens) {
    kiv_ctx* ctx = SpanStyle::ctx();
    const uint32_t list[4] = {0xFF2040E0u, KIV_COLOR_TOKEN(KIV_PAL_DANGER), KIV_COLOR_TOKEN(40), 0xFF10A010u};
    const struct {
        const char* name;
        uint32_t index;
        uint32_t count;
        kiv_color base;
        int32_t shade;
    } cases[] = {
        {"abc", 0, 4, 0xFF10A010u, 1},     // key % 4 = 3, (key / 4) % 3 = 1
        {"render", 0, 4, 0, 0},            // entry 2: a token past slot 34 gives no colour
        {"parse", 0, 4, kiv_palette_get(ctx, KIV_PAL_DANGER), 2},
        {"x", 5, 4, kiv_palette_get(ctx, KIV_PAL_DANGER), 1},
        {"x", 3, 1, 0xFF2040E0u, 0},       // one entry: the quotient is the index itself
        {"x", 1, 1, 0xFF2040E0u, 1},
    };
    for (const auto& c : cases) {
        kiv_span_bar bar{};
        kiv_span_style(ctx, &bar, list, c.count, c.name, c.index, 0, 0);
        EXPECT_EQ(bar.fill, fill(c.base, shade(c.shade))) << c.name << " " << c.index;
    }
    // The same name, list and theme give the same fill, frame after frame.
    kiv_span_bar a{}, b{};
    kiv_span_style(ctx, &a, list, 4, "parse", 0, 0, 100);
    h.end();
    h.begin();
    kiv_span_style(ctx, &b, list, 4, "parse", 0, 0, 100);
    EXPECT_EQ(a.fill, b.fill);
    EXPECT_EQ(a.text_color, b.text_color);
}

TEST_P(SpanStyle, LabelsFromFortyPixelsReadableAtFourAndAHalfToOne) {
    kiv_ctx* ctx = SpanStyle::ctx();
    char name[] = "compile shaders";
    const struct {
        const char* name;
        double width;
        bool labelled;
    } cases[] = {{name, 39, false}, {name, 39.99, false}, {name, 40, true}, {name, 400, true},
                 {"", 400, false},  {nullptr, 400, false}, {name, NAN, false}};
    for (const auto& c : cases) {
        for (uint8_t highlighted : {0, 1}) {
            kiv_span_bar bar{};
            bar.start = 1;
            bar.end = 2;
            bar.row = 3;
            kiv_span_style(ctx, &bar, nullptr, 0, c.name, 0, highlighted, c.width);
            EXPECT_EQ(bar.start, 1);
            EXPECT_EQ(bar.row, 3);
            if (!c.labelled) {
                EXPECT_EQ(bar.label, nullptr) << c.width;
                EXPECT_EQ(bar.label_len, 0);
                continue;
            }
            ASSERT_NE(bar.label, nullptr) << c.width;
            EXPECT_STREQ(bar.label, name);
            EXPECT_NE((const void*)bar.label, (const void*)name); // an arena copy
            EXPECT_EQ(bar.label_len, (int32_t)strlen(name));
            EXPECT_GE(span_contrast(bar.text_color, bar.fill), 4.5f - 0.05f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, SpanStyle, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

// One bar on row 2 of 20-px rows, rows from y 50 scrolled by 6, a plot from x 100 at
// 10 px a second from 0 s, clipped to x 100..500.
struct span_bar_case {
    const char* what;
    double start, end;
    uint8_t selected;
    float x, w; // drawn; w 0: nothing drawn
};

class SpanBarDraw : public testing::TestWithParam<span_bar_case> {};

TEST_P(SpanBarDraw, Geometry) {
    const span_bar_case& c = GetParam();
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_span_bar bar{};
    bar.start = c.start;
    bar.end = c.end;
    bar.row = 2;
    bar.fill = 0xFF3366CCu;
    const auto quads = drawcallback::drawn(
        ui, [&](kiv_ctx* cx) { kiv_span_bar_draw(cx, 0.0, 20, 6, &bar, 100, 10, 50, 100, 400, c.selected); });
    const auto boxes = kivtest::boxes_with_color(quads, bar.fill);
    if (c.w == 0) {
        EXPECT_TRUE(boxes.empty()) << c.what;
        return;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    const kivtest::DrawnQuad& q = boxes[0];
    EXPECT_NEAR(q.x, c.x, 0.01f) << c.what;
    EXPECT_NEAR(q.w, c.w, 0.01f) << c.what;
    EXPECT_NEAR(q.y, 2 * 20 + 50 - 6, 0.01f) << c.what;
    EXPECT_NEAR(q.h, 19, 0.01f) << c.what;
    const float r = fminf(3.0f, fminf(c.w, 19.0f) * 0.5f);
    for (float radius : q.radii) EXPECT_NEAR(radius, r, 0.01f) << c.what;
    if (c.selected) {
        EXPECT_EQ(q.border, kiv_palette_get(ctx, KIV_PAL_ACCENT)) << c.what;
        EXPECT_NEAR(q.param, 1.5f, 0.01f) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bars, SpanBarDraw,
    testing::Values(span_bar_case{"plain, 1 px gap", 1, 5, 0, 110, 39},
                    span_bar_case{"selected, outlined", 1, 5, 1, 110, 39},
                    span_bar_case{"slack on the left", -10, 5, 0, 96, 53},
                    span_bar_case{"slack on the right", 38, 60, 0, 480, 23},
                    span_bar_case{"under 2 px, no gap", 1, 1.15, 0, 110, 1.5f},
                    span_bar_case{"zero length", 1, 1, 0, 0, 0},
                    span_bar_case{"zero length, selected: 3 px", 1, 1, 1, 108.5f, 3},
                    span_bar_case{"past the slack", 41, 45, 0, 0, 0},
                    span_bar_case{"reversed", 5, 1, 0, 0, 0},
                    span_bar_case{"selected 1.5 px: 3 px", 1, 1.15, 1, 109.25f, 3},
                    span_bar_case{"selected 4 px keeps its gap", 1, 1.4, 1, 110, 3}),
    [](const testing::TestParamInfo<span_bar_case>& i) { return "case" + std::to_string(i.index); });

TEST(SpanBarDraw, LabelsNeedTwentyEightPixelsOfRoomAndSkipMergedSlivers) {
    kivtest::Ui ui;
    const kiv_color text = 0xFF101010u;
    char label[] = "compile";
    // Room: the visible part (from the clip's left + 1 to its right - 1) less 6 px on
    // each side.
    const struct {
        double start, end;
        uint8_t kind;
        float clip_left, clip_width;
        bool drawn;
    } cases[] = {
        {1, 5, 0, 0, 800, false},    // 39 px after the gap: room 27
        {1, 5.1, 0, 0, 800, true},   // 40 px: room 28
        {1, 5.09, 0, 0, 800, false}, // room 27.9
        {1, 5.1, 2, 0, 800, false},  // a merged run of slivers has no label
        {0, 20, 0, 250, 400, true},  // visible from 251 to 299: room 36
        {0, 18.9, 0, 250, 400, false},
    };
    for (const auto& c : cases) {
        kiv_span_bar bar{};
        bar.start = c.start;
        bar.end = c.end;
        bar.kind = c.kind;
        bar.fill = 0xFFE0E0F0u;
        bar.text_color = text;
        bar.label = label;
        bar.label_len = (int32_t)strlen(label);
        const auto quads = drawcallback::drawn(ui, [&](kiv_ctx* cx) {
            kiv_span_bar_draw(cx, 0.0, 20, 0, &bar, 100, 10, 50, c.clip_left, c.clip_width, 0);
        });
        const kivtest::DrawnQuad g = kivtest::glyph_bounds(quads, text);
        EXPECT_EQ(g.w > 0, c.drawn) << c.start << ".." << c.end << " kind " << (int)c.kind;
        if (g.w > 0) {
            EXPECT_GE(g.x, fmaxf(100 + (float)c.start * 10, c.clip_left + 1) + 6 - 1);
        }
    }
}

} // namespace
