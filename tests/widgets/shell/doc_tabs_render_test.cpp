// Document tabs drawn through the software rasteriser, in light and dark at scales 1
// and 2: a strip over a content area, its second tab active and dirty, one with an
// icon, one hovered, and a dragged tab lifted over its neighbours. The pictures are
// kept for a person to look at; the checks are what a reader sees first: the active
// tab opens into the content (no line under it), the strip's bottom line elsewhere,
// the dirty dot, the hover tint, and the lifted tab's place and shadow.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/shell/kiv_shell.h"

#include <string>
#include <tuple>

using kivtest::Ui;
using kivtest::slot;

namespace {

constexpr int32_t kTabsWidth = 560, kTabsHeight = 150;
constexpr const char* kTabsPencil = "\xEE\x87\xB9";

void doc_tabs_scene(kiv_ctx* ctx, int32_t* active) {
    kiv_box_options page = kivtest::page_box(0, 0);
    page.bg = KIV_COLOR_TOKEN(KIV_PAL_BACKGROUND);
    kiv_column_begin(ctx, &page);
    const kiv_doc_tab tabs[] = {{"notes.txt", nullptr, nullptr, 0, 0},
                                {"main.cpp", kTabsPencil, nullptr, 1, 0},
                                {"README.md", nullptr, nullptr, 0, 0},
                                {"build.sh", nullptr, nullptr, 1, 0}};
    kiv_doc_tabs_options o{};
    o.shortcuts = 1;
    kiv_doc_tabs(ctx, "docs", tabs, 4, active, &o);
    kiv_box_options body{};
    body.width = {KIV_SIZE_GROW, 1};
    body.height = {KIV_SIZE_GROW, 1};
    body.bg = KIV_COLOR_TOKEN(KIV_PAL_SURFACE);
    kiv_column_begin(ctx, &body);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
}

class DocTabsPicture : public testing::TestWithParam<std::tuple<int, float>> {};

TEST_P(DocTabsPicture, LightAndDarkAtTwoScales) {
    const int dark = std::get<0>(GetParam());
    const float scale = std::get<1>(GetParam());
    const kiv_ctx_options options = kivtest::picture_options(dark);
    Ui ui(&options);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kTabsWidth, kTabsHeight, scale);
    int32_t active = 1;
    for (int i = 0; i < 3; i++) ui.frame([&] { doc_tabs_scene(ctx, &active); });
    kiv_id_push(ctx, "docs");
    const uint32_t ids[] = {kiv_id_hash(ctx, "notes.txt"), kiv_id_hash(ctx, "main.cpp"), kiv_id_hash(ctx, "README.md"),
                            kiv_id_hash(ctx, "build.sh")};
    kiv_id_pop(ctx);
    const kiv_rect notes = kiv_state_rect(ctx, ids[0]), main = kiv_state_rect(ctx, ids[1]);
    const kiv_rect readme = kiv_state_rect(ctx, ids[2]), build = kiv_state_rect(ctx, ids[3]);
    // Hover README, then lift build.sh and drag it a little to the left.
    ui.move(readme.x + readme.w * 0.5f, readme.y + readme.h * 0.5f);
    for (int i = 0; i < 20; i++) ui.frame([&] { doc_tabs_scene(ctx, &active); });
    const kiv_draw_data* hovered = ui.frame([&] { doc_tabs_scene(ctx, &active); });
    const kivtest::Image plain = kivtest::picture(ui.h.textures, hovered);
    ui.move(build.x + 20.0f, build.y + build.h * 0.5f);
    ui.frame([&] { doc_tabs_scene(ctx, &active); });
    ui.press();
    ui.frame([&] { doc_tabs_scene(ctx, &active); });
    ui.move(build.x - 10.0f, build.y + build.h * 0.5f);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 30; i++) dd = ui.frame([&] { doc_tabs_scene(ctx, &active); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string suffix = std::string(dark ? "dark" : "light") + (scale > 1.0f ? "_2" : "");
    EXPECT_TRUE(kivtest::write_png(plain, "doc_tabs_" + suffix + ".png"));
    EXPECT_TRUE(kivtest::write_png(image, "doc_tabs_drag_" + suffix + ".png"));
    auto at = [&](const kivtest::Image& img, float x, float y) {
        return img.straight_pixel((int)(x * scale), (int)(y * scale));
    };
    const float bottom = main.y + main.h - 0.5f;
    // The active tab merges into the content: its surface runs through the strip's line.
    EXPECT_TRUE(kivtest::near(at(plain, main.x + main.w * 0.5f, bottom), slot(ctx, KIV_PAL_SURFACE), 3));
    // Under the first tab the strip's line shows in the border colour.
    EXPECT_TRUE(kivtest::near(at(plain, notes.x + notes.w * 0.5f, bottom), slot(ctx, KIV_PAL_BORDER), 3));
    // The dirty active tab shows its dot in the close button's place.
    const kiv_vec2 dot = kivtest::centre_of(ctx, ids[1] ^ 0xc105eu);
    EXPECT_TRUE(kivtest::near(at(plain, dot.x, dot.y), slot(ctx, KIV_PAL_TEXT_SECONDARY), 40));
    // The hovered tab is tinted, the idle one is not.
    EXPECT_FALSE(kivtest::near(at(plain, readme.x + 4, readme.y + readme.h * 0.5f),
                               at(plain, notes.x + 4, notes.y + notes.h * 0.5f), 1));
    // The lifted tab follows the pointer and casts a shadow beside itself onto the strip.
    const kiv_item* lifted = kivtest::item_with_id(ctx, ids[3]);
    ASSERT_NE(lifted, nullptr);
    EXPECT_NEAR(lifted->offset_x, -30.0f, 0.5f);
    const float mid = build.y + build.h * 0.5f;
    // (A shadow on the dark background is all but black on black.)
    if (!dark) {
        EXPECT_FALSE(
            kivtest::near(at(image, lifted->x + lifted->offset_x - 2.0f, mid), at(image, kTabsWidth - 8.0f, mid), 2));
    }
    kivtest::keep_png_on_failure(image, "doc_tabs_drag_" + suffix + ".png");
}

INSTANTIATE_TEST_SUITE_P(Widgets, DocTabsPicture, testing::Combine(testing::Values(0, 1), testing::Values(1.0f, 2.0f)),
                         [](const testing::TestParamInfo<std::tuple<int, float>>& info) {
                             return std::string(std::get<0>(info.param) ? "Dark" : "Light") +
                                    (std::get<1>(info.param) > 1.0f ? "Scale200" : "Scale100");
                         });

} // namespace
