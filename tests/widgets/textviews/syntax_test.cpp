// The highlighter: hand-worked lines of each language, every listed word against its
// kind, the block-comment state through full outputs and against the state scan, the
// palette against OKLCH colours converted independently, and drawing one line.
#include "support/draw_probe.h"
#include "support/harness.h"
#include "widgets/textviews/kiv_textviews.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Spans written as "text|kind" joined by spaces; kinds by their first letters.
const char* const kKindNames[] = {"plain", "kw", "type", "str", "num", "com", "fn", "pre", "punct", "lit"};

// Spaces are spans too, so they show up as an entry of their own: "a b" becomes "a|plain  |plain
// b|plain", with two spaces in the middle, one joining and one from the line. Each kind must be an
// index into the ten names.
std::string syntax_describe(const std::string& line, const kiv_syntax_span* spans, int32_t n) {
    std::string out;
    for (int32_t i = 0; i < n; i++) {
        if (i) out += ' ';
        out += line.substr((size_t)spans[i].start, (size_t)spans[i].length);
        out += '|';
        out += kKindNames[spans[i].kind];
    }
    return out;
}

// The state goes in as the entry state and comes back as the state for the next line. The 256
// spans are as many as the named call ever writes, so a line with more would come out cut.
std::string highlight(const char* name, const std::string& line, uint8_t* state) {
    kiv_syntax_span spans[256];
    int32_t n = kiv_syntax_highlight(name, line.data(), (int32_t)line.size(), state, spans, 256);
    return syntax_describe(line, spans, n);
}

// One line with its state before and after, 0 outside a block comment and 1 inside. Only comments
// cross a line end; an open string gives 0.
struct LineCase {
    const char* lang;
    uint8_t state_in;
    const char* line;
    const char* spans;
    uint8_t state_out;
};

