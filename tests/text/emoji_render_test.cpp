// Emoji drawn by the render walk and rasterised by the software renderer, light and
// dark: inline among labels, a grid at three sizes from each real font, plain outlines
// tinted with the text colour, and the picker's tab cells and footer label. The
// pictures land in the test output folder.
#include "support/harness.h"
#include "support/render.h"
#include "text/emoji_fonts.h"
#include "text/font_bytes.h"
#include "text/internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kivtest::Harness;
using kivtest::Image;

constexpr kiv_color kInk = KIV_COLOR_TOKEN(KIV_PAL_FOREGROUND);

const char* const kGrid[] = {
    "\xF0\x9F\x98\x80",                                                             // grinning face
    "\xF0\x9F\x98\x82",                                                             // tears of joy
    "\xE2\x9D\xA4\xEF\xB8\x8F",                                                     // red heart
    "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",                                             // thumbs up, medium skin
    "\xF0\x9F\x8E\x89",                                                             // party popper
    "\xF0\x9F\x9A\x80",                                                             // rocket
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",     // family
    "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5",                                             // flag of Japan
};

// Pixels of the rectangle that are neither the clear colour nor grey.
struct EmojiInk {
    int64_t pixels = 0, coloured = 0;
};

EmojiInk ink_in(const Image& img, uint32_t clear, kiv_rect r) {
    EmojiInk k;
    for (int32_t y = (int32_t)r.y; y < (int32_t)(r.y + r.h) && y < img.height; y++)
        for (int32_t x = (int32_t)r.x; x < (int32_t)(r.x + r.w) && x < img.width; x++) {
            uint32_t p = img.pixel(x, y);
            if (p == clear) continue;
            k.pixels++;
            int32_t r8 = p & 0xFF, g8 = p >> 8 & 0xFF, b8 = p >> 16 & 0xFF;
            int32_t hi = std::max(r8, std::max(g8, b8)), lo = std::min(r8, std::min(g8, b8));
            if (hi - lo > 60) k.coloured++;
        }
    return k;
}

class EmojiRender : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        kiv_ctx_options o;
        memset(&o, 0, sizeof o);
        o.dark = GetParam();
        h = std::make_unique<Harness>(&o);
        kiv_ctx_set_display(h->ctx(), 420, 260, 1.0f);
    }

    const char* theme() const { return GetParam() ? "dark" : "light"; }

    // Builds the same frame until every emoji is rendered (12 a frame), then draws it.
    template <typename Build>
    Image draw(Build build, const std::string& name) {
        for (int i = 0; i < 4; i++) {
            h->begin();
            build();
            h->end();
        }
        h->begin();
        build();
        const kiv_draw_data* dd = h->end();
        kiv_soft_renderer* r = kivtest::soft_renderer_for(h->textures);
        Image img = kivtest::rasterize(r, dd);
        kiv_soft_renderer_destroy(r);
        clear = img.pixel(img.width - 1, img.height - 1);
        EXPECT_TRUE(kivtest::write_png(img, name + "_" + theme() + ".png"));
        return img;
    }

    kiv_rect rect_of(int32_t index) {
        const kiv_item* it = kiv_item_at(h->ctx(), index);
        return kiv_rect{it->x, it->y, it->w, it->h};
    }

    // Ink over every cell of the grid; colour in most (the family and the flag may be
    // mostly grey or white).
    void expect_grid(const Image& img, const std::vector<int32_t>& cells) {
        int32_t colourful = 0;
        for (int32_t index : cells) {
            kiv_rect r = rect_of(index);
            EmojiInk k = ink_in(img, clear, r);
            EXPECT_GT(k.pixels, r.w * r.h / 5) << index;
            if (k.coloured > r.w * r.h / 5) colourful++;
        }
        EXPECT_GE(colourful, (int32_t)cells.size() * 3 / 4);
    }

    // The grid emoji in a row at each of three sizes; their item indices.
    void grid(std::vector<int32_t>* cells) {
        kiv_ctx* ctx = h->ctx();
        cells->clear();
        for (float size : {20.0f, 32.0f, 48.0f}) {
            kiv_item_parent_push(ctx, row());
            for (const char* e : kGrid) {
                kiv_emoji(ctx, e, size);
                cells->push_back(ctx->layout.last_item);
            }
            kiv_item_parent_pop(ctx);
        }
    }

    int32_t row() {
        kiv_ctx* ctx = h->ctx();
        int32_t r = kiv_item_push_anon(ctx);
        kiv_item* it = kiv_item_at(ctx, r);
        it->dir = KIV_ROW;
        it->gap = 6;
        it->align = KIV_ALIGN_CENTER;
        return r;
    }

    std::unique_ptr<Harness> h;
    uint32_t clear = 0;
};

