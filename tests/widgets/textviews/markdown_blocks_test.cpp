// The markdown block pass through the items of a headless frame: the recognisers as
// tables, the blocks and gaps a text becomes, heading styles, quotes and their depth,
// and the lines and links of the rich text.
#include "markdown_host.h"
#include "core/internal.h"
#include "support/ui.h"

#include <math.h>

#include <string>

using kivtest::MdFrame;
using kivtest::MdOptions;
using kivtest::Ui;
using kivtest::children;

namespace {

// Wraps a literal as a line at offset 0, so an offset that a recogniser returns is simply an index
// into the literal. The line borrows the pointer and holds no copy.
kiv_md_line line_of(const char* s) { return kiv_md_line{s, (int32_t)strlen(s), 0}; }

// A line ends at "\n" or "\r\n". A "\r" inside a line is content, but one at the very end of the
// text is dropped, as "a\r" shows. A final newline closes its line without opening another, so
// "a\n\n" is two lines and "" is none.
TEST(MarkdownBlocks, SplittingLines) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb", {"a\rb"}},
        {"a\r", {"a"}},
        {"a\n\n", {"a", ""}},
        {"\n", {""}},
        {"a", {"a"}},
        {"", {}},
    };
    Ui ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui.frame([&] {
            // Starts at -1 so that the empty text, which expects 0, fails if the count is never
            // written.
            int32_t n = -1;
            const kiv_md_line* lines = kiv_md_split_lines(ui.ctx(), c.text.data(), (int32_t)c.text.size(), &n);
            ASSERT_EQ(n, (int32_t)c.lines.size());
            for (int32_t i = 0; i < n; i++) {
                // Lines are views into the source with no terminator of their own, so the length
                // has to bound the copy.
                EXPECT_EQ(std::string(lines[i].text, (size_t)lines[i].length), c.lines[(size_t)i]);
                EXPECT_EQ(lines[i].text - c.text.data(), lines[i].offset);
            }
        });
    }
}

