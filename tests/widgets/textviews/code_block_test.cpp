/*
 * Checks the code block widget by building it in a headless window and reading back the laid-out
 * items, the draw record on its content item and the quads drawn. Most cases go through one helper
 * that builds the block over three frames in its constructor; the test then asks it for the scroll
 * area, the content inside it and the record. Expected sizes are computed from the record's own
 * font size and line height, so they follow the text scale. Items are found by hashed id, which
 * ties the tests to the widget's id scheme and child order.
 */
#include "support/ui.h"
#include "widgets/textviews/kiv_textviews.h"

#include <string>

using kivtest::Ui;
using kivtest::children;
using kivtest::item_with_id;
using kivtest::text_of;

namespace {

// XORed with the block's id to get the id of its scroll area. It has to equal the widget's own
// value, or the lookups below find no item.
constexpr uint32_t kScrollSalt = 0x5c0du;

// One block built over three frames; the content item and its draw record.
struct Block {
    // Members initialise in declaration order and ctx is taken from ui, so ui must stay first.
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_draw_data* dd = nullptr;
    // All three frames run inside the constructor, so text and o need to live only until it
    // returns. The 2000 px high window leaves room for tall blocks.
    explicit Block(const char* text, kiv_code_block_options o = {}, int ltr = 0) {
        kiv_ctx_set_display(ctx, 600, 2000, 1.0f);
        for (int i = 0; i < 3; i++)
            dd = ui.frame([&] {
                if (ltr)
                    kiv_code_block_ltr(ctx, "code", text, &o);
                else
                    kiv_code_block(ctx, "code", text, &o);
            });
    }
    uint32_t id() { return kiv_id_hash(ctx, "code"); }
    const kiv_item* scroll() { return item_with_id(ctx, id() ^ kScrollSalt); }
    // The content is the scroll area's first child. There is no null check, so the block must have
    // been built under the id "code".
    const kiv_item* content() { return children(ctx, scroll())[0]; }
    const kiv_code_block_draw* record() { return (const kiv_code_block_draw*)content()->draw_data; }
    float lh() { return record()->line_height; }
};

// The expected height is lines x line height plus 32, which is 16 of padding above and below. At a
// font size of 13 the line height is 20.8, so "a\nb\n" counts 2 lines and gives 41.6 + 32 = 73.6.
// Null and empty text still take one line.
TEST(CodeBlock, HeightCountsLinesWithoutTheOneAfterAFinalNewline) {
    struct Case {
        const char* text;
        int32_t lines;
    } cases[] = {{nullptr, 1}, {"", 1}, {"a", 1}, {"a\nb\n", 2}, {"a\nb", 2}, {"\n", 1}, {"\n\n", 2}, {"a\n\nb", 3}};
    for (const Case& c : cases) {
        Block b(c.text);
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_FLOAT_EQ(b.record()->font_size, kiv_text_scaled(b.ctx, 13.0f));
        EXPECT_FLOAT_EQ(b.lh(), 1.6f * b.record()->font_size);
        EXPECT_FLOAT_EQ(b.content()->h, (float)c.lines * b.lh() + 32.0f);
    }
}

// The gutter is as wide as two digits up to 99 lines and three from 100 on, plus 20. At 1200 lines
// it still measures three digits, so the width stops growing there.
TEST(CodeBlock, GutterGrowsAtOneHundredLinesAndNoFurther) {
    auto lines = [](int n) {
        std::string s;
        for (int i = 0; i < n; i++) s += "x\n";
        return s;
    };
    kiv_code_block_options o{};
    o.line_numbers = 1;
    struct Case {
        int lines;
        const char* digits;
    } cases[] = {{1, "00"}, {99, "00"}, {100, "000"}, {1200, "000"}};
    for (const Case& c : cases) {
        // The temporary string lasts until the end of this statement, which covers every frame the
        // constructor builds.
        Block b(lines(c.lines).c_str(), o);
        const float s = b.record()->font_size;
        EXPECT_FLOAT_EQ(b.record()->gutter, kiv_text_measure_mono(b.ctx, s, c.digits, -1, 0) + 20.0f) << c.lines;
    }
    Block none("x\n");
    EXPECT_EQ(none.record()->gutter, 0.0f);
}

TEST(CodeBlock, BandCoversItsLinesAndNumbersAreDrawn) {
    struct Case {
        int32_t from, to;
        int banded;
    } cases[] = {{3, 0, 1}, {0, 4, 0}, {2, 4, 3}, {4, 2, 0}, {5, 9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        kiv_code_block_options o{};
        o.highlight_from = c.from;
        o.highlight_to = c.to;
        o.line_numbers = 1;
        Block b("one\ntwo\nthree\nfour\nfive\n", o);
        const auto quads = kivtest::drawn_quads(b.dd);
        // Each banded line draws a box of its own, so 2..4 gives three quads and not one tall one.
        EXPECT_EQ((int)kivtest::boxes_with_color(quads, b.record()->band_color).size(), c.banded);
        EXPECT_GT(kivtest::glyph_bounds(quads, b.record()->number_color).h, 0.0f);
    }
    kiv_code_block_options o{};
    o.line_numbers = 1;
    Block empty(nullptr, o);
    EXPECT_GT(kivtest::glyph_bounds(kivtest::drawn_quads(empty.dd), empty.record()->number_color).w, 0.0f)
        << "an empty block still numbers its one line";
}

TEST(CodeBlock, MaxHeightScrollsOnlyTallerContent) {
    struct Case {
        int lines;
        float max_height;
        bool fixed;
    } cases[] = {{3, 0.0f, false}, {3, 500.0f, false}, {40, 200.0f, true}, {40, 0.0f, false}};
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < c.lines; i++) text += "line\n";
        kiv_code_block_options o{};
        o.max_height = c.max_height;
        Block b(text.c_str(), o);
        // At a line height of 20.8, 3 lines come to 94.4, under the 500 limit, so the block keeps
        // its natural height. 40 lines come to 864 and are held to 200.
        const float natural = (float)c.lines * b.lh() + 32.0f;
        EXPECT_FLOAT_EQ(b.scroll()->h, c.fixed ? c.max_height : natural) << c.lines << " lines, " << c.max_height;
    }
    // Content exactly at the limit does not scroll.
    Block probe("x");
    const float limit = 150.0f;
    // Rounds down to whole lines: (150 - 32) / 20.8 = 5.67 gives 5. The limit is then recomputed
    // from that count, 5 x 20.8 + 32 = 136, so content and limit meet exactly.
    const int lines = (int)((limit - 32.0f) / probe.lh());
    std::string text;
    for (int i = 0; i < lines; i++) text += "x\n";
    kiv_code_block_options o{};
    o.max_height = (float)lines * probe.lh() + 32.0f;
    Block exact(text.c_str(), o);
    EXPECT_FLOAT_EQ(exact.scroll()->h, o.max_height);
    // The height is the same whether or not the area was fixed at the limit, so only the size mode
    // tells the two apart.
    EXPECT_EQ(exact.scroll()->height.mode, KIV_SIZE_FIT);
}

