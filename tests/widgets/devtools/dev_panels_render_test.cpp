// The keymap, the coverage table, the uptime panel and the feature-flag console drawn
// through the software rasteriser at scale 2 in light and dark. The pictures are kept in
// the test output folder for a person to look at; the checks are what a reader sees
// first: a bound key's tint and category strip, and the outage and degraded bars.
#include "support/id_oracle.h"
#include "support/render.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The display scale and the pixel lookup in `at` both use this factor, so a point at x = 100 is
// read from pixel 200.
constexpr float kPanelsScale = 2.0f;

// The last number picks the entry of kPanelCategories, so Save belongs to File and Undo to Edit.
// Ctrl+D is bound twice, which makes one cap stand for two bindings. The count is passed below as
// a plain 6 and has to follow the table.
const kiv_key_binding kPanelKeys[] = {
    {KIV_MOD_CTRL, KIV_KEY_S, "Save", 0},       {KIV_MOD_CTRL, KIV_KEY_F, "Find", 1},
    {KIV_MOD_CTRL, KIV_KEY_P, "Quick open", 2}, {KIV_MOD_CTRL, KIV_KEY_D, "Duplicate", 3},
    {KIV_MOD_CTRL, KIV_KEY_D, "Next match", 3}, {KIV_MOD_CTRL, KIV_KEY_Z, "Undo", 3},
};
const char* const kPanelCategories[] = {"File", "Search", "Navigate", "Edit"};
// Three pairs of numbers per file, the second at most the first. README.md has zeros throughout,
// so a share worked out for it would have nothing to divide by.
const kiv_coverage_file kPanelFiles[] = {
    {"src/core/arena.cpp", 212, 204, 40, 37, 14, 14},  {"src/core/input.cpp", 640, 302, 190, 101, 38, 29},
    {"src/text/atlas.cpp", 410, 330, 88, 80, 22, 22},  {"src/host/window.cpp", 760, 0, 210, 0, 40, 0},
    {"README.md", 0, 0, 0, 0, 0, 0},
};

class DevPanelsPicture : public testing::TestWithParam<int> {};

TEST_P(DevPanelsPicture, LightAndDark) {
    const int dark = GetParam();
    kiv_ctx_options co = kivtest::picture_options(dark);
    kivtest::Ui ui(&co);
    kiv_ctx* ctx = ui.ctx();
    kiv_anim_set_off(ctx, 1);
    kiv_ctx_set_display(ctx, 760, 1120, kPanelsScale);
    float days[40];
    // Day 30 is the outage and day 20 the degraded one; the samples further down use the same two
    // indices.
    for (int32_t d = 0; d < 40; d++) days[d] = d == 30 ? 0.5f : d == 20 ? 0.97f : 1.0f;
    // Search has no days at all, a null pointer with a count of 0. The samples look at service 0,
    // the API.
    const kiv_uptime_service services[] = {{"API", days, 40}, {"Search", nullptr, 0}};
    kiv_feature_flag flags[2] = {{"new_checkout", "One-page checkout", {1, 0}, {25, 0}},
                                 {"search_v2", nullptr, {0, 1}, {0, 100}}};
    const char* const envs[] = {"Staging", "Production"};
    // The keymap gets a pointer to this, so it is declared outside the body and keeps its value
    // from frame to frame.
    int32_t filter = KIV_MOD_CTRL;
    auto body = [&] {
        kiv_box_options page = kivtest::page_box(12.0f, 16.0f);
        kiv_box_begin(ctx, &page);
        kiv_keymap_options k{};
        k.categories = kPanelCategories;
        k.category_count = 4;
        k.filter = &filter;
        kiv_keymap(ctx, "keys", kPanelKeys, 6, &k);
        kiv_coverage(ctx, "coverage", kPanelFiles, 5, nullptr);
        kiv_uptime(ctx, "uptime", services, 2, nullptr);
        kiv_feature_flags(ctx, "flags", flags, 2, envs, 2, nullptr);
        kiv_container_end(ctx);
    };
    const kiv_draw_data* dd = nullptr;
    // Layout depends on sizes measured in earlier frames, so several are run and the last one's
    // draw data is rasterised.
    for (int i = 0; i < 4; i++) dd = ui.frame(body);

    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "dev_panels_dark.png" : "dev_panels_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) {
        return kivtest::straight(image.pixel((int32_t)(x * kPanelsScale), (int32_t)(y * kPanelsScale)));
    };

    // The S cap under Ctrl: the surface tinted toward its category.
    const kiv_rect board = kiv_state_rect(ctx, kiv_id_hash(ctx, "keys") ^ 0x4b3au);
    // The keyboard is a separate item whose id is the widget's id with 0x4b3a mixed in. The rect
    // above uses the same id, and the caps' x and y count from that rect's corner.
    const kiv_item* keyboard = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "keys") ^ 0x4b3au);
    ASSERT_NE(keyboard, nullptr);
    const kiv_keymap_keys_data* caps = (const kiv_keymap_keys_data*)keyboard->draw_data;
    const kiv_keymap_cap* s = nullptr;
    for (int32_t c = 0; c < caps->count; c++)
        if (std::string(caps->caps[c].label) == "S") s = &caps->caps[c];
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(kivtest::near(at(board.x + s->x + s->w - 5.0f, board.y + s->y + 5.0f), s->fill, 6)) << "S's tint";
    EXPECT_TRUE(kivtest::near(at(board.x + s->x + s->w * 0.5f, board.y + s->y + s->h - 3.0f), s->category, 30))
        << "S's category strip";

    const kiv_color warning = kiv_palette_get(ctx, KIV_PAL_WARNING);
    // The id follows the nesting of the widget: its own id, then the service index 0, then "bars".
    const kiv_rect strip = kiv_state_rect(ctx, kivtest::id_oracle(kiv_id_hash_int(kiv_id_hash(ctx, "uptime"), 0), "bars"));
    const kiv_uptime_bars_data* bars =
        (const kiv_uptime_bars_data*)kivtest::item_with_id(
            ctx, kivtest::id_oracle(kiv_id_hash_int(kiv_id_hash(ctx, "uptime"), 0), "bars"))
            ->draw_data;
    // Bar i starts at i times the pitch. With bars 6 wide and a gap of 2 the pitch is 8, and the
    // middle of day 30 lies at 243.
    const float pitch = bars->bar_width + bars->gap;
    EXPECT_TRUE(kivtest::near(at(strip.x + 30.0f * pitch + bars->bar_width * 0.5f, strip.y + 15.0f),
                              kiv_palette_get(ctx, KIV_PAL_DANGER), 8))
        << "the outage bar";
    EXPECT_TRUE(kivtest::near(at(strip.x + 20.0f * pitch + bars->bar_width * 0.5f, strip.y + 15.0f), warning, 8))
        << "the degraded bar";
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Devtools, DevPanelsPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
