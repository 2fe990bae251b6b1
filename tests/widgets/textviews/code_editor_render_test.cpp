// The code editor drawn through the software rasteriser, in light and dark: C with
// marks, the find bar with its matches, the bracket pair and the caret line. The
// pictures are kept in the test output folder for a person to look at; the checks are
// what a reader would notice: a mark's colour over blank text, the gutter's edge line
// only once the text is scrolled sideways, and no scroll bar on a short text.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/textviews/kiv_textviews.h"

#include <string.h>

using kivtest::Ui;

namespace {

constexpr int32_t kEditorWidth = 560, kEditorHeight = 320;
constexpr uint32_t kAreaSalt = 0x0ed1b0d1u;

const char kSource[] =
    "#include <stdio.h>\n"
    "\n"
    "/* Adds two numbers. */\n"
    "static int add(int a, int b) {\n"
    "        return a + b;\n"
    "}\n"
    "\n"
    "int main(void) {\n"
    "    printf(\"%d\\n\", add(2, 3)); // ABab ab\n"
    "    return 0;\n"
    "}\n";

struct Scene {
    explicit Scene(int dark) : ui(options(dark)) {
        ctx = ui.ctx();
        kiv_ctx_set_display(ctx, kEditorWidth, kEditorHeight, 1.0f);
        memcpy(text, kSource, sizeof kSource);
        // Over the eight blanks before "return", and an empty mark at a line start.
        const int32_t blanks = (int32_t)(strstr(text, "        return") - text);
        const int32_t main_line = (int32_t)(strstr(text, "int main") - text);
        marks[0] = kiv_code_editor_mark{blanks, blanks + 8, 1};
        marks[1] = kiv_code_editor_mark{main_line, main_line, 3};
        o.lang = "c";
        o.height = (float)kEditorHeight - 20.0f;
        o.marks = marks;
        o.mark_count = 2;
    }
    static const kiv_ctx_options* options(int dark) {
        static kiv_ctx_options o;
        o = kivtest::picture_options(dark);
        return &o;
    }
    const kiv_draw_data* frame() {
        return ui.frame([&] {
            const kiv_box_options page = kivtest::page_box(10);
            kiv_column_begin(ctx, &page);
            kiv_code_editor(ctx, "code", text, sizeof text, &o);
            kiv_item_parent_pop(ctx);
        });
    }
    kivtest::Image picture() {
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < 4; i++) dd = frame();
        kivtest::SoftRenderer renderer(kivtest::soft_renderer_for(ui.h.textures));
        return kivtest::rasterize(renderer.get(), dd);
    }
    kiv_code_editor_state* state() {
        return (kiv_code_editor_state*)kivtest::state_block(ctx, kiv_id_hash(ctx, "code") ^ 0xed17c0deu,
                                                            sizeof(kiv_code_editor_state));
    }
    kiv_rect area() { return kiv_state_rect(ctx, kiv_id_hash(ctx, "code") ^ kAreaSalt); }

    Ui ui;
    kiv_ctx* ctx = nullptr;
    char text[sizeof kSource + 64] = {};
    kiv_code_editor_mark marks[2];
    kiv_code_editor_options o{};
};

class CodeEditorPicture : public testing::TestWithParam<int> {};

TEST_P(CodeEditorPicture, LightAndDark) {
    const int dark = GetParam();
    Scene s(dark);
    s.frame();
    s.ui.h.begin();
    kiv_code_editor_find(s.ctx, "code", "ab");
    s.ui.h.end();
    s.frame();
    // The caret after "add(" so the bracket pair shows (the find bar keeps the focus).
    s.ui.h.begin();
    const int32_t paren = (int32_t)(strstr(s.text, "add(int") - s.text) + 4;
    kiv_code_editor_select(s.ctx, "code", paren, paren);
    s.ui.h.end();
    kivtest::Image image = s.picture();
    const std::string name = dark ? "widgets_code_editor_dark.png" : "widgets_code_editor_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    const kiv_rect a = s.area();
    ASSERT_GT(a.w, 0);
    const float cw = kiv_text_measure_mono(s.ctx, 13.0f, "0000000000000000", 16, 1) / 16.0f;
    const float gutter = 2 * cw + 26.0f;
    const float lh = 21.0f;
    // The mark over the blanks of line 5: the series colour at 0.34 (dark) or 0.26 over the box.
    const kiv_color fill = dark ? kiv_color_mix(kivtest::slot(s.ctx, KIV_PAL_SURFACE),
                                                kivtest::slot(s.ctx, KIV_PAL_BACKGROUND), 0.4f)
                                : kivtest::slot(s.ctx, KIV_PAL_SURFACE_MUTED);
    const kiv_color series = kivtest::slot(s.ctx, KIV_PAL_SERIES_1);
    const float alpha = (float)(series >> 24) / 255.0f * (dark ? 0.34f : 0.26f);
    const kiv_color mark = kiv_color_mix(fill, series | 0xFF000000u, alpha);
    const float mark_x = a.x + gutter + 8.0f + 3.5f * cw, mark_y = a.y + 6.0f + 4.5f * lh;
    const kiv_color seen = kivtest::straight(image.pixel((int)mark_x, (int)mark_y));
    EXPECT_TRUE(kivtest::near(seen, mark, 12)) << std::hex << seen << " " << mark;
    // No edge line at the gutter while the text is not scrolled sideways.
    const int32_t edge_x = (int32_t)(a.x + gutter);
    const int32_t blank_y = (int32_t)(a.y + a.h - 20.0f);
    const int32_t y0 = (int32_t)(a.y + a.h - 60.0f);
    EXPECT_EQ(kivtest::ink_in(image, image.pixel(edge_x + 20, y0), edge_x - 1, y0, edge_x + 2, blank_y).pixels, 0);
    // A short text does not scroll, so no thumb shows at the right edge.
    const kivtest::Ink thumb = kivtest::ink_in(image, image.pixel((int)(a.x + a.w - 30), blank_y),
                                               (int)(a.x + a.w - 12), (int)(a.y + 6 + 5 * lh), (int)(a.x + a.w - 1),
                                               (int)(a.y + a.h - 12));
    EXPECT_EQ(thumb.pixels, 0);
    kivtest::keep_png_on_failure(image, name);
}

TEST(CodeEditorPicture, TheGutterEdgeShowsOnceScrolledSideways) {
    Scene s(0);
    std::string wide(200, 'x');
    memcpy(s.text, wide.c_str(), wide.size() + 1);
    s.frame();
    s.state()->scroll_x = 40.0f;
    kivtest::Image image = s.picture();
    const kiv_rect a = s.area();
    const float cw = kiv_text_measure_mono(s.ctx, 13.0f, "0000000000000000", 16, 1) / 16.0f;
    const int32_t edge_x = (int32_t)(a.x + 2 * cw + 26.0f);
    const int32_t y0 = (int32_t)(a.y + a.h / 2), y1 = (int32_t)(a.y + a.h - 8);
    const kivtest::Ink edge = kivtest::ink_in(image, image.pixel(edge_x + 20, y0), edge_x - 1, y0, edge_x + 2, y1);
    EXPECT_GE(edge.bottom - edge.top, y1 - y0 - 1);
    kivtest::keep_png_on_failure(image, "widgets_code_editor_scrolled.png");
}

INSTANTIATE_TEST_SUITE_P(Widgets, CodeEditorPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
