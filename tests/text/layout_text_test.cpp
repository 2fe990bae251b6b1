// The layout solver's text cases measured with the built-in fonts instead of a
// stand-in: preferred and min-content widths, wrapped heights and shrinking rows.
#include "core/draw_internal.h"
#include "support/harness.h"
#include "text/internal.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

namespace {

using kivtest::Harness;

// Rounds up to a quarter pixel: 35.1 becomes 35.25, while 35.0 stays. Expected widths go through
// this because the solver's results are compared after the same rounding.
float quarter_up(float v) { return ceilf(v * 4.0f) / 4.0f; }

// GoogleTest builds a new fixture for each test, so no items carry over. SetUp opens the frame; a
// test adds its items, calls h.end(), and only then reads solved sizes, lines or draw data.
class LayoutText : public ::testing::Test {
protected:
    void SetUp() override {
        kiv_ctx_set_display(h.ctx(), 600, 400, 1.0f);
        h.begin();
    }
    // Returns the item's index, which tests keep and turn into a pointer through item() when they
    // need one.
    int32_t text(const char* t, float size, int wrap = 0) {
        return kiv_item_text(h.ctx(), t, KIV_FONT_REGULAR, size, KIV_COLOR_TOKEN(KIV_PAL_FOREGROUND), wrap);
    }
    const kiv_item* item(int32_t i) { return kiv_item_at(h.ctx(), i); }
    Harness h;
};

// Must stay wider than 200 pixels at size 14: one test asserts that, and the wrapping tests need
// it to overflow a 180 pixel column.
constexpr const char* kLong = "A label that measures well over two hundred pixels at fourteen";

TEST_F(LayoutText, NonWrappingTextWidths) {
    kiv_ctx* ctx = h.ctx();
    // The text module is asked for font 0 while text() uses KIV_FONT_REGULAR, so the expected
    // widths hold only while both select the same font.
    float w = kiv_text_measure_cstr(ctx, 0, 14, kLong, 0);
    ASSERT_GT(w, 200.0f);
    int32_t t = text(kLong, 14);
    int32_t s = text("Hi", 14);
    h.end();
    EXPECT_FLOAT_EQ(item(t)->pref_w, quarter_up(w));
    // Text that does not wrap may shrink to 2.5 times its size, here 2.5 x 14 = 35, but "Hi" is
    // narrower than that and keeps its full width as the minimum.
    EXPECT_FLOAT_EQ(item(t)->min_content_w, 35.0f); // 2.5 x the size
    EXPECT_FLOAT_EQ(item(s)->min_content_w, quarter_up(kiv_text_measure_cstr(ctx, 0, 14, "Hi", 0)));
    EXPECT_FLOAT_EQ(item(t)->h, 14 * 1.45f);
}

TEST_F(LayoutText, WrappedTextTakesTheBalancedLines) {
    kiv_ctx* ctx = h.ctx();
    int32_t col = kiv_item_push_anon_sized(ctx, kiv_size_spec{KIV_SIZE_FIXED, 180}, kiv_size_spec{KIV_SIZE_FIT, 0});
    kiv_item_parent_push(ctx, col);
    int32_t t = text(kLong, 14, 1);
    kiv_item_parent_pop(ctx);
    h.end();
    const kiv_item* it = item(t);
    EXPECT_FLOAT_EQ(it->min_content_w, quarter_up(kiv_text_min_width(ctx, 0, 14, kLong, (int32_t)strlen(kLong))));
    EXPECT_FLOAT_EQ(it->w, 180.0f);
    kiv_text_line want[8];
    // The lines are compared with a wrap at the item's width plus half a pixel, 180 + 0.5. The
    // check for at least two lines makes sure that the text really wrapped.
    int32_t n = kiv_text_wrap_balanced(ctx, 0, 14, kLong, (int32_t)strlen(kLong), 180.5f, want, 8);
    ASSERT_GE(n, 2);
    ASSERT_EQ(it->line_count, n);
    const kiv_text_line* got = (const kiv_text_line*)it->lines;
    for (int32_t i = 0; i < n; i++) {
        EXPECT_EQ(got[i].start, want[i].start);
        EXPECT_EQ(got[i].end, want[i].end);
        EXPECT_LE(got[i].width, 180.5f);
    }
    // Each line adds 1.45 times the font size, 20.3 pixels at size 14, so two lines make 40.6.
    EXPECT_FLOAT_EQ(it->h, 14 * 1.45f * (float)n);
}

// Wrapping texts of every shape side by side in one frame, each in a column of its own
// width: their min-content widths and lines must be what the text module gives for
// that text alone, whatever the solver carried from measuring to breaking.
TEST_F(LayoutText, WrappedTextsMatchTheTextModuleSideBySide) {
    struct Case {
        const char* text;
        float column;
        int tabular;
    };
    // The texts cover a single word wider than its column, a trailing blank, a forced line break,
    // tabular digits, and empty or blank text. kLong appears with a narrow and a wide column, so
    // equal text must still be broken by its own width.
    const Case cases[] = {
        {"Fits", 180, 0},
        {"Unbreakablewordwiderthanitscolumn", 60, 0},
        {"Trailing blank ", 180, 0},
        {"Two words", 30, 0},
        {kLong, 180, 0},
        {kLong, 1000, 0},
        {"First line\nsecond line", 300, 0},
        {"12345678", 30, 1},
        {"1111 2222", 300, 1},
        {"", 100, 0},
        {"   ", 100, 0},
    };
    kiv_ctx* ctx = h.ctx();
    std::vector<int32_t> items;
    for (const Case& c : cases) {
        int32_t col =
            kiv_item_push_anon_sized(ctx, kiv_size_spec{KIV_SIZE_FIXED, c.column}, kiv_size_spec{KIV_SIZE_FIT, 0});
        kiv_item_parent_push(ctx, col);
        items.push_back(text(c.text, 14, 1));
        // The flag has to be set before h.end(), where the item is measured.
        if (c.tabular) kiv_item_at(ctx, items.back())->flags |= KIV_ITEM_TABULAR;
        kiv_item_parent_pop(ctx);
    }
    h.end();
    for (size_t k = 0; k < items.size(); k++) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.text);
        const kiv_item* it = item(items[k]);
        const int32_t n = (int32_t)strlen(c.text);
        // Only the preferred width depends on the tabular flag here; the minimum width and
        // wrapping calls take no such argument.
        EXPECT_FLOAT_EQ(it->pref_w, quarter_up(kiv_text_measure(ctx, 0, 14, c.text, n, c.tabular)));
        EXPECT_FLOAT_EQ(it->min_content_w, quarter_up(kiv_text_min_width(ctx, 0, 14, c.text, n)));
        kiv_text_line want[16];
        int32_t lines = kiv_text_wrap_balanced(ctx, 0, 14, c.text, n, it->w + 0.5f, want, 16);
        // The item counts at least one line even if wrapping yields none. The loop below runs to
        // the wrapper's own count, so it reads no line entries in that case.
        ASSERT_EQ(it->line_count, lines > 0 ? lines : 1);
        const kiv_text_line* got = (const kiv_text_line*)it->lines;
        for (int32_t i = 0; i < lines; i++) {
            EXPECT_EQ(got[i].start, want[i].start);
            EXPECT_EQ(got[i].end, want[i].end);
            EXPECT_FLOAT_EQ(got[i].width, want[i].width);
        }
    }
}

