// A branching history in the commit graph with a focused selection, ref badges and a
// merge, drawn through the software rasteriser at scale 2 in light and dark. The
// pictures are kept in the test output folder for a person to look at; the checks are
// what a reader sees first: the selected row's tint and the first lane's dot.
#include "support/id_oracle.h"
#include "support/render.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kGraphScale = 2.0f;

const kiv_commit_graph_entry kGraphCommits[] = {
    {"9f3c2a1b7e6d", "Merge branch 'feature/search'", "Grace Hopper", "2 hours ago", "main, origin/main", {1, 4}},
    {"8e2b1a0c9d8f", "Update the changelog", "Grace Hopper", "3 hours ago", nullptr, {2, -1}},
    {"7d1a0b9c8e7f", "Fix the 32-bit build\nThe cast truncated.", "Alan Turing", "5 hours ago", nullptr, {3, -1}},
    {"6c0b9a8d7f6e", "Release 1.4", "Grace Hopper", "yesterday", "tag: v1.4", {6, -1}},
    {"5b9a8c7d6e5f", "Search: rank exact matches first", "Ada Lovelace", "yesterday", "feature/search", {5, -1}},
    {"4a8b7c6d5e4f", "Search: index titles", "Ada Lovelace", "2 days ago", nullptr, {6, -1}},
    {"3f7a6b5c4d3e", "Split the parser into stages", "Alan Turing", "3 days ago", nullptr, {-1, -1}},
};

class CommitGraphPicture : public testing::TestWithParam<int> {};

TEST_P(CommitGraphPicture, LightAndDark) {
    const int dark = GetParam();
    kiv_ctx_options o{};
    o.dark = dark;
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_theme_init(ctx, dark, 2);
    kiv_anim_set_off(ctx, 1);
    kiv_ctx_set_display(ctx, 640, 250, kGraphScale);
    int32_t selected = 2;
    auto body = [&] {
        kiv_commit_graph_options g{};
        g.height = -1.0f;
        g.selected = &selected;
        kiv_commit_graph(ctx, "log", kGraphCommits, 7, &g);
    };
    ui.frames(2, body);
    ui.key(KIV_KEY_TAB);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);

    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "commit_graph_dark.png" : "commit_graph_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) {
        return kivtest::straight(image.pixel((int32_t)(x * kGraphScale), (int32_t)(y * kGraphScale)));
    };
    const uint32_t id = kiv_id_hash(ctx, "log");
    auto row = [&](int32_t r) { return kiv_state_rect(ctx, kivtest::index_id_oracle(id ^ 0x811c5d1bu ^ 0x811C9DC5u, r)); };
    const kiv_rect selected_row = row(2);
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    EXPECT_TRUE(kivtest::near(at(selected_row.x + selected_row.w - 4.0f, selected_row.y + 15.0f),
                              kiv_color_mix(surface, kiv_palette_get(ctx, KIV_PAL_ACCENT), 0.16f), 6))
        << "the focused selection's tint";
    const kiv_rect first = row(0);
    EXPECT_TRUE(kivtest::near(at(first.x + 10.0f, first.y + 15.0f + 3.5f), kiv_palette_get(ctx, KIV_PAL_SERIES_1), 40))
        << "lane 0's dot";
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Devtools, CommitGraphPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