// The marker is one to six "#" followed by a blank or the end of the line, so "#Heading" and seven
// "#" are no headings. A closing run is cut only when it stands apart from the text and nothing
// but blanks follow: "# a ###   " gives "a", while "# C#" and "# Title #x" keep theirs.
TEST(MarkdownBlocks, AtxHeadings) {
    struct Case {
        const char* line;
        int32_t level; // 0: no heading
        const char* text;
    } cases[] = {
        {"#Heading", 0, ""},  {"# ", 1, ""},          {"#######", 0, ""},      {"## Title ##", 2, "Title"},
        {"# Title #x", 1, "Title #x"}, {"# C#", 1, "C#"}, {"###### six", 6, "six"}, {"#", 1, ""},
        {"# #", 1, ""},       {"#\tTab  ", 1, "Tab"}, {"# a ###   ", 1, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const kiv_md_line l = line_of(c.line);
        int32_t level = 0;
        kiv_md_line text = {};
        EXPECT_EQ(kiv_md_parse_atx_heading(&l, &level, &text), c.level > 0);
        if (c.level == 0) continue;
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(std::string(text.text, (size_t)text.length), c.text);
        // The text's offset has to move with its pointer: in "## Title ##" the title starts at
        // index 3, so both sides are 3.
        EXPECT_EQ(text.offset, (int32_t)(text.text - c.line));
    }
}

// A fence needs a run of at least three. The info is the first word after it, so "```js extra"
// gives "js". A backtick in the info rules out a backtick fence, as in "```js`", but is allowed
// after tildes, where "~~~ a`b" gives "a`b".
TEST(MarkdownBlocks, Fences) {
    struct Case {
        const char* line;
        bool fence;
        char fence_char;
        int32_t run;
        const char* info;
    } cases[] = {
        {"```", true, '`', 3, ""},           {"```js extra", true, '`', 3, "js"}, {"```js`", false, 0, 0, ""},
        {"~~~ a`b", true, '~', 3, "a`b"},   {"````", true, '`', 4, ""},          {"``", false, 0, 0, ""},
        {"``x", false, 0, 0, ""},            {"~~~~~\tpy  ", true, '~', 5, "py"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const kiv_md_line l = line_of(c.line);
        uint8_t ch = 0;
        int32_t run = 0;
        kiv_md_line info = {};
        ASSERT_EQ(kiv_md_parse_fence(&l, &ch, &run, &info), c.fence);
        if (!c.fence) continue;
        EXPECT_EQ(ch, (uint8_t)c.fence_char);
        EXPECT_EQ(run, c.run);
        EXPECT_EQ(std::string(info.text, (size_t)info.length), c.info);
    }
}

// Only a list item that has content interrupts, and a numbered one only when it starts at 1: "1.
// a" does, "2. a" and "-" do not. Three spaces of indent still allow a fence, while four before "#
// a" leave it paragraph text. Blank lines count as no interruption here.
TEST(MarkdownBlocks, WhatInterruptsAParagraph) {
    struct Case {
        const char* line;
        bool interrupts;
    } cases[] = {{"", false},      {"   ", false},  {"    # a", false}, {"```", true}, {"# a", true},
                 {"> a", true},    {"***", true},  {"- - -", true},    {"a", false},  {"   ~~~", true},
                 {"1. a", true},   {"- a", true},  {"2. a", false},    {"-", false},  {"1.  ", false},
                 {"* * *", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const kiv_md_line l = line_of(c.line);
        EXPECT_EQ(kiv_md_line_interrupts(&l), c.interrupts);
    }
}

// One frame of a text laid out; the blocks of the column described as a string:
// T text, C code block, R rule, Q(...) quote with its own blocks, g<h> a gap.
struct Laid {
    // Has to stay declared above ctx, which is initialised from it; members initialise in
    // declaration order.
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    MdFrame f;
    std::string shape;
    // Renders the same text for the given number of frames. Both f and shape are overwritten each
    // time, so the tests see the last frame.
    explicit Laid(const char* text, MdOptions o = {}, int frames = 2) {
        kiv_ctx_set_display(ctx, 800, 3000, 1.0f);
        for (int i = 0; i < frames; i++)
            ui.frame([&] {
                kivtest::md_render(ctx, text, o, &f);
                shape = describe(kiv_item_at(ctx, f.column));
            });
    }
    // Tells items apart by draw function first, then by fixed size, and recurses into quotes. The
    // gap test, a fixed width of 1, must come before the rule test, since a gap of height 1 would
    // match both. Whatever matches nothing is reported as C, so an unexpected item shows up as a
    // code block.
    std::string describe(const kiv_item* parent) {
        std::string out;
        for (const kiv_item* c : children(ctx, parent)) {
            if (!out.empty()) out += ' ';
            if (c->draw == kiv_md_draw_text)
                out += 'T';
            else if (c->draw == kiv_md_draw_quote_bar)
                out += "Q(" + describe(c) + ")";
            else if (c->width.mode == KIV_SIZE_FIXED && c->width.value == 1.0f) {
                char g[32];
                // %g drops trailing zeros, so a height of 12.0 reads "g12", the form the tables
                // use.
                snprintf(g, sizeof g, "g%g", c->height.value);
                out += g;
            } else if (c->height.mode == KIV_SIZE_FIXED && c->height.value == 1.0f)
                out += 'R';
            else
                out += 'C';
        }
        return out;
    }
    // Text items in build order and their draw records.
    std::vector<const kiv_md_text_draw*> texts() {
        // Walks all items of the frame, so texts inside quotes are found too. The records are
        // borrowed from the items, not copied.
        std::vector<const kiv_md_text_draw*> out;
        for (const kiv_item* it : kivtest::items(ctx))
            if (it->draw == kiv_md_draw_text) out.push_back((const kiv_md_text_draw*)it->draw_data);
        return out;
    }
    // Joins the fragments with nothing added between them. A space in the result therefore comes
    // from a fragment itself, as when "a\nb" reads "a b".
    std::string text_of(const kiv_md_text_draw* d) {
        std::string s;
        for (int32_t i = 0; i < d->count; i++) s += std::string(d->fragments[i].text, (size_t)d->fragments[i].length);
        return s;
    }
};

TEST(MarkdownBlocks, GapsFollowTheSpacingTable) {
    struct Case {
        const char* text;
        uint8_t compact;
        const char* shape;
    } cases[] = {
        {"# A\n\npara", 0, "T g8 T"},
        {"# A\n\npara", 1, "T g4 T"},
        {"para\n\n# A", 0, "T g24 T"},
        {"para\n\n# A", 1, "T g12 T"},
        {"para\n\n### A", 0, "T g18 T"},
        {"a\n\nb", 0, "T g12 T"},
        {"a\n\nb", 1, "T g8 T"},
        {"a\n\n\n\nb", 0, "T g12 T"},
        {"---\n# A", 0, "R g16 T"},
        {"---\n# A", 1, "R g10 T"},
        {"a\n\n---\n\nb", 0, "T g16 R g16 T"},
        {"a\n\n---\n\nb", 1, "T g10 R g10 T"},
        {"a\n\n```\nx\n```", 0, "T g12 C"},
        {"# A\n```\nx\n```", 0, "T g8 C"},
        {"a\n\n> q", 0, "T g12 Q(T)"},
        {"> q\n>\n> r", 0, "Q(T g12 T)"},
        {"p\n\nSet\n===", 0, "T g24 T"},
        {"---\nSet\n---", 0, "R g16 T"},
        {"    code\n\npara", 0, "C g12 T"},
    };
    // The gap depends on both neighbours. Comfortable spacing puts 24 between a paragraph and a
    // level 1 heading but 16 between a rule and that heading. Extra blank lines add nothing, and a
    // missing one removes nothing: "# A" directly above a fence still gets 8. In "---\nSet\n---"
    // the first dashes have no paragraph above them and make a rule, the last ones underline
    // "Set".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MdOptions o;
        o.compact = c.compact;
        Laid l(c.text, o);
        EXPECT_EQ(l.shape, c.shape);
    }
}

TEST(MarkdownBlocks, GapsScaleWithTheBaseSize) {
    MdOptions o;
    // Twice the base size of 13 gives scale 2, so the paragraph gap of 12 becomes 24.
    o.size = 26.0f;
    Laid l("a\n\nb", o);
    EXPECT_EQ(l.shape, "T g24 T");
}

TEST(MarkdownBlocks, SetextUnderlinesAndBreaks) {
    struct Case {
        const char* text;
        uint8_t streaming;
        const char* shape;
        const char* first_text;
    } cases[] = {
        {"a\n---", 0, "T", "a"},
        {"a\n***", 0, "T g16 R", "a"},
        {"===", 0, "T", "==="},
        {"a\n-", 0, "T", "a"},
        {"a\nb\n===", 0, "T", "a b"},
        {"a\n- - -", 0, "T g16 R", "a"},
        {"a\n    b", 0, "T", "a b"},
        {"a\n1.", 0, "T", "a 1."},
        // Streaming: an underline on the last line is held back and not shown.
        {"a\n---", 1, "T", "a"},
        {"a\n--", 1, "T", "a"},
        {"a\n---\nb", 1, "T g8 T", "a"},
    };
    // An underline needs a paragraph above it, so a lone "===" is text. One dash is enough, but "-
    // - -" and "***" are rules. An indented line or a bare "1." joins the paragraph. While
    // streaming, the underline takes effect once another line follows: "a\n---\nb" has the gap of
    // 8 that follows a heading.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MdOptions o;
        o.streaming = c.streaming;
        Laid l(c.text, o);
        EXPECT_EQ(l.shape, c.shape);
        EXPECT_EQ(l.text_of(l.texts()[0]), c.first_text);
    }
    // The underline makes a heading of level 2 (h3), or a paragraph while streaming.
    Laid heading("a\n---");
    // A heading and a paragraph are both T in the shape, so only the font size can tell whether
    // the underline was applied.
    Laid held("a\n---", MdOptions{.streaming = 1});
    EXPECT_FLOAT_EQ(heading.texts()[0]->style.size, kiv_text_scaled(heading.ctx, 13.0f * kiv_kit_metrics(heading.ctx).h3 /
                                                                              kiv_kit_metrics(heading.ctx).text_body));
    EXPECT_FLOAT_EQ(held.texts()[0]->style.size, kiv_text_scaled(held.ctx, 13.0f));
}

TEST(MarkdownBlocks, HeadingStylesAtComfortableDensity) {
    struct Case {
        int level;
        float size;
        int32_t font;
        float line_factor;
    } cases[] = {{1, 28, KIV_FONT_DISPLAY, 1.2f}, {2, 22, KIV_FONT_MEDIUM, 1.35f}, {5, 13, KIV_FONT_MEDIUM, 1.35f},
                 {6, 13, KIV_FONT_MEDIUM, 1.35f}};
    // Levels 5 and 6 share size and font, so only the secondary colour sets level 6 apart. The
    // line height is a factor of the size: 1.2 * 28 = 33.6 for level 1, 1.35 * 22 = 29.7 for level
    // 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const std::string text = std::string((size_t)c.level, '#') + " Title";
        Laid l(text.c_str());
        const kiv_md_text_draw* d = l.texts()[0];
        EXPECT_FLOAT_EQ(d->style.size, c.size);
        EXPECT_EQ(d->style.font, c.font);
        // Strong text uses the heading's own font, so bold inside a heading does not change the
        // face.
        EXPECT_EQ(d->style.strong_font, c.font);
        EXPECT_FLOAT_EQ(d->style.line_height, c.line_factor * c.size);
        EXPECT_EQ(d->text_color, c.level == 6 ? l.f.renderer.secondary_color : l.f.renderer.text_color);
    }
    Laid compact("# A", MdOptions{.compact = 1});
    const kiv_metrics& m = kiv_kit_metrics(compact.ctx);
    // Compact headings come down in size: level 1 takes the h4 metric, as a ratio to the body size
    // applied to the base of 13.
    EXPECT_FLOAT_EQ(compact.texts()[0]->style.size, 13.0f * m.h4 / m.text_body);
    Laid para("a", MdOptions{.compact = 1});
    EXPECT_FLOAT_EQ(para.texts()[0]->style.line_height, 1.5f * 13.0f);
}

