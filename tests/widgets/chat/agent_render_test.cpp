// An agent plan, status pills, the loaders and an image compare with two pictures,
// drawn through the software rasteriser at scale 2 in light and dark. The pictures are
// kept in the test output folder for a person to look at; the checks are what a reader
// sees first: the line in the progress colour beside the first step, the border colour
// below the running one, the before picture left of the divider and the after one right
// of it, the white handle.
#include "support/id_oracle.h"
#include "support/render.h"
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float kAgentScale = 2.0f;
constexpr float kAgentWidth = 420.0f, kAgentHeight = 700.0f;

// A flat 16 x 16 picture of one colour.
uint64_t flat_agent_picture(kiv_ctx* ctx, kiv_color c) {
    std::vector<uint8_t> rgba(16 * 16 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = (uint8_t)c;
        rgba[i + 1] = (uint8_t)(c >> 8);
        rgba[i + 2] = (uint8_t)(c >> 16);
        rgba[i + 3] = 255;
    }
    return kiv_texture_create(ctx, 16, 16, rgba.data());
}

struct AgentScene {
    uint64_t before = 0, after = 0;
    float split = 0.35f;
};

void build_agent_scene(kiv_ctx* ctx, AgentScene& s) {
    kiv_box_options page{};
    page.pad = 12;
    page.gap = 10;
    page.width = {KIV_SIZE_GROW, 1};
    page.height = {KIV_SIZE_GROW, 1};
    page.bg = KIV_COLOR_TOKEN(KIV_PAL_BACKGROUND);
    kiv_column_begin(ctx, &page);
    const kiv_plan_step steps[] = {
        {"Read the failing test", nullptr, KIV_TASK_DONE},
        {"Check the changelog", "nothing since 2.3", KIV_TASK_SKIPPED},
        {"Patch the parser", nullptr, KIV_TASK_RUNNING},
        {"Run the suite", "3 failures on 32-bit", KIV_TASK_FAILED},
        {"Open a pull request", nullptr, KIV_TASK_PENDING},
    };
    kiv_agent_plan(ctx, "plan", steps, 5, nullptr);
    kiv_row_begin(ctx, nullptr);
    kiv_agent_status_options running{};
    running.status = KIV_TASK_RUNNING;
    running.seconds = 75.0f;
    kiv_agent_status(ctx, "Editing", &running);
    kiv_agent_status_options failed{};
    failed.status = KIV_TASK_FAILED;
    kiv_agent_status(ctx, "Build failed", &failed);
    kiv_item_parent_pop(ctx);
    kiv_row_begin(ctx, nullptr);
    for (int32_t style = KIV_LOADER_DOTS; style <= KIV_LOADER_GRID; style++) {
        kiv_loader_options o{};
        o.style = style;
        o.size = 32.0f;
        kiv_loader(ctx, &o);
    }
    kiv_item_parent_pop(ctx);
    kiv_image_compare_options o{};
    o.height = 160.0f;
    o.aspect = 2.0f;
    kiv_image_compare(ctx, "compare", s.before, s.after, &s.split, &o);
    kiv_item_parent_pop(ctx);
}

class AgentPicture : public testing::TestWithParam<int> {};

TEST_P(AgentPicture, LightAndDark) {
    const int dark = GetParam();
    kiv_ctx_options o{};
    o.dark = dark;
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_theme_init(ctx, dark, 2);
    kiv_anim_set_off(ctx, 1);
    kiv_ctx_set_display(ctx, kAgentWidth, kAgentHeight, kAgentScale);
    AgentScene s;
    s.before = flat_agent_picture(ctx, 0xFF808080u);
    s.after = flat_agent_picture(ctx, 0xFF2060E0u);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame([&] { build_agent_scene(ctx, s); });

    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "agent_dark.png" : "agent_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) {
        return kivtest::straight(image.pixel((int32_t)(x * kAgentScale), (int32_t)(y * kAgentScale)));
    };

    // The line beside the rows: between the first two icons in the accent, below the
    // running step in the border colour.
    const uint32_t plan = kiv_id_hash(ctx, "plan");
    auto row = [&](int32_t i) {
        return kiv_state_rect(ctx, kivtest::index_id_oracle(plan ^ 0x811cca2cu ^ 0x811C9DC5u, i));
    };
    // Just below an icon's holder the line shows: row 0 is reached, row 2 runs, so below
    // row 0 it is the accent and below row 2 the border colour.
    const kiv_rect r0 = row(0), r2 = row(2);
    EXPECT_TRUE(kivtest::near(at(r0.x + 10.0f, r0.y + 33.0f), kiv_palette_get(ctx, KIV_PAL_ACCENT), 40));
    EXPECT_TRUE(kivtest::near(at(r2.x + 10.0f, r2.y + 33.0f), kiv_palette_get(ctx, KIV_PAL_BORDER), 40));

    const kiv_rect cmp = kiv_state_rect(ctx, kiv_id_hash(ctx, "compare"));
    EXPECT_TRUE(kivtest::near(at(cmp.x + cmp.w * 0.2f, cmp.y + cmp.h - 10.0f), 0xFF808080u, 8));
    EXPECT_TRUE(kivtest::near(at(cmp.x + cmp.w * 0.6f, cmp.y + cmp.h - 10.0f), 0xFF2060E0u, 8));
    EXPECT_TRUE(kivtest::near(at(cmp.x + cmp.w * 0.35f + 10.0f, cmp.y + cmp.h * 0.5f + 12.0f), 0xFFFFFFFFu, 8))
        << "the handle";
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Chat, AgentPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
