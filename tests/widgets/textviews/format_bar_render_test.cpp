// The format bar drawn through the software rasteriser, in light and dark, with its
// colour grid open, and a narrow bar beside it. The pictures are kept in the test
// output folder for a person to look at; the checks are what a reader would notice:
// the bold button's glyph takes the accent while bold is on and the underline and link
// glyphs keep the ghost colour, the current swatch wears its ring, and the alignment
// glyph is drawn over its button.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/textviews/kiv_textviews.h"

#include <gtest/gtest.h>

#include <string>

using kivtest::Ui;

namespace {

constexpr int32_t kFormatPictureWidth = 720, kFormatPictureHeight = 260;

struct FormatScene {
    explicit FormatScene(int dark) : ui(options(dark)) {
        ctx = ui.ctx();
        kiv_ctx_set_display(ctx, kFormatPictureWidth, kFormatPictureHeight, 1.0f);
        s = kiv_format_state{KIV_TONE_VIOLET, 1, 0, 1, 3, 16.0f, 1, 2};
        narrow = s;
    }
    static const kiv_ctx_options* options(int dark) {
        static kiv_ctx_options o;
        o = kivtest::picture_options(dark);
        return &o;
    }
    const kiv_draw_data* frame() {
        return ui.frame([&] {
            const kiv_box_options page = kivtest::page_box(16, 16);
            kiv_column_begin(ctx, &page);
            kiv_format_bar(ctx, "fb", &s, nullptr);
            kiv_box_options small{};
            small.width = kiv_size_spec{KIV_SIZE_FIXED, 200.0f};
            kiv_column_begin(ctx, &small);
            kiv_format_bar(ctx, "narrow", &narrow, nullptr);
            kiv_item_close(ctx);
            kiv_item_close(ctx);
        });
    }
    uint32_t in_bar(const char* icon, const char* tooltip) {
        kiv_id_push(ctx, "fb");
        const uint32_t id = icon ? kiv_id_hash_str(icon, kiv_id_hash(ctx, tooltip)) : kiv_id_hash(ctx, tooltip);
        kiv_id_pop(ctx);
        return id;
    }
    // The colour of the glyph inside a button.
    kiv_color glyph_color(uint32_t button) {
        const kiv_item* b = kivtest::item_with_id(ctx, button);
        if (!b) return 0;
        for (const kiv_item* child : kivtest::children(ctx, b))
            if (child->flags & KIV_ITEM_TEXT) return child->text_color;
        return 0;
    }

    Ui ui;
    kiv_ctx* ctx = nullptr;
    kiv_format_state s{}, narrow{};
};

} // namespace

class FormatBarPicture : public testing::TestWithParam<int> {};

TEST_P(FormatBarPicture, LightAndDark) {
    const int dark = GetParam();
    FormatScene scene(dark);
    for (int i = 0; i < 4; i++) scene.frame();
    // Open the colour grid with a click on its trigger.
    const kiv_vec2 c = kivtest::centre_of(scene.ctx, scene.in_bar(nullptr, "#color"));
    scene.ui.move(c.x, c.y);
    scene.frame();
    scene.ui.press();
    scene.frame();
    scene.ui.release();
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 30; i++) dd = scene.frame();
    kivtest::Image image = kivtest::picture(scene.ui.h.textures, dd);
    EXPECT_TRUE(kivtest::write_png(image, dark ? "widgets_format_bar_dark.png" : "widgets_format_bar_light.png"));

    const kiv_color accent = kivtest::slot(scene.ctx, KIV_PAL_ACCENT);
    EXPECT_EQ(scene.glyph_color(scene.in_bar("\xEE\x81\x9D", "Bold")), accent);
    EXPECT_NE(scene.glyph_color(scene.in_bar("\xEE\x86\x9A", "Underline")), accent);
    EXPECT_NE(scene.glyph_color(scene.in_bar("\xEE\x84\x82", "Link")), accent);

    // The current swatch (violet, the grid's last) shows its ring: the foreground colour
    // just outside its edge, where the popup's surface would otherwise be.
    const uint32_t swatch = kiv_id_hash_int(scene.in_bar(nullptr, "#color") ^ 0xc0105u, 7);
    const kiv_rect r = kiv_state_rect(scene.ctx, swatch);
    ASSERT_GT(r.w, 0.0f);
    const kiv_color ring = image.straight_pixel((int32_t)(r.x + r.w * 0.5f), (int32_t)(r.y - 1.0f));
    const kiv_color fg = kivtest::slot(scene.ctx, KIV_PAL_FOREGROUND);
    const int dr = (int)(ring & 0xFF) - (int)(fg & 0xFF);
    EXPECT_LT(dr < 0 ? -dr : dr, 60) << std::hex << ring;

    // The alignment glyph (centre) is drawn over its empty button: ink in its middle.
    const kiv_rect a = kiv_state_rect(scene.ctx, scene.in_bar("", "Alignment"));
    const uint32_t bg = image.pixel((int32_t)(a.x + 2.0f), (int32_t)(a.y + 2.0f));
    const kivtest::Ink ink = kivtest::ink_in(image, bg, (int32_t)(a.x + a.w * 0.3f), (int32_t)(a.y + a.h * 0.3f),
                                             (int32_t)(a.x + a.w * 0.7f), (int32_t)(a.y + a.h * 0.7f));
    EXPECT_GT(ink.pixels, 20);
    kivtest::keep_png_on_failure(image, dark ? "format_bar_dark" : "format_bar_light");
}

INSTANTIATE_TEST_SUITE_P(Themes, FormatBarPicture, testing::Values(0, 1));
