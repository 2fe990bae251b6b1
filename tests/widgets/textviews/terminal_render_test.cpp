// The terminal drawn through the software rasteriser, in light and dark: coloured
// compiler output, a 256-colour and an inverse run, underlined and dim text, block
// elements, Arabic text and a wrapping line over a prompt. The pictures are kept in
// the test output folder for a person to look at; the checks are what a reader would
// notice: full blocks join into one band of their colour, inverse text sits on a box
// of the foreground colour, and the cube's red 196 shows as pure red.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/textviews/internal.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

constexpr int32_t kTermPictureWidth = 640, kTermPictureHeight = 300;

struct TerminalScene {
    explicit TerminalScene(int dark) : ui(options(dark)), bytes(8192), lines(64) {
        ctx = ui.ctx();
        kiv_ctx_set_display(ctx, kTermPictureWidth, kTermPictureHeight, 1.0f);
        kiv_line_buffer_init(&buffer, bytes.data(), (uint32_t)bytes.size(), lines.data(), (int32_t)lines.size());
        kiv_line_buffer_append(&buffer,
                               "\x1b[2m$ \x1b[0mmake\n"
                               "\x1b[1;32mok\x1b[0m   build/kiv.o \x1b[33mwarning:\x1b[0m unused variable\n"
                               "\x1b[38;5;196mMMMMMM\x1b[0m \x1b[7minverse\x1b[0m \x1b[4munderlined\x1b[0m \x1b[2mdim\x1b[0m\n"
                               "\x1b[31m\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88\x1b[0m "
                               "\xE2\x96\x84\xE2\x96\x84 \xE2\x96\x80\xE2\x96\x80 \xE2\x96\x8C\xE2\x96\x90 "
                               "\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93\n"
                               "  \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85\n",
                               -1);
        std::string wrap = "\x1b[36m";
        for (int i = 0; i < 12; i++) wrap += "wrapping-" + std::to_string(i) + " ";
        kiv_line_buffer_append(&buffer, (wrap + "\x1b[0m\n").c_str(), -1);
        o.height = 260.0f;
    }
    static const kiv_ctx_options* options(int dark) {
        static kiv_ctx_options opts;
        opts = kivtest::picture_options(dark);
        return &opts;
    }
    const kiv_draw_data* frame() {
        return ui.frame([&] {
            const kiv_box_options page = kivtest::page_box(12);
            kiv_column_begin(ctx, &page);
            kiv_terminal(ctx, "term", &buffer, &o);
            kiv_item_parent_pop(ctx);
        });
    }
    kivtest::Image picture() {
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < 4; i++) dd = frame();
        kivtest::SoftRenderer renderer(kivtest::soft_renderer_for(ui.h.textures));
        return kivtest::rasterize(renderer.get(), dd);
    }
    // The centre of a cell of the view (the view shows every line from the top).
    kiv_vec2 cell(int32_t row, float column) const {
        const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, "term") ^ 0x7E2Du);
        const float cw = kiv_text_measure_mono(ctx, 13.0f, "0", 1, 1);
        const float lh = ceilf(1.45f * 13.0f);
        return kiv_vec2{r.x + 10.0f + column * cw, r.y + 6.0f + ((float)row + 0.5f) * lh};
    }

    Ui ui;
    kiv_ctx* ctx = nullptr;
    std::vector<char> bytes;
    std::vector<kiv_line_buffer_line> lines;
    kiv_line_buffer buffer;
    kiv_terminal_options o{};
};

} // namespace

class TerminalPicture : public testing::TestWithParam<int> {};

TEST_P(TerminalPicture, LightAndDark) {
    const int dark = GetParam();
    TerminalScene s(dark);
    kivtest::Image image = s.picture();
    EXPECT_TRUE(kivtest::write_png(image, dark ? "widgets_terminal_dark.png" : "widgets_terminal_light.png"));

    // Six full blocks in red 1: one unbroken band across their cells.
    const kiv_color red = kiv_terminal_color(1, dark != 0);
    const kiv_vec2 from = s.cell(3, 0.0f), to = s.cell(3, 6.0f);
    int32_t red_pixels = 0, width = 0;
    for (int32_t x = (int32_t)ceilf(from.x - 0.5f) + 1; x < (int32_t)(to.x - 0.5f) - 1; x++, width++)
        red_pixels += image.straight_pixel(x, (int32_t)from.y) == red;
    EXPECT_GT(width, 30);
    EXPECT_EQ(red_pixels, width);

    // Inverse text without colours: a box of the foreground colour behind it.
    const kiv_color foreground = kivtest::slot(s.ctx, KIV_PAL_FOREGROUND);
    const kiv_vec2 inverse = s.cell(2, 7.0f); // the left edge of its first cell
    EXPECT_EQ(image.straight_pixel((int32_t)inverse.x + 1, (int32_t)inverse.y - 8), foreground);

    // The cube's 196 is pure red: the glyphs' full-coverage pixels show it.
    const kiv_vec2 cube = s.cell(2, 0.0f);
    int32_t pure = 0;
    for (int32_t y = (int32_t)cube.y - 8; y < (int32_t)cube.y + 8; y++)
        for (int32_t x = (int32_t)cube.x; x < (int32_t)s.cell(2, 6.0f).x; x++)
            pure += image.straight_pixel(x, y) == kiv_rgb_hex(0xFF0000);
    EXPECT_GT(pure, 10);
    kivtest::keep_png_on_failure(image, dark ? "terminal_dark" : "terminal_light");
}

INSTANTIATE_TEST_SUITE_P(Themes, TerminalPicture, testing::Values(0, 1));