TEST(MarkdownBlocks, QuotesAreLazyAndNestTwelveDeep) {
    // An unmarked line continues a paragraph that is open inside the quote. A blank line closes
    // that paragraph, an empty quote never had one, and a heading interrupts it; in those three
    // cases the next block lands outside the quote.
    Laid lazy("> a\nb");
    EXPECT_EQ(lazy.shape, "Q(T)");
    EXPECT_EQ(lazy.text_of(lazy.texts()[0]), "a b");
    EXPECT_EQ(lazy.texts()[0]->text_color, lazy.f.renderer.secondary_color);
    Laid ended("> a\n\nb");
    EXPECT_EQ(ended.shape, "Q(T) g12 T");
    Laid not_lazy(">\nb");
    EXPECT_EQ(not_lazy.shape, "Q() g12 T");
    Laid interrupted("> a\n# b");
    EXPECT_EQ(interrupted.shape, "Q(T) g24 T");

    std::string deep;
    // Fourteen markers: the outer thirteen become nested quotes, at depths 0 to 12, and the last
    // stays in the text as "> x".
    for (int i = 0; i < 14; i++) deep += "> ";
    deep += "x";
    Laid nested(deep.c_str());
    const auto texts = nested.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(nested.text_of(texts[0]), "> x"); // the 14th marker is text at depth 13
    int quotes = 0;
    for (const kiv_item* it : kivtest::items(nested.ctx)) quotes += it->draw == kiv_md_draw_quote_bar;
    EXPECT_EQ(quotes, 13);
}

