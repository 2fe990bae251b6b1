// Measuring, caret hit-testing, line breaking and min-content width with the
// built-in fonts.
#include "font_bytes.h"
#include "support/harness.h"
#include "text/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

using kivtest::Harness;

float measure(kiv_ctx* ctx, const std::string& s, float size = 14, int32_t font = KIV_FONT_REGULAR) {
    return kiv_text_measure(ctx, font, size, s.c_str(), (int32_t)s.size(), 0);
}

std::vector<std::string> break_text(kiv_ctx* ctx, const std::string& s, float width, float size = 14,
                                    bool balanced = false) {
    kiv_text_line lines[128];
    int32_t n = balanced ? kiv_text_wrap_balanced(ctx, 0, size, s.c_str(), (int32_t)s.size(), width, lines, 128)
                         : kiv_text_break_lines(ctx, 0, size, s.c_str(), (int32_t)s.size(), width, lines, 128);
    std::vector<std::string> out;
    for (int32_t i = 0; i < n && i < 128; i++) out.push_back(s.substr(lines[i].start, lines[i].end - lines[i].start));
    return out;
}

float widest(kiv_ctx* ctx, const std::string& s, float width, float size, bool balanced) {
    kiv_text_line lines[16];
    int32_t n = balanced ? kiv_text_wrap_balanced(ctx, 0, size, s.c_str(), (int32_t)s.size(), width, lines, 16)
                         : kiv_text_break_lines(ctx, 0, size, s.c_str(), (int32_t)s.size(), width, lines, 16);
    float w = 0;
    for (int32_t i = 0; i < n; i++) w = lines[i].width > w ? lines[i].width : w;
    return w;
}

TEST(TextMeasure, WidestLineAndLengthRules) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    float hello = measure(ctx, "Hello");
    EXPECT_GT(hello, 20.0f);
    EXPECT_FLOAT_EQ(kiv_text_measure(ctx, 0, 14, "Hello", -1, 0), hello);
    EXPECT_FLOAT_EQ(kiv_text_measure_cstr(ctx, 0, 14, "Hello", 0), hello);
    EXPECT_FLOAT_EQ(kiv_text_measure_regular(ctx, 14, "Hello", -1, 0), hello);
    EXPECT_FLOAT_EQ(kiv_text_measure_n(ctx, 0, 14, "Hello world", 5), hello);
    EXPECT_GT(kiv_text_measure_medium(ctx, 14, "Hello", -1, 0), hello);
    EXPECT_FLOAT_EQ(kiv_text_measure_mono(ctx, 14, "iiii", -1, 0), kiv_text_measure_mono(ctx, 14, "MMMM", -1, 0));
    EXPECT_FLOAT_EQ(measure(ctx, "Hi\nHello\nab"), hello);
    EXPECT_EQ(kiv_text_measure(ctx, 0, 14, nullptr, 5, 0), 0.0f);
    EXPECT_EQ(measure(ctx, ""), 0.0f);
}

TEST(TextMeasure, KeptWidthsFollowTheTextsAskedFor) {
    // Widths are kept across frames and read back in the order the last frame asked for
    // them; texts that move, appear, repeat or vanish still get their own width, in
    // every font, size and digit style (the oracle measures without keeping anything).
    Harness h;
    kiv_ctx* ctx = h.ctx();
    struct Ask {
        const char* text;
        int32_t font;
        float size;
        int tabular;
    };
    const std::vector<std::vector<Ask>> frames = {
        {{"Alpha", 0, 14, 0}, {"Beta", 0, 14, 0}, {"Gamma", 0, 14, 0}},
        {{"Alpha", 0, 14, 0}, {"Beta", 0, 14, 0}, {"Gamma", 0, 14, 0}},
        {{"Beta", 0, 14, 0}, {"Alpha", 0, 14, 0}, {"Gamma", 0, 14, 0}},
        {{"Alpha", 0, 14, 0}, {"Gamma", 0, 14, 0}},
        {{"Alpha", 0, 14, 0}, {"New", 0, 14, 0}, {"Beta", 0, 14, 0}, {"Gamma", 0, 14, 0}},
        {{"Alpha", 1, 14, 0}, {"Alpha", 0, 20, 0}, {"1111", 0, 14, 1}, {"1111", 0, 14, 0}},
        {{"Gamma", 0, 14, 0}, {"Gamma", 0, 14, 0}, {"Alpha", 0, 14, 0}, {"Alph", 0, 14, 0}},
    };
    for (size_t f = 0; f < frames.size(); f++) {
        h.begin();
        for (const Ask& a : frames[f]) {
            float kept = kiv_text_measure(ctx, a.font, a.size, a.text, -1, a.tabular);
            float fresh = kiv_text_measure_run(ctx, kiv_font_resolve(ctx, a.font), a.size, a.text,
                                               (int32_t)strlen(a.text), a.tabular);
            EXPECT_EQ(kept, fresh) << "frame " << f << ": " << a.text << " font " << a.font << " size " << a.size;
        }
        h.end();
    }
}

