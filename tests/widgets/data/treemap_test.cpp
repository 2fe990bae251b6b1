// The treemap: squarified tiles against the published algorithm (the expected tiles
// are printed by make_squarify_cases.py), the order of equal and empty items, hits
// and the host's selection, the tile inset, and the share and text-colour rules of the
// one-value charts.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/internal.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives one treemap labelled "map" in a box fixed at 600 px, so tile positions can be worked out
// by hand. Each run is a whole frame: it stores the draw data in dd, and data() then reads the
// record the widget left on its item. The tests check three things against each other: the
// returned index, that record and the drawn quads.
struct TreemapFixture : testing::Test {
    TreemapFixture() { kiv_ctx_set_display(ctx, 1000, 700, 1.0f); }
    // Returns what the widget returned in this frame. The start value -2 is neither an item index
    // nor the -1 of no hit, so a frame body that did not run cannot pass for either.
    int32_t run(const std::vector<kiv_chart_item>& items, const kiv_treemap_options& o) {
        int32_t result = -2;
        dd = ui.frame([&] {
            kiv_kit_box_open(ctx, 0, {.width = kiv_fixed(600.0f)});
            result = kiv_treemap(ctx, "map", items.data(), (int32_t)items.size(), &o);
            kiv_item_parent_pop(ctx);
        });
        return result;
    }
    uint32_t id() { return kiv_id_hash(ctx, "map"); }
    const kiv_treemap_data* data() {
        const kiv_item* it = kivtest::item_with_id(ctx, id());
        return it ? (const kiv_treemap_data*)it->draw_data : nullptr;
    }
    // Takes three frames: pointer moved, button down, button up. The results of the first two are
    // dropped, as the click is reported in the frame of the release.
    int32_t click(float x, float y, const std::vector<kiv_chart_item>& items, const kiv_treemap_options& o) {
        ui.move(x, y);
        run(items, o);
        ui.press();
        run(items, o);
        ui.release();
        return run(items, o);
    }
    static std::vector<kiv_chart_item> items_of(const std::vector<float>& values) {
        std::vector<kiv_chart_item> out;
        for (float v : values) out.push_back(kiv_chart_item{"tile", v, 0});
        return out;
    }

    kivtest::Ui ui;
    // Initialised from ui, so ui has to stay declared above it; the constructor body then already
    // uses ctx.
    kiv_ctx* const ctx = ui.ctx();
    const kiv_draw_data* dd = nullptr;
};

using Treemap = TreemapFixture;

