// A node editor drawn through the software rasteriser, in light and dark: three
// nodes with typed pins, two links, a content area, one selected node and the
// minimap. The pictures are kept in the test output folder for a person to look at;
// the checks are the colours a reader notices first.
#include "support/render.h"
#include "widgets/canvas/internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kWidth = 720, kHeight = 420;

struct Scene {
    kiv_canvas_view view{20, 20, 1};
    float x[3] = {20, 300, 300}, y[3] = {30, 20, 200};
};

void build(kiv_ctx* ctx, Scene* s) {
    kiv_node_editor_options o{};
    o.minimap = 1;
    o.height = {KIV_SIZE_GROW, 1};
    ASSERT_TRUE(kiv_node_editor_begin(ctx, "render", &s->view, &o));
    kiv_node_pin_options colour{}, number{};
    colour.type = 1;
    number.type = 2;
    kiv_node_begin(ctx, 1, &s->x[0], &s->y[0], "Texture", nullptr);
    kiv_node_output(ctx, 11, "Colour", &colour);
    kiv_node_output(ctx, 12, "Alpha", &number);
    kiv_node_end(ctx);
    kiv_node_begin(ctx, 2, &s->x[1], &s->y[1], "Mix", nullptr);
    kiv_node_input(ctx, 21, "A", &colour);
    kiv_node_input(ctx, 22, "Factor", &number);
    kiv_node_content_begin(ctx);
    kiv_item_push_sized(ctx, 0xC0u, {KIV_SIZE_GROW, 1}, {KIV_SIZE_FIXED, 24});
    kiv_node_content_end(ctx);
    kiv_node_output(ctx, 23, "Result", &colour);
    kiv_node_end(ctx);
    kiv_node_begin(ctx, 3, &s->x[2], &s->y[2], "Preview", nullptr);
    kiv_node_input(ctx, 31, "Colour", &colour);
    kiv_node_input(ctx, 32, "Unlinked", nullptr);
    kiv_node_end(ctx);
    kiv_node_link(ctx, 1, 11, 21);
    kiv_node_link(ctx, 2, 23, 31);
    kiv_node_editor_end(ctx);
}

class NodeEditorScene : public testing::TestWithParam<int> {};

TEST_P(NodeEditorScene, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Harness h(&o);
    kiv_ctx* ctx = h.ctx();
    kiv_ctx_set_display(ctx, kWidth, kHeight, 1.0f);
    Scene s;
    auto frame = [&] {
        h.begin();
        build(ctx, &s);
        return h.end();
    };
    for (int i = 0; i < 3; i++) frame();
    // Select the Mix node with a click on its header.
    kiv_input_mouse_move(ctx, 20 + 300 + 80, 20 + 20 + 15);
    frame();
    kiv_input_mouse_button(ctx, 0, 1);
    frame();
    kiv_input_mouse_button(ctx, 0, 0);
    kiv_input_mouse_move(ctx, 700, 400);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = frame();

    kivtest::SoftRenderer renderer(kivtest::soft_renderer_for(h.textures));
    ASSERT_TRUE(renderer);
    kivtest::Image image = kivtest::rasterize(renderer.get(), dd);
    const std::string name = dark ? "node_editor_dark.png" : "node_editor_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // Screen = canvas + (20, 20) pan + the editor's place at the window's corner.
    auto at = [&](float cx, float cy) { return kivtest::straight(image.pixel((int)(cx + 20), (int)(cy + 20))); };
    kiv_color card = kiv_palette_get(ctx, dark ? KIV_PAL_SURFACE_RAISED : KIV_PAL_SURFACE);
    EXPECT_TRUE(kivtest::near(at(20 + 150, 30 + 20), card, 10)) << std::hex << at(170, 50);
    // The selected node's border is the accent (its left edge, below the header).
    kiv_color accent = kiv_palette_get(ctx, KIV_PAL_ACCENT);
    EXPECT_TRUE(kivtest::near(at(300, 20 + 110), accent, 40)) << std::hex << at(300, 130);
    // A connected pin is a disc of its type colour; node 3's untyped, unlinked pin is a
    // ring around the card's fill.
    kiv_color series1 = kiv_palette_get(ctx, KIV_PAL_SERIES_1);
    EXPECT_TRUE(kivtest::near(at(20 + 184, 30 + 53), series1, 24)) << std::hex << at(204, 83);
    EXPECT_TRUE(kivtest::near(at(300, 200 + 79), card, 10)) << std::hex << at(300, 279);
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Canvas, NodeEditorScene, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
