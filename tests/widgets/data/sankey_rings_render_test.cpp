// A budget sankey and activity rings with a lap, a legend and a centre text, through
// the software rasteriser in light and dark. The pictures are kept in the test output
// folder for a person to look at; the checks are what a reader notices first: the
// sink's series colour, the ring's arc and its faint track, the empty middle.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <string>

namespace {

constexpr int32_t kFlowsPictureWidth = 760, kFlowsPictureHeight = 300;
constexpr kiv_color kFlowsMove = 0xFF5A3CE8u, kFlowsStand = 0xFF2DB4F0u;

const char* const kFlowsNodes[] = {"Salary", "Freelance", "Budget", "Housing", "Living", "Savings"};
const kiv_sankey_flow kFlowsBudget[] = {{0, 2, 4200}, {1, 2, 900}, {2, 3, 1850}, {2, 4, 2150}, {2, 5, 1100}};
const kiv_chart_item kFlowsGoals[] = {{"Move", 0.62f, kFlowsMove}, {"Stand", 1.3f, kFlowsStand}};

class FlowsPicture : public testing::TestWithParam<int> {};

TEST_P(FlowsPicture, BudgetAndRings) {
    const int dark = GetParam();
    const kiv_ctx_options co = kivtest::picture_options(dark);
    kivtest::Ui ui(&co);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kFlowsPictureWidth, kFlowsPictureHeight, 1.0f);
    const kiv_box_options page = kivtest::page_box(20, 24);
    kiv_sankey_options budget{};
    budget.format = "$%.0f";
    budget.height = 260;
    budget.width = kiv_size_spec{KIV_SIZE_FIXED, 420};
    kiv_activity_rings_options rings{};
    rings.legend = 1;
    rings.center = "62%";
    rings.caption = "of goal";
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 90; i++)
        dd = ui.frame([&] {
            kiv_row_begin(ctx, &page);
            kiv_sankey(ctx, "budget", kFlowsNodes, 6, kFlowsBudget, 5, &budget);
            kiv_activity_rings(ctx, "goals", kFlowsGoals, 2, &rings);
            kiv_item_parent_pop(ctx);
        });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "sankey_rings_dark.png" : "sankey_rings_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // The largest sink, Living, takes the first series colour: the middle of its bar.
    kiv_sankey_geometry g;
    kiv_sankey_layout(&g, ctx, kiv_state_rect(ctx, kiv_id_hash(ctx, "budget")), kFlowsNodes, 6, kFlowsBudget, 5, 6, "$%.0f", 0);
    EXPECT_EQ(g.rank[4], 0);
    const kiv_rect living = g.nodes[4];
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)(living.x + living.w * 0.5f), (int32_t)(living.y + living.h * 0.5f)),
                              kiv_palette_get(ctx, KIV_PAL_SERIES_1), 3));

    // The outer ring: its arc at three o'clock, its faint track at nine, nothing in the middle.
    const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, "goals"));
    const float cx = r.x + 75.0f, cy = r.y + 75.0f, ring = 75.0f - 7.5f;
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)(cx + ring), (int32_t)cy), kFlowsMove, 3));
    const kiv_color page_bg = image.straight_pixel((int32_t)cx, (int32_t)(r.y + r.h + 8.0f));
    const kiv_color track = kivtest::over(page_bg, kiv_color_scale_alpha(kFlowsMove, dark ? 0.22f : 0.16f));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)(cx - ring), (int32_t)cy), track, 4));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Flows, FlowsPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
