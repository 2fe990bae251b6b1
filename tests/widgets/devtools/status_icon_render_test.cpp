// The run-status icons in a row, every kind without and with the warning flag, drawn
// through the software rasteriser at scale 2 in light and dark with the built-in icon
// font. The pictures are kept for a person to look at; the checks are that each glyph
// leaves ink in its own cell, in the colour its kind names, and that the running kind
// draws a spinner there.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/basic/kiv_containers.h"
#include "widgets/devtools/kiv_devtools.h"

#include <string>

using kivtest::Ui;
using kivtest::slot;

namespace {

constexpr float kStatusPictureScale = 2.0f;

class StatusIconPicture : public testing::TestWithParam<int> {};

TEST_P(StatusIconPicture, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 420, 40, kStatusPictureScale);

    struct Cell {
        int32_t kind;
        int warn;
        int32_t slot; // -1: the spinner, in the theme's own colours
    };
    const Cell cells[] = {
        {0, 0, KIV_PAL_TEXT_MUTED}, {1, 0, -1},
        {2, 0, KIV_PAL_SUCCESS},    {2, 1, KIV_PAL_WARNING},
        {3, 0, KIV_PAL_DANGER},     {3, 1, KIV_PAL_WARNING},
        {4, 0, KIV_PAL_TEXT_MUTED}, {5, 0, KIV_PAL_TEXT_MUTED},
        {9, 1, KIV_PAL_TEXT_MUTED},
    };
    constexpr int kCells = (int)(sizeof cells / sizeof cells[0]);
    int32_t first_item[kCells] = {};
    const kiv_draw_data* dd = nullptr;
    for (int f = 0; f < 4; f++) {
        dd = ui.frame([&] {
            const kiv_box_options page = kivtest::page_box(10, 20);
            kiv_row_begin(ctx, &page);
            for (int i = 0; i < kCells; i++) {
                first_item[i] = (int32_t)kivtest::items(ctx).size();
                kiv_status_icon(ctx, cells[i].kind, cells[i].warn);
            }
            kiv_item_parent_pop(ctx);
        });
    }
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "status_icons_dark.png" : "status_icons_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    const uint32_t page_bg = image.pixel(2, 2);
    for (int i = 0; i < kCells; i++) {
        const Cell& c = cells[i];
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " warn " << c.warn);
        const kiv_item* it = kiv_item_at(ctx, first_item[i]);
        ASSERT_NE(it, nullptr);
        EXPECT_NEAR(it->w, 14.0f, 2.0f);
        const int32_t x0 = (int32_t)(it->x * kStatusPictureScale), y0 = (int32_t)(it->y * kStatusPictureScale);
        const int32_t x1 = (int32_t)((it->x + it->w) * kStatusPictureScale);
        const int32_t y1 = (int32_t)((it->y + it->h) * kStatusPictureScale);
        const kivtest::Ink ink = kivtest::ink_in(image, page_bg, x0, y0, x1, y1);
        EXPECT_GT(ink.pixels, 20) << "the icon leaves ink in its own cell";
        if (c.slot < 0) continue;
        // The glyph's fully covered pixels carry the kind's colour.
        int32_t in_colour = 0;
        for (int32_t y = y0; y < y1; y++)
            for (int32_t x = x0; x < x1; x++)
                if (kivtest::near(image.straight_pixel(x, y), slot(ctx, c.slot), 10)) in_colour++;
        EXPECT_GT(in_colour, 4) << "pixels in the kind's colour";
    }
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Devtools, StatusIconPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