TEST(TextMeasure, KeptWidthsKeepTheirSlotsInASteadyInterface) {
    // Texts read back through last frame's order for many frames must not look unused
    // to the table, or any new text could take their slots and a change of order would
    // measure them all again.
    Harness h;
    kiv_ctx* ctx = h.ctx();
    const char* texts[] = {"Alpha", "Beta", "Gamma", "Delta"};
    for (int f = 0; f < 300; f++) {
        h.begin();
        for (const char* s : texts) kiv_text_measure(ctx, 0, 14, s, -1, 0);
        h.end();
    }
    const kiv_text_state* t = &ctx->text;
    const uint32_t now = (uint32_t)ctx->frame;
    int32_t kept = 0;
    for (int32_t i = 0; i < t->width_capacity; i++) {
        if (t->widths[i].key == 0) continue;
        kept++;
        EXPECT_LE(now - t->widths[i].used, 60u) << "slot " << i;
    }
    EXPECT_GE(kept, 4);
}

TEST(TextMeasure, KeptWidthsForgottenWhenAFontArrives) {
    // A text measured before any font had its glyph is measured again once one does,
    // in the same frame and in the next.
    kiv_ctx_options o = {};
    o.no_builtin_fonts = 1;
    Harness h(&o);
    kiv_ctx* ctx = h.ctx();
    kivtest::Bytes without_h = kivtest::read_font("no_h.ttf"), basic = kivtest::read_font("basic.ttf");
    int32_t lacking = kiv_font_add_memory(ctx, without_h.data(), (int64_t)without_h.size(), 0, 0);
    ASSERT_GE(lacking, 0);
    auto fresh = [&] { return kiv_text_measure_run(ctx, kiv_font_resolve(ctx, lacking), 20.0f, "HH", 2, 0); };
    h.begin();
    float before = kiv_text_measure(ctx, lacking, 20.0f, "HH", -1, 0);
    EXPECT_EQ(before, fresh());
    ASSERT_GE(kiv_font_add_memory(ctx, basic.data(), (int64_t)basic.size(), 0, 0), 0);
    EXPECT_NE(fresh(), before);
    EXPECT_EQ(kiv_text_measure(ctx, lacking, 20.0f, "HH", -1, 0), fresh());
    h.end();
    h.begin();
    EXPECT_EQ(kiv_text_measure(ctx, lacking, 20.0f, "HH", -1, 0), fresh());
    h.end();
}

TEST(TextMeasure, SizeOfABlock) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    kiv_text_metrics m = kiv_text_size(ctx, 0, 10, "a\nb", -1);
    EXPECT_FLOAT_EQ(m.height, 29.0f);
    EXPECT_FLOAT_EQ(m.line_height, 14.5f);
    EXPECT_FLOAT_EQ(m.width, measure(ctx, "a", 10) > measure(ctx, "b", 10) ? measure(ctx, "a", 10) : measure(ctx, "b", 10));
    const kiv_font& f = ctx->text.fonts.data[0];
    EXPECT_FLOAT_EQ(m.ascent, f.ascent * 10);
    EXPECT_FLOAT_EQ(m.descent, f.descent * 10);
    EXPECT_FLOAT_EQ(kiv_text_size(ctx, 0, 10, nullptr, 0).height, 14.5f);
    EXPECT_FLOAT_EQ(kiv_text_size(ctx, 0, 10, "", -1).height, 14.5f);
}

TEST(TextMeasure, WithoutFonts) {
    kiv_ctx_options o = {};
    o.no_builtin_fonts = 1;
    Harness h(&o);
    kiv_ctx* ctx = h.ctx();
    EXPECT_EQ(measure(ctx, "Hello"), 0.0f);
    kiv_text_metrics m = kiv_text_size(ctx, 0, 12, "Hello", -1);
    EXPECT_EQ(m.width, 0.0f);
    EXPECT_EQ(m.ascent, 12.0f);
    EXPECT_EQ(m.descent, 0.0f);
    kiv_text_line l[2];
    EXPECT_EQ(kiv_text_break_lines(ctx, 0, 12, "a b", 3, 10, l, 2), 0);
    EXPECT_EQ(kiv_text_wrap_balanced(ctx, 0, 12, "a b", 3, 10, l, 2), 0);
    EXPECT_EQ(kiv_text_min_width(ctx, 0, 12, "a b", 3), 0.0f);
    EXPECT_EQ(kiv_text_hit_test(ctx, 0, 12, "a b", 3, 5), 0);
}

