// The bar list: heights by the shown rows, the stable descending sort (or the caller's
// order) seen in the rows' own state blocks, rows sliding to new places and out of the
// shown set, the hovered row by the pointer and the clicked item, bar lengths and the
// 4 px floor, and the colour rule.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/internal.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <string>
#include <vector>

namespace {

using kivtest::DrawnQuad;

// A row's id: FNV-1a over the label from the list's id ^ 0x811c9d74, then kiv_id_hash's finaliser.
uint32_t row_id(uint32_t id, const char* label) {
    uint32_t h = id ^ 0x811c9d74u;
    for (const char* p = label; *p; p++) h = (h ^ (uint8_t)*p) * 16777619u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h ? h : 1u;
}

class BarList : public testing::Test {
protected:
    BarList() { ui.frames(3, [] {}); } // springs snap in a context's first frames
    int32_t run(const std::vector<kiv_chart_item>& items, int frames = 1) {
        int32_t r = -2;
        for (int i = 0; i < frames; i++)
            last = ui.frame([&] { r = kiv_bar_list(ctx, "ranks", items.data(), (int32_t)items.size(), &options); });
        return r;
    }
    uint32_t id() { return kiv_id_hash(ctx, "ranks"); }
    const kiv_item* item() { return kivtest::item_with_id(ctx, id()); }
    const kiv_bar_list_data* data() { return (const kiv_bar_list_data*)item()->draw_data; }
    const kiv_bar_list_row_state* row(const char* label) {
        return (const kiv_bar_list_row_state*)kiv_state_find(ctx, row_id(id(), label), sizeof(kiv_bar_list_row_state), 0);
    }
    std::vector<std::string> drawn_labels() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < data()->row_count; i++) out.push_back(data()->rows[i].label);
        return out;
    }

    kivtest::Ui ui;
    kiv_ctx* const ctx = ui.ctx();
    kiv_bar_list_options options{};
    const kiv_draw_data* last = nullptr;
};

const std::vector<kiv_chart_item> kItems = {{"five", 5, 0}, {"nine", 9, 0}, {"seven", 7, 0}};