TEST(Syntax, LinesOfEachLanguage) {
    const LineCase cases[] = {
        // Block comments: "/*/" and "/**/" close themselves; an open one carries on.
        {"c", 0, "/*/", "/*/|com", 0},
        {"c", 0, "/**/x", "/**/|com x|plain", 0},
        {"c", 0, "a /* b", "a|plain  |plain /* b|com", 1},
        {"c", 1, "still */ int", "still */|com  |plain int|type", 0},
        {"c", 1, "no close *", "no close *|com", 1},
        {"c", 0, "x/", "x|plain /|punct", 0},
        {"c", 0, "a/b", "a|plain /|punct b|plain", 0},
        {"c", 0, "// c /* d", "// c /* d|com", 0},
        // Strings never carry to the next line; escapes hold the quote.
        {"c", 0, "\"abc", "\"abc|str", 0},
        {"c", 0, "'a\\'b' x", "'a\\'b'|str  |plain x|plain", 0},
        {"c", 0, "\"a\\", "\"a\\|str", 0},
        {"c", 0, "\"/*\" x", "\"/*\"|str  |plain x|plain", 0},
        // Functions need the parenthesis after spaces only.
        {"c", 0, "foo (", "foo|fn  |plain (|punct", 0},
        {"c", 0, "foo\t(", "foo|plain \t|plain (|punct", 0},
        {"c", 0, "Foo", "Foo|type", 0},
        {"c", 0, "F", "F|plain", 0},
        {"c", 0, "NULL TRUE", "NULL|lit  |plain TRUE|type", 0},
        {"c", 0, "#include <a.h>", "#include|pre  |plain <|punct a|plain .|punct h|plain >|punct", 0},
        {"c", 0, "# x", "#|pre  |plain x|plain", 0},
        // Numbers run over identifier bytes and dots.
        {"c", 0, "0x1F 3.14f 1_000 10u", "0x1F|num  |plain 3.14f|num  |plain 1_000|num  |plain 10u|num", 0},
        {"c", 0, "1e-5", "1e|num -|punct 5|num", 0},
        {"c", 0, "caf\xc3\xa9()", "caf\xc3\xa9|fn (|punct )|punct", 0},
        {"cpp", 0, "`x`", "`|punct x|plain `|punct", 0},
        {"js", 0, "`a ${b}` #x", "`a ${b}`|str  |plain #|punct x|plain", 0},
        {"ts", 0, "let x: Promise", "let|kw  |plain x|plain :|punct  |plain Promise|type", 0},
        {"python", 0, "None True # c", "None|lit  |plain True|lit  |plain # c|com", 0},
        {"py", 1, "a */ b", "a */|com  |plain b|plain", 0},
        {"rust", 0, "fn main() {", "fn|kw  |plain main|fn (|punct )|punct  |plain {|punct", 0},
        {"go", 0, "func `raw`", "func|kw  |plain `raw`|str", 0},
        {"sh", 0, "Foo ls src/*.c", "Foo|plain  |plain ls|plain  |plain src|plain /|punct *|punct .|punct c|plain", 0},
        {"bash", 0, "echo $HOME # x", "echo|kw  |plain $|punct HOME|plain  |plain # x|com", 0},
        // SQL folds case for its lists, never for the built-in literals.
        {"sql", 0, "SELECT Integer NULL", "SELECT|kw  |plain Integer|type  |plain NULL|lit", 0},
        {"sql", 0, "Foo -- c", "Foo|plain  |plain -- c|com", 0},
        {"sql", 0, "/* a", "/* a|com", 1},
        // JSON mode: keys, bare words, signed numbers.
        {"json", 0, "\"k\" : 1", "\"k\"|fn  |plain :|punct  |plain 1|num", 0},
        {"json", 0, "\"k\"\t: 1", "\"k\"|str \t|plain :|punct  |plain 1|num", 0},
        {"json", 0, "true nan", "true|lit  |plain nan|lit", 0},
        {"json", 0, "-12.5e3", "-12.5e3|num", 0},
        {"json", 0, "- 1", "-|punct  |plain 1|num", 0},
        {"json", 0, "/* x", "/|punct *|punct  |plain x|lit", 0},
        // Plain languages and unknown names.
        {"text", 0, "int /* x", "int /* x|plain", 0},
        {"plain", 1, "a", "a|plain", 1},
        {"C", 0, "int foo(", "int|plain  |plain foo|fn (|punct", 0},
        {nullptr, 0, "Foo \"s\"", "Foo|type  |plain \"s\"|str", 0},
    };
    for (const LineCase& c : cases) {
        // Copied because the call overwrites it and the table is const.
        uint8_t state = c.state_in;
        // The names are guarded in the message because one case has a null language, and streaming
        // a null char pointer is undefined.
        EXPECT_EQ(highlight(c.lang, c.line, &state), c.spans) << (c.lang ? c.lang : "(null)") << ": " << c.line;
        EXPECT_EQ(state, c.state_out) << (c.lang ? c.lang : "(null)") << ": " << c.line;
    }
}