// In a window narrower than its longest line the block stays inside the window, its
// header whole, and the code scrolls sideways to the line ends.
TEST(CodeBlock, ANarrowWindowKeepsTheBlockInsideAndScrollsSideways) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 320, 600, 1.0f);
    const std::string text = "int main(void) { return " + std::string(200, '1') + "; }\nshort\n";
    kiv_code_block_options o{};
    o.lang = "c";
    o.title = "main.c";
    const auto body = [&] { kiv_code_block(ctx, "code", text.c_str(), &o); };
    ui.frames(3, body);
    const uint32_t id = kiv_id_hash(ctx, "code");
    const kiv_item* outer = item_with_id(ctx, id);
    ASSERT_NE(outer, nullptr);
    // The extra half pixel allows for fractional layout positions at the 320 px window edge.
    EXPECT_LE(outer->x + outer->w, 320.5f);
    const kiv_item* header = children(ctx, outer)[0];
    for (const kiv_item* part : children(ctx, header)) EXPECT_LE(part->x + part->w, 320.5f) << text_of(part);
    const kiv_item* scroll = item_with_id(ctx, id ^ kScrollSalt);
    const kiv_item* content = children(ctx, scroll)[0];
    EXPECT_GT(content->w, scroll->w) << "the long line keeps its width inside the scroll area";
    // Kept as a number for the comparison at the end; the item itself is looked up again after the
    // later frames.
    const float left = content->x;
    const kiv_vec2 over = kivtest::centre_of(ctx, id ^ kScrollSalt);
    ui.move(over.x, over.y);
    ui.frame(body);
    // Key 0 carries only the modifier state. With Shift held, the vertical wheel movement that
    // follows scrolls the code sideways.
    kiv_input_key(ctx, 0, 0, KIV_MOD_SHIFT);
    kiv_input_wheel(ctx, 0.0f, -3.0f);
    ui.frames(30, body);
    EXPECT_LT(children(ctx, item_with_id(ctx, id ^ kScrollSalt))[0]->x, left - 50.0f);
}

TEST(CodeBlock, TabsEstimateThreeSpacesMoreAndDrawAsFour) {
    Block plain("ab");
    Block tabbed("\tab");
    const float s = plain.record()->font_size;
    // The width estimate counts a tab as the measured tab character plus three spaces, while
    // drawing advances it by four spaces.
    const float extra = kiv_text_measure_mono(plain.ctx, s, "\t", 1, 0) + kiv_text_measure_mono(plain.ctx, s, "   ", 3, 0);
    EXPECT_NEAR(tabbed.content()->min_width - plain.content()->min_width, extra, 0.25f) << "tracking aside";

    // The glyphs of "ab" after a tab start four spaces to the right of those without it.
    const kiv_color plain_ink = plain.record()->palette.colors[KIV_SYNTAX_PLAIN];
    // Both texts begin their ink with the same "a", so its side bearing cancels out and the
    // difference is the tab's advance alone.
    const float x0 = kivtest::glyph_bounds(kivtest::drawn_quads(plain.dd), plain_ink).x;
    const float x1 = kivtest::glyph_bounds(kivtest::drawn_quads(tabbed.dd), plain_ink).x;
    EXPECT_NEAR(x1 - x0, kiv_text_measure_mono(plain.ctx, s, "    ", 4, 0), 0.5f);
}

