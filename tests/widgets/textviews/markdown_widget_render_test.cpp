// The markdown widget with lists, task boxes and tables through the software
// rasteriser, in light and dark. The pictures are kept for a person to look at; the
// checks are what a reader sees first of a table: its header titles and a body cell's
// text in the foreground colour on the table's surface.
#include "markdown_host.h"
#include "support/render.h"
#include "support/ui.h"

#include <algorithm>

using kivtest::Ui;

namespace {

constexpr int32_t kWidgetWidth = 560, kWidgetHeight = 760;

constexpr const char* kWidgetDocument =
    "## Tables and lists\n"
    "| Feature | State | Size |\n"
    "|:--------|:-----:|-----:|\n"
    "| Tables | **done** | 1,024 |\n"
    "| Lists | `code` | 96 |\n"
    "| Escaped \\| pipe | [link](https://example.org) | 3 |\n"
    "\n"
    "- [x] a checked task\n"
    "- [ ] an open task\n"
    "  1. nested, ordered\n"
    "  2. second step\n"
    "\n"
    "> | In | A quote |\n"
    "> |----|---------|\n"
    "> | 1 | narrow table stretched |\n"
    "\n"
    "| a | b | c | d | e | f | g | h |\n"
    "|---|---|---|---|---|---|---|---|\n"
    "| a cell with enough words to wrap inside its column | 2 | 3 | 4 | 5 | 6 | 7 | 8 |\n";

class MarkdownWidgetPicture : public testing::TestWithParam<int> {};

TEST_P(MarkdownWidgetPicture, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kWidgetWidth, kWidgetHeight, 1.0f);
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(16);
        kiv_column_begin(ctx, &page);
        kiv_markdown(ctx, "md", kWidgetDocument, nullptr);
        kiv_item_parent_pop(ctx);
    };
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 4; i++) dd = ui.frame(body);
    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "markdown_widget_dark.png" : "markdown_widget_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    std::vector<std::string> titles;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->flags & KIV_ITEM_TEXT) titles.push_back(kivtest::text_of(it));
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Feature"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "h"), titles.end());

    // The darkest (light theme) or lightest (dark theme) pixel of the first body cell
    // is its text, in the foreground colour.
    const kiv_item* cell = nullptr;
    for (const kiv_item* it : kivtest::items(ctx))
        if (!cell && it->draw == kiv_md_draw_text && it->y > 40.0f) cell = it;
    ASSERT_TRUE(cell);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    int best = dark ? -1 : 1000;
    kiv_color ink = 0;
    for (int y = (int)cell->y; y < (int)(cell->y + cell->h); y++)
        for (int x = (int)cell->x; x < (int)(cell->x + cell->w); x++) {
            const kiv_color c = kivtest::straight(image.pixel(x, y));
            const int l = (int)((c >> 16) & 0xFF) + (int)((c >> 8) & 0xFF) + (int)(c & 0xFF);
            if (dark ? l > best : l < best) {
                best = l;
                ink = c;
            }
        }
    EXPECT_TRUE(kivtest::near(ink, fg, 24)) << std::hex << ink << " " << fg;
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, MarkdownWidgetPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