TEST(TextHitTest, BothEndsAndMiddles) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    const char* t = "Hello";
    float w = measure(ctx, t);
    EXPECT_EQ(kiv_text_hit_test(ctx, 0, 14, t, 5, 0.0f), 0);
    EXPECT_EQ(kiv_text_hit_test(ctx, 0, 14, t, 5, -3.0f), 0);
    EXPECT_EQ(kiv_text_hit_test(ctx, 0, 14, t, 5, w + 1), 5);
    EXPECT_EQ(kiv_text_hit_test(ctx, 0, 14, t, 5, w - 0.1f), 5); // right of the last middle
    // Just left and right of the middle of "e".
    float he = measure(ctx, "He"), h1 = measure(ctx, "H");
    float mid = (h1 + he) / 2;
    EXPECT_EQ(kiv_text_hit_test(ctx, 0, 14, t, 5, mid - 0.3f), 1);
    EXPECT_EQ(kiv_text_hit_test(ctx, 0, 14, t, 5, mid + 0.3f), 2);
    // A negative length is no text: the caret can only be at 0.
    EXPECT_EQ(kiv_text_hit_test(ctx, 0, 14, t, -1, 10.0f), 0);
    EXPECT_EQ(kiv_text_hit_test(ctx, 0, 14, nullptr, 5, 10.0f), 0);
}

TEST(TextBreak, AtBlanks) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    float w = measure(ctx, "one two");
    auto l = break_text(ctx, "one two three", w);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0], "one two");
    EXPECT_EQ(l[1], "three");
    kiv_text_line rec[2];
    kiv_text_break_lines(ctx, 0, 14, "one two three", 13, w, rec, 2);
    EXPECT_FLOAT_EQ(rec[0].width, w);
    EXPECT_FLOAT_EQ(rec[1].width, measure(ctx, "three"));
    // Several blanks: the break goes before the last one, the others stay.
    auto s = break_text(ctx, "aa  bbbb", measure(ctx, "aa  bbb"));
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], "aa ");
    EXPECT_EQ(s[1], "bbbb");
}

TEST(TextBreak, LongWordsSplitBetweenCharacters) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    auto l = break_text(ctx, "nnnnnnnnnn", measure(ctx, "nnnn") + 0.5f);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], "nnnn");
    EXPECT_EQ(l[1], "nnnn");
    EXPECT_EQ(l[2], "nn");
    // A glyph wider than the width stays alone on its line.
    auto w = break_text(ctx, "WWW", 3.0f);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0], "W");
}

TEST(TextBreak, BlanksAtLineEnds) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    auto l = break_text(ctx, "ab  \ncd  ", 500);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0], "ab  ");
    EXPECT_EQ(l[1], "cd");
    auto e = break_text(ctx, "", 100);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0], "");
    kiv_text_line rec[1];
    EXPECT_EQ(kiv_text_break_lines(ctx, 0, 14, "abc", -4, 100, rec, 1), 1);
    EXPECT_EQ(rec[0].end, 0);
}

TEST(TextBreak, FittingTextBreaksAsTheWalkBeforeALineBreakDoes) {
    // A text without line breaks that fits is answered from its kept width; the same
    // text ending in "\n" is walked glyph by glyph. Around the text's own width, with
    // kerning that pulls glyphs back and tracking of several sizes, both break alike.
    Harness h;
    kiv_ctx* ctx = h.ctx();
    const char* texts[] = {"AVAWAY", "T.", "Yo. LT", "f) Tj", "pill  ", "x", "We Vo Ty", "one  two"};
    for (const char* t : texts)
        for (float size : {11.0f, 14.0f, 32.0f, 64.0f}) {
            const std::string text = t, walked = text + "\n";
            float w0 = measure(ctx, text, size);
            for (float d = -4.0f; d <= 4.0f; d += 0.125f) {
                kiv_text_line a[16], b[16];
                int32_t na = kiv_text_break_lines(ctx, 0, size, text.c_str(), (int32_t)text.size(), w0 + d, a, 16);
                int32_t nb =
                    kiv_text_break_lines(ctx, 0, size, walked.c_str(), (int32_t)walked.size(), w0 + d, b, 16);
                ASSERT_EQ(na + 1, nb) << t << " at " << size << " px, width " << w0 + d;
                for (int32_t i = 0; i < na; i++) {
                    // The walked text's line ends at its "\n", blanks and all.
                    int32_t end = b[i].end;
                    while (i == na - 1 && end > b[i].start && text[(size_t)end - 1] == ' ') end--;
                    EXPECT_EQ(a[i].start, b[i].start) << t << " line " << i;
                    EXPECT_EQ(a[i].end, end) << t << " line " << i;
                }
                if (na == 1) {
                    std::string kept = text.substr(0, (size_t)a[0].end);
                    EXPECT_EQ(a[0].width, measure(ctx, kept, size)) << t;
                }
            }
        }
}

