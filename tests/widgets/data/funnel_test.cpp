// The funnel: heights by stage count, bars as shares of the largest stage, the
// conversion column and its shorter forms, the hover bands and the card, the value's
// colour inside pale and deep bars, the default colours, and stages that are all zero.
// Also the one-value charts' percentage text, and the radar, funnel and split bar with
// animations off.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/internal.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kivtest::DrawnQuad;

// Draws the funnel through whole UI frames and checks what came out: the quads in the draw data,
// the block the widget hands to its draw callback, and the stage index it returns for a click. The
// fixture draws one frame per call and keeps its draw data, so the helpers describe the latest
// frame and need one to have been drawn. Animations matter to the order of calls: a context's
// first frames skip them, which lets tests read full-size bars at once, while the growth tests run
// empty frames first. The share text and the other one-value charts are tested without the
// fixture.
TEST(FunnelShares, OneDecimalOnlyBelowTenAndNotWhole) {
    kivtest::Ui ui;
    const struct {
        float value, reference;
        const char* text;
    } cases[] = {
        {3, 40, "7.5%"}, {4, 40, "10%"}, {12.7f, 100, "13%"}, {9.5f, 100, "9.5%"}, {5, 100, "5%"},
        {40, 40, "100%"}, {0, 40, "0%"},  {5, 0, kiv_kit_missing_text},    {5, -1, kiv_kit_missing_text}, {5, NAN, kiv_kit_missing_text}, {5, 4, kiv_kit_missing_text},
    };
    // The decimal stays only when it says something: 3 of 40 is 7.5%, but 5 of 100 is 5% and 12.7
    // of 100 rounds to 13%. A reference that is zero, negative or NaN has no share and gives the
    // missing text.
    for (const auto& c : cases) EXPECT_STREQ(kiv_chart_share_text(ui.ctx(), c.value, c.reference), c.text);
}

class Funnel : public testing::Test {
protected:
    Funnel() { kiv_ctx_set_display(ctx, 800, 600, 1.0f); }

    // One frame of the funnel in a column of the width; its result.
    int32_t funnel(const std::vector<kiv_chart_item>& stages, float width = 600.0f, const kiv_funnel_options* o = nullptr) {
        // Overwritten inside the frame; a -1 from here would mean the frame never ran its
        // callback.
        int32_t result = -1;
        kiv_box_options column{};
        column.width = kiv_size_spec{KIV_SIZE_FIXED, width};
        dd = ui.frame([&] {
            kiv_column_begin(ctx, &column);
            result = kiv_funnel(ctx, "conversion", stages.data(), (int32_t)stages.size(), o);
            kiv_item_parent_pop(ctx);
        });
        return result;
    }
    uint32_t id() { return kiv_id_hash(ctx, "conversion"); }
    const kiv_item* item() { return kivtest::item_with_id(ctx, id()); }
    // Looked up afresh on each call, since every frame builds its items again. Don't keep the
    // pointer across a call to funnel().
    const kiv_funnel_data* data() { return (const kiv_funnel_data*)item()->draw_data; }
    // The bars: boxes 40 px high with corners of 8 (half the width when narrower), top
    // to bottom.
    std::vector<DrawnQuad> bars() {
        // The radius test follows the bar's width, so the narrowest bars, 6 px wide with corners
        // of 3, are found as well as full ones.
        std::vector<DrawnQuad> out;
        for (const DrawnQuad& q : kivtest::drawn_quads(dd))
            if (q.mode == KIV_VERTEX_MODE_BOX && fabsf(q.h - 40.0f) < 0.01f &&
                fabsf(q.radii[0] - fminf(8.0f, q.w * 0.5f)) < 0.01f)
                out.push_back(q);
        return out;
    }
    // What is left for bars between the label column and the 64 px conversion column. In a very
    // narrow column this goes below zero.
    float area() { return item()->w - data()->label_width - 64.0f; }

    kivtest::Ui ui;
    // Initialised from ui, so it has to stay declared after it. The constructor's body runs once
    // both are ready.
    kiv_ctx* const ctx = ui.ctx();
    const kiv_draw_data* dd = nullptr;
};