TEST_F(LayoutText, RowShrinksTextByItsSlack) {
    kiv_ctx* ctx = h.ctx();
    int32_t row = kiv_item_push_anon_sized(ctx, kiv_size_spec{KIV_SIZE_FIXED, 150}, kiv_size_spec{KIV_SIZE_FIT, 0});
    kiv_item_at(ctx, row)->dir = KIV_ROW;
    kiv_item_parent_push(ctx, row);
    int32_t a = text("First label here", 14);
    int32_t b = text("Second one", 14);
    kiv_item_parent_pop(ctx);
    h.end();
    float pa = quarter_up(kiv_text_measure_cstr(ctx, 0, 14, "First label here", 0));
    float pb = quarter_up(kiv_text_measure_cstr(ctx, 0, 14, "Second one", 0));
    // Without overflow nothing would shrink and the formula below would not apply. With widths of
    // 110 and 80, for example, the overflow is 40 and the slacks are 75 and 45, so the texts lose
    // 25 and 15 and end at 85 and 65.
    ASSERT_GT(pa + pb, 150.0f);
    // Each gives up its share of the overflow in proportion to its slack above 35.
    float over = pa + pb - 150, slack_a = pa - 35, slack_b = pb - 35;
    EXPECT_NEAR(item(a)->w, pa - slack_a * over / (slack_a + slack_b), 0.01f);
    EXPECT_NEAR(item(b)->w, pb - slack_b * over / (slack_a + slack_b), 0.01f);
    EXPECT_NEAR(item(a)->w + item(b)->w, 150.0f, 0.01f);
}

TEST_F(LayoutText, TabularFlagReachesTheMeasure) {
    kiv_ctx* ctx = h.ctx();
    int32_t p = text("1111", 20);
    int32_t t = text("1111", 20);
    kiv_item_at(ctx, t)->flags |= KIV_ITEM_TABULAR;
    h.end();
    // Tabular digits share one advance, so "1111" must measure like "8888" with the flag set, and
    // wider than the plain "1111".
    EXPECT_FLOAT_EQ(item(t)->pref_w, quarter_up(kiv_text_measure_cstr(ctx, 0, 20, "8888", 1)));
    EXPECT_LT(item(p)->pref_w, item(t)->pref_w);
}

