// A board drawn through the software rasteriser, in light and dark: notes in tones,
// a plain and a locked one, one selected note with its ring, a labelled arrow, a
// dashed elbow and a dotted straight connector, and the minimap. The pictures are kept
// in the test output folder for a person to look at; the checks are the colours a
// reader notices first.
#include "support/render.h"
#include "widgets/canvas/internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kBoardWidth = 760, kBoardHeight = 440;

struct BoardScene {
    kiv_canvas_view view{20, 20, 1};
    kiv_board_rect rects[4] = {{20, 30, 0, 0}, {300, 20, 0, 0}, {300, 220, 180, 80}, {40, 240, 0, 0}};
    int32_t tones[4] = {KIV_TONE_INFO, KIV_TONE_SUCCESS, KIV_TONE_WARNING, KIV_TONE_NEUTRAL};
};

void build_board(kiv_ctx* ctx, BoardScene* s) {
    kiv_board_options o{};
    o.minimap = 1;
    o.height = {KIV_SIZE_GROW, 1};
    ASSERT_TRUE(kiv_board_begin(ctx, "render", &s->view, &o));
    for (uint32_t i = 0; i < 4; i++) {
        kiv_board_item_options io{};
        io.tone = s->tones[i];
        io.locked = i == 3;
        if (kiv_board_item_begin(ctx, i + 1, &s->rects[i], &io)) {
            kiv_item_text(ctx, i == 3 ? "Locked" : "Note", KIV_FONT_MEDIUM, 14, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0);
            kiv_board_item_end(ctx);
        }
    }
    kiv_board_link_options arrow{}, dashed{}, dotted{};
    arrow.end_cap = KIV_BOARD_CAP_ARROW;
    arrow.label = "next";
    dashed.path = KIV_BOARD_ELBOW;
    dashed.dash = KIV_BOARD_DASHED;
    dashed.start_cap = KIV_BOARD_CAP_DOT;
    dotted.path = KIV_BOARD_STRAIGHT;
    dotted.dash = KIV_BOARD_DOTTED;
    dotted.tone = KIV_TONE_DANGER;
    kiv_board_link(ctx, 10, 1, 2, &arrow);
    kiv_board_link(ctx, 11, 2, 3, &dashed);
    kiv_board_link(ctx, 12, 4, 3, &dotted);
    kiv_board_end(ctx);
}

class BoardScenePicture : public testing::TestWithParam<int> {};

TEST_P(BoardScenePicture, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Harness h(&o);
    kiv_ctx* ctx = h.ctx();
    kiv_ctx_set_display(ctx, kBoardWidth, kBoardHeight, 1.0f);
    BoardScene s;
    auto frame = [&] {
        h.begin();
        build_board(ctx, &s);
        return h.end();
    };
    for (int i = 0; i < 3; i++) frame();
    // Select the success note with a click on it.
    kiv_input_mouse_move(ctx, 20 + 300 + 80, 20 + 20 + 30);
    frame();
    kiv_input_mouse_button(ctx, 0, 1);
    frame();
    kiv_input_mouse_button(ctx, 0, 0);
    kiv_input_mouse_move(ctx, 740, 20);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = frame();

    kivtest::SoftRenderer renderer(kivtest::soft_renderer_for(h.textures));
    ASSERT_TRUE(renderer);
    kivtest::Image image = kivtest::rasterize(renderer.get(), dd);
    const std::string name = dark ? "board_dark.png" : "board_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // Screen = canvas + (20, 20) pan + the board's place at the window's corner.
    auto at = [&](float cx, float cy) { return kivtest::straight(image.pixel((int)(cx + 20), (int)(cy + 20))); };
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const kiv_color info = kiv_color_mix(surface, kiv_theme_tone_color(ctx, KIV_TONE_INFO), dark ? 0.16f : 0.1f);
    EXPECT_TRUE(kivtest::near(at(20 + 140, 30 + 36), info, 6)) << std::hex << at(160, 66);
    const kiv_color plain = kiv_palette_get(ctx, dark ? KIV_PAL_SURFACE_RAISED : KIV_PAL_SURFACE);
    EXPECT_TRUE(kivtest::near(at(40 + 140, 240 + 36), plain, 6)) << std::hex << at(180, 276);
    // The selected note's ring, 3 px outside its left edge.
    const kiv_color ring = kiv_kit_accent_or_foreground(ctx);
    EXPECT_TRUE(kivtest::near(at(300 - 2, 20 + 38), ring, 40)) << std::hex << at(298, 58);
    // The arrow's head ends at the success note's left edge, in the border_strong role.
    const kiv_color strong = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    EXPECT_TRUE(kivtest::near(at(300 - 8, 20 + 22), strong, 40)) << std::hex << at(292, 42);
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Canvas, BoardScenePicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