TEST_F(Funnel, HeightFollowsTheStageCount) {
    const std::vector<kiv_chart_item> three = {{"a", 3, 0}, {"b", 2, 0}, {"c", 1, 0}};
    const struct {
        int32_t count;
        float height;
    } cases[] = {{0, 0}, {1, 40}, {3, 148}};
    // Bars are 40 px high and start 54 px apart, so three stages take 2 * 54 + 40 = 148 and one
    // takes 40 with no gap after it. With no stages the item still exists, at height 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const std::vector<kiv_chart_item> stages(three.begin(), three.begin() + c.count);
        funnel(stages);
        funnel(stages);
        EXPECT_FLOAT_EQ(item()->h, c.height);
        EXPECT_EQ(bars().size(), (size_t)c.count);
    }
}

TEST_F(Funnel, BarsAreSharesOfTheLargestStage) {
    const std::vector<kiv_chart_item> stages = {{"Visits", 1000, 0}, {"Sign-ups", 600, 0}, {"Purchases", 150, 0}};
    funnel(stages);
    funnel(stages);
    // The label column fits the widest label plus 20 px, and "Purchases" is the widest of the
    // three.
    const float medium = kiv_text_measure(ctx, KIV_FONT_MEDIUM, kiv_kit_metrics(ctx).text_sm, "Purchases", -1, 0);
    EXPECT_FLOAT_EQ(data()->label_width, medium + 20.0f);
    const std::vector<DrawnQuad> b = bars();
    ASSERT_EQ(b.size(), 3u);
    // Bars are centred in their area rather than set against the labels, so each one shares this
    // middle whatever its width.
    const float a = area(), centre = item()->x + data()->label_width + a * 0.5f;
    const float shares[] = {1.0f, 0.6f, 0.15f};
    for (int32_t i = 0; i < 3; i++) {
        EXPECT_NEAR(b[i].w, shares[i] * a, 0.02f);
        EXPECT_NEAR(b[i].x + b[i].w * 0.5f, centre, 0.02f);
        EXPECT_NEAR(b[i].y, item()->y + 54.0f * (float)i, 0.02f);
    }
}