// A text of many short quotes takes frame room in proportion to its lines: room for
// every line left after each quote made 100 KB of them take gigabytes.
TEST(MarkdownBlocks, ManyQuotesTakeRoomInProportionToTheText) {
    // Returns the arena bytes in use after rendering the given number of quotes. Each call has its
    // own Ui, so the two measurements do not share an arena.
    auto room = [](int quotes) {
        std::string text;
        for (int i = 0; i < quotes; i++) text += "> a\n\n";
        Ui ui;
        uint64_t used = 0;
        ui.frame([&] {
            MdFrame f;
            kivtest::md_render(ui.ctx(), text.c_str(), MdOptions{}, &f);
            // Read inside the frame, straight after the render, so it covers what this text took.
            used = ui.ctx()->arena.used;
        });
        return used;
    };
    const uint64_t few = room(500), many = room(2000);
    EXPECT_LT(many, few * 6); // four times the text; quadratic room would be sixteen times
}

TEST(MarkdownBlocks, CodeBlocksAreNumberedAndFencesRunToTheEnd) {
    // The tilde fence is never closed, so it takes the rest of the text, blank line included, as
    // one block. The indented block counts in the numbering like the fenced ones.
    Laid l("```js\na\n```\n\n    b\n\n~~~\nc\n\nd");
    EXPECT_EQ(l.shape, "C g12 C g12 C");
    EXPECT_EQ(l.f.renderer.code_block_counter, 3);
    // Each block sits under its "code%d" id in the widget's scope.
    int found = 0;
    for (const kiv_item* it : kivtest::items(l.ctx))
        for (const char* label : {"code0", "code1", "code2"}) found += (uint32_t)it->id == kiv_id_hash(l.ctx, label);
    // Counts matches over every item and label, so a missing id lowers the sum and a repeated one
    // raises it.
    EXPECT_EQ(found, 3);
}

