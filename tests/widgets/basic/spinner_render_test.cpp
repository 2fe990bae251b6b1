// The dot-matrix spinners at their still phase and the status marks, drawn through the
// software rasteriser in light and dark. The pictures are kept in the test output
// folder for a person to look at; the checks are what a reader sees: each picture has
// its main colour and keeps inside its own square, and a finished mark shows its
// glyph cut out of the disc in the background colour.
#include "support/render.h"
#include "support/ui.h"

#include <vector>

using kivtest::Ui;
using kivtest::slot;

namespace {

constexpr int32_t kSpinnerPictureWidth = 560, kSpinnerPictureHeight = 240;
constexpr float kSpinnerPictureSize = 56.0f;

void spinner_picture_build(kiv_ctx* ctx) {
    const kiv_box_options page = kivtest::page_box(16, 12);
    kiv_column_begin(ctx, &page);
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = 14;
    row.wrap = 1;
    row.width = kiv_size_spec{KIV_SIZE_GROW, 1};
    kiv_row_begin(ctx, &row);
    for (int32_t style = KIV_SPINNER_COMET; style <= KIV_SPINNER_PLASMA; style++) {
        kiv_spinner_options o{};
        o.style = style;
        kiv_spinner(ctx, kSpinnerPictureSize, &o);
    }
    kiv_status_spinner_options mark{};
    mark.size = kSpinnerPictureSize;
    mark.keep = 1;
    kiv_status_spinner(ctx, "done", 2, &mark);
    kiv_status_spinner(ctx, "failed", 3, &mark);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
}

class SpinnerPictures : public testing::TestWithParam<int> {};

TEST_P(SpinnerPictures, StillPhaseLightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kSpinnerPictureWidth, kSpinnerPictureHeight, 1.0f);
    kiv_anim_set_off(ctx, 1);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame([&] { spinner_picture_build(ctx); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(kivtest::write_png(image, dark ? "spinners_dark.png" : "spinners_light.png"));

    std::vector<const kiv_item*> drawn;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == kiv_spinner_grid_draw) drawn.push_back(it);
    ASSERT_EQ(drawn.size(), 16u);
    const uint32_t background = image.pixel(2, 2);
    for (const kiv_item* it : drawn) {
        const kiv_spinner_frame& f = *(const kiv_spinner_frame*)it->draw_data;
        SCOPED_TRACE(testing::Message() << "style " << f.style << " mark " << f.mark);
        const int32_t x0 = (int32_t)it->x, y0 = (int32_t)it->y;
        const int32_t x1 = (int32_t)(it->x + it->w), y1 = (int32_t)(it->y + it->h);
        // Some ink inside, and the full main colour somewhere (a level of 1 or a dither dot).
        const kivtest::Ink ink = kivtest::ink_in(image, background, x0, y0, x1, y1);
        EXPECT_GT(ink.pixels, 20);
        bool main_seen = false;
        for (int32_t y = y0; y < y1 && !main_seen; y++)
            for (int32_t x = x0; x < x1 && !main_seen; x++)
                main_seen = kivtest::near(image.straight_pixel(x, y), f.colors[2], 8);
        EXPECT_TRUE(main_seen);
        // Nothing in the 6 px around the square: the grid stays inside its item.
        const kivtest::Ink left = kivtest::ink_in(image, background, x0 - 6, y0, x0, y1);
        const kivtest::Ink below = kivtest::ink_in(image, background, x0, y1, x1, y1 + 6);
        EXPECT_EQ(left.pixels, 0);
        EXPECT_EQ(below.pixels, 0);
        if (f.mark != 0) {
            // The glyph's cells are cut out in the background colour.
            EXPECT_EQ(f.colors[3], slot(ctx, KIV_PAL_BACKGROUND));
            EXPECT_EQ(f.colors[2], slot(ctx, f.mark == 1 ? KIV_PAL_SUCCESS : KIV_PAL_DANGER));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, SpinnerPictures, testing::Values(0, 1));

} // namespace
