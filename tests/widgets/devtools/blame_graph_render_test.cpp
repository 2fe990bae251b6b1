// A blamed file and a dependency graph, drawn through the software rasteriser at scale
// 2 in light and dark, with the pointer over a gutter and a node. The pictures are kept
// in the test output folder for a person to look at; the checks are what a reader sees
// first: the newest commit's full age bar, the hovered commit's tint, and the hovered
// card's fill against a dimmed one.
#include "support/id_oracle.h"
#include "support/render.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kPictureScale = 2.0f;
constexpr int64_t kPictureNow = 1700000000;

const char* const kBlameLines[] = {
    "#include <stdio.h>", "", "/* Prints the greeting",
    "   and a newline. */", "int main(void) {", "    printf(\"hello\\n\");",
    "    return 0;", "}",
};
const int32_t kBlameMap[] = {0, 0, 1, 1, 2, 2, 2, 0};
const kiv_blame_commit kBlameCommits[] = {
    {"3f7a6b5c4d3e", "Ada Lovelace", "Start the program", kPictureNow - 86400 * 200},
    {"8e2b1a0c9d8f", "Grace Hopper", "Explain the greeting", kPictureNow - 86400 * 9},
    {"9f3c2a1b7e6d", "Alan Turing", "Return from main", kPictureNow - 3600 * 5},
};

const kiv_graph_node kPictureNodes[] = {
    {"app", "the program", KIV_TONE_ACCENT}, {"http", "client", KIV_TONE_INFO}, {"json", nullptr, KIV_TONE_SUCCESS},
    {"tls", nullptr, KIV_TONE_WARNING},     {"zlib", nullptr, 0},              {"libc", "runtime", KIV_TONE_VIOLET},
};
const kiv_graph_edge kPictureEdges[] = {{0, 1}, {0, 2}, {1, 3}, {1, 4}, {3, 5}, {4, 5}, {2, 5}, {0, 5}};

class BlameGraphPicture : public testing::TestWithParam<int> {};

TEST_P(BlameGraphPicture, LightAndDark) {
    const int dark = GetParam();
    kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_anim_set_off(ctx, 1);
    kiv_ctx_set_display(ctx, 640, 520, kPictureScale);
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(12.0f, 12.0f);
        kiv_box_begin(ctx, &page);
        kiv_blame_options b{};
        b.height = 180.0f;
        b.lang = "c";
        b.now = kPictureNow;
        kiv_blame(ctx, "file", kBlameLines, 8, kBlameMap, kBlameCommits, 3, &b);
        kiv_graph_view_options g{};
        g.height = 300.0f;
        kiv_graph_view(ctx, "deps", kPictureNodes, 6, kPictureEdges, 8, &g);
        kiv_item_parent_pop(ctx);
    };
    ui.frames(3, body);
    const uint32_t blame = kiv_id_hash(ctx, "file");
    const kiv_rect gutter = kiv_state_rect(ctx, kivtest::index_id_oracle(blame, 5) ^ 6u);
    ui.move(gutter.x + 20.0f, gutter.y + 10.0f);
    ui.frames(2, body);
    const uint32_t graph = kiv_id_hash(ctx, "deps");
    const auto* st = (const kiv_graph_view_state*)kivtest::state_block(ctx, graph ^ 0x6a9fu, sizeof(kiv_graph_view_state));
    ASSERT_NE(st, nullptr);
    const kiv_rect panel = kiv_state_rect(ctx, graph);
    auto card = [&](int32_t i) {
        const kiv_graph_layout_node& v = st->layout[i];
        return kiv_rect{panel.x + st->pan_x + v.x * st->zoom, panel.y + st->pan_y + v.y * st->zoom, v.w * st->zoom,
                        v.h * st->zoom};
    };
    // The light picture keeps the pointer on the gutter, the dark one moves it to a card.
    const kiv_rect hovered = card(1);
    if (dark) ui.move(hovered.x + hovered.w - 6.0f, hovered.y + hovered.h - 6.0f);
    ui.frame(body);
    const kiv_draw_data* dd = ui.frame(body);

    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "blame_graph_dark.png" : "blame_graph_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) {
        return kivtest::straight(image.pixel((int32_t)(x * kPictureScale), (int32_t)(y * kPictureScale)));
    };
    const kiv_color tint = kiv_theme_accent(ctx) != 0 ? kiv_palette_get(ctx, KIV_PAL_ACCENT)
                                                      : kiv_theme_tone_color(ctx, KIV_TONE_INFO);
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const kiv_rect newest = kiv_state_rect(ctx, kivtest::index_id_oracle(blame, 4));
    const kiv_color row_fill = dark ? surface : kivtest::over(surface, kiv_color_scale_alpha(tint, 0.07f));
    EXPECT_TRUE(kivtest::near(at(newest.x + 1.5f, newest.y + 10.0f), kivtest::over(row_fill, tint), 6))
        << "the newest commit's bar at full strength";
    EXPECT_TRUE(kivtest::near(at(newest.x + newest.w - 20.0f, newest.y + 12.0f), row_fill, 6))
        << "the hovered commit's lines are tinted, the others not";
    if (dark) {
        const kiv_color panel_fill =
            kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BACKGROUND), surface, 0.45f);
        const kiv_rect dimmed = card(2);
        EXPECT_TRUE(kivtest::near(at(hovered.x + hovered.w - 10.0f, hovered.y + 4.0f),
                                  kivtest::over(panel_fill, kiv_palette_get(ctx, KIV_PAL_HOVER)), 6))
            << "the hovered card";
        EXPECT_TRUE(kivtest::near(at(dimmed.x + dimmed.w - 10.0f, dimmed.y + 4.0f),
                                  kivtest::over(panel_fill, kiv_color_mix(surface, kiv_palette_get(ctx, KIV_PAL_BACKGROUND), 0.5f)), 6))
            << "a card away from the hovered one is dimmed";
    }
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Devtools, BlameGraphPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