TEST(MarkdownBlocks, FitContentReportsTheWidestBlock) {
    MdOptions o;
    o.fit_content = 1;
    Laid word("word", o);
    // With fit_content the width reported is that of the text itself, not the 480 of the column. A
    // quote adds its inset of 14, and without the option the width stays 0.
    EXPECT_NEAR(word.f.widest, kiv_text_measure(word.ctx, KIV_FONT_REGULAR, 13.0f, "word", 4, 0), 0.01f);
    Laid quoted("> word", o);
    EXPECT_NEAR(quoted.f.widest, 14.0f + word.f.widest, 0.01f);
    Laid plain("word");
    EXPECT_EQ(plain.f.widest, 0.0f);
}

// ---- Rich-text lines ---------------------------------------------------------------------

struct Wrapped {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_md_text_draw* d = nullptr;
    float height = 0;
    // Skips the block pass: the text goes through the inline parser and straight to run layout at
    // the given width. The style is fixed at size 13, code size 12, line height 20 and code
    // padding 4, and the expected values below rest on these.
    Wrapped(const char* text, float width, int32_t align = KIV_TEXT_LEFT) {
        ui.frame([&] {
            // Starts zeroed, and only the context, id and colours are filled in; base size, scale
            // and result stay zero or null.
            kiv_md_renderer r{};
            r.ctx = ctx;
            r.id = 7;
            kivtest::md_theme_colors(ctx, &r);
            kiv_md_text_style s{KIV_FONT_REGULAR, KIV_FONT_MEDIUM, KIV_FONT_MONO, 13, 12, 20, 4};
            const kiv_md_inline in = kiv_md_parse_inline(ctx, text, (int32_t)strlen(text), false);
            kiv_md_layout_runs(&r, &in, &s, r.text_color, align, width);
            // Takes the frame's last item as the text item. The texts used with this host have no
            // links, whose overlays are items too.
            const kiv_item* it = kivtest::items(ctx).back();
            d = (const kiv_md_text_draw*)it->draw_data;
            height = it->height.value;
        });
    }
    // Measures with the same call the tests trust for widths, so positions are derived from the
    // font instead of written as pixel numbers. Pass the medium or mono font, and size 12 for
    // code, to match such fragments.
    float w(const char* s, int32_t font = KIV_FONT_REGULAR, float size = 13) {
        return kiv_text_measure(ctx, font, size, s, (int32_t)strlen(s), 0);
    }
    std::string line(int32_t n) {
        std::string s;
        for (int32_t i = 0; i < d->count; i++)
            if (d->fragments[i].line == n) s += std::string(d->fragments[i].text, (size_t)d->fragments[i].length);
        return s;
    }
};