TEST(CodeBlock, HeaderShowsTitleOrLanguageBadgeAndCopy) {
    // The title wins over the language as the header text, and the language then moves to a badge.
    // With neither of them, or with no_header set, there is no header at all.
    struct Case {
        const char* name;
        const char* title;
        const char* lang;
        uint8_t no_header;
        const char* icon; // "" when there is no header
        const char* text;
        bool badge;
    } cases[] = {
        {"title", "main.c", nullptr, 0, "\xEE\x83\x8C", "main.c", false},
        {"lang", nullptr, "python", 0, "\xEE\x82\x93", "python", false},
        {"both", "main.c", "c", 0, "\xEE\x83\x8C", "main.c", true},
        {"hidden", "main.c", "c", 1, "", "", false},
        {"none", nullptr, nullptr, 0, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiv_code_block_options o{};
        o.title = c.title;
        o.lang = c.lang;
        o.no_header = c.no_header;
        Block b("int x;", o);
        const kiv_item* outer = item_with_id(b.ctx, b.id());
        ASSERT_NE(outer, nullptr);
        auto parts = children(b.ctx, outer);
        // Rebuilds the copy button's id by entering the same nested scopes as the widget. Each
        // push needs its pop, or later hashes in this context would start from the wrong scope.
        kiv_id_push(b.ctx, "code");
        kiv_id_push(b.ctx, "copy");
        const uint32_t copy = kiv_id_hash(b.ctx, "#copy-button");
        kiv_id_pop(b.ctx);
        kiv_id_pop(b.ctx);
        if (!*c.icon) {
            EXPECT_EQ(parts.size(), 1u) << "the scroll area alone";
            EXPECT_EQ(item_with_id(b.ctx, copy), nullptr);
            continue;
        }
        ASSERT_EQ(parts.size(), 3u) << "header, divider, scroll area";
        auto header = children(b.ctx, parts[0]);
        EXPECT_EQ(text_of(header[0]), c.icon);
        EXPECT_EQ(text_of(header[1]), c.text);
        // Icon, text and copy button make three; the badge adds a fourth before the button, which
        // stays last.
        EXPECT_EQ(header.size(), c.badge ? 4u : 3u);
        EXPECT_EQ((uint32_t)header.back()->id, copy);
        EXPECT_FLOAT_EQ(parts[1]->h, 1.0f);
    }
}

TEST(CodeBlock, LeftToRightInsideARightToLeftLayout) {
    for (int ltr = 0; ltr <= 1; ltr++) {
        Block b("x", {}, ltr);
        // The ltr call fixes the direction on the outer item, while the plain call leaves it to be
        // inherited from the parent.
        EXPECT_EQ(item_with_id(b.ctx, b.id())->text_direction, ltr ? KIV_DIRECTION_LTR : KIV_DIRECTION_INHERIT);
    }
}

TEST(CodeBlock, ALineOfMoreSpansThanTheBufferKeepsItsTail) {
    // 300 one-byte punctuation spans, then a word: the word must still be drawn.
    std::string line(300, ';');
    line += "tail";
    kiv_code_block_options small{};
    small.size = 2.0f; // the whole line inside the window
    Block b(line.c_str(), small);
    // Searching for the plain ink picks the word out from the punctuation before it.
    const kiv_color plain = b.record()->palette.colors[KIV_SYNTAX_PLAIN];
    const auto quads = kivtest::drawn_quads(b.dd);
    const kivtest::DrawnQuad tail = kivtest::glyph_bounds(quads, plain);
    EXPECT_GT(tail.w, 0.0f);
    const float s = b.record()->font_size;
    // The right edge is the content's left edge, 16 of padding and the width of all 304
    // characters. A word drawn too early, after dropped spans, would miss it.
    EXPECT_NEAR(tail.x + tail.w, b.content()->x + 16.0f + kiv_text_measure_mono(b.ctx, s, line.c_str(), -1, 0), 2.0f)
        << "the ink reaches the end of the line";
}

TEST(CodeBlock, CopiesItsOwnCopyOfTheText) {
    char text[] = "let a = 1;";
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] { kiv_code_block(ctx, "snippet", text, nullptr); });
    const kiv_item* scroll = item_with_id(ctx, kiv_id_hash(ctx, "snippet") ^ kScrollSalt);
    const auto* record = (const kiv_code_block_draw*)children(ctx, scroll)[0]->draw_data;
    // Changes the caller's buffer after the frame. A record that pointed into it would now read
    // "Xet a = 1;".
    text[0] = 'X';
    EXPECT_EQ(std::string(record->text, (size_t)record->length), "let a = 1;");
}

} // namespace
