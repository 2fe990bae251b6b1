// The donut chart: hit test by angle, centre texts, legend rows and the arrangement by
// last frame's width, empty and tiny rings.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/internal.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <string>
#include <vector>

namespace {

// Runs the donut chart in a test Ui frame by frame and checks what each frame leaves behind: the
// items and their draw data, the ring's stored rectangle, the kept hover state and the drawn
// vertices. The fixture finds the chart by the hash of its name and the ring by an id derived from
// it. Pointer tests need a frame before they aim, because the ring's rectangle comes from a frame
// already run. Settling frames then pass before the result is read. The later tests build their
// own Ui or use another chart name so that no state carries over.
class Donut : public testing::Test {
protected:
    const kiv_draw_data* donut(const std::vector<float>& v, const char* const* labels, const kiv_chart_options& o) {
        return ui.frame([&] { kiv_donut_chart(ctx, "share", v.data(), labels, (int32_t)v.size(), &o); });
    }
    uint32_t id() { return kiv_id_hash(ctx, "share"); }
    // The ring's id is the chart's id with 0xd0 flipped in. The tests that use another context or
    // name repeat this expression, so a change in the widget must reach them too.
    uint32_t ring_id() { return id() ^ 0xd0u; }
    kiv_donut_state* state() { return (kiv_donut_state*)kiv_state_find(ctx, id(), sizeof(kiv_donut_state), 0); }
    // Gives null when the frame has no item with the ring's id, so call it after a frame that ran
    // the chart.
    const kiv_donut_data* data() {
        const kiv_item* ring = kivtest::item_with_id(ctx, ring_id());
        return ring ? (const kiv_donut_data*)ring->draw_data : nullptr;
    }
    // The pointer at a distance (fraction of the ring's side) and a clockwise angle
    // from twelve o'clock (degrees).
    void point(float distance, float degrees) {
        // The ring must have been laid out by an earlier frame. A distance of 0.5 is the rim: at
        // 90 degrees in a 180 px ring, 0.375 lands 67.5 px right of the centre. The cosine is
        // subtracted because y grows downward.
        const kiv_rect r = kiv_state_rect(ctx, ring_id());
        const float m = fminf(r.w, r.h), a = degrees * 3.14159265f / 180.0f;
        ui.move(r.x + r.w * 0.5f + sinf(a) * distance * m, r.y + r.h * 0.5f - cosf(a) * distance * m);
    }
    // The legend's percentage texts in order.
    std::vector<std::string> percents() {
        std::vector<std::string> out;
        const kiv_item* root = kivtest::item_with_id(ctx, id());
        const auto kids = kivtest::children(ctx, root);
        // The root holds the ring first and the legend second, so a chart without a legend gives
        // an empty list.
        if (kids.size() < 2) return out;
        // Relies on the nesting of an entry: its first child holds the texts, and the percentage
        // is the last of them.
        for (const kiv_item* entry : kivtest::children(ctx, kids[1]))
            out.push_back(kivtest::text_of(kivtest::children(ctx, kivtest::children(ctx, entry)[0]).back()));
        return out;
    }
    // The bounds cover the glyphs of one colour, so the measured text must be the only one drawn
    // in it.
    float glyph_width(const kiv_draw_data* dd, kiv_color c) { return kivtest::glyph_bounds(kivtest::drawn_quads(dd), c).w; }