TEST(MarkdownText, WrapsWordsWithOneSpace) {
    // Widths below 24 are laid out as 24, so a width of 5 must give the same lines and positions.
    Wrapped narrow("aa bb", 5.0f), at_min("aa bb", 24.0f);
    ASSERT_EQ(narrow.d->count, at_min.d->count);
    for (int32_t i = 0; i < narrow.d->count; i++) {
        EXPECT_EQ(narrow.d->fragments[i].line, at_min.d->fragments[i].line);
        EXPECT_FLOAT_EQ(narrow.d->fragments[i].x, at_min.d->fragments[i].x);
    }

    // The run of spaces and tab collapses to one space, which stays at the end of the first
    // fragment, so "b" starts after "a" plus one space.
    Wrapped spaced("a  \t b", 400.0f);
    ASSERT_EQ(spaced.d->count, 2);
    EXPECT_EQ(std::string(spaced.d->fragments[0].text, 2), "a ");
    EXPECT_FLOAT_EQ(spaced.d->fragments[1].x, spaced.w("a") + spaced.w(" "));

    // Laid out only to get at w(), since the width under test depends on a measured word.
    Wrapped probe("alpha", 400.0f);
    // Room for "alpha" and 2 more, too little for "beta". The space at the break belongs to
    // neither line, so the second starts at x 0.
    Wrapped broken("alpha beta", probe.w("alpha") + 2.0f);
    EXPECT_EQ(broken.line(0), "alpha");
    EXPECT_EQ(broken.line(1), "beta");
    EXPECT_FLOAT_EQ(broken.height, 2 * 20.0f);
    for (int32_t i = 0; i < broken.d->count; i++)
        if (broken.d->fragments[i].line == 1) {
            EXPECT_EQ(broken.d->fragments[i].x, 0.0f);
        }
}

TEST(MarkdownText, AMixedStyleWordStaysWhole) {
    Wrapped probe("x", 100);
    const float word = probe.w("foo") + probe.w("bar", KIV_FONT_MEDIUM);
    Wrapped l("x foo**bar**", probe.w("x") + probe.w(" ") + word - 1.0f);
    EXPECT_EQ(l.line(0), "x");
    EXPECT_EQ(l.line(1), "foobar");
}

TEST(MarkdownText, ALongCodeSpanBreaksByCharactersKeepingItsPadding) {
    // Forty characters without a space cannot fit in 60, so the span is cut between characters.
    // Only the first piece carries the start padding of 4, and each piece has a line to itself.
    Wrapped l("`aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa`", 60.0f);
    ASSERT_GE(l.d->count, 2);
    EXPECT_EQ(l.d->fragments[0].code_start, 1);
    EXPECT_EQ(l.d->fragments[0].x, 0.0f);
    EXPECT_NEAR(l.d->fragments[0].width,
                4.0f + l.w(std::string((size_t)l.d->fragments[0].length, 'a').c_str(), KIV_FONT_MONO, 12), 0.01f);
    for (int32_t i = 1; i < l.d->count; i++) {
        EXPECT_EQ(l.d->fragments[i].code_start, 0);
        EXPECT_EQ(l.d->fragments[i].line, i);
        // The extra 4 leaves room for the span's padding on top of the wrap width.
        EXPECT_LE(l.d->fragments[i].width, 60.0f + 4.0f);
    }
}

TEST(MarkdownText, AlignmentAndLineBreaks) {
    Wrapped centred("ab", 200.0f, KIV_TEXT_CENTER);
    EXPECT_NEAR(centred.d->fragments[0].x, (200.0f - centred.w("ab")) / 2, 0.01f);
    Wrapped right("ab", 200.0f, KIV_TEXT_RIGHT);
    EXPECT_NEAR(right.d->fragments[0].x, 200.0f - right.w("ab"), 0.01f);
    // A break at the end opens no line, so "a<br>" is one line of 20. Two breaks in a row leave an
    // empty line between: 3 * 20 = 60. Empty text has no lines and no height.
    EXPECT_FLOAT_EQ(Wrapped("a<br>", 200.0f).height, 20.0f);
    EXPECT_FLOAT_EQ(Wrapped("a<br>b", 200.0f).height, 40.0f);
    EXPECT_FLOAT_EQ(Wrapped("a<br><br>b", 200.0f).height, 60.0f);
    EXPECT_FLOAT_EQ(Wrapped("", 200.0f).height, 0.0f);
}

// ---- Links --------------------------------------------------------------------------------

// Ids of the link overlays a frame pushed.
std::vector<uint32_t> link_ids(kiv_ctx* ctx) {
    std::vector<uint32_t> ids;
    // An overlay with id 0 is skipped, since 0 stands for no id.
    for (const kiv_item* it : kivtest::items(ctx))
        if ((it->flags & KIV_ITEM_OVERLAY) && it->id != 0) ids.push_back(it->id);
    return ids;
}

