// A flame graph through the software rasteriser in light and dark: a zoomed, scrolled
// profile with a selected span and a burst of sub-pixel calls merged into a sliver.
// The pictures are kept in the test output folder for a person to look at; the checks
// are the fills a reader notices first.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <string>
#include <vector>

namespace {

std::vector<kiv_flame_span> flame_picture_profile() {
    std::vector<kiv_flame_span> v = {
        {"frame", 0.000, 0.016, 0, 0},   {"update", 0.0005, 0.006, 1, 0}, {"layout", 0.0062, 0.011, 1, 0},
        {"paint", 0.0112, 0.0158, 1, 0}, {"parse", 0.0006, 0.003, 2, 0},  {"measure text", 0.0063, 0.009, 2, 0},
        {"raster", 0.0113, 0.015, 2, 0}, {nullptr, 0.0007, 0.0012, 3, 0},
    };
    for (int i = 0; i < 200; i++) v.push_back({"alloc", 0.0091 + i * 1e-5, 0.0091 + i * 1e-5 + 4e-6, 3, 0});
    kiv_flame_sort(v.data(), (int32_t)v.size());
    return v;
}

class FlamePicture : public testing::TestWithParam<int> {};

TEST_P(FlamePicture, ZoomedScrolledProfileWithSelectionAndSliver) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    const std::vector<kiv_flame_span> spans = flame_picture_profile();
    kiv_flame_view view = {0.004, 0.013, 10.0f};
    int32_t selected = 2; // layout
    kiv_flame_graph_options opt{};
    opt.height = 100;
    const kiv_draw_data* dd = nullptr;
    for (int frame = 0; frame < 3; frame++)
        dd = ui.frame([&] { kiv_flame_graph(ctx, "picture", spans.data(), (int32_t)spans.size(), &view, &selected, &opt); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "flame_graph_dark.png" : "flame_graph_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    const uint32_t id = kiv_id_hash(ctx, "picture");
    // The "paint" bar, right of its label, on depth 1 (it runs past the plot).
    kiv_span_bar paint{};
    kiv_span_style(ctx, &paint, nullptr, 0, "paint", 0, 0, 100);
    const kiv_flame_span& paint_span = spans[3];
    const kiv_rect pr = kiv_flame_graph_span_rect(ctx, id, &paint_span);
    ASSERT_GT(pr.w, 0.0f);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)(pr.x + 70), (int32_t)(pr.y + pr.h * 0.5f)),
                              paint.fill, 3));
    // The burst of allocations on depth 3, one grey sliver.
    const kiv_color sliver = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                           kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), dark ? 0.32f : 0.26f);
    const kiv_flame_span burst = {"alloc", 0.0091, 0.0111, 3, 0};
    const kiv_rect br = kiv_flame_graph_span_rect(ctx, id, &burst);
    ASSERT_GT(br.w, 0.0f);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)(br.x + br.w * 0.5f), (int32_t)(br.y + 6)), sliver, 3));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Themes, FlamePicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