    kivtest::Ui ui;
    // Initialised from ui, so it has to stay declared after it.
    kiv_ctx* const ctx = ui.ctx();
};

TEST_F(Donut, SlicesAreHitByAngleOnTheRingOnly) {
    const std::vector<float> v = {1, 1, 2}; // quarter, quarter, half
    kiv_chart_options o{};
    const struct {
        const char* what;
        float distance, degrees;
        int32_t hovered;
    } cases[] = {
        {"first quarter", 0.375f, 45.0f, 0}, {"second quarter", 0.375f, 135.0f, 1}, {"second half", 0.375f, 300.0f, 2},
        {"the hole", 0.2f, 45.0f, -1},       {"outside", 0.55f, 135.0f, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Parks the pointer off the ring and lets the previous case's hover run out. The same
        // frames give point() a rectangle to aim by.
        ui.move(-100, -100);
        ui.frames(40, [&] { kiv_donut_chart(ctx, "share", v.data(), nullptr, 3, &o); });
        point(c.distance, c.degrees);
        ui.frames(2, [&] { kiv_donut_chart(ctx, "share", v.data(), nullptr, 3, &o); });
        donut(v, nullptr, o);
        EXPECT_EQ(data()->hovered, c.hovered);
    }
}

TEST_F(Donut, CentreFigureAndCaption) {
    // The total is 100 and slice 1 is the largest. The plain formats show the total, while the
    // percent format shows that slice's 60 of 100 with its label.
    const std::vector<float> v = {10, 60, 30};
    const char* labels[] = {"Rent", "Groceries and household", "Fun"};
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND), secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    const float sm = kiv_kit_metrics(ctx).text_sm;
    const struct {
        const char* format;
        const char* figure;
        const char* caption;
    } cases[] = {
        {nullptr, "100", "Total"},
        {"%.2f", "100.00", "Total"},
        {"%.0f%%", "60%", "Groceries and household"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format ? c.format : "no format");
        kiv_chart_options o{};
        o.no_legend = 1; // so the caption is the only text in the secondary colour
        o.format = c.format;
        // The chart arranges itself by the last frame's width, so one frame runs before the one
        // that is measured.
        donut(v, labels, o);
        const kiv_draw_data* dd = donut(v, labels, o);
        const float side = kiv_state_rect(ctx, ring_id()).w;
        // The figure's size follows the ring: 180 px gives 34.2, and the floor of 14 takes over
        // below about 74 px.
        const float s = fmaxf(14.0f, 0.19f * side);
        // Glyph bounds leave out the side bearings: a few pixels less than the advance.
        EXPECT_NEAR(glyph_width(dd, fg), kiv_text_measure(ctx, KIV_FONT_DISPLAY, s, c.figure, -1, 1), 8.0f);
        EXPECT_NEAR(glyph_width(dd, secondary), kiv_text_measure(ctx, KIV_FONT_REGULAR, sm, c.caption, -1, 1), 4.0f);
    }
}

TEST_F(Donut, LegendRowsPercentagesAndWidth) {
    kiv_chart_options o{};
    const char* labels[] = {"A", "B", "C"};
    donut({1, 1, 2}, labels, o);
    EXPECT_EQ(percents(), (std::vector<std::string>{"25%", "25%", "50%"}));
    const kiv_item* legend = kivtest::children(ctx, kivtest::item_with_id(ctx, id()))[1];
    EXPECT_FLOAT_EQ(legend->min_width, 132.0f); // short texts keep the minimum
    // All values at or below zero: no total, every row at 0 %, every bar empty.
    donut({0, -2, 0}, labels, o);
    EXPECT_EQ(percents(), (std::vector<std::string>{"0%", "0%", "0%"}));
    // The -2 counts as nothing instead of being subtracted, or the total would be -2.
    EXPECT_EQ(data()->total, 0.0f);
    // A value that is not a number counts as an empty slice.
    donut({NAN, 1}, labels, o);
    // The vector passed in is already gone and held NAN, so this reads the chart's own cleaned
    // copy.
    EXPECT_EQ(data()->values[0], 0.0f);
    EXPECT_EQ(data()->total, 1.0f);
    EXPECT_EQ(percents()[0], "0%");
    // Long labels widen the legend past the minimum.
    const char* longer[] = {"A label long enough to pass the minimum", "B"};
    donut({1, 1}, longer, o);
    const float t = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    // The first row decides the width: both rows read 50%, and its label is the longer one.
    const float expected = kiv_text_measure(ctx, KIV_FONT_REGULAR, t, longer[0], -1, 0) + 16.0f +
                           kiv_text_measure(ctx, KIV_FONT_MEDIUM, t, "50%", -1, 1) + 2.0f;
    EXPECT_NEAR(kivtest::children(ctx, kivtest::item_with_id(ctx, id()))[1]->min_width, expected, 0.01f);
}

TEST_F(Donut, ArrangementFollowsLastFramesWidth) {
    const char* labels[] = {"A", "B"};
    // Without a legend the ring follows the width between 80 and 180 px, so 50 gives 80 and 400
    // gives 180. With one, the row becomes a column somewhere between 300 and 275 px, and the ring
    // regains its full 180 there.
    const struct {
        const char* what;
        bool legend;
        float width;
        bool row;
        float ring;
    } cases[] = {
        {"legend beside", true, 400.0f, true, 180.0f},
        {"legend beside, ring narrowed", true, 300.0f, true, 144.0f},
        {"legend below under N + 144", true, 275.0f, false, 180.0f},
        {"legend below, narrow", true, 100.0f, false, 120.0f},
        {"no legend, wide", false, 400.0f, true, 180.0f},
        {"no legend, 150", false, 150.0f, true, 150.0f},
        {"no legend, under 120", false, 100.0f, true, 100.0f},
        {"no legend, tiny", false, 50.0f, true, 80.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new context per case, because a width remembered from the case before would break the
        // first-frame checks.
        kivtest::Ui fresh;
        kiv_ctx* f = fresh.ctx();
        kiv_chart_options o{};
        o.width = kiv_size_spec{KIV_SIZE_FIXED, c.width};
        const float v[] = {1, 2};
        auto body = [&] { kiv_donut_chart(f, "share", v, c.legend ? labels : nullptr, 2, &o); };
        fresh.frame(body);
        // The first frame knows no width yet: a row with the full diameter.
        const uint32_t root = kiv_id_hash(f, "share");
        EXPECT_EQ(kivtest::item_with_id(f, root)->dir, KIV_ROW);
        EXPECT_FLOAT_EQ(kivtest::item_with_id(f, root ^ 0xd0u)->w, 180.0f);
        fresh.frame(body);
        EXPECT_EQ(kivtest::item_with_id(f, root)->dir, c.row ? KIV_ROW : KIV_COLUMN);
        EXPECT_FLOAT_EQ(kivtest::item_with_id(f, root ^ 0xd0u)->w, c.ring);
    }
}

TEST_F(Donut, EmptyAndTinyRings) {
    const char* labels[] = {"A"};
    kiv_chart_options o{};
    {
        SCOPED_TRACE("count 0: a full track, the total 0 and an empty legend of 132 px");
        const kiv_draw_data* dd = ui.frame([&] { kiv_donut_chart(ctx, "share", nullptr, labels, 0, &o); });
        EXPECT_GT(dd->vertex_count, 0);
        const auto kids = kivtest::children(ctx, kivtest::item_with_id(ctx, id()));
        // Stops here if the legend is absent, since the next checks index it.
        ASSERT_EQ(kids.size(), 2u);
        EXPECT_TRUE(kivtest::children(ctx, kids[1]).empty());
        EXPECT_FLOAT_EQ(kids[1]->min_width, 132.0f);
    }
    {
        SCOPED_TRACE("a ring under 14 px draws and hits nothing");
        o.height = 12.0f; // with a legend the ring keeps the diameter
        const float v[] = {1, 2};
        const char* two[] = {"A", "B"};
        auto body = [&] { kiv_donut_chart(ctx, "tiny", v, two, 2, &o); };
        ui.frames(3, body);
        const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, "tiny") ^ 0xd0u);
        ASSERT_FLOAT_EQ(r.w, 12.0f);
        // 4.5 of 12 px is 0.375 of the side, the distance that hits a slice in the angle test, so
        // only the ring's size can prevent a hover.
        ui.move(r.x + r.w * 0.5f + 4.5f, r.y + r.h * 0.5f);
        ui.frames(3, body);
        auto* st = (kiv_donut_state*)kiv_state_find(ctx, kiv_id_hash(ctx, "tiny"), sizeof(kiv_donut_state), 0);
        EXPECT_EQ(st->hover_fade, 0.0f);
        // The baseline is a frame without a chart, so whatever a frame adds by itself cancels out
        // of the comparison.
        const int32_t empty = ui.frame()->vertex_count;
        // Calls the draw function directly with a full sweep and a positive total, which leaves
        // the 12 px side as the reason for drawing nothing.
        const kiv_draw_data* dd = ui.frame([&] {
            kiv_item item{};
            item.w = item.h = 12.0f;
            float values[2] = {1, 2};
            kiv_donut_data d{};
            d.values = values;
            d.count = 2;
            d.sweep = 1.0f;
            d.hovered = -1;
            d.total = 3.0f;
            kiv_donut_draw(ctx, &item, &d);
        });
        EXPECT_EQ(dd->vertex_count, empty);
    }
}

} // namespace
