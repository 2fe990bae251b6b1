// Frames of labels laid out by the solver, drawn by the render walk and rasterised by
// the software renderer: one picture per path (kerning, tabular digits, icons, a
// wrapped paragraph, the ellipsis), kept in the test output folder.
#include "support/harness.h"
#include "support/render.h"
#include "text/internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kivtest::Harness;
using kivtest::Image;
using kivtest::Ink;
using kivtest::ink_in;

constexpr kiv_color kRenderInk = KIV_COLOR_TOKEN(KIV_PAL_FOREGROUND);

class TextRender : public ::testing::Test {
protected:
    void SetUp() override {
        kiv_ctx_set_display(h.ctx(), 360, 200, 1.0f);
        h.frames(1);
        h.begin();
    }

    // A label in its own fixed box at (x, y) of the root's column.
    kiv_item* label(const char* text, float size, float w, float h_, uint32_t extra = 0, int wrap = 0) {
        int32_t i = kiv_item_text(h.ctx(), text, KIV_FONT_REGULAR, size, kRenderInk, wrap);
        kiv_item* it = kiv_item_at(h.ctx(), i);
        it->flags |= extra;
        it->width = kiv_size_spec{KIV_SIZE_FIXED, w};
        if (h_ > 0) it->height = kiv_size_spec{KIV_SIZE_FIXED, h_};
        return it;
    }

    Image finish(const char* name) {
        const kiv_draw_data* dd = h.end();
        kiv_soft_renderer* r = kivtest::soft_renderer_for(h.textures);
        Image img = kivtest::rasterize(r, dd);
        kiv_soft_renderer_destroy(r);
        clear = img.pixel(img.width - 1, img.height - 1);
        EXPECT_TRUE(kivtest::write_png(img, name));
        return img;
    }

    kiv_rect rect_of(int32_t index) {
        const kiv_item* it = kiv_item_at(h.ctx(), index);
        return kiv_rect{it->x, it->y, it->w, it->h};
    }

    Harness h;
    uint32_t clear = 0;
};

TEST_F(TextRender, KerningPair) {
    kiv_ctx* ctx = h.ctx();
    label("AVAVAV Wave", 40, 340, 0);
    // The same letters as separate items of a row: no kerning between them.
    int32_t row = kiv_item_push_anon(ctx);
    kiv_item_at(ctx, row)->dir = KIV_ROW;
    kiv_item_parent_push(ctx, row);
    for (const char* t : {"A", "V", "A", "V", "A", "V"}) kiv_item_text(ctx, t, KIV_FONT_REGULAR, 40, kRenderInk, 0);
    kiv_item_parent_pop(ctx);
    Image img = finish("text_kerning.png");
    Ink kerned = ink_in(img, clear, 0, 0, 150, 58), apart = ink_in(img, clear, 0, 58, 360, 116);
    ASSERT_GT(kerned.pixels, 500);
    EXPECT_NEAR(kerned.left, apart.left, 1);
    EXPECT_LT(kerned.right, apart.right - 8);
    // The ink ends where the measured width says.
    float w = kiv_text_measure_cstr(ctx, 0, 40, "AVAVAV", 0);
    EXPECT_NEAR(apart.right, kiv_text_measure_cstr(ctx, 0, 40, "A", 0) * 3 + kiv_text_measure_cstr(ctx, 0, 40, "V", 0) * 3, 3);
    EXPECT_NEAR(kerned.right, w, 3);
}

TEST_F(TextRender, TabularDigits) {
    kiv_ctx* ctx = h.ctx();
    for (const char* t : {"1111.11", "8888.88", "0123.45"}) {
        kiv_item* it = label(t, 28, 200, 0, KIV_ITEM_TABULAR);
        it->text_align = KIV_TEXT_RIGHT;
    }
    label("1111.11", 28, 200, 0)->text_align = KIV_TEXT_RIGHT;
    Image img = finish("text_tabular.png");
    float pitch = 28 * 1.45f;
    Ink rows[4];
    for (int i = 0; i < 4; i++) rows[i] = ink_in(img, clear, 0, (int32_t)(i * pitch), 360, (int32_t)((i + 1) * pitch));
    // Right-aligned tabular columns line up: wide digits start together.
    EXPECT_NEAR(rows[1].left, rows[2].left, 1);
    EXPECT_NEAR(rows[1].right, rows[2].right, 1);
    // Proportional ones are narrower than the same tabular ones.
    EXPECT_GT(rows[3].left, rows[0].left + 4);
    EXPECT_NEAR(kiv_text_measure_cstr(ctx, 0, 28, "1111.11", 1), kiv_text_measure_cstr(ctx, 0, 28, "8888.88", 1), 0.001);
}

TEST_F(TextRender, Icons) {
    kiv_ctx* ctx = h.ctx();
    label("Save \xEE\x81\xAE next \xEE\x81\xB2 done \xEE\x84\xAE", 14, 340, 0);
    label("Big \xEE\x81\xAE \xEE\x81\x88 \xEE\x82\x84", 28, 340, 0);
    int32_t icon = kiv_item_icon_16(ctx, "\xEE\x81\xAE", kRenderInk);
    Image img = finish("text_icons.png");
    kiv_rect r = rect_of(icon);
    Ink k = ink_in(img, clear, (int32_t)r.x, (int32_t)r.y, (int32_t)(r.x + r.w), (int32_t)(r.y + r.h));
    EXPECT_GT(k.pixels, 10);
    Ink small = ink_in(img, clear, 0, 0, 360, 20);
    EXPECT_GT(small.pixels, 100);
}

TEST_F(TextRender, WrappedParagraph) {
    kiv_ctx* ctx = h.ctx();
    kiv_item* it = label("Immediate-mode toolkits rebuild the interface every frame, so a paragraph is measured, "
                         "broken into lines and drawn again each time it is shown.",
                         14, 220, 0, 0, 1);
    it->text_align = KIV_TEXT_CENTER;
    int32_t index = (int32_t)(it - kiv_item_at(ctx, 0));
    Image img = finish("text_paragraph.png");
    const kiv_item* p = kiv_item_at(ctx, index);
    ASSERT_GE(p->line_count, 4);
    float pitch = 14 * 1.45f;
    for (int32_t i = 0; i < p->line_count; i++) {
        Ink line = ink_in(img, clear, 0, (int32_t)(p->y + i * pitch), 360, (int32_t)(p->y + (i + 1) * pitch));
        EXPECT_GT(line.pixels, 50) << i;
        EXPECT_LE(line.right, 221) << i;
        // Centred lines: equal margins on both sides within a couple of pixels.
        EXPECT_NEAR(line.left, 220 - 1 - line.right, 3) << i;
    }
    EXPECT_EQ(ink_in(img, clear, 222, 0, 360, 200).pixels, 0);
}

TEST_F(TextRender, Ellipsis) {
    label("A label much too long for its box", 16, 150, 0);
    label("Hello world", 16, kiv_text_measure_cstr(h.ctx(), 0, 16, "Hello w", 0), 0);
    label("Fits", 16, 150, 0);
    Image img = finish("text_ellipsis.png");
    Ink cut = ink_in(img, clear, 0, 0, 360, 23);
    EXPECT_GT(cut.pixels, 100);
    EXPECT_LE(cut.right, 150);
    Ink hello = ink_in(img, clear, 0, 23, 360, 46);
    EXPECT_LE(hello.right, (int32_t)kiv_text_measure_cstr(h.ctx(), 0, 16, "Hello w", 0) + 1);
}

} // namespace
