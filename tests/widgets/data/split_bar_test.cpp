// The split bar: its segment layout, the item's height with and without the legend,
// what the pointer hits (segments with their slack, the legend's entries, never a zero
// item), the card, the end radii while growing and once grown, and the track.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <string>
#include <vector>

namespace {

using kivtest::DrawnQuad;

// Checks the split bar at two levels: the pure layout function with plain numbers, then the whole
// widget through frames, pointer moves and clicks. The SplitBar fixture's bar() builds one frame
// and keeps its draw data in dd; item() and data() then read the item and the widget's own state
// from that frame, so they need a bar() call first. State such as growth and hover carries over
// between frames under one id, which is why many tests repeat bar() before they look.
TEST(SplitBarLayout, SegmentsGapsAndGrowth) {
    const struct {
        const char* what;
        std::vector<float> values;
        float sum, growth;
        std::vector<kiv_rect> rects; // x and w; y 5 and h 8 throughout
    } cases[] = {
        {"3 and 1 on 200", {3, 1}, 4, 1, {{10, 5, 148.5f, 8}, {160.5f, 5, 49.5f, 8}}},
        {"a zero item takes no gap", {3, 0, 1}, 4, 1, {{10, 5, 148.5f, 8}, {160.5f, 5, 0, 8}, {160.5f, 5, 49.5f, 8}}},
        {"half grown", {3, 1}, 4, 0.5f, {{10, 5, 74.25f, 8}, {85.25f, 5, 24.75f, 8}}},
        {"sum 0", {0, 0}, 0, 1, {{10, 5, 0, 8}, {10, 5, 0, 8}}},
        {"sum 0 with a positive item", {2, 0}, 0, 1, {{10, 5, 0, 8}, {12, 5, 0, 8}}},
        {"negative and NaN count as 0", {-3, NAN, 1}, 1, 1, {{10, 5, 0, 8}, {10, 5, 0, 8}, {10, 5, 200, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<kiv_chart_item> items;
        for (float v : c.values) items.push_back(kiv_chart_item{nullptr, v, 0});
        std::vector<kiv_rect> out(items.size(), kiv_rect{-1, -1, -1, -1});
        // Gaps of 2 px come off the width before it is shared: for 3 and 1 on 200, 198 * 3 / 4 =
        // 148.5, and the next segment starts at 10 + 148.5 + 2 = 160.5. Growth scales the gap too:
        // at 0.5 the second starts at 10 + 74.25 + 1 = 85.25. The -1 prefill of out exposes an
        // entry left unwritten.
        kiv_split_bar_layout(10, 5, 200, items.data(), (int32_t)items.size(), c.sum, 8, c.growth, out.data());
        for (size_t i = 0; i < out.size(); i++) {
            EXPECT_FLOAT_EQ(out[i].x, c.rects[i].x) << i;
            EXPECT_FLOAT_EQ(out[i].y, c.rects[i].y) << i;
            EXPECT_FLOAT_EQ(out[i].w, c.rects[i].w) << i;
            EXPECT_FLOAT_EQ(out[i].h, c.rects[i].h) << i;
        }
    }
    // Count 0 (or no items) writes nothing.
    kiv_rect untouched = {-1, -1, -1, -1};
    const kiv_chart_item one = {nullptr, 1, 0};
    kiv_split_bar_layout(0, 0, 100, &one, 0, 1, 8, 1, &untouched);
    kiv_split_bar_layout(0, 0, 100, nullptr, 1, 1, 8, 1, &untouched);
    EXPECT_EQ(untouched.w, -1.0f);
}

class SplitBar : public testing::Test {
protected:
    SplitBar() { kiv_ctx_set_display(ctx, 800, 600, 1.0f); }

    // Returns what the widget reports for this one frame: the index of a clicked item, or -1.
    int32_t bar(const std::vector<kiv_chart_item>& items, const kiv_split_bar_options* o = nullptr, float width = 300) {
        int32_t result = -1;
        kiv_box_options column{};
        column.width = kiv_size_spec{KIV_SIZE_FIXED, width};
        dd = ui.frame([&] {
            kiv_column_begin(ctx, &column);
            result = kiv_split_bar(ctx, "ctx-bar", items.data(), (int32_t)items.size(), o);
            kiv_item_parent_pop(ctx);
        });
        return result;
    }
    // The string has to match the one bar() passes, or item() will not find the widget.
    uint32_t id() { return kiv_id_hash(ctx, "ctx-bar"); }
    const kiv_item* item() { return kivtest::item_with_id(ctx, id()); }
    const kiv_split_bar_data* data() { return (const kiv_split_bar_data*)item()->draw_data; }
    // Clicks at an offset from the item's top left corner. The pointer first leaves the display,
    // so no hover from an earlier case remains, and two frames settle the layout before the
    // rectangle is read. Move, press and release each get a frame of their own; the click is
    // reported by the frame after the release.
    int32_t click(const std::vector<kiv_chart_item>& items, float dx, float dy, const kiv_split_bar_options* o = nullptr) {
        ui.move(-50, -50);
        bar(items, o);
        bar(items, o);
        const kiv_rect r = kiv_state_rect(ctx, id());
        ui.move(r.x + dx, r.y + dy);
        bar(items, o);
        ui.press();
        bar(items, o);
        ui.release();
        return bar(items, o);
    }

    kivtest::Ui ui;
    kiv_ctx* const ctx = ui.ctx();
    const kiv_draw_data* dd = nullptr;
};

TEST_F(SplitBar, HeightOfTheBarAndItsLegend) {
    const std::vector<kiv_chart_item> two = {{"Prompt", 3, 0}, {"Reply", 1, 0}};
    // Entries 144 to 181 px wide: one to a 300 px row.
    const std::vector<kiv_chart_item> many = {{"System prompt", 1, 0}, {"Retrieved pages", 2, 0},
                                              {"Conversation history", 3, 0}, {"Memory notes", 4, 0}};
    const struct {
        const char* what;
        const std::vector<kiv_chart_item>* items;
        float height;
        uint8_t no_legend;
        // The expected sums are bar height, then 34 for the legend's 14 px gap and first 20 px
        // row, then 26 for each further row. A height of 0 or NaN falls back to 10.
        float expected;
    } cases[] = {
        {"the context meter's bar", &two, 8, 1, 8},
        {"default height, one legend row", &two, 0, 0, 10 + 34},
        {"height not a number", &two, NAN, 1, 10},
        {"no items: the legend's gap alone", nullptr, 0, 0, 10 + 14},
        {"a row for each entry", &many, 6, 0, 6 + 34 + 26 * 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kiv_split_bar_options o{};
        o.height = c.height;
        o.no_legend = c.no_legend;
        const std::vector<kiv_chart_item> none;
        bar(c.items ? *c.items : none, &o);
        // The second frame matters for the wrapping legend: the first one does not yet know the
        // bar's real width.
        bar(c.items ? *c.items : none, &o);
        EXPECT_FLOAT_EQ(item()->h, c.expected);
    }
}

TEST_F(SplitBar, LegendWrapsAt400BeforeTheFirstFrame) {
    // Four entries 144 to 181 px wide: two rows on 400 px, four on 300. The first
    // frame's height counts on 400.
    const std::vector<kiv_chart_item> many = {{"System prompt", 1, 0}, {"Retrieved pages", 2, 0},
                                              {"Conversation history", 3, 0}, {"Memory notes", 4, 0}};
    bar(many);
    // Two rows at the assumed 400 px make 70. The next frame knows the real 300 px, and four rows
    // make 122.
    EXPECT_FLOAT_EQ(item()->h, 10 + 34 + 26);
    bar(many);
    EXPECT_FLOAT_EQ(item()->h, 10 + 34 + 26 * 3);
}

TEST_F(SplitBar, PointerHitsSegmentsAndEntries) {
    // On 300 px: segments 0..149 (value 3), none (0), 151..300 (value 3).
    const std::vector<kiv_chart_item> items = {{"Prompt", 3, 0}, {"Empty", 0, 0}, {"Reply", 3, 0}};
    const struct {
        const char* what;
        float dx, dy;
        int32_t hit;
    } cases[] = {
        {"first segment", 40, 5, 0},
        {"5 px below the bar", 40, 15, 0},
        {"within 1 px before the third segment", 150.2f, 5, 2},
        {"within 1 px after the first", 149.8f, 5, 0},
        {"the first legend entry", 20, 10 + 14 + 10, 0},
        {"below the entries", 20, 10 + 14 + 21, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The two positive items get (300 - 2) / 2 = 149 px each, so 149.8 is 0.8 past the first
        // and 150.2 is 0.8 before the third. The zero item also lies at 151, but with no width it
        // must not win the hit. The last point, at y 45, is just below the 44 px item.
        EXPECT_EQ(click(items, c.dx, c.dy), c.hit);
    }
    // The zero item's legend entry is there to point at, though its segment is not.
    kiv_split_bar_options o{};
    bar(items, &o);
    const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    // The second entry's place follows from the first one's measured text, so this string has to
    // equal the value and share the legend shows: 3 of 6 is 50%. The click lands 27 px beyond the
    // first entry's width.
    const float first = kiv_text_measure(ctx, KIV_FONT_MEDIUM, s, "Prompt", -1, 0) + 22 +
                        kiv_text_measure(ctx, KIV_FONT_REGULAR, s, "3  50%", -1, 1);
    EXPECT_EQ(click(items, first + 22 + 5, 10 + 14 + 10, &o), 1);
    // Without a legend, below the bar's slack nothing is hit.
    o.no_legend = 1;
    EXPECT_EQ(click(items, 40, 5, &o), 0);
    EXPECT_EQ(click(items, 40, 9.5f, &o), 0);
}

TEST_F(SplitBar, CardOfTheHoveredItem) {
    const std::vector<kiv_chart_item> items = {{"Prompt", 3, 0}, {nullptr, 1, KIV_COLOR_TOKEN(KIV_PAL_DANGER)}};
    ui.move(-50, -50);
    bar(items);
    const kiv_rect r = kiv_state_rect(ctx, id());
    // With 3 and 1 on 300 px the second segment runs from 225.5 to 300, so 280 is well inside it.
    ui.move(r.x + 280, r.y + 4);
    bar(items);
    ASSERT_EQ(data()->shown, 1);
    const kiv_chart_tooltip_card& c = data()->card;
    EXPECT_STREQ(c.title, "");
    ASSERT_EQ(c.row_count, 2);
    EXPECT_STREQ(c.labels[0], "Value");
    EXPECT_STREQ(c.values[0], "1");
    EXPECT_EQ(c.swatches[0], kiv_palette_get(ctx, KIV_PAL_DANGER));
    EXPECT_STREQ(c.labels[1], "Share");
    EXPECT_STREQ(c.values[1], "25%");
    EXPECT_EQ(kiv_color_a(c.swatches[1]), 0);
    // The other segment dims toward the surface.
    const kiv_color first = kiv_chart_color(ctx, 0, 0);
    // The dimming follows the card's opacity, so taking the opacity from the same frame keeps the
    // check true at whatever point the fade has reached.
    const kiv_color dimmed = kiv_color_mix(first, kiv_palette_get(ctx, KIV_PAL_SURFACE), c.opacity * 0.5f);
    EXPECT_FALSE(kivtest::boxes_with_color(kivtest::drawn_quads(dd), dimmed).empty());
}

TEST_F(SplitBar, RadiiWhileGrowingAndOnceGrownAndTheTrack) {
    kiv_split_bar_options o{};
    o.height = 8;
    o.no_legend = 1;
    const std::vector<kiv_chart_item> two = {{"a", 1, 0}, {"b", 1, 0}};
    ui.frames(3, [] {}); // past the first frames, which skip animations
    bar(two, &o);
    // Stops part way through the growth; the limit of 60 frames keeps the loop from running on if
    // the value never rises.
    for (int i = 0; i < 60 && data()->grow < 0.3f; i++) bar(two, &o);
    // Finds a segment by its series colour and takes the first such box. This relies on no_legend,
    // since the legend's swatches would have the same colours.
    auto segment = [&](int32_t i) {
        const kiv_color c = kiv_chart_color(ctx, 0, (uint32_t)i);
        const std::vector<DrawnQuad> b = kivtest::boxes_with_color(kivtest::drawn_quads(dd), c);
        return b.empty() ? DrawnQuad{} : b[0];
    };
    // Once growth is complete the last segment's end turns round, so the small radius below can be
    // checked only before that.
    ASSERT_LT(data()->grow, 0.99f);
    EXPECT_FLOAT_EQ(segment(0).radii[0], 4.0f);
    EXPECT_FLOAT_EQ(segment(0).radii[1], 3.0f);
    EXPECT_FLOAT_EQ(segment(1).radii[0], 3.0f);
    EXPECT_FLOAT_EQ(segment(1).radii[1], 3.0f); // the last keeps the small radius while growing
    for (int i = 0; i < 120; i++) bar(two, &o);
    // Entries 1 and 2 are the right-hand corners: the bar's outer end takes half the 8 px height,
    // while corners at a gap stay at 3.
    EXPECT_FLOAT_EQ(segment(1).radii[1], 4.0f);
    EXPECT_FLOAT_EQ(segment(1).radii[2], 4.0f);
    EXPECT_FLOAT_EQ(segment(0).w + 2 + segment(1).w, 300.0f);

    // A single positive item is round at both ends; the track spans the whole bar.
    const std::vector<kiv_chart_item> one = {{"z", 0, 0}, {"a", 5, 0}};
    bar(one, &o);
    // Colours go by item index, so the zero item still uses up slot 0 and the visible segment has
    // slot 1.
    const DrawnQuad s = segment(1);
    for (float r : s.radii) EXPECT_FLOAT_EQ(r, 4.0f);
    const kiv_color track = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                          0.055f);
    const std::vector<DrawnQuad> quads = kivtest::drawn_quads(dd);
    const DrawnQuad* t = kivtest::box_at(quads, item()->x, item()->y, 300, 8);
    ASSERT_NE(t, nullptr);
    // The lone segment fills the same 300 by 8 place as the track, so the colour is what tells the
    // two apart.
    EXPECT_EQ(t->color, track);
}

TEST_F(SplitBar, SumZeroShowsTheTrackAndZeroShares) {
    const std::vector<kiv_chart_item> items = {{"a", 0, 0}, {"b", -1, 0}};
    bar(items);
    bar(items);
    EXPECT_EQ(data()->sum, 0.0f);
    // Only the track and the two swatches are boxes.
    int32_t boxes = 0;
    // Counts box quads alone, leaving the legend's text out. Segments without width must add none.
    for (const DrawnQuad& q : kivtest::drawn_quads(dd)) boxes += q.mode == KIV_VERTEX_MODE_BOX;
    EXPECT_EQ(boxes, 3);
    // No segment has any width to point at, so the pointer goes to the first legend row, 10 + 14 +
    // 10 px down. The share must read 0% although the sum it is taken of is 0.
    ui.move(item()->x + 5, item()->y + 34);
    bar(items);
    ASSERT_EQ(data()->shown, 0);
    EXPECT_STREQ(data()->card.values[1], "0%");
}

} // namespace
