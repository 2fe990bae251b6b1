// The lane cells of a small history with branches, merges, joins and a selected row,
// drawn through the software rasteriser at scale 2 in light and dark. The pictures
// are kept in the test output folder for a person to look at; the checks are the
// dots' and lines' colours where a reader would look first.
#include "support/render.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float kScale = 2.0f;
constexpr float kRow = 30.0f;
constexpr int32_t kSelected = 3;

// Newest first: two tips on one parent, a tip that merges an older commit, a merge
// whose second parent starts a side lane, and a line running past rows to its parent.
const int32_t kParents[][2] = {{2, -1}, {2, 4}, {3, -1}, {5, 6}, {5, -1}, {7, -1}, {7, -1}, {8, -1}, {-1, -1}};
constexpr int32_t kCount = (int32_t)(sizeof(kParents) / sizeof(kParents[0]));

void build(kiv_ctx* ctx, const kiv_commit_graph_state& lanes) {
    kiv_box_options page{};
    page.pad = 10;
    page.width = {KIV_SIZE_GROW, 1};
    page.height = {KIV_SIZE_GROW, 1};
    page.bg = KIV_COLOR_TOKEN(KIV_PAL_SURFACE);
    kiv_column_begin(ctx, &page);
    float width = kiv_commit_graph_column_width(lanes.lanes_used);
    for (int32_t r = 0; r < lanes.row_count; r++) {
        int32_t index = kiv_item_push_anon_sized(ctx, {KIV_SIZE_FIXED, width}, {KIV_SIZE_FIXED, kRow});
        auto* cell = (kiv_commit_lane_cell*)kiv_arena_alloc(ctx, sizeof(kiv_commit_lane_cell));
        cell->row = lanes.lane_rows[r];
        cell->lanes_used = lanes.lanes_used;
        cell->selected = r == kSelected;
        for (int32_t k = 0; k < 6; k++) cell->lane_colors[k] = kiv_palette_get(ctx, KIV_PAL_SERIES_1 + k);
        cell->surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
        kiv_item* item = kiv_item_at(ctx, index);
        item->draw = kiv_commit_graph_draw_lanes;
        item->draw_data = cell;
    }
    kiv_item_parent_pop(ctx);
}

class LaneCells : public testing::TestWithParam<int> {};

TEST_P(LaneCells, LightAndDark) {
    const int dark = GetParam();
    kiv_ctx_options o{};
    o.dark = dark;
    kivtest::Harness h(&o);
    kiv_ctx* ctx = h.ctx();
    const float width = 120, height = 10 * 2 + kRow * kCount;
    kiv_ctx_set_display(ctx, width, height, kScale);

    std::vector<kiv_commit_graph_entry> entries((size_t)kCount);
    for (int32_t i = 0; i < kCount; i++) {
        entries[(size_t)i] = kiv_commit_graph_entry{"abc1234", "message", "author", "today", nullptr, {}};
        entries[(size_t)i].parents[0] = kParents[i][0];
        entries[(size_t)i].parents[1] = kParents[i][1];
    }
    kiv_commit_graph_state lanes{};
    kiv_commit_graph_assign_lanes(ctx, &lanes, entries.data(), kCount);
    ASSERT_EQ(lanes.lanes_used, 3);

    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 2; i++) {
        h.begin();
        build(ctx, lanes);
        dd = h.end();
    }
    kivtest::SoftRenderer renderer(kivtest::soft_renderer_for(h.textures));
    ASSERT_TRUE(renderer);
    kivtest::Image image = kivtest::rasterize(renderer.get(), dd);
    const std::string name = dark ? "commit_lanes_dark.png" : "commit_lanes_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // Each row's dot in its lane's colour at the row's middle; the merge rows show
    // the surface in the ring's hole.
    auto at = [&](float x, float y) {
        return kivtest::straight(image.pixel((int32_t)(x * kScale), (int32_t)(y * kScale)));
    };
    for (int32_t r = 0; r < kCount; r++) {
        const kiv_commit_lane_row& row = lanes.lane_rows[r];
        float cx = 10 + kiv_commit_lane_first + kiv_commit_lane_pitch * row.lane;
        float cy = 10 + kRow * (float)r + kRow / 2;
        kiv_color lane = kiv_palette_get(ctx, KIV_PAL_SERIES_1 + row.lane % 6);
        EXPECT_TRUE(kivtest::near(at(cx + 3, cy), lane, 24)) << "row " << r;
        if (row.merge) {
            EXPECT_TRUE(kivtest::near(at(cx, cy), kiv_palette_get(ctx, KIV_PAL_SURFACE), 24)) << "row " << r;
        }
    }
    // A straight line through the middle of a row it only passes: row 1 carries lane 0.
    ASSERT_EQ(lanes.lane_rows[1].top[0], 0);
    EXPECT_TRUE(kivtest::near(at(10 + kiv_commit_lane_first, 10 + kRow + 3), kiv_palette_get(ctx, KIV_PAL_SERIES_1), 60));
    kivtest::keep_png_on_failure(image, name);
    kiv_commit_graph_state_free(ctx, &lanes);
}

INSTANTIATE_TEST_SUITE_P(Devtools, LaneCells, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