TEST_F(Treemap, SquarifyMatchesThePublishedAlgorithm) {
    const struct {
        const char* what;
        std::vector<float> values;
        kiv_treemap_rect rect;
        std::vector<kiv_treemap_rect> tiles; // by position in the order, largest first
    } cases[] = {
        {"the classic example", {6, 6, 4, 3, 2, 2, 1}, {0, 0, 600, 400},
         {{0.0000, 0.0000, 300.0000, 200.0000}, {0.0000, 200.0000, 300.0000, 200.0000},
          {300.0000, 0.0000, 171.4286, 233.3333}, {471.4286, 0.0000, 128.5714, 233.3333},
          {300.0000, 233.3333, 120.0000, 166.6667}, {420.0000, 233.3333, 120.0000, 166.6667},
          {540.0000, 233.3333, 60.0000, 166.6667}}},
        {"four squares", {1, 1, 1, 1}, {10, 20, 200, 200},
         {{10.0000, 20.0000, 100.0000, 100.0000}, {10.0000, 120.0000, 100.0000, 100.0000},
          {110.0000, 20.0000, 100.0000, 100.0000}, {110.0000, 120.0000, 100.0000, 100.0000}}},
        {"a strip", {1, 1, 1, 1}, {0, 0, 1000, 50},
         {{0.0000, 0.0000, 250.0000, 50.0000}, {250.0000, 0.0000, 250.0000, 50.0000},
          {500.0000, 0.0000, 250.0000, 50.0000}, {750.0000, 0.0000, 250.0000, 50.0000}}},
        {"zeros at the corner", {3, 0, 1}, {5, 5, 400, 100},
         {{5.0000, 5.0000, 300.0000, 100.0000}, {305.0000, 5.0000, 100.0000, 100.0000},
          {5.0000, 5.0000, 0.0000, 0.0000}}},
        {"a total of 0", {0, 0}, {5, 5, 400, 100}, {{5.0000, 5.0000, 0.0000, 0.0000}, {5.0000, 5.0000, 0.0000, 0.0000}}},
        {"nothing: one zero rectangle", {}, {5, 5, 400, 100}, {{0, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.frame([&] {
            const std::vector<kiv_chart_item> items = items_of(c.values);
            // The order the widget builds: largest first, ties in the caller's order.
            std::vector<int32_t> order;
            for (int32_t i = 0; i < (int32_t)items.size(); i++) order.push_back(i);
            // The result is indexed by place in this order, not by item. For {3, 0, 1} the order
            // is 0, 2, 1, so r[1] is item 2's tile, 100 px wide, and r[2] is the empty item 1.
            std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return c.values[a] > c.values[b]; });
            float total = 0;
            for (float v : c.values) total += v;
            const kiv_treemap_rect* r =
                kiv_treemap_squarify(ctx, c.rect, items.data(), order.data(), (int32_t)items.size(), total);
            // Needed for the empty list too, whose case reads r[0]. A failure leaves only this
            // lambda, so the remaining cases still run.
            ASSERT_NE(r, nullptr);
            for (size_t i = 0; i < c.tiles.size(); i++) {
                SCOPED_TRACE(i);
                EXPECT_NEAR(r[i].x, c.tiles[i].x, 2e-3f);
                EXPECT_NEAR(r[i].y, c.tiles[i].y, 2e-3f);
                EXPECT_NEAR(r[i].w, c.tiles[i].w, 2e-3f);
                EXPECT_NEAR(r[i].h, c.tiles[i].h, 2e-3f);
            }
        });
    }
}

TEST_F(Treemap, OrderIsStableAndEmptyItemsGoLast) {
    const std::vector<float> values = {2, -1, 5, NAN, 2, 0, 5};
    run(items_of(values), {});
    const kiv_treemap_data* d = data();
    ASSERT_NE(d, nullptr);
    // The 5s at 2 and 6 come first, then the 2s at 0 and 4, then -1, NAN and 0 in the caller's
    // order. The NAN must become 0 before sorting and summing, or it would break the comparison
    // and turn the total into NAN.
    EXPECT_EQ(std::vector<int32_t>(d->order, d->order + d->count), (std::vector<int32_t>{2, 6, 0, 4, 1, 3, 5}));
    EXPECT_FLOAT_EQ(d->total, 14.0f);
    EXPECT_EQ(d->items[1].value, 0.0f);
    EXPECT_EQ(d->items[3].value, 0.0f);
}

TEST_F(Treemap, ClicksToggleTheHostsSelection) {
    const std::vector<kiv_chart_item> items = items_of({6, 6, 4, 3, 2, 2, 1});
    int32_t selected = -1;
    kiv_treemap_options o{};
    o.height = 400;
    o.selected = &selected;
    for (int i = 0; i < 3; i++) run(items, o);
    // The clicks aim from this rectangle. At 600 x 400 item 2 covers x 300 to 471 and y 0 to 233,
    // so the offset (350, 50) falls inside it.
    const kiv_rect r = kiv_state_rect(ctx, id());
    ASSERT_FLOAT_EQ(r.w, 600.0f);
    // The classic tiles: item 0 top left, item 1 under it, item 2 top middle.
    EXPECT_EQ(click(r.x + 100, r.y + 100, items, o), 0);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(data()->selected, 0);
    EXPECT_EQ(click(r.x + 350, r.y + 50, items, o), 2);
    EXPECT_EQ(selected, 2);
    // The second click on the same tile still returns 2; only the host's variable goes back to -1.
    EXPECT_EQ(click(r.x + 350, r.y + 50, items, o), 2);
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(data()->selected, -1);
    // A selection outside the items draws none and stays the host's.
    selected = 40;
    run(items, o);
    EXPECT_EQ(data()->selected, -1);
    EXPECT_EQ(selected, 40);
}

TEST_F(Treemap, EmptyItemsAreNeverHit) {
    const std::vector<kiv_chart_item> items = items_of({0, 4, -2, 4});
    kiv_treemap_options o{};
    o.height = 200;
    // The two 4s split the 600 x 200 area into halves of 300 px, item 1 on the left and item 3 on
    // the right.
    for (int i = 0; i < 3; i++) run(items, o);
    const kiv_rect r = kiv_state_rect(ctx, id());
    // Zero tiles sit at the corner: the corner belongs to the first real tile.
    EXPECT_EQ(click(r.x, r.y, items, o), 1);
    EXPECT_EQ(click(r.x + r.w - 1, r.y + r.h - 1, items, o), 3);
    // A total of 0 hits nothing, and nothing is drawn.
    const std::vector<kiv_chart_item> zeros = items_of({0, 0});
    EXPECT_EQ(click(r.x + 10, r.y + 10, zeros, o), -1);
    EXPECT_TRUE(kivtest::boxes_with_color(kivtest::drawn_quads(dd), kiv_palette_get(ctx, KIV_PAL_ACCENT)).empty());
}

TEST_F(Treemap, TilesAreInsetAndCarryTheirColours) {
    std::vector<kiv_chart_item> items = items_of({6, 6, 4, 3, 2, 2, 1});
    items[0].color = 0xFF202080u;                     // dark literal: white label
    items[1].color = 0xFFE0F0F0u;                     // light literal: near-black label
    items[2].color = KIV_COLOR_TOKEN(KIV_PAL_ACCENT); // a palette slot
    kiv_treemap_options o{};
    o.height = 400;
    for (int i = 0; i < 90; i++) run(items, o);
    const kiv_rect r = kiv_state_rect(ctx, id());
    const auto quads = kivtest::drawn_quads(dd);
    // Tile 0 is 300 x 200 and is drawn 1.5 px in on each side, which gives 297 x 197. Neighbouring
    // tiles therefore stand 3 px apart.
    const kivtest::DrawnQuad* first = kivtest::box_at(quads, r.x + 1.5f, r.y + 1.5f, 297, 197);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->color, items[0].color);
    const kivtest::DrawnQuad* second = kivtest::box_at(quads, r.x + 1.5f, r.y + 201.5f, 297, 197);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->color, items[1].color);
    const kivtest::DrawnQuad* third = kivtest::box_at(quads, r.x + 301.5f, r.y + 1.5f, 171.4286f - 3.0f, 233.3333f - 3.0f, 0.01f);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->color, kiv_palette_get(ctx, KIV_PAL_ACCENT));
    // Labels by the 0.52 rule.
    EXPECT_GT(kivtest::glyph_bounds(quads, 0xFFFFFFFFu).w, 0.0f);
    EXPECT_GT(kivtest::glyph_bounds(quads, 0xFF141414u).w, 0.0f);
}