TEST_F(Funnel, ConversionLineShortensAndThenGoes) {
    const std::vector<kiv_chart_item> stages = {{"Visits", 1000, 0}, {"Sign-ups", 600, 0}, {"Purchases", 150, 0}};
    const float xs = kiv_kit_metrics(ctx).text_xs;
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    // The 25% is the last stage against the one before, 150 of 600, not against the first, which
    // would give 15%.
    const struct {
        float width;
        const char* line; // null: none
    } cases[] = {{600, "25% of previous"}, {250, "25% of prev."}, {220, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        funnel(stages, c.width);
        funnel(stages, c.width);
        // The conversion text is found by its colour, so the bounds take in the lines of both
        // later stages. No glyph in that colour gives a width of 0, which is how the narrowest
        // case shows that the line has gone.
        const DrawnQuad line = kivtest::glyph_bounds(kivtest::drawn_quads(dd), muted);
        if (!c.line) {
            EXPECT_EQ(line.w, 0.0f);
            continue;
        }
        // Glyph bounds leave out the side bearings.
        EXPECT_NEAR(line.w, kiv_text_measure(ctx, KIV_FONT_REGULAR, xs, c.line, -1, 1), 3.0f);
        EXPECT_NEAR(line.x + line.w, item()->x + item()->w, 2.0f);
    }
}

TEST_F(Funnel, BandsAndTheCard) {
    const std::vector<kiv_chart_item> stages = {{"Visits", 40, 0}, {"Trials", 3, 0}, {"Paid", 3, 0}};
    // A band reaches to the middle of the gap on each side. The first bar ends at 40 and the
    // second starts at 54, so 46 still belongs to stage 0 and 47 to stage 1. The first stage has
    // nothing before it and so has one row fewer.
    const struct {
        float y; // below the item's top
        int32_t stage;
        std::vector<std::string> rows;
    } cases[] = {
        {10, 0, {"Count", "40", "Of the first stage", "100%"}},
        {46, 0, {"Count", "40", "Of the first stage", "100%"}},
        {47, 1, {"Count", "3", "Of the first stage", "7.5%", "From the stage before", "7.5%"}},
        {120, 2, {"Count", "3", "Of the first stage", "7.5%", "From the stage before", "100%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        // Takes the pointer off the funnel first, so that the hover of the case before can't pass
        // for this one's.
        ui.move(-50, -50);
        funnel(stages);
        funnel(stages);
        const kiv_rect r = kiv_state_rect(ctx, id());
        ui.move(r.x + 30.0f, r.y + c.y); // the label column points at the band too
        funnel(stages);
        EXPECT_EQ(data()->shown, c.stage);
        EXPECT_STREQ(data()->card.title, stages[c.stage].label);
        std::vector<std::string> rows;
        for (int32_t i = 0; i < data()->card.row_count; i++) {
            rows.push_back(data()->card.labels[i]);
            rows.push_back(data()->card.values[i]);
        }
        EXPECT_EQ(rows, c.rows);
        ui.press();
        funnel(stages);
        ui.release();
        // The click is reported by the frame after the release, not by the one drawn while the
        // button is down.
        EXPECT_EQ(funnel(stages), c.stage);
    }
}

TEST_F(Funnel, ValueTextColourByTheBarsLuminance) {
    const kiv_color pale = 0xFFD8F0FFu, deep = 0xFF603010u;
    const std::vector<kiv_chart_item> stages = {{"Pale", 900, pale}, {"Deep", 800, deep}};
    funnel(stages);
    funnel(stages);
    const std::vector<DrawnQuad> q = kivtest::drawn_quads(dd);
    // The two text colours tell the values apart. If both bars used the same one, the other's
    // bounds would be empty and the width checks below would fail.
    const DrawnQuad dark_text = kivtest::glyph_bounds(q, 0xFF141414u);
    const DrawnQuad white_text = kivtest::glyph_bounds(q, 0xFFFFFFFFu);
    const std::vector<DrawnQuad> b = bars();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].color, pale);
    EXPECT_EQ(b[1].color, deep);
    // "900" in dark grey on the first bar, "800" in white on the second.
    EXPECT_GT(dark_text.w, 0.0f);
    EXPECT_GE(dark_text.y, b[0].y);
    EXPECT_LE(dark_text.y + dark_text.h, b[0].y + 40.0f);
    EXPECT_GT(white_text.w, 0.0f);
    EXPECT_GE(white_text.y, b[1].y);
    EXPECT_LE(white_text.y + white_text.h, b[1].y + 40.0f);
}

TEST_F(Funnel, DefaultColoursFadeDownTheFunnel) {
    // A colour of 0 asks for the default. The fourth stage has a colour of its own that draws
    // nothing, so it must not appear among the bars.
    const std::vector<kiv_chart_item> stages = {{"a", 5, 0}, {"b", 4, 0}, {"c", 3, 0}, {"d", 2, KIV_COLOR_TOKEN(40)}};
    const struct {
        const char* what;
        int32_t accent;
        kiv_color option;
        int32_t base_slot;
    } cases[] = {
        {"neutral accent", 0, 0, KIV_PAL_SERIES_1},
        {"blue accent", 2, 0, KIV_PAL_ACCENT},
        {"token option", 2, KIV_COLOR_TOKEN(KIV_PAL_SUCCESS), KIV_PAL_SUCCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the palette, so the base and surface colours are read again after the frames of
        // each case. The last case keeps the blue accent to show that the option wins over it.
        kiv_theme_init(ctx, 0, c.accent);
        kiv_funnel_options o{};
        o.color = c.option;
        funnel(stages, 600, &o);
        funnel(stages, 600, &o);
        const kiv_color base = kiv_palette_get(ctx, c.base_slot), surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
        EXPECT_EQ(data()->color, base);
        const std::vector<DrawnQuad> b = bars();
        ASSERT_EQ(b.size(), 3u); // a token past slot 34 is transparent
        // Each stage moves another 13% towards the surface: 0, 0.13, then 0.26. The first is the
        // base colour itself.
        for (int32_t i = 0; i < 3; i++) EXPECT_EQ(b[i].color, kiv_color_mix(base, surface, 0.13f * (float)i)) << i;
    }
}

TEST_F(Funnel, AllZeroStagesAndBadValues) {
    // Negative and NaN values are taken as 0, which leaves no largest stage to divide by.
    const std::vector<kiv_chart_item> stages = {{"a", 0, 0}, {"b", -4, 0}, {"c", NAN, 0}};
    funnel(stages);
    funnel(stages);
    for (int32_t i = 0; i < 3; i++) EXPECT_EQ(data()->items[i].value, 0.0f);
    EXPECT_EQ(data()->max_value, 0.0f);
    const std::vector<DrawnQuad> b = bars();
    ASSERT_EQ(b.size(), 3u);
    // With nothing to scale against, every bar still gets the 6 px minimum, so the stages stay
    // visible.
    for (const DrawnQuad& q : b) EXPECT_FLOAT_EQ(q.w, 6.0f);
    const kiv_rect r = kiv_state_rect(ctx, id());
    ui.move(r.x + 30.0f, r.y + 60.0f);
    funnel(stages);
    ASSERT_EQ(data()->card.row_count, 3);
    // Zero out of zero reads 0% on the card, not the missing text that the share table expects for
    // 5 out of 0.
    EXPECT_STREQ(data()->card.values[1], "0%");
    EXPECT_STREQ(data()->card.values[2], "0%");
    // Too narrow for a bar area: bars keep the minimum.
    funnel(stages, 40);
    funnel(stages, 40);
    for (const DrawnQuad& q : bars()) EXPECT_FLOAT_EQ(q.w, 6.0f);
}

TEST_F(Funnel, GrowsInOneStageAfterAnother) {
    const std::vector<kiv_chart_item> stages = {{"a", 10, 0}, {"b", 10, 0}, {"c", 10, 0}};
    ui.frames(3, [] {}); // past the first frames, which skip animations
    for (int i = 0; i < 12; i++) funnel(stages);
    const std::vector<DrawnQuad> b = bars();
    ASSERT_EQ(b.size(), 3u);
    // The values are equal, so any difference in width comes from the later start of the lower
    // stages. Twelve frames is early enough to catch it; the 120 that follow let the growth
    // settle.
    EXPECT_GT(b[0].w, b[1].w);
    EXPECT_GT(b[1].w, b[2].w);
    for (int i = 0; i < 120; i++) funnel(stages);
    for (const DrawnQuad& q : bars()) EXPECT_NEAR(q.w, area(), 0.02f);
}

TEST(OneValueCharts, AnimationsOffSnapGrowthAndEmphasis) {
    // Past the first frames (which snap anyway), with animations off: each chart is
    // grown when it first appears, and one frame under the pointer shows it at full
    // emphasis.
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 800, 600, 1.0f);
    kiv_anim_set_off(ctx, 1);
    ui.frames(3, [] {});
    const kiv_chart_item items[] = {{"a", 3, 0}, {"b", 1, 0}};
    const float values[] = {10, 20, 30};
    const kiv_chart_series series = {"s", values, 3, 0};
    // The calls capture by reference, so the items, values and series above must live as long as
    // this table.
    const struct {
        const char* what;
        const char* label;
        std::function<void()> call;
        float dx, dy; // the pointer, from the item's top-left
    } cases[] = {
        {"radar", "r", [&] { kiv_radar_chart(ctx, "r", &series, 1, nullptr, 3, nullptr); }, 220, 60},
        {"funnel", "f", [&] { kiv_funnel(ctx, "f", items, 2, nullptr); }, 40, 10},
        {"split bar", "s", [&] { kiv_split_bar(ctx, "s", items, 2, nullptr); }, 40, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first frame is drawn without hover, so the full fade checked at the end can come
        // only from the single frame under the pointer.
        ui.move(-50, -50);
        ui.frame(c.call);
        // Every block starts with the entrance spring and then the fade.
        struct head {
            kiv_spring grow;
            float fade;
        };
        const uint32_t id = kiv_id_hash(ctx, c.label);
        // Reads just the common start of each chart's state, so a field added before the spring or
        // the fade in any of the three breaks this view. The pointer is used again after the next
        // frame and relies on the block staying where it is.
        const head* h = (const head*)kiv_state_find(ctx, id, sizeof(head), 0);
        ASSERT_NE(h, nullptr);
        // Compared exactly: a spring still on its way to 1 would fail, even when very close.
        EXPECT_EQ(h->grow.position, 1.0f);
        const kiv_rect r = kiv_state_rect(ctx, id);
        ui.move(r.x + c.dx, r.y + c.dy);
        ui.frame(c.call);
        EXPECT_EQ(h->fade, 1.0f);
    }
}

} // namespace