TEST_F(BarList, SortKeepOrderAndHeights) {
    const struct {
        const char* what;
        uint8_t keep_order;
        int32_t max_rows;
        float five, nine, seven;
        float height;
        std::vector<std::string> drawn;
    } cases[] = {
        {"sorted", 0, 0, 80, 0, 40, 114, {"nine", "seven", "five"}},
        {"kept", 1, 0, 0, 40, 80, 114, {"five", "nine", "seven"}},
        {"two rows", 0, 2, 80, 0, 40, 74, {"nine", "seven"}},
        {"more rows than items", 0, 9, 80, 0, 40, 114, {"nine", "seven", "five"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kivtest::Ui fresh;
        options.keep_order = c.keep_order;
        options.max_rows = c.max_rows;
        fresh.frames(3, [] {});
        const kiv_item* it = nullptr;
        fresh.frame([&] { kiv_bar_list(fresh.ctx(), "ranks", kItems.data(), 3, &options); });
        it = kivtest::item_with_id(fresh.ctx(), kiv_id_hash(fresh.ctx(), "ranks"));
        EXPECT_FLOAT_EQ(it->h, c.height);
        const uint32_t list = kiv_id_hash(fresh.ctx(), "ranks");
        auto y = [&](const char* label) {
            return ((const kiv_bar_list_row_state*)kiv_state_find(fresh.ctx(), row_id(list, label),
                                                                   sizeof(kiv_bar_list_row_state), 0))
                ->y.position;
        };
        // A row starts in its place, its bar empty.
        EXPECT_FLOAT_EQ(y("five"), c.five);
        EXPECT_FLOAT_EQ(y("nine"), c.nine);
        EXPECT_FLOAT_EQ(y("seven"), c.seven);
        const kiv_bar_list_data* d = (const kiv_bar_list_data*)it->draw_data;
        std::vector<std::string> drawn;
        for (int32_t i = 0; i < d->row_count; i++) drawn.push_back(d->rows[i].label);
        EXPECT_EQ(drawn, c.drawn);
    }
    // Equal values keep the caller's order; no items, no height.
    run({{"b", 3, 0}, {"a", 3, 0}, {"c", 4, 0}});
    EXPECT_EQ(drawn_labels(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(run({}), -1);
    EXPECT_FLOAT_EQ(item()->h, 0.0f);
    EXPECT_EQ(data()->row_count, 0);
}

TEST_F(BarList, RowsSlideToNewPlacesAndOut) {
    options.max_rows = 2;
    std::vector<kiv_chart_item> items = kItems;
    run(items, 90);
    EXPECT_FLOAT_EQ(row("nine")->fill.position, 1.0f);
    // "five" rises to the top: it slides up while the others slide down.
    items[0].value = 12;
    run(items, 6);
    const float five = row("five")->y.position, nine = row("nine")->y.position;
    EXPECT_GT(five, 0.5f);
    EXPECT_LT(five, 79.5f);
    EXPECT_GT(nine, 0.5f);
    EXPECT_LT(nine, 39.5f);
    // "seven" leaves the two shown rows: drawn while it slides down, gone once it settles.
    EXPECT_EQ(data()->row_count, 3);
    run(items, 90);
    EXPECT_EQ(drawn_labels(), (std::vector<std::string>{"five", "nine"}));
    EXPECT_FLOAT_EQ(row("seven")->y.position, 80.0f);
}

TEST_F(BarList, HoverAndClicksByRow) {
    run(kItems, 30);
    const kiv_rect r = kiv_state_rect(ctx, id());
    // Row k covers its 34 px bar and 3 px above and below: 17 and 36 px are row 0, 37 px row 1.
    const struct {
        float dy;
        int32_t clicked;
    } cases[] = {{17, 1}, {36, 1}, {37, 2}, {r.h - 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dy);
        ui.move(r.x + 50, r.y + c.dy);
        run(kItems, 2);
        ui.press();
        run(kItems);
        ui.release();
        EXPECT_EQ(run(kItems), c.clicked);
        EXPECT_EQ(run(kItems), -1);
    }
    // The hovered row's highlight fades in; the others stay plain.
    ui.move(r.x + 50, r.y + 45);
    run(kItems, 40);
    EXPECT_FLOAT_EQ(data()->rows[1].hover, 1.0f);
    EXPECT_FLOAT_EQ(data()->rows[0].hover, 0.0f);
    EXPECT_EQ(ctx->cursor, KIV_CURSOR_HAND);
}

TEST_F(BarList, BarLengthsAndColours) {
    const kiv_color option = 0xFF3366CCu;
    std::vector<kiv_chart_item> items = {{"full", 10, 0}, {"half", 5, 0}, {"none", 0, 0}, {"nan", NAN, 0}, {"neg", -4, 0}};
    run(items, 90);
    const kiv_bar_list_data* d = data();
    const kiv_rect r = kiv_state_rect(ctx, id());
    const float room = r.w - d->value_width - 16.0f;
    const auto quads = kivtest::drawn_quads(last);
    const kiv_color bar = kiv_color_scale_alpha(d->rows[0].color, 0.16f);
    const std::vector<DrawnQuad> bars = kivtest::boxes_with_color(quads, bar);
    ASSERT_EQ(bars.size(), 5u);
    EXPECT_NEAR(bars[0].w, room, 0.01f);
    EXPECT_NEAR(bars[1].w, room * 0.5f, 0.01f);
    for (size_t i = 2; i < 5; i++) EXPECT_FLOAT_EQ(bars[i].w, 4.0f) << "an empty bar keeps 4 px";
    EXPECT_STREQ(d->rows[3].value_text, "0") << "NaN counts as 0";

    // Colours: the option over the item's, the item's over the accent, series 29 under
    // the neutral accent; a token past slot 34 gives transparent.
    items = {{"a", 3, KIV_COLOR_TOKEN(KIV_PAL_SUCCESS)}, {"b", 2, 0}, {"c", 1, KIV_COLOR_TOKEN(50)}};
    kiv_theme_set_accent(ctx, 0);
    run(items, 2);
    EXPECT_EQ(data()->rows[0].color, kiv_palette_get(ctx, KIV_PAL_SUCCESS));
    EXPECT_EQ(data()->rows[1].color, kiv_palette_get(ctx, 29));
    EXPECT_EQ(data()->rows[2].color, 0u);
    kiv_theme_set_accent(ctx, 3);
    run(items, 2);
    EXPECT_EQ(data()->rows[1].color, kiv_palette_get(ctx, KIV_PAL_ACCENT));
    options.color = option;
    run(items, 2);
    for (int32_t i = 0; i < 3; i++) EXPECT_EQ(data()->rows[i].color, option);
}

} // namespace