TEST(MarkdownLinks, IdsComeFromTheWidgetAndTheLinkOrdinal) {
    MdOptions a, b;
    b.id = 0x9999u;
    Laid one("[x](y) [z](w)", a), two("[x](y) [z](w)", b);
    const auto ids_a = link_ids(one.ctx), ids_b = link_ids(two.ctx);
    ASSERT_EQ(ids_a.size(), 2u);
    ASSERT_EQ(ids_b.size(), 2u);
    EXPECT_NE(ids_a[0], ids_b[0]);
    EXPECT_NE(ids_a[0], ids_a[1]);
    // FNV-1a over the ordinal's bytes from the widget id ^ 0x811f4cdf, then the finaliser.
    uint32_t h = a.id ^ 0x811f4cdfu;
    // Feeds in ordinal 1, the second link counting from 0, lowest byte first: 1, 0, 0, 0.
    for (int k = 0; k < 4; k++) h = (h ^ (uint8_t)(1 >> (8 * k))) * 16777619u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // A hash of 0 becomes 1, because id 0 would mean no id.
    EXPECT_EQ(ids_a[1], h ? h : 1u);
    // The counter runs on across blocks.
    Laid blocks("[x](y)\n\n[z](w)", a);
    // The ordinal counts through the whole text, so splitting the two links into separate
    // paragraphs leaves their ids unchanged.
    EXPECT_EQ(link_ids(blocks.ctx), ids_a);
    EXPECT_EQ(blocks.f.renderer.link_counter, 2);
}

TEST(MarkdownLinks, PendingLinksHaveNoIdButAreDrawnAsLinks) {
    MdOptions o;
    o.streaming = 1;
    // The target has no closing bracket yet. The fragments already carry a link index, so they are
    // drawn as a link, but no overlay is pushed that could be hovered or clicked.
    Laid l("see [a](http://x", o);
    EXPECT_TRUE(link_ids(l.ctx).empty());
    const kiv_md_text_draw* d = l.texts()[0];
    bool linked = false;
    for (int32_t i = 0; i < d->count; i++) linked |= d->fragments[i].link >= 0;
    EXPECT_TRUE(linked);
}

TEST(MarkdownLinks, HoverReportsTheTargetWithTheHandCursor) {
    struct Case {
        const char* text;
        const char* target;
        bool tooltip;
    } cases[] = {{"[docs](https://x.org/d)", "https://x.org/d", true},
                 {"www.x.org", "http://www.x.org", false},
                 {"<https://x.org>", "https://x.org", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Laid l(c.text);
        const auto ids = link_ids(l.ctx);
        ASSERT_EQ(ids.size(), 1u);
        const kiv_vec2 p = kivtest::centre_of(l.ctx, ids[0]);
        l.ui.move(p.x, p.y);
        // Repeats the frame so that the tooltip and the hover fade have time to complete;
        // link_hover must have reached 1 below. The default options match those of the
        // constructor, which keeps the widget id and so the link ids the same from frame to frame.
        for (int i = 0; i < 40; i++) l.ui.frame([&] { kivtest::md_render(l.ctx, c.text, MdOptions{}, &l.f); });
        ASSERT_NE(l.f.result.hovered, nullptr);
        EXPECT_STREQ(l.f.result.hovered, c.target);
        EXPECT_EQ(l.f.result.clicked, nullptr);
        EXPECT_EQ(l.ctx->cursor, KIV_CURSOR_HAND);
        EXPECT_EQ(kivtest::tooltip_text(l.ctx) == c.target, c.tooltip);
        EXPECT_FLOAT_EQ(l.texts()[0]->link_hover[0], 1.0f);
        std::string clicked;
        for (bool down : {true, false}) {
            down ? l.ui.press() : l.ui.release();
            l.ui.frame([&] { kivtest::md_render(l.ctx, c.text, MdOptions{}, &l.f); });
            // md_render resets the result every frame, so the target is copied in the frame that
            // reports the click.
            if (l.f.result.clicked) clicked = l.f.result.clicked;
        }
        EXPECT_EQ(clicked, c.target);
    }
}

} // namespace