TEST(ChartShares, PercentAndInkRules) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const struct {
        // Shares under 10% keep one decimal unless they are whole: 4.5% but 5%. From 10% up there
        // is none, and 12.5 gives 12. The form follows the unrounded share, so 9.96 prints as
        // 10.0%. A negative value counts as 0, and a total of 0 gives the missing text.
        float value, total;
        const char* text;
    } shares[] = {
        {4.5f, 100, "4.5%"}, {5, 100, "5%"},   {12.5f, 100, "12%"},      {1, 3, "33%"},
        {1, 30, "3.3%"},     {0, 100, "0%"},   {3, 0, kiv_kit_missing_text},         {-2, 10, "0%"},
        {10, 10, "100%"},    {9.96f, 100, "10.0%"},
    };
    ui.frame([&] {
        for (const auto& s : shares) EXPECT_STREQ(kiv_chart_share_text(ctx, s.value, s.total), s.text) << s.value;
    });
    // Luminance of the bytes over 255 against 0.52, not the WCAG luminance.
    const struct {
        // The greys sit on both sides of the limit: 0x80 is 128 / 255 = 0.502 and dark, 0x85 is
        // 133 / 255 = 0.522 and not. WCAG linearises first and would put the second near 0.23.
        kiv_color fill;
        bool dark;
    } inks[] = {
        {0xFF000000u, true}, {0xFFFFFFFFu, false}, {0xFF808080u, true}, {0xFF858585u, false},
        {0xFF0000FFu, true}, {0xFF00FF00u, false}, {0xFFFF0000u, true},
    };
    for (const auto& i : inks) EXPECT_EQ(kiv_chart_fill_is_dark(i.fill), i.dark) << std::hex << i.fill;
}

} // namespace