TEST_P(EmojiRender, InlineAndGridFromTwemoji) {
    REAL_FONT_OR_SKIP(path, "twemoji");
    kiv_ctx* ctx = h->ctx();
    ASSERT_EQ(kiv_emoji_font_open(ctx, path.c_str()), 1);
    std::vector<int32_t> cells;
    int32_t inline_emoji = -1;
    auto build = [&] {
        kiv_item_parent_push(ctx, row());
        kiv_item_text(ctx, "Inline", KIV_FONT_REGULAR, 16, kInk, 0);
        kiv_emoji(ctx, kGrid[0], 20);
        inline_emoji = h->ctx()->layout.last_item;
        kiv_item_text(ctx, "and", KIV_FONT_REGULAR, 16, kInk, 0);
        kiv_emoji(ctx, kGrid[6], 20);
        kiv_item_text(ctx, "in a line of text.", KIV_FONT_REGULAR, 16, kInk, 0);
        kiv_item_parent_pop(ctx);
        grid(&cells);
    };
    Image img = draw(build, "emoji_twemoji");
    EmojiInk in_line = ink_in(img, clear, rect_of(inline_emoji));
    EXPECT_GT(in_line.coloured, 100);
    expect_grid(img, cells);
}

TEST_P(EmojiRender, GridFromNoto) {
    REAL_FONT_OR_SKIP(path, "noto");
    kiv_ctx* ctx = h->ctx();
    ASSERT_EQ(kiv_emoji_font_open(ctx, path.c_str()), 1);
    std::vector<int32_t> cells;
    auto build = [&] {
        grid(&cells);
    };
    Image img = draw(build, "emoji_noto");
    expect_grid(img, cells);
}

// Plain outlines follow the text colour; the picker's cells and footer label.
TEST_P(EmojiRender, TintedOutlinesAndPickerCells) {
    kiv_ctx* ctx = h->ctx();
    ASSERT_EQ(kiv_emoji_font_open(ctx, kivtest::font_path("emoji_plain.ttf").c_str()), 1);
    int32_t plain = -1, icon = -1, chosen = -1, faded = -1, label = -1;
    static const char kName[] = "White smiling face";
    auto cell = [&](const char* text, uint8_t is_icon, uint8_t selected, float opacity) {
        int32_t i = kiv_item_push_anon_sized(ctx, kiv_size_spec{KIV_SIZE_FIXED, 40}, kiv_size_spec{KIV_SIZE_FIXED, 34});
        kiv_emoji_tab_cell* c = (kiv_emoji_tab_cell*)kiv_arena_alloc(ctx, sizeof(kiv_emoji_tab_cell));
        *c = {text, -1, opacity, is_icon, selected, kiv_palette_get(ctx, KIV_PAL_ACCENT)};
        kiv_item_at(ctx, i)->draw = kiv_emoji_tab_draw;
        kiv_item_at(ctx, i)->draw_data = c;
        return i;
    };
    auto build = [&] {
        kiv_item_parent_push(ctx, row());
        kiv_emoji(ctx, "\xE2\x98\xBA", 48);
        plain = h->ctx()->layout.last_item;
        icon = cell("\xEE\x81\xAE", 1, 0, 1.0f);
        chosen = cell("\xE2\x98\xBA", 0, 1, 1.0f);
        faded = cell("\xE2\x9D\xA4", 0, 0, 0.5f);
        kiv_item_parent_pop(ctx);
        label = kiv_item_push_anon_sized(ctx, kiv_size_spec{KIV_SIZE_FIXED, 200}, kiv_size_spec{KIV_SIZE_FIXED, 20});
        kiv_item_at(ctx, label)->draw = kiv_emoji_label_draw;
        kiv_item_at(ctx, label)->draw_data = (void*)kName;
    };
    Image img = draw(build, "emoji_tinted");
    kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    kiv_rect p = rect_of(plain);
    // The middle of the square glyph is the foreground colour.
    uint32_t middle = img.pixel((int32_t)(p.x + p.w / 2), (int32_t)(p.y + p.h / 2));
    EXPECT_EQ(middle & 0xFFFFFF, fg & 0xFFFFFF);
    for (int32_t index : {icon, chosen, faded, label}) EXPECT_GT(ink_in(img, clear, rect_of(index)).pixels, 20);
    // The selected cell's underline along its bottom edge.
    kiv_rect c = rect_of(chosen);
    EXPECT_NE(img.pixel((int32_t)(c.x + c.w / 2), (int32_t)(c.y + c.h - 1)), clear);
    EXPECT_EQ(img.pixel((int32_t)(c.x + 2), (int32_t)(c.y + c.h - 1)), clear);
}

INSTANTIATE_TEST_SUITE_P(Themes, EmojiRender, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "Dark" : "Light"); });

} // namespace
