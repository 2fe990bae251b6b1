// A numbered, banded C code block with its header through the software rasteriser, in
// light and dark. The pictures are kept for a person to look at; the checks are the
// panel's fill and the band a reader sees first.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/textviews/kiv_textviews.h"

using kivtest::Ui;

namespace {

constexpr int32_t kWidth = 520, kHeight = 300;

constexpr const char* kCode =
    "#include <stdio.h>\n"
    "/* Sums the first n squares. */\n"
    "static long squares(int n) {\n"
    "\tlong total = 0;\n"
    "\tfor (int i = 1; i <= n; i++) total += (long)i * i;\n"
    "\treturn total; // 385 for 10\n"
    "}\n";

class CodeBlockPicture : public testing::TestWithParam<int> {};

TEST_P(CodeBlockPicture, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kWidth, kHeight, 1.0f);
    kiv_code_block_options c{};
    c.lang = "c";
    c.title = "squares.c";
    c.line_numbers = 1;
    c.highlight_from = 3;
    c.highlight_to = 5;
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(16);
        kiv_column_begin(ctx, &page);
        kiv_code_block(ctx, "code", kCode, &c);
        kiv_item_parent_pop(ctx);
    };
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);
    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "code_block_dark.png" : "code_block_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    const kiv_rect block = kiv_state_rect(ctx, kiv_id_hash(ctx, "code"));
    const kiv_rect area = kiv_state_rect(ctx, kiv_id_hash(ctx, "code") ^ 0x5c0du);
    ASSERT_GT(area.h, 0.0f);
    const kiv_color panel = kivtest::straight(image.pixel((int)(block.x + block.w - 6), (int)(area.y + area.h - 6)));
    const kiv_color expect_panel =
        dark ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_BACKGROUND), 0.4f)
             : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    EXPECT_TRUE(kivtest::near(panel, expect_panel, 3));
    // Far right on line 4, inside the band: tinted away from the panel.
    const float lh = 1.6f * kiv_text_scaled(ctx, 13.0f);
    const kiv_color band = kivtest::straight(image.pixel((int)(block.x + block.w - 6), (int)(area.y + 16 + 3.5f * lh)));
    EXPECT_FALSE(kivtest::near(band, panel, 2));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, CodeBlockPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
