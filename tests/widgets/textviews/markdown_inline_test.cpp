// The markdown inline parser as plain data: each case's runs written as one string,
// where {SEXC:text} marks a run's strong, emphasis, strikethrough and code bits, L<n>
// its link and "/" a line break; plain runs are their bytes.
#include "markdown_host.h"
#include "support/paths.h"
#include "support/ui.h"

#include <string>

using kivtest::Ui;

namespace {

// The letters come in a fixed order whatever the order of the marks in the source, so strong
// emphasis inside link 0 reads SEL0. A negative link means none, which is why index 0 still prints
// as L0.
std::string style_prefix(const kiv_md_run& r) {
    std::string p;
    if (r.style & KIV_MD_STRONG) p += 'S';
    if (r.style & KIV_MD_EMPHASIS) p += 'E';
    if (r.style & KIV_MD_STRIKE) p += 'X';
    if (r.style & KIV_MD_CODE) p += 'C';
    if (r.link >= 0) p += "L" + std::to_string(r.link);
    return p;
}

// Runs are written one by one and neighbours are not joined, so the expected strings also pin
// where the parser splits. Plain runs lose their boundaries, since they carry no braces.
std::string describe(const kiv_md_inline& in) {
    std::string out;
    for (int32_t i = 0; i < in.run_count; i++) {
        const kiv_md_run& r = in.runs[i];
        // A break is known by its whole style value, not by a masked bit, and is handled before
        // its text or link is looked at.
        if (r.style == KIV_MD_BREAK) {
            out += '/';
            continue;
        }
        const std::string text(r.text, (size_t)r.length);
        const std::string p = style_prefix(r);
        out += p.empty() ? text : "{" + p + ":" + text + "}";
    }
    return out;
}

// A null target and an empty one differ here: an empty destination, as in [a](), gives an empty
// string, while a null one gives (pending) or (null).
std::string target(const kiv_md_link& l) {
    if (!l.target) return l.pending ? "(pending)" : "(null)";
    std::string t(l.target, l.target_length);
    // The www mark goes on before the auto mark, so a bare www address reads auto:www: and then
    // its bytes.
    if (l.www) t = "www:" + t;
    if (l.autolink) t = "auto:" + t;
    if (l.pending) t += " (pending)";
    return t;
}

struct Case {
    const char* text;
    const char* runs;
    const char* links; // targets joined by ' ', "" for none
};

// One context for every parse: a context's fonts take longer to load than a parse.
Ui& shared_ui() {
    // Built on first use and kept until the process ends. Tests that take it share one context, so
    // each parse must sit in a frame of its own.
    static Ui ui;
    return ui;
}

// The parse and its description both happen inside one frame. The strings are copies, so a test
// can read them after the frame without holding the parser's pointers.
struct Parsed {
    std::string runs, links;
    kiv_md_inline_counts counts{};
    Parsed(const std::string& text, bool partial) {
        Ui& ui = shared_ui();
        kiv_ctx* ctx = ui.ctx();
        ui.frame([&] {
            const kiv_md_inline in =
                kiv_md_parse_inline_counted(ctx, text.data(), (int32_t)text.size(), partial, &counts);
            runs = describe(in);
            // Targets are joined in index order, so the n-th one belongs to the runs marked L<n>.
            for (int32_t i = 0; i < in.link_count; i++) links += (i ? " " : "") + target(in.links[i]);
        });
    }
};

// Mismatches are reported without stopping, so one bad row does not hide the rows after it; the
// trace names the input.
void check_cases(const Case* cases, size_t n, bool partial) {
    for (size_t i = 0; i < n; i++) {
        SCOPED_TRACE(cases[i].text);
        Parsed p(cases[i].text, partial);
        EXPECT_EQ(p.runs, cases[i].runs);
        EXPECT_EQ(p.links, cases[i].links);
    }
}

// A closer takes the marks nearest the text and leaves the outer ones as bytes: in ***a* one star
// pairs and two stay. In *a**b* the middle pair could open or close, and 2 + 1 makes 3, so the
// last star passes over it and pairs with the first. Underscores inside a word never pair, and
// tildes count only in twos.
TEST(MarkdownInline, EmphasisStrongAndStrikethrough) {
    const Case cases[] = {
        {"***a***", "{SE:a}", ""},
        {"**a*", "*{E:a}", ""},
        {"a**b**c", "a{S:b}c", ""},
        {"a__b__c", "a__b__c", ""},
        {"_a_", "{E:a}", ""},
        {"*a*", "{E:a}", ""},
        {"snake_case_name", "snake_case_name", ""},
        {"*a **b** c*", "{E:a }{SE:b}{E: c}", ""},
        {"*a*b*", "{E:a}b*", ""},
        {"**a", "**a", ""},
        {"a *", "a *", ""},
        {"~~a~~", "{X:a}", ""},
        {"~a~", "~a~", ""},
        {"~~~a~~~", "~~~a~~~", ""},
        {"~~a ~~b~~ c~~", "{X:a }{X:b}{X: c}", ""},
        // The rule of three: "*a**" closes nothing, "*a***" pairs one.
        {"*a**b*", "{E:a**b}", ""},
        {"***a*", "**{E:a}", ""},
    };
    check_cases(cases, sizeof cases / sizeof cases[0], false);
}

TEST(MarkdownInline, LongDelimiterRunsStayTextWhole) {
    for (int n : {64, 65, 200}) {
        SCOPED_TRACE(n);
        const std::string stars((size_t)n, '*');
        Parsed p(stars + "a" + stars, false);
        // Sixty-four stars a side pair off two at a time, but style is a set of bits, so the
        // nested strongs show as one S. At 65 the whole run stays text, not just the excess.
        EXPECT_EQ(p.runs, n <= 64 ? std::string("{S:a}") : stars + "a" + stars);
    }
}

TEST(MarkdownInline, EmphasisLooksBackSixtyFourRuns) {
    // An opener 64 runs back pairs; one 65 runs back does not.
    for (int between : {63, 64}) {
        SCOPED_TRACE(between);
        std::string text = "*a";
        // Each ~~ follows a space and precedes a letter, so it can open but not close. It stays
        // waiting and takes up one place between the first star and the last: 63 of them put the
        // opener 64 runs back.
        for (int i = 0; i < between; i++) text += " ~~x";
        text += " b*";
        Parsed p(text, false);
        EXPECT_EQ(p.runs.front() == '{', between == 63) << p.runs;
    }
}

// One space is dropped from each end of a code span only when both ends have one and the content
// is not all spaces. Entities are decoded once, so &amp;lt; becomes &lt; and goes no further, and
// a name outside the small known set stays as written. A backslash disappears only before
// punctuation.
TEST(MarkdownInline, CodeSpansEscapesAndEntities) {
    const Case cases[] = {
        {"`` a`b ``", "{C:a`b}", ""},
        {"` `", "{C: }", ""},
        {"`  `", "{C:  }", ""},
        {"` a`", "{C: a}", ""},
        {"`a", "`a", ""},
        {"``a`", "``a`", ""},
        {"`*a*`", "{C:*a*}", ""},
        {"\\*not\\*", "*not*", ""},
        {"\\a", "\\a", ""},
        {"a\\", "a\\", ""},
        {"&amp;lt;", "&lt;", ""},
        {"&copy;", "&copy;", ""},
        {"&#39;", "'", ""},
        {"&quot;&gt;&nbsp;", "\">\xC2\xA0", ""},
        {"&amp", "&amp", ""},
        {"a\nb", "a/b", ""},
        {"a<br>b<BR/>c<br />d<bra>", "a/b/c/d<bra>", ""},
    };
    check_cases(cases, sizeof cases / sizeof cases[0], false);
    // A backtick run longer than 32 never opens a span.
    const std::string run(33, '`');
    // The closing run has the same length as the opening one, so the limit alone keeps this text.
    Parsed p(run + "a" + run, false);
    EXPECT_EQ(p.runs, run + "a" + run);
}

// Titles are checked and then dropped, but an unclosed title undoes the whole link. A link inside
// a link wins and leaves the outer brackets as text, while images may nest; indexes follow closing
// order, so the inner image is 0. Parentheses in a target must balance, and an escape in it keeps
// its backslash.
TEST(MarkdownInline, LinksAndImages) {
    const Case cases[] = {
        {"[a](b)", "{L0:a}", "b"},
        {"[a](b \"t\")", "{L0:a}", "b"},
        {"[a](b 't') x", "{L0:a} x", "b"},
        {"[a](b (t))", "{L0:a}", "b"},
        {"[a](<b c>)", "{L0:a}", "b c"},
        {"[a](<b\nc>)", "[a](<b/c>)", ""},
        {"[a](b c)", "[a](b c)", ""},
        {"[a]", "[a]", ""},
        {"![x](y.png)", "{L0:x}", "y.png"},
        {"[a [b](c) d](e)", "[a {L0:b} d](e)", "c"},
        {"![a ![b](c) d](e)", "{L1:a }{L0:b} d", "c e"},
        {"[a](b(c)d)", "{L0:a}", "b(c)d"},
        {"[a](b\\)c)", "{L0:a}", "b\\)c"},
        {"[*a*](b)", "{EL0:a}", "b"},
        {"[a]( b )", "{L0:a}", "b"},
        {"[a]()", "{L0:a}", ""},
        {"]a[", "]a[", ""},
        {"[a](b \"t)", "[a](b \"t)", ""},
    };
    check_cases(cases, sizeof cases / sizeof cases[0], false);
}

// Trailing punctuation is left outside a bare address, and a closing parenthesis too unless it is
// matched within, as in a_(b). A scheme in angle brackets needs two characters or more, so <a:b>
// is text. An autolink inside a link keeps its own entry, yet its run carries the outer link's
// index.
TEST(MarkdownInline, BareAddressesAndAutolinks) {
    const Case cases[] = {
        {"(see http://x.org/a).", "(see {L0:http://x.org/a}).", "auto:http://x.org/a"},
        {"http://x.org/a_(b)", "{L0:http://x.org/a_(b)}", "auto:http://x.org/a_(b)"},
        {"go www.x.org, now", "go {L0:www.x.org}, now", "auto:www:www.x.org"},
        {"ahttp://x.org", "ahttp://x.org", ""},
        {"https://", "https://", ""},
        {"https://.", "https://.", ""},
        {"http://)", "http://)", ""},
        {"*https://x.org*", "{EL0:https://x.org}", "auto:https://x.org"},
        {"http://a<b", "{L0:http://a}<b", "auto:http://a"},
        {"<https://x.org/a b>", "<https://x.org/a b>", ""},
        {"<https://x.org>", "{L0:https://x.org}", "auto:https://x.org"},
        {"<mailto:a@b.c>", "{L0:mailto:a@b.c}", "auto:mailto:a@b.c"},
        {"<a:b>", "<a:b>", ""},
        {"<ab:>", "{L0:ab:}", "auto:ab:"},
        {"[see <ab:c>](d)", "{L1:see }{L1:ab:c}", "auto:ab:c d"},
    };
    check_cases(cases, sizeof cases / sizeof cases[0], false);
    // Schemes of 32 characters are read; of 33 they are not.
    for (int n : {32, 33}) {
        SCOPED_TRACE(n);
        const std::string text = "<" + std::string((size_t)n, 'a') + ":x>";
        Parsed p(text, false);
        EXPECT_EQ(p.runs.front() == '{', n == 32) << p.runs;
    }
}

// Openers still waiting at the end act as if closed there, and marks with nothing after them
// vanish. A destination cut short gives a null target, so no half-read address is reported. An
// unfinished code span keeps its leading space, as there is no closing end to match it.
TEST(MarkdownInline, PartialModeHidesWhatIsUnfinished) {
    const Case partial[] = {
        {"a **b", "a {S:b}", ""},
        {"a **", "a ", ""},
        {"a *b", "a {E:b}", ""},
        {"a ***b", "a {SE:b}", ""},
        {"a ~~b", "a {X:b}", ""},
        {"[li", "li", ""},
        {"[a](b", "{L0:a}", "(pending)"},
        {"[a](", "{L0:a}", "(pending)"},
        {"[a]", "{L0:a}", "(pending)"},
        {"[a](b \"ti", "{L0:a}", "(pending)"},
        {"[a](<b", "{L0:a}", "(pending)"},
        {"x [a](b) y", "x {L0:a} y", "b"},
        {"`a", "{C:a}", ""},
        {"`` a", "{C: a}", ""},
        {"a **b** c", "a {S:b} c", ""},
    };
    check_cases(partial, sizeof partial / sizeof partial[0], true);
    // The same unfinished inputs read as complete text, where every mark stays visible.
    const Case whole[] = {
        {"a **b", "a **b", ""},
        {"a **", "a **", ""},
        {"[li", "[li", ""},
        {"[a](b", "[a](b", ""},
        {"`a", "`a", ""},
    };
    check_cases(whole, sizeof whole / sizeof whole[0], false);
}

// Inputs that made a rescan per "](" or per backtick run: the results must be those of
// a short input repeated, and the arrays must hold.
TEST(MarkdownInline, HostileRepeatsGiveTheSameResultsAsShortOnes) {
    struct Unit {
        const char* text;
        bool stays_text; // nothing in it ever completes
    } units[] = {{"[](<", true},  {"[a](b (", true}, {"[a](b \"", true}, {"[a](b '", true}, {"`", true},
                 {"[](b()", true}, {"<a:", true},    {"&amp", true},     {"``x", false},   {"*_", false}};
    for (const Unit& unit : units) {
        SCOPED_TRACE(unit.text);
        std::string text;
        for (int i = 0; i < 2000; i++) text += unit.text;
        for (bool partial : {false, true}) {
            Parsed p(text, partial);
            EXPECT_LE(p.counts.tokens, p.counts.token_capacity);
            EXPECT_LE(p.counts.links, p.counts.link_capacity);
            // Partial mode hides openers, so there only the array bounds are checked.
            if (unit.stays_text && !partial) {
                EXPECT_EQ(p.runs, text);
            }
        }
    }
}

// Two or more trailing spaces or tabs, or a backslash as the very last byte, make a hard break;
// otherwise lines join with one space. An empty line still adds its separator, hence two spaces
// between a and b.
TEST(MarkdownInline, JoiningLines) {
    struct Join {
        std::vector<const char*> lines;
        const char* joined;
    } cases[] = {
        {{"a  ", "b"}, "a\nb"},
        {{"a ", "b"}, "a b"},
        {{"a\\", "b"}, "a\nb"},
        {{"a\\ ", "b"}, "a\\ b"},
        {{"  a", "\tb  "}, "a b"},
        {{"a", "", "b"}, "a  b"},
        {{"a\t\t", "b"}, "a\nb"},
    };
    for (const Join& c : cases) {
        SCOPED_TRACE(c.joined);
        Ui ui;
        ui.frame([&] {
            std::vector<kiv_md_line> lines;
            for (const char* l : c.lines) lines.push_back(kiv_md_line{l, (int32_t)strlen(l), 0});
            kiv_md_renderer r{};
            r.ctx = ui.ctx();
            // Starts at -1 so that a length left unset cannot pass for an empty result.
            int32_t n = -1;
            const char* text = kiv_md_join_lines(&r, lines.data(), (int32_t)lines.size(), &n);
            EXPECT_EQ(std::string(text, (size_t)n), c.joined);
            EXPECT_EQ(text[n], 0);
        });
    }
}

// Random bytes drawn from the markup alphabet, in both modes, under the sanitizers.
TEST(MarkdownInline, RandomMarkupKeepsItsBounds) {
    const char alphabet[] = "ab *_~`[]()<>!&\\\n\"':/.hw#;";
    // A fixed seed gives the same 400 texts on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    Ui ui;
    for (int round = 0; round < 400; round++) {
        std::string text;
        const int length = (int)(seed % 120);
        for (int i = 0; i < length; i++) {
            seed = seed * 1664525u + 1013904223u;
            // The high bits are used because the low bits of such a generator repeat after a short
            // period. The array size includes the closing zero, which must not be drawn.
            text += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        // This extra step is needed when the length is 0: the inner loop then leaves the seed
        // alone, and every later round would be empty as well.
        seed = seed * 1664525u + 1013904223u;
        for (bool partial : {false, true}) {
            ui.frame([&] {
                kiv_md_inline_counts counts{};
                const kiv_md_inline in =
                    kiv_md_parse_inline_counted(ui.ctx(), text.data(), (int32_t)text.size(), partial, &counts);
                ASSERT_LE(counts.tokens, counts.token_capacity) << text;
                ASSERT_LE(counts.links, counts.link_capacity) << text;
                for (int32_t i = 0; i < in.run_count; i++) {
                    const kiv_md_run& r = in.runs[i];
                    // A link is -1 for none or an index into this parse's links, and only a break
                    // may have no text.
                    ASSERT_TRUE(r.link >= -1 && r.link < in.link_count) << text;
                    ASSERT_TRUE(r.style == KIV_MD_BREAK || r.length > 0) << text;
                }
            });
        }
    }
}

} // namespace

namespace {

// The reference's reading of shared syntax, kept by make_markdown_differential.js:
// runs with their look (S, E, C, L), neighbours of one look joined.
std::string describe_looks(const kiv_md_inline& in) {
    std::string out, key, text;
    auto flush = [&] {
        if (!text.empty()) out += key.empty() ? text : "{" + key + ":" + text + "}";
        text.clear();
    };
    for (int32_t i = 0; i < in.run_count; i++) {
        const kiv_md_run& r = in.runs[i];
        std::string k;
        if (r.style & KIV_MD_STRONG) k += 'S';
        if (r.style & KIV_MD_EMPHASIS) k += 'E';
        if (r.style & KIV_MD_CODE) k += 'C';
        if (r.link >= 0) k += 'L';
        // The gathered text belongs to the old look, so it must be written before the key changes.
        if (k != key) flush();
        key = k;
        text.append(r.text, (size_t)r.length);
    }
    flush();
    return out;
}

TEST(MarkdownInline, AgreesWithTheReferenceOnSharedSyntax) {
    FILE* f = fopen(kivtest::source_path(KIV_TEST_TEXT_FIXTURES "/markdown_differential.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // A row has to fit in 1023 bytes with its newline, or it would be read in pieces.
    char line[1024];
    int checked = 0;
    Ui& ui = shared_ui();
    while (fgets(line, sizeof line, f)) {
        std::string row(line);
        if (!row.empty() && row.back() == '\n') row.pop_back();
        // The first tab divides the row, so the input cannot contain one but the expected reading
        // can.
        const size_t tab = row.find('\t');
        ASSERT_NE(tab, std::string::npos) << row;
        const std::string text = row.substr(0, tab), expected = row.substr(tab + 1);
        ui.frame([&] {
            const kiv_md_inline in = kiv_md_parse_inline(ui.ctx(), text.data(), (int32_t)text.size(), false);
            EXPECT_EQ(describe_looks(in), expected) << text;
        });
        checked++;
    }
    fclose(f);
    // Without this an empty fixture would pass.
    EXPECT_GT(checked, 0);
}

} // namespace
