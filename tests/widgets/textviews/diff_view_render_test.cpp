// A side-by-side diff with a language and titles, an inline one, and a JSON view with a
// closed container and a selected row, through the software rasteriser in light and
// dark. The pictures are kept for a person to look at; the checks are the tints a
// reader sees first.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/textviews/kiv_textviews.h"

using kivtest::Ui;

namespace {

constexpr int32_t kViewsWidth = 760, kViewsHeight = 700;

constexpr const char* kViewsOld =
    "#include <stdio.h>\n"
    "/* Sums the first n squares. */\n"
    "static long squares(int n) {\n"
    "\tlong total = 0;\n"
    "\tfor (int i = 1; i <= n; i++) total += i * i;\n"
    "\treturn total;\n"
    "}\n";
constexpr const char* kViewsNew =
    "#include <stdio.h>\n"
    "/* Sums the first n squares,\n"
    "   widening before it multiplies. */\n"
    "static long squares(int n) {\n"
    "\tlong total = 0;\n"
    "\tfor (int i = 1; i <= n; i++) total += (long)i * i;\n"
    "\treturn total;\n"
    "}";
constexpr const char* kViewsJson =
    "{\"name\": \"kiv\", \"version\": 3, \"tags\": [\"ui\", \"c\"], \"deps\": {\"stb\": {\"truetype\": true}}, "
    "\"empty\": null}";

class TextViewsPicture : public testing::TestWithParam<int> {};

// 0 light, 1 dark, 2 light at twice the scale in a narrow window (inline rows).
TEST_P(TextViewsPicture, DiffAndJsonLightDarkAndNarrow) {
    const int dark = GetParam() == 1;
    const float scale = GetParam() == 2 ? 2.0f : 1.0f;
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    if (scale > 1.0f)
        kiv_ctx_set_display(ctx, 400, 900, scale);
    else
        kiv_ctx_set_display(ctx, kViewsWidth, kViewsHeight, 1.0f);
    kiv_diff_view_options split{};
    split.language = "c";
    split.old_title = "squares.c (before)";
    split.new_title = "squares.c (after)";
    kiv_diff_view_options in_line = split;
    in_line.mode = KIV_DIFF_INLINE;
    in_line.old_title = in_line.new_title = nullptr;
    kiv_json_view_options j{};
    j.max_height = 200.0f;
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(16);
        kiv_column_begin(ctx, &page);
        kiv_diff_view(ctx, "split", kViewsOld, kViewsNew, &split);
        kiv_diff_view(ctx, "inline", kViewsOld, kViewsNew, &in_line);
        kiv_json_view(ctx, "json", kViewsJson, &j);
        kiv_item_parent_pop(ctx);
    };
    ui.frames(4, body);
    const kiv_rect row = kiv_state_rect(ctx, kiv_id_hash(ctx, "json"));
    ui.click_point(row.x + 100.0f, row.y + 8.0f + 24.0f * 1.5f, body);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);
    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = scale > 1.0f ? "text_views_narrow_x2.png" : dark ? "text_views_dark.png" : "text_views_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // The inline view's second row is the removed comment line: tinted by danger.
    const kiv_rect view = kiv_state_rect(ctx, kiv_id_hash(ctx, "inline"));
    const float lh = roundf(1.75f * kiv_text_scaled(ctx, 12.0f));
    auto at = [&](float x, float y) { return kivtest::straight(image.pixel((int)(x * scale), (int)(y * scale))); };
    const kiv_color panel = at(view.x + view.w - 20, view.y + 4 + 0.5f * lh);
    const kiv_color removed = at(view.x + view.w - 20, view.y + 4 + 1.5f * lh);
    EXPECT_FALSE(kivtest::near(panel, removed, 2));
    auto red_over_green = [](kiv_color c) { return (int)(c & 0xFF) - (int)((c >> 8) & 0xFF); };
    EXPECT_GT(red_over_green(removed), red_over_green(panel));
    EXPECT_STREQ(kiv_json_view_selected_path(ctx, "json"), "name");
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, TextViewsPicture, testing::Values(0, 1, 2), [](const testing::TestParamInfo<int>& i) {
                             return std::string(i.param == 2 ? "narrow_x2" : i.param ? "dark" : "light");
                         });

} // namespace