TEST(TextBreak, HundredLinesCountedBeyondTheBuffer) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    std::string s;
    for (int i = 0; i < 100; i++) s += i ? "\nline" : "line";
    kiv_text_line rec[10];
    EXPECT_EQ(kiv_text_break_lines(ctx, 0, 14, s.c_str(), (int32_t)s.size(), 500, rec, 10), 100);
    EXPECT_EQ(kiv_text_wrap_balanced(ctx, 0, 14, s.c_str(), (int32_t)s.size(), 500, rec, 10), 100);
    EXPECT_EQ(rec[9].start, 45);
    EXPECT_EQ(kiv_text_break_lines(ctx, 0, 14, s.c_str(), (int32_t)s.size(), 500, nullptr, 0), 100);
}

TEST(TextWrap, BalancedLinesAtLargeSizes) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    const std::string p = "The quick brown fox jumps over the lazy dog and keeps on running far";
    float width = measure(ctx, "The quick brown fox jumps over", 24) + 1;
    auto greedy = break_text(ctx, p, width, 24);
    auto balanced = break_text(ctx, p, width, 24, true);
    ASSERT_EQ(greedy.size(), 3u);
    ASSERT_EQ(balanced.size(), 3u);
    EXPECT_LT(widest(ctx, p, width, 24, true), widest(ctx, p, width, 24, false) - 5);
    // At 14 px the greedy lines stand.
    float w14 = measure(ctx, "The quick brown fox jumps over") + 1;
    EXPECT_EQ(break_text(ctx, p, w14, 14, true), break_text(ctx, p, w14, 14));
}

TEST(TextWrap, LoneLastWordTakesACompanion) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    const std::string p = "one two three four five six";
    float width = measure(ctx, "one two three four five") + 1;
    auto greedy = break_text(ctx, p, width);
    ASSERT_EQ(greedy.size(), 2u);
    EXPECT_EQ(greedy[1], "six");
    auto refined = break_text(ctx, p, width, 14, true);
    ASSERT_EQ(refined.size(), 2u);
    EXPECT_EQ(refined[1], "five six");
    // A newline between the two lines keeps the greedy breaks.
    const std::string q = "one two three four\nsix";
    EXPECT_EQ(break_text(ctx, q, width, 14, true), break_text(ctx, q, width));
}

// A break inside a word: a line that ends where the next begins, on a byte that is no
// blank.
bool splits_a_word(const std::string& s, const kiv_text_line* lines, int32_t n) {
    for (int32_t i = 0; i + 1 < n; i++) {
        char at = s[(size_t)lines[i].end];
        if (lines[i].end == lines[i + 1].start && at != ' ' && at != '\t' && at != '\n') return true;
    }
    return false;
}

// Every width from the widest word up to the whole line: the balancing (at 20 px and
// more) and the lone-last-word refinement (at 14 px) may move words down, but never
// split one while it fits.
TEST(TextWrap, NeverSplitsAWordThatFits) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    struct Case {
        std::string text;
        float size;
    };
    const Case cases[] = {
        {"Heading one", 28},
        {"Heading one", 36},
        {"Undo, selection and the clipboard work too.", 24},
        {"Secondary text for supporting lines.", 14},
        {"one two three four five sixteenth", 14},
        {"Muted text for the least important things.", 20},
    };
    for (const Case& c : cases) {
        const int32_t n = (int32_t)c.text.size();
        const float floor = kiv_text_min_width(ctx, 0, c.size, c.text.c_str(), n);
        const float whole = measure(ctx, c.text, c.size);
        for (float w = ceilf(floor); w < whole; w += 0.5f) {
            kiv_text_line lines[16];
            int32_t count = kiv_text_wrap_balanced(ctx, 0, c.size, c.text.c_str(), n, w, lines, 16);
            ASSERT_LE(count, 16);
            EXPECT_FALSE(splits_a_word(c.text, lines, count)) << c.text << " at " << c.size << " px, width " << w;
            if (splits_a_word(c.text, lines, count)) break;
        }
    }
}

TEST(TextMinWidth, WidestRunBetweenSeparators) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    EXPECT_FLOAT_EQ(kiv_text_min_width(ctx, 0, 14, "a wonderful\tday\nyes", 19), measure(ctx, "wonderful"));
    EXPECT_EQ(kiv_text_min_width(ctx, 0, 14, "   ", 3), 0.0f);
    EXPECT_EQ(kiv_text_min_width(ctx, 0, 14, "abc", -1), 0.0f);
}

} // namespace