TEST(Syntax, EmptyAndInvalidInputs) {
    kiv_syntax_span spans[4];
    // Starts inside a comment, so that a call that resets the state on empty or null input would
    // be noticed below.
    uint8_t state = 1;
    EXPECT_EQ(kiv_syntax_highlight("c", "x", 0, &state, spans, 4), 0);
    EXPECT_EQ(kiv_syntax_highlight("c", "x", -5, &state, spans, 4), 0);
    EXPECT_EQ(kiv_syntax_highlight("c", nullptr, 3, &state, spans, 4), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(kiv_syntax_highlight("text", "", 0, &state, spans, 4), 0);
    // A null state counts as outside a comment; a null descriptor as the unknown language.
    EXPECT_EQ(kiv_syntax_tokenize(nullptr, 0, "a b", 3, nullptr, spans, 4), 3);
    // Without an array there is nowhere to write, so the count is 0 whatever the capacity says.
    EXPECT_EQ(kiv_syntax_tokenize(nullptr, 0, "a b", 3, nullptr, nullptr, 4), 0);
}

TEST(Syntax, FullOutputKeepsScanning) {
    kiv_syntax_lang c;
    kiv_syntax_lang_init(&c, "c");
    const std::string line = "a /* b";
    // The line has three spans: the word, the space and the comment. The comment comes last, so
    // with room for 0 to 2 spans the state becomes 1 only if scanning goes on after the output is
    // full.
    for (int32_t capacity : {-1, 0, 1, 2, 3}) {
        kiv_syntax_span spans[4] = {};
        uint8_t state = 0;
        int32_t n = kiv_syntax_tokenize(&c, 0, line.data(), (int32_t)line.size(), &state, spans, capacity);
        // A negative capacity counts as none. The return value is the number of spans written, not
        // the number the line would need.
        EXPECT_EQ(n, capacity < 0 ? 0 : std::min(capacity, 3)) << capacity;
        EXPECT_EQ(state, 1) << capacity;
    }
    // The named form writes at most 256 spans, whatever room the caller says it has.
    std::string punct(300, ';');
    // Every entry starts at -7, a value no span has, and the array is longer than the limit: a
    // write past the 256th span would land inside it and show at index 256.
    std::vector<kiv_syntax_span> spans(400, kiv_syntax_span{-7, -7, 0});
    uint8_t state = 0;
    EXPECT_EQ(kiv_syntax_highlight("c", punct.data(), (int32_t)punct.size(), &state, spans.data(), 400), 256);
    EXPECT_EQ(spans[256].start, -7);
    // The 300 semicolons make 300 spans, so only the negative capacity can bring this to 0.
    EXPECT_EQ(kiv_syntax_highlight("c", punct.data(), (int32_t)punct.size(), &state, spans.data(), -3), 0);
    // "text" honours the capacity too.
    EXPECT_EQ(kiv_syntax_highlight("text", "abc", 3, &state, spans.data(), 0), 0);
}

// Each list of each language as its descriptor holds it, with the kind its words take.
struct ListUse {
    const char* lang;
    int which; // 0 keywords, 1 types, 2 literals
    const char* first;
    const char* last;
    // Words before the null that ends the list. It is fixed here so that a word added or lost in
    // the tables is noticed.
    int32_t size;
};

// The index is also the order of precedence: a word that stands in two lists takes the kind of the
// lower one. Anything but 0 and 1 gives the literals.
const char* const* list_of(const kiv_syntax_lang& lang, int which) {
    return which == 0 ? lang.keywords : which == 1 ? lang.types : lang.literals;
}

TEST(Syntax, EveryListedWordTakesItsKind) {
    // The shell's list of types is there but empty: the pointer is not null and its first entry
    // is. That row therefore has no first or last word.
    const ListUse lists[] = {
        {"c", 0, "if", "throw", 42},         {"c", 1, "void", "FILE", 20},
        {"js", 0, "if", "as", 39},           {"js", 1, "string", "Record", 10},
        {"python", 0, "if", "assert", 32},   {"python", 1, "int", "self", 10},
        {"rust", 0, "fn", "continue", 33},   {"rust", 1, "i8", "Box", 20},
        {"go", 0, "func", "goto", 25},       {"go", 1, "int", "error", 12},
        {"shell", 0, "if", "brew", 24},      {"shell", 1, nullptr, nullptr, 0},
        {"sql", 0, "select", "describe", 122}, {"sql", 1, "integer", "struct", 35},
        {"sql", 2, "null", "false", 3},
    };
    for (const ListUse& use : lists) {
        kiv_syntax_lang lang;
        kiv_syntax_lang_init(&lang, use.lang);
        const char* const* list = list_of(lang, use.which);
        ASSERT_NE(list, nullptr) << use.lang;
        int32_t size = 0;
        while (list[size]) size++;
        EXPECT_EQ(size, use.size) << use.lang << " list " << use.which;
        // Must come before the checks below, since for an empty list list[size - 1] would read in
        // front of the array.
        if (size == 0) continue;
        EXPECT_STREQ(list[0], use.first);
        EXPECT_STREQ(list[size - 1], use.last);
        for (int32_t i = 0; i < size; i++) {
            std::string word = list[i];
            // A word in an earlier list of the language keeps that list's kind.
            int expected_list = use.which;
            for (int earlier = 0; earlier < use.which; earlier++)
                for (const char* const* e = list_of(lang, earlier); e && *e; e++)
                    if (word == *e) expected_list = std::min(expected_list, earlier);
            const uint8_t kinds[] = {KIV_SYNTAX_KEYWORD, KIV_SYNTAX_TYPE, KIV_SYNTAX_LITERAL};
            // The second form is put in capitals only for a language that folds case, where SELECT
            // must act like select. Elsewhere it stays equal to the first and the word is just
            // tried twice.
            std::string variants[] = {word, word};
            if (lang.fold_case)
                for (char& ch : variants[1]) ch = (char)toupper((unsigned char)ch);
            for (const std::string& v : variants) {
                uint8_t state = 0;
                EXPECT_EQ(highlight(use.lang, v, &state), v + "|" + kKindNames[kinds[expected_list]]) << use.lang;
            }
            // One byte more is another word: plain, or a type by its capital.
            std::string near = word + "_";
            // The longer word is no longer listed, so only its first letter counts: "if_" is plain
            // and "FILE_" a type in C, unless the language has capital types switched off.
            bool capital = near[0] >= 'A' && near[0] <= 'Z' && !lang.no_capital_types;
            uint8_t state = 0;
            EXPECT_EQ(highlight(use.lang, near, &state), near + "|" + (capital ? "type" : "plain")) << use.lang;
            // The word without its first byte must not match either: "throw" gives "hrow". Rests
            // of less than two bytes are left out.
            std::string shorter = word.substr(1);
            if (shorter.size() < 2) continue;
            // The rest may happen to be a listed word itself, in any of the three lists; it then
            // has a kind of its own and says nothing about partial matches.
            bool listed = false;
            for (int w = 0; w < 3; w++)
                for (const char* const* e = list_of(lang, w); e && *e; e++) listed |= shorter == *e;
            // Only rests that begin with a small letter are expected to be plain, as a digit would
            // start a number and a capital could make a type.
            if (!listed && shorter[0] >= 'a' && shorter[0] <= 'z') {
                EXPECT_EQ(highlight(use.lang, shorter, &state), shorter + "|plain") << use.lang;
            }
        }
    }
    // Built-in literals compare with exact case in every language.
    for (const char* word : {"true", "NULL", "None", "null", "True", "false", "False"}) {
        uint8_t state = 0;
        EXPECT_EQ(highlight("rust", word, &state), std::string(word) + "|lit");
    }
    uint8_t state = 0;
    // In the wrong case the words fall back to the ordinary rules: plain in the shell, which has
    // no capital types, and a type in C.
    EXPECT_EQ(highlight("shell", "NONE", &state), "NONE|plain");
    EXPECT_EQ(highlight("c", "FALSE", &state), "FALSE|type");
}

// Random lines over the bytes that matter to comments and strings.
std::string random_line(std::mt19937& rng, int32_t max_length) {
    static const char kAlphabet[] = "/*\"'`#-\\ ab\t1:";
    // Both ends are included, so empty lines turn up as well.
    std::uniform_int_distribution<int32_t> length(0, max_length);
    // The size of the array counts its ending NUL, so the last letter is at size - 2: 14 letters
    // make 15 bytes, and picks run from 0 to 13.
    std::uniform_int_distribution<int32_t> pick(0, (int32_t)sizeof(kAlphabet) - 2);
    std::string line((size_t)length(rng), ' ');
    for (char& ch : line) ch = kAlphabet[pick(rng)];
    return line;
}

TEST(Syntax, CommentStateMatchesTokenizer) {
    // A fixed seed makes the same lines come up at each run with the same library, so a failure
    // can be repeated.
    std::mt19937 rng(4909);
    for (const char* name : {"c", "js", "python", "rust", "go", "shell", "sql", "unknown"}) {
        kiv_syntax_lang lang;
        kiv_syntax_lang_init(&lang, name);
        for (int i = 0; i < 3000; i++) {
            std::string line = random_line(rng, 12);
            for (uint8_t entry : {0, 1}) {
                uint8_t state = entry;
                // No spans are wanted here: a capacity of 0 still gives the state at the end of
                // the line, which the scan must agree with.
                kiv_syntax_tokenize(&lang, 0, line.data(), (int32_t)line.size(), &state, nullptr, 0);
                EXPECT_EQ(kiv_syntax_comment_state(&lang, line.data(), 0, (int32_t)line.size(), entry), state)
                    << name << " entry " << (int)entry << ": " << line;
            }
        }
    }
    // A range inside a line; an empty range returns the entry state.
    kiv_syntax_lang c;
    kiv_syntax_lang_init(&c, "c");
    // From offset 2 the scan sees both bytes of the opening mark; from 3 it sees only the star and
    // must not look back at the slash.
    EXPECT_EQ(kiv_syntax_comment_state(&c, "x /* y", 2, 6, 0), 1);
    EXPECT_EQ(kiv_syntax_comment_state(&c, "x /* y", 3, 6, 0), 0);
    EXPECT_EQ(kiv_syntax_comment_state(&c, "abc", 2, 2, 1), 1);
    kiv_syntax_lang shell;
    kiv_syntax_lang_init(&shell, "shell");
    // The shell has no block comments, so the slash and star of a file pattern must not turn the
    // lines after it into comment.
    EXPECT_EQ(kiv_syntax_comment_state(&shell, "ls src/*.c", 0, 10, 0), 0);
}

TEST(Syntax, FuzzedLinesStayInside) {
    std::mt19937 rng(77);
    std::uniform_int_distribution<int32_t> byte(0, 255);
    const char* names[] = {"c", "js", "python", "go", "shell", "sql", "json", "text", nullptr};
    std::vector<kiv_syntax_span> spans(300);
    for (int i = 0; i < 4000; i++) {
        // Odd rounds use the alphabet rich in comment and quote marks; even rounds use arbitrary
        // bytes, broken UTF-8 and NULs among them, with lengths from 0 to 60.
        std::string line = i % 2 ? random_line(rng, 40) : std::string((size_t)(i % 61), ' ');
        if (i % 2 == 0)
            for (char& ch : line) ch = (char)byte(rng);
        for (const char* name : names) {
            for (int32_t capacity : {0, 1, 2, 3, 256}) {
                // Every third round starts inside a comment.
                uint8_t state = (uint8_t)(i % 3 == 0);
                int32_t n = kiv_syntax_highlight(name, line.data(), (int32_t)line.size(), &state, spans.data(), capacity);
                ASSERT_GE(n, 0);
                ASSERT_LE(n, capacity);
                ASSERT_LE(state, 1);
                // Spans have to be in order, not empty, apart from each other and within the line.
                // Each start is held against the end before it, which permits a gap but no
                // overlap.
                int32_t previous_end = 0;
                for (int32_t k = 0; k < n; k++) {
                    ASSERT_GE(spans[(size_t)k].start, previous_end);
                    ASSERT_GT(spans[(size_t)k].length, 0);
                    ASSERT_LE(spans[(size_t)k].start + spans[(size_t)k].length, (int32_t)line.size());
                    // Kinds index tables such as the palette and the names above, and this is the
                    // last one, so a greater value would read past their ends.
                    ASSERT_LE(spans[(size_t)k].kind, KIV_SYNTAX_LITERAL);
                    previous_end = spans[(size_t)k].start + spans[(size_t)k].length;
                }
            }
        }
    }
}

// sRGB bytes of the fixed colours, converted from OKLCH with Python (Björn Ottosson's
// OKLab matrices and the sRGB transfer curve), light then dark.
struct PaletteCase {
    // The colour's bytes are in the order red, green, blue. Numbers and literals share one colour
    // in both themes.
    uint8_t kind;
    uint8_t light[3];
    uint8_t dark[3];
};
constexpr PaletteCase kPaletteCases[] = {
    {KIV_SYNTAX_KEYWORD, {133, 61, 194}, {198, 153, 248}},
    {KIV_SYNTAX_TYPE, {0, 123, 130}, {87, 212, 212}},
    {KIV_SYNTAX_STRING, {10, 126, 58}, {134, 212, 137}},
    {KIV_SYNTAX_NUMBER, {194, 86, 0}, {251, 169, 98}},
    {KIV_SYNTAX_LITERAL, {194, 86, 0}, {251, 169, 98}},
    {KIV_SYNTAX_FUNCTION, {0, 96, 193}, {122, 189, 255}},
    {KIV_SYNTAX_PREPROCESSOR, {177, 43, 110}, {234, 145, 188}},
};

TEST(Syntax, PaletteFollowsTheTheme) {
    kivtest::Harness h;
    for (int32_t dark : {0, 1}) {
        // The theme has to be set before the palette is built, because the palette takes its
        // colours from the context at that moment and does not follow later changes by itself.
        kiv_theme_init(h.ctx(), dark, 0);
        kiv_syntax_palette palette;
        kiv_syntax_palette_init(h.ctx(), &palette);
        for (const PaletteCase& c : kPaletteCases) {
            kiv_color got = palette.colors[c.kind];
            const uint8_t* want = dark ? c.dark : c.light;
            // Red is the lowest byte of a colour, so channel 1 is shifted down by 8 bits to give
            // green. A difference of 1 allows for rounding in the two conversions.
            for (int ch = 0; ch < 3; ch++)
                EXPECT_NEAR((int)((got >> (8 * ch)) & 0xFF), want[ch], 1) << "kind " << (int)c.kind << " dark " << dark;
            // The top byte is alpha, and these colours are fully opaque.
            EXPECT_EQ(got >> 24, 0xFFu);
        }
        // These three have no row in the table because they are not fixed colours: they equal
        // slots of the theme's own palette and change along with it.
        EXPECT_EQ(palette.colors[KIV_SYNTAX_PLAIN], kiv_palette_get(h.ctx(), 5));
        EXPECT_EQ(palette.colors[KIV_SYNTAX_COMMENT], kiv_palette_get(h.ctx(), 7));
        EXPECT_EQ(palette.colors[KIV_SYNTAX_PUNCTUATION], kiv_palette_get(h.ctx(), 6));
    }
}

TEST(Syntax, DrawLineColoursSpansAndStopsAtMaxX) {
    kivtest::Harness h;
    kiv_ctx* ctx = h.ctx();
    kiv_syntax_palette palette;
    kiv_syntax_palette_init(ctx, &palette);
    // Holds a type, a number, punctuation and a comment, so each colour looked for below has
    // something to show.
    const std::string line = "int x = 1; // n";
    h.begin();
    uint8_t state = 0;
    // The limit lies far to the right of the line, so nothing is cut and the x returned is the end
    // of the text.
    float full = kiv_syntax_draw_line(ctx, "c", line.data(), (int32_t)line.size(), &state, 10, 20, 13, &palette, 1e6f);
    // The limit equals the starting x, yet the first span is still drawn whole: the limit is
    // looked at between spans and never splits one. Hence the return value after "int".
    float cut = kiv_syntax_draw_line(ctx, "c", line.data(), (int32_t)line.size(), &state, 10, 40, 13, &palette, 10);
    // A length of -1 calls for a NUL-ended string, hence c_str(). The limit of 0 lies left of the
    // start and still does not cut the line, as the full width returned shows.
    float plain = kiv_syntax_draw_line(ctx, nullptr, line.c_str(), -1, &state, 10, 60, 13, &palette, 0);
    float none = kiv_syntax_draw_line(ctx, "c", line.data(), 0, &state, 10, 80, 13, &palette, 1e6f);
    float width = kiv_text_measure_mono(ctx, 13, line.data(), (int32_t)line.size(), 1);
    // Ending the frame hands over its draw data, so all four lines have to be drawn before this.
    std::vector<kivtest::DrawnQuad> quads = kivtest::drawn_quads(h.end());
    EXPECT_NEAR(full, 10 + width, 0.01f);
    EXPECT_NEAR(plain, 10 + width, 0.01f);
    EXPECT_NEAR(cut, 10 + kiv_text_measure_mono(ctx, 13, "int", 3, 1), 0.01f);
    // Compared exactly: with no text the starting x comes back without any arithmetic on it.
    EXPECT_EQ(none, 10);
    for (uint8_t kind : {KIV_SYNTAX_TYPE, KIV_SYNTAX_NUMBER, KIV_SYNTAX_COMMENT, KIV_SYNTAX_PUNCTUATION})
        EXPECT_GT(kivtest::glyph_bounds(quads, palette.colors[kind]).w, 0) << (int)kind;
    // The cut line drew only its first span: no type glyphs below the first line.
    kivtest::DrawnQuad types = kivtest::glyph_bounds(quads, palette.colors[KIV_SYNTAX_TYPE]);
    // The box spans every glyph in the type colour. It must end above 60, where the line without a
    // language starts, so that line has no glyph in this colour.
    EXPECT_LT(types.y + types.h, 60);
}

} // namespace