struct SeenBytes {
    std::vector<int32_t> bytes;
};

kiv_color record_bytes(kiv_ctx*, void* data, int32_t byte_index, float, float, float*, kiv_color color) {
    ((SeenBytes*)data)->bytes.push_back(byte_index);
    // A colour of 0 makes the glyph invisible, and the test expects no vertices for it. Its byte
    // index is still recorded, because the hook runs first.
    return byte_index == 0 ? 0u : color; // hides the first glyph
}

TEST_F(LayoutText, ItemGlyphHookSeesItemByteIndices) {
    kiv_ctx* ctx = h.ctx();
    // The item holds only a pointer to this, so it has to outlive h.end(), where the hook is
    // called.
    SeenBytes seen;
    int32_t col = kiv_item_push_anon_sized(ctx, kiv_size_spec{KIV_SIZE_FIXED, 120}, kiv_size_spec{KIV_SIZE_FIT, 0});
    kiv_item_parent_push(ctx, col);
    int32_t t = text("alpha beta gamma delta", 14, 1);
    kiv_item_at(ctx, t)->glyph_color = record_bytes;
    kiv_item_at(ctx, t)->glyph_color_data = &seen;
    kiv_item_parent_pop(ctx);
    h.end();
    ASSERT_GE(item(t)->line_count, 2);
    const kiv_text_line* lines = (const kiv_text_line*)item(t)->lines;
    // Every visible glyph once, with its byte in the item's text; the hidden one left out.
    EXPECT_EQ(seen.bytes.size(), 19u);
    // The text has 22 bytes, of which 3 are spaces, leaving 19 glyphs with the last at byte 21.
    // Hiding the first leaves 18 quads of four vertices.
    EXPECT_EQ(seen.bytes.front(), 0);
    EXPECT_EQ(seen.bytes.back(), 21);
    bool second_line = false;
    // Finding the second line's start shows that indices count from the start of the item's text
    // and not from each line.
    for (int32_t b : seen.bytes) second_line |= b == lines[1].start;
    EXPECT_TRUE(second_line);
    EXPECT_EQ(ctx->draw.vertex_count / 4, 18);
    // The hook must be cleared after its item is drawn, or it would also run for later text.
    EXPECT_EQ(ctx->text.glyph_color_fn, nullptr);
}

// y grows downwards, so a negative offset raises the glyph.
kiv_color lift_glyphs(kiv_ctx*, void*, int32_t, float, float, float* y_offset, kiv_color color) {
    *y_offset = -4.0f;
    return color;
}

// A hook can lift glyphs: the same text drawn with it sits 4 pixels higher.
TEST_F(LayoutText, ItemGlyphHookMovesGlyphs) {
    kiv_ctx* ctx = h.ctx();
    int32_t plain = text("Lift", 20);
    int32_t lifted = text("Lift", 20);
    kiv_item_at(ctx, lifted)->glyph_color = lift_glyphs;
    h.end();
    const kiv_draw_data* dd = kiv_draw_data_get(ctx);
    ASSERT_EQ(dd->vertex_count, 32); // four glyphs each
    // Four glyphs of four vertices put the second text's first vertex at index 16. Subtracting
    // each item's own y removes their different places in the layout and leaves only the hook's
    // offset.
    float dy = (dd->vertices[16].pos[1] - item(lifted)->y) - (dd->vertices[0].pos[1] - item(plain)->y);
    EXPECT_FLOAT_EQ(dy, -4.0f);
}

TEST_F(LayoutText, RightToLeftChevronPointsTheOtherWay) {
    kiv_ctx* ctx = h.ctx();
    const char* kChevron = "\xEE\x81\xAE"; // U+E06E, drawn as U+E06F right to left
    int32_t i = kiv_item_icon(ctx, kChevron, KIV_COLOR_TOKEN(KIV_PAL_FOREGROUND));
    kiv_item_at(ctx, i)->text_direction = KIV_DIRECTION_RTL;
    h.end();
    ASSERT_TRUE(item(i)->right_to_left);
    const kiv_font& icon = ctx->text.fonts.data[ctx->text.roles[KIV_FONT_ICON]];
    // The icon is the only thing drawn, so the atlas holds one entry and entry 0 must be its
    // glyph.
    ASSERT_EQ(ctx->text.atlas.count, 1);
    EXPECT_EQ((int32_t)ctx->text.atlas.entries[0].glyph, kiv_stb_find_glyph(&icon.info, 0xE06F));
    // The mirrored icon would end in byte 0xAF, so an unchanged 0xAE shows that the swap does not
    // touch the item's string.
    EXPECT_EQ(item(i)->text[2], '\xAE'); // the item keeps its text
}

} // namespace
