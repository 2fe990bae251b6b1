// The line diff engine: line records, hunks and their sliding, totals and word
// ranges, against hand-worked cases, an independent LCS, the edit script applied back,
// and an allocator that fails each request in turn.

#include "widgets/textviews/diff_support.h"
#include "widgets/textviews/internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using difftest::counting_allocator;
using difftest::join_lines;

// Each hunk becomes "{old_start,old_count,new_start,new_count}", with one space between hunks and
// an empty string for none, so a whole result compares with one literal in the case tables.
std::string hunks_text(const kiv_diff_hunk* hunks, int32_t count) {
    std::string s;
    for (int32_t i = 0; i < count; i++) {
        const kiv_diff_hunk& h = hunks[i];
        if (!s.empty()) s += ' ';
        s += "{" + std::to_string(h.old_start) + "," + std::to_string(h.old_count) + "," +
             std::to_string(h.new_start) + "," + std::to_string(h.new_count) + "}";
    }
    return s;
}

// A line as the oracle sees it: its bytes, and its end kind unless ends are ignored.
struct oracle_line {
    std::string bytes;
    int end_kind;
    // Lines are equal only if both fields agree. When ends are ignored, each line is stored with
    // end_kind 0, so the bytes alone decide.
    bool operator==(const oracle_line&) const = default;
};

// Splits at LF without any help from the engine. A final LF opens no further line: "a\nb" gives
// "a" with LF and "b" with no end, "a\n" gives one line, and an empty text gives none.
std::vector<oracle_line> oracle_lines(const std::string& text, bool ignore_eol) {
    std::vector<oracle_line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back({text.substr(start), ignore_eol ? 0 : KIV_DIFF_EOL_NONE});
            break;
        }
        // Without lf > start, an empty line would look at the byte before its own start. Just one
        // CR belongs to the end, so "\r\r\n" is a line holding one CR, ended by CR LF.
        bool crlf = lf > start && text[lf - 1] == '\r';
        lines.push_back({text.substr(start, lf - start - (crlf ? 1 : 0)),
                         ignore_eol ? 0 : (crlf ? KIV_DIFF_EOL_CRLF : KIV_DIFF_EOL_LF)});
        start = lf + 1;
    }
    return lines;
}

// Fills the quadratic LCS table from the ends of both sequences but keeps just two rows. After the
// swap for i, row[j] is the LCS length of a from i on and b from j on, so row[0] ends up as the
// whole answer.
int32_t lcs_length(const std::vector<oracle_line>& a, const std::vector<oracle_line>& b) {
    std::vector<int32_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
    for (size_t i = a.size(); i-- > 0;) {
        // j must go down, because next[j + 1] has to belong to the current i already. The last
        // element of both rows is never written and stays 0, the LCS against an empty rest of b.
        for (size_t j = b.size(); j-- > 0;) next[j] = a[i] == b[j] ? row[j + 1] + 1 : std::max(row[j], next[j + 1]);
        std::swap(row, next);
    }
    return row[0];
}

// Brings an engine record into the oracle's form, with the same rule of 0 for ignored ends, so
// both kinds compare directly. Passing the length keeps NUL bytes inside a line.
oracle_line engine_line(const kiv_diff_engine& e, bool new_side, int32_t i) {
    const kiv_diff_line& l = new_side ? e.new_lines[i] : e.old_lines[i];
    const char* text = new_side ? e.new_text : e.old_text;
    return {std::string(text + l.offset, l.length), e.ignore_eol ? 0 : l.end_kind};
}

// Applies the engine's hunks to its old lines and checks that the result is its new
// lines, that the hunks are ordered, separated, non-empty, and add up to the totals.
void expect_edit_script(const kiv_diff_engine& e, const std::string& what) {
    std::vector<oracle_line> result;
    int32_t old_at = 0, new_at = 0;
    int64_t added = 0, removed = 0;
    for (int32_t h = 0; h < e.hunk_count; h++) {
        const kiv_diff_hunk& k = e.hunks[h];
        // A failed ASSERT leaves this helper only; the calling test goes on with its next
        // statement.
        ASSERT_GT(k.old_count + k.new_count, 0) << what;
        ASSERT_GE(k.old_start, old_at) << what;
        // The unchanged stretch before a hunk must be equally long on both sides. For {0,1,0,1}
        // {3,2,3,0} the second gap is 3 - 1 = 2 old lines and 3 - 1 = 2 new lines.
        ASSERT_EQ(k.old_start - old_at, k.new_start - new_at) << what << " hunk " << h;
        if (h > 0) {
            // Hunks with no unchanged line between them should have been one hunk. Checking the
            // old side is enough, as the gaps were just found equal.
            ASSERT_GT(k.old_start, old_at) << what << ": hunks " << h - 1 << " and " << h << " touch";
        }
        // Unchanged lines are taken from the old text and only inserted ones from the new, so a
        // line wrongly left out of the hunks shows up in the final comparison.
        for (int32_t i = old_at; i < k.old_start; i++) result.push_back(engine_line(e, false, i));
        for (int32_t i = 0; i < k.new_count; i++) result.push_back(engine_line(e, true, k.new_start + i));
        old_at = k.old_start + k.old_count;
        new_at = k.new_start + k.new_count;
        added += k.new_count;
        removed += k.old_count;
    }
    ASSERT_LE(old_at, e.old_line_count) << what;
    for (int32_t i = old_at; i < e.old_line_count; i++) result.push_back(engine_line(e, false, i));
    std::vector<oracle_line> expected;
    for (int32_t i = 0; i < e.new_line_count; i++) expected.push_back(engine_line(e, true, i));
    EXPECT_TRUE(result == expected) << what << ": the hunks do not turn old into new";
    EXPECT_EQ(added, e.added_lines) << what;
    EXPECT_EQ(removed, e.removed_lines) << what;
}

// Owns an engine together with the allocator it draws from. The engine points at alloc.hooks and
// the hooks point back at alloc, so a holder must stay where it was built and not be copied.
struct engine_holder {
    counting_allocator alloc;
    kiv_diff_engine e = {};
    engine_holder() { e.allocator = &alloc.hooks; }
    // The body runs before the members are destroyed, so the allocator is still there for the
    // reset. Every test that uses a holder thereby checks for leaks as well.
    ~engine_holder() {
        kiv_diff_reset(&e);
        EXPECT_EQ(alloc.live, 0) << "blocks left after the reset";
    }
    // May be called again on the same holder without a reset in between; the later results then
    // replace the earlier ones, which several tests rely on.
    bool run(const std::string& a, const std::string& b, bool ignore_eol = false, bool words = false) {
        return kiv_diff_lines(&e, a.data(), a.size(), b.data(), b.size(), ignore_eol, words);
    }
};

// ---- Hunks ---------------------------------------------------------------------------

struct hunk_case {
    const char* name;
    const char* old_text;
    const char* new_text;
    // Bit 0 set means that line ends are ignored.
    uint32_t flags;
    const char* hunks;
};

const hunk_case hunk_cases[] = {
    {"equal texts", "a\nb\n", "a\nb\n", 0, ""},
    {"a line end lost", "a\n", "a", 0, "{0,1,0,1}"},
    {"a line end lost, ends ignored", "a\n", "a", 1, ""},
    {"CR LF against LF", "a\r\nb\n", "a\nb\n", 0, "{0,1,0,1}"},
    {"CR LF against LF, ends ignored", "a\r\nb\n", "a\nb\n", 1, ""},
    {"an empty LF line against an empty CR LF line", "\n", "\r\n", 0, "{0,1,0,1}"},
    {"an empty LF line against an empty CR LF line, ends ignored", "\n", "\r\n", 1, ""},
    {"a CR not before LF is part of the line", "a\r", "a", 1, "{0,1,0,1}"},
    {"insertion settles where its last line is blank", "x\n\ny\n", "x\n\nz\n\ny\n", 0, "{2,0,2,2}"},
    {"the blank position wins over a lower one", "p\n\nq\n", "p\n\nq\n\nq\n", 0, "{2,0,2,2}"},
    {"a deletion slides down onto the next hunk", "c\n\nc\nc\na\n", "x\n\nc\n", 0, "{0,1,0,1} {3,2,3,0}"},
    {"a deletion slides up onto the previous hunk", "c\na\n\nc\n", "x\nc\n", 0, "{0,3,0,1}"},
    {"no line in common", "a\nb\nc\n", "d\ne\n", 0, "{0,3,0,2}"},
    {"insertion into an empty text", "", "a\n", 0, "{0,0,0,1}"},
    {"everything deleted", "a\nb", "", 0, "{0,2,0,0}"},
    {"a change between equal lines", "a\nb\nc\n", "a\nB\nc\n", 0, "{1,1,1,1}"},
};

TEST(DiffLines, HunksOfHandWorkedCases) {
    for (const hunk_case& c : hunk_cases) {
        // 16 is more than any case needs, so the returned count is also the number of hunks
        // written.
        kiv_diff_hunk hunks[16];
        kiv_diff_summary s;
        int32_t n = kiv_diff_texts(c.old_text, strlen(c.old_text), c.new_text, strlen(c.new_text), c.flags, hunks, 16,
                                   &s);
        ASSERT_GE(n, 0) << c.name;
        EXPECT_EQ(hunks_text(hunks, n), c.hunks) << c.name;
        EXPECT_EQ(s.hunk_count, n) << c.name;
        EXPECT_EQ(s.approximate, 0) << c.name;
    }
}

TEST(DiffLines, EmptyAndNullTextsGiveNothing) {
    kiv_diff_summary s;
    // The junk fill makes the comparison with zero prove that the call wrote the whole summary,
    // even when there was nothing to compare.
    memset(&s, 0x5A, sizeof s);
    EXPECT_EQ(kiv_diff_texts(nullptr, 0, nullptr, 0, 0, nullptr, 0, &s), 0);
    kiv_diff_summary zero = {};
    EXPECT_EQ(memcmp(&s, &zero, sizeof s), 0);
    // A null text is empty whatever length comes with it.
    EXPECT_EQ(kiv_diff_texts(nullptr, 99, "", 0, 0, nullptr, 0, &s), 0);
    EXPECT_EQ(kiv_diff_texts("", 0, "", 0, 0, nullptr, 0, nullptr), 0);
}

TEST(DiffLines, SummaryTotalsAndFewerHunksThanExist) {
    // Two changes: "b" becomes "B", and "g" becomes "G" and "h". That makes 1 + 2 = 3 added lines
    // and 1 + 1 = 2 removed ones.
    const std::string a = "a\nb\nc\nd\ne\nf\ng\n", b = "a\nB\nc\nd\ne\nf\nG\nh\n";
    kiv_diff_hunk hunks[2] = {};
    kiv_diff_hunk sentinel = {-7, -7, -7, -7};
    hunks[1] = sentinel;
    kiv_diff_summary s;
    // With room for one hunk the call still returns the full count, 2, so a caller can tell that
    // its array was too short. The totals cover both hunks too.
    EXPECT_EQ(kiv_diff_texts(a.data(), a.size(), b.data(), b.size(), 0, hunks, 1, &s), 2);
    EXPECT_EQ(hunks_text(hunks, 1), "{1,1,1,1}");
    EXPECT_EQ(memcmp(&hunks[1], &sentinel, sizeof sentinel), 0) << "wrote past max hunks";
    EXPECT_EQ(s.hunk_count, 2);
    EXPECT_EQ(s.added_lines, 3);
    EXPECT_EQ(s.removed_lines, 2);
    EXPECT_EQ(s.old_line_count, 7);
    EXPECT_EQ(s.new_line_count, 8);
    // Only bit 0 of the flags means anything.
    EXPECT_EQ(kiv_diff_texts("a\r\n", 3, "a\n", 2, 0xFFFFFFFEu, nullptr, 0, nullptr), 1);
}

// ---- Line records ------------------------------------------------------------------------

struct line_case {
    const char* text;
    std::vector<kiv_diff_line> lines; // offset, length, end kind
    int32_t max_columns;
};

// Columns follow tab stops of 4. "\tab" is 4 + 2 = 6 wide and "a\tb" is 4 + 1 = 5, so that text's
// maximum is 6; in "abcd\te" the tab starts at column 4 and runs to 8, which gives 9. A CR that is
// part of the line takes one column.
TEST(DiffLines, LinesEndKindsAndColumns) {
    const line_case cases[] = {
        {"", {}, 0},
        {"\n", {{0, 0, KIV_DIFF_EOL_LF, 0}}, 0},
        {"\r\n", {{0, 0, KIV_DIFF_EOL_CRLF, 0}}, 0},
        {"\r\r\n", {{0, 1, KIV_DIFF_EOL_CRLF, 0}}, 1},
        {"a\nbc", {{0, 1, KIV_DIFF_EOL_LF, 0}, {2, 2, KIV_DIFF_EOL_NONE, 0}}, 2},
        {"a\r", {{0, 2, KIV_DIFF_EOL_NONE, 0}}, 2},
        {"\tab\r\na\tb\n", {{0, 3, KIV_DIFF_EOL_CRLF, 0}, {5, 3, KIV_DIFF_EOL_LF, 0}}, 6},
        {"abcd\te", {{0, 6, KIV_DIFF_EOL_NONE, 0}}, 9},
        // Two-, three- and four-byte characters take one column each.
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {{0, 9, KIV_DIFF_EOL_NONE, 0}}, 3},
    };
    for (const line_case& c : cases) {
        engine_holder h;
        // The same text on both sides leaves no hunk, so every line must keep the "no ranges"
        // values checked below: first range -1 and count 0.
        ASSERT_TRUE(h.run(c.text, c.text));
        const kiv_diff_engine& e = h.e;
        ASSERT_EQ(e.old_line_count, (int32_t)c.lines.size()) << c.text;
        EXPECT_EQ(e.old_max_columns, c.max_columns) << c.text;
        EXPECT_EQ(e.old_size, strlen(c.text));
        // The engine's copy ends in a NUL that old_size does not count.
        EXPECT_EQ(e.old_text[e.old_size], '\0');
        for (size_t i = 0; i < c.lines.size(); i++) {
            EXPECT_EQ(e.old_lines[i].offset, c.lines[i].offset) << c.text << " line " << i;
            EXPECT_EQ(e.old_lines[i].length, c.lines[i].length) << c.text << " line " << i;
            EXPECT_EQ(e.old_lines[i].end_kind, c.lines[i].end_kind) << c.text << " line " << i;
            EXPECT_EQ(e.old_first_range[i], -1);
            EXPECT_EQ(e.old_range_count[i], 0);
        }
    }
}

// ---- Word ranges -----------------------------------------------------------------------

std::vector<kiv_diff_range> ranges_of(const kiv_diff_engine& e, bool new_side, int32_t line) {
    int32_t first = new_side ? e.new_first_range[line] : e.old_first_range[line];
    int32_t count = new_side ? e.new_range_count[line] : e.old_range_count[line];
    // A first index of -1 means that the line has no ranges. Otherwise they lie side by side in
    // the one pool that both texts share.
    if (first < 0) return {};
    return std::vector<kiv_diff_range>(e.range_pool + first, e.range_pool + first + count);
}

std::string ranges_text(const std::vector<kiv_diff_range>& ranges) {
    std::string s;
    for (const kiv_diff_range& r : ranges) s += "[" + std::to_string(r.start) + "+" + std::to_string(r.length) + "]";
    return s;
}

TEST(DiffLines, WordRangesOfChangedPairs) {
    engine_holder h;
    ASSERT_TRUE(h.run("keep\nthe quick brown fox\nabc\nsame\n", "keep\nthe quick red fox\nxyz\nsame", false, true));
    const kiv_diff_engine& e = h.e;
    ASSERT_EQ(hunks_text(e.hunks, e.hunk_count), "{1,3,1,3}");
    EXPECT_EQ(ranges_text(ranges_of(e, false, 1)), "[10+5]");
    EXPECT_EQ(ranges_text(ranges_of(e, true, 1)), "[10+3]");
    // Nothing in common: the word diff refuses and the pair keeps no ranges.
    EXPECT_EQ(e.old_first_range[2], -1);
    EXPECT_EQ(e.new_first_range[2], -1);
    // Equal bytes with other line ends: marked, no ranges.
    EXPECT_EQ(e.old_lines[3].flags, KIV_DIFF_LINE_SAME);
    EXPECT_EQ(e.new_lines[3].flags, KIV_DIFF_LINE_SAME);
    EXPECT_EQ(e.old_first_range[3], -1);
    EXPECT_EQ(e.old_lines[1].flags, 0);
}

TEST(DiffLines, LineEndOnlyPairIsMarkedSameOnlyWhenWordsAreAsked) {
    engine_holder h;
    ASSERT_TRUE(h.run("a\n", "a", false, false));
    // Without word ranges the pair is still a changed one but carries no mark, so the flag cannot
    // be used to find such lines after a plain run.
    EXPECT_EQ(h.e.old_lines[0].flags, 0);
    ASSERT_TRUE(h.run("a\n", "a", false, true));
    EXPECT_EQ(h.e.old_lines[0].flags, KIV_DIFF_LINE_SAME);
    EXPECT_EQ(h.e.new_lines[0].flags, KIV_DIFF_LINE_SAME);
    // The mark lives in the line's flags; it takes no room in the range pool.
    EXPECT_EQ(h.e.pool_count, 0);
}

// A pair of lines of 250 words from a small set, about 60 % of them kept: the word diff
// accepts it, with dozens of ranges a side and some ten thousand units of work.
std::pair<std::string, std::string> similar_word_lines(std::mt19937& rng) {
    const char* words[] = {"alpha", "beta", "gamma", "delta"};
    std::string a, b;
    for (int w = 0; w < 250; w++) {
        std::string word = words[rng() % 4];
        a += word + " ";
        // A redrawn word is the same one again in a quarter of the cases, so about 0.6 + 0.4 / 4 =
        // 70 % of the positions agree.
        b += (rng() % 10 < 6 ? word : std::string(words[rng() % 4])) + " ";
    }
    return {a, b};
}

// Costly pairs, one after another: the early ones get ranges until the run's shared
// work reaches its cap, and no pair after the first one without ranges gets any.
TEST(DiffLines, WordRangesStopAtTheSharedWorkCap) {
    std::mt19937 rng(5);
    std::vector<std::string> olds, news;
    for (int i = 0; i < 400; i++) {
        auto [a, b] = similar_word_lines(rng);
        // Both lines of a pair end in the same number, while the lines within one text all differ.
        // With no line common to both texts, the result is a single hunk in which old line i is
        // paired with new line i.
        olds.push_back(a + std::to_string(i));
        news.push_back(b + std::to_string(i));
    }
    engine_holder h;
    ASSERT_TRUE(h.run(join_lines(olds), join_lines(news), false, true));
    const kiv_diff_engine& e = h.e;
    ASSERT_EQ(hunks_text(e.hunks, e.hunk_count), "{0,400,0,400}");
    int32_t with_ranges = 0;
    for (int32_t i = 0; i < 400; i++) {
        bool has = e.old_first_range[i] >= 0;
        // Checking each pair against the one before is enough to prove that the pairs with ranges
        // form one unbroken run from the start.
        if (i > 0 && has) {
            ASSERT_GE(e.old_first_range[i - 1], 0) << "pair " << i << " got ranges after a stop";
        }
        with_ranges += has;
    }
    // The lower bound shows that such pairs are accepted at all, the upper one that the cap was
    // really reached. Without both, the test could pass with no ranges or with no cap.
    EXPECT_GT(with_ranges, 100);
    EXPECT_LT(with_ranges, 400);
}

// ---- Against an independent LCS ------------------------------------------------------------

std::string random_text(std::mt19937& rng, int max_lines, const std::vector<std::string>& alphabet) {
    std::string text;
    int lines = (int)(rng() % (unsigned)(max_lines + 1));
    for (int i = 0; i < lines; i++) {
        text += alphabet[rng() % alphabet.size()];
        // The last line goes without an end half of the time. The extra draw happens for that line
        // alone, and adding or reordering draws changes every later text made from the same seed.
        if (i + 1 < lines || rng() % 2) text += rng() % 5 == 0 ? "\r\n" : "\n";
    }
    return text;
}

TEST(DiffLines, TotalsMatchAnIndependentLcs) {
    std::mt19937 rng(53);
    // With so few distinct lines there are many equally good matchings. "a\r" followed by LF reads
    // as "a" ended by CR LF, while followed by CR LF it keeps one CR in the line.
    const std::vector<std::string> alphabet = {"a", "b", "c", "", " ", "\t", "x y", "a\r"};
    for (int trial = 0; trial < 300; trial++) {
        const std::string a = random_text(rng, 200, alphabet);
        const std::string b = rng() % 4 == 0 ? random_text(rng, 200, alphabet) : a;
        // Mostly edits of one text, so that the hunks have long equal stretches.
        std::string edited = b;
        if (b == a && !a.empty()) {
            std::vector<std::string> lines;
            size_t start = 0;
            while (start < a.size()) {
                // Unlike oracle_lines, this split leaves the end on each piece, so pieces that are
                // not edited go back byte for byte.
                size_t lf = a.find('\n', start);
                size_t end = lf == std::string::npos ? a.size() : lf + 1;
                lines.push_back(a.substr(start, end - start));
                start = end;
            }
            edited.clear();
            for (const std::string& l : lines) {
                // About one line in ten is dropped, and one in ten gets a random line put in front
                // of it.
                unsigned r = rng() % 10;
                if (r == 0) continue;
                if (r == 1) edited += alphabet[rng() % alphabet.size()] + "\n";
                edited += l;
            }
        }
        for (int ignore = 0; ignore < 2; ignore++) {
            engine_holder h;
            // Word ranges are asked for in every third trial; they must not change the totals or
            // the hunks' validity.
            ASSERT_TRUE(h.run(a, edited, ignore != 0, trial % 3 == 0));
            const std::string what = "trial " + std::to_string(trial) + (ignore ? " ignoring ends" : "");
            // A shortest edit script keeps exactly LCS lines, so the rest of the old text is
            // removed and the rest of the new one added. This holds only for an exact search,
            // which is why approximate must be 0.
            int32_t lcs = lcs_length(oracle_lines(a, ignore), oracle_lines(edited, ignore));
            EXPECT_EQ(h.e.approximate, 0) << what;
            EXPECT_EQ(h.e.removed_lines, h.e.old_line_count - lcs) << what;
            EXPECT_EQ(h.e.added_lines, h.e.new_line_count - lcs) << what;
            expect_edit_script(h.e, what);
        }
    }
}

TEST(DiffLines, LargeAndUnrelatedTextsStillGiveAnEditScript) {
    std::mt19937 rng(7);
    const std::vector<std::string> few = {"a", "b", "c", ""};
    std::vector<std::string> mine, theirs, unrelated;
    for (int i = 0; i < 30000; i++) {
        mine.push_back(few[rng() % few.size()]);
        theirs.push_back(few[rng() % few.size()]);
        unrelated.push_back("other " + std::to_string(i));
    }
    struct big_case {
        const char* name;
        std::string a, b;
    };
    const big_case cases[] = {
        {"few distinct lines, shuffled", join_lines(mine), join_lines(theirs)},
        {"nothing in common", join_lines(mine), join_lines(unrelated)},
    };
    for (const big_case& c : cases) {
        engine_holder h;
        ASSERT_TRUE(h.run(c.a, c.b, false, true));
        // Checks that the script is valid, not that it is shortest, since a search that hits its
        // cost bound may flag more lines than necessary.
        expect_edit_script(h.e, c.name);
    }
    engine_holder h;
    ASSERT_TRUE(h.run(cases[0].a, cases[0].b));
    EXPECT_EQ(h.e.approximate, 1) << "30,000 random lines a side need more than the cost bound";
    // The holder still has the approximate result of the run before. The second pair shares no
    // line, so the whole of both texts must come out as one hunk.
    ASSERT_TRUE(h.run(cases[1].a, cases[1].b));
    EXPECT_EQ(hunks_text(h.e.hunks, h.e.hunk_count), "{0,30000,0,30000}");
}

// Lines built so that their FNV-1a 32 hashes all agree still get their own ids.
TEST(DiffLines, CollidingLinesAreToldApart) {
    std::vector<std::string> lines = difftest::colliding_lines(7);
    ASSERT_EQ(difftest::fnv1a32(lines[0]), difftest::fnv1a32(lines[127]));
    std::vector<std::string> edited;
    std::mt19937 rng(3);
    for (const std::string& l : lines)
        if (rng() % 7 != 0) edited.push_back(l);
    // The first 60 kept lines stay in order and give a long match; the shuffled rest forces many
    // comparisons between lines that only their bytes tell apart.
    std::shuffle(edited.begin() + 60, edited.end(), rng);
    engine_holder h;
    ASSERT_TRUE(h.run(join_lines(lines), join_lines(edited)));
    int32_t lcs = lcs_length(oracle_lines(join_lines(lines), false), oracle_lines(join_lines(edited), false));
    EXPECT_EQ(h.e.removed_lines, h.e.old_line_count - lcs);
    EXPECT_EQ(h.e.added_lines, h.e.new_line_count - lcs);
    expect_edit_script(h.e, "colliding lines");
}

// ---- Memory --------------------------------------------------------------------------------

TEST(DiffLines, EveryFailedAllocationEndsTheRunCleanly) {
    std::mt19937 rng(11);
    const std::vector<std::string> alphabet = {"x", "", "y z"};
    std::vector<std::string> a, b;
    for (int i = 0; i < 300; i++) {
        if (i % 50 == 0) {
            // An equal anchor, then a changed pair that opens a hunk on both sides.
            auto [old_line, new_line] = similar_word_lines(rng);
            a.push_back("anchor " + std::to_string(i));
            b.push_back("anchor " + std::to_string(i));
            a.push_back(old_line);
            b.push_back(new_line);
        }
        a.push_back(alphabet[rng() % alphabet.size()] + " " + std::to_string(rng() % 3));
        b.push_back(alphabet[rng() % alphabet.size()] + " " + std::to_string(rng() % 3));
    }
    const std::string old_text = join_lines(a), new_text = join_lines(b);

    // A run without failures counts the requests. The same input repeats them up to the one that
    // is refused, so letting k go from 1 to that count fails each request once.
    engine_holder reference;
    ASSERT_TRUE(reference.run(old_text, new_text, false, true));
    const int64_t requests = reference.alloc.requests;
    // The pool's first block holds 64 items, so more than 64 ranges make it grow again, and the
    // loop below then also refuses a request that enlarges a block in use.
    ASSERT_GT(reference.e.pool_count, 64) << "the input should make the range pool grow";
    const std::string expected = hunks_text(reference.e.hunks, reference.e.hunk_count);

    int64_t failed_runs = 0;
    for (int64_t k = 1; k <= requests; k++) {
        engine_holder h;
        h.alloc.fail_at = k;
        bool ok = h.run(old_text, new_text, false, true);
        // Shows that the run really got as far as request k, so no round passes without a failure.
        ASSERT_EQ(h.alloc.failures, 1) << "request " << k;
        if (ok) {
            // Only a word search may fail quietly: its pair goes without ranges.
            EXPECT_EQ(hunks_text(h.e.hunks, h.e.hunk_count), expected) << "request " << k;
            continue;
        }
        failed_runs++;
        const kiv_diff_engine& e = h.e;
        EXPECT_EQ(e.failed, 1) << "request " << k;
        // Checked before the holder's destructor resets the engine, so the failing run itself must
        // have given back every block.
        EXPECT_EQ(h.alloc.live, 0) << "request " << k << " leaked";
        kiv_diff_engine zero = {};
        // A failed engine must be all zero apart from its allocator, which the later reset still
        // needs, and the failed mark.
        zero.allocator = &h.alloc.hooks;
        zero.failed = 1;
        EXPECT_EQ(memcmp(&e, &zero, sizeof e), 0) << "request " << k << ": the engine is not empty";
    }
    // Makes sure that the strict checks above ran at least once and that not every failure was a
    // quiet one.
    EXPECT_GT(failed_runs, 0);

    // Without word ranges every request is needed: each failure is the run's failure.
    counting_allocator probe;
    ASSERT_GT(kiv_diff_texts_with(&probe.hooks, old_text.data(), old_text.size(), new_text.data(), new_text.size(), 0,
                                  nullptr, 0, nullptr),
              0);
    // Here a refused request has no quiet way out: the call must return -1, zero the summary over
    // the junk fill and hold no block.
    for (int64_t k = 1; k <= probe.requests; k++) {
        counting_allocator alloc;
        alloc.fail_at = k;
        kiv_diff_summary s;
        memset(&s, 0x5A, sizeof s);
        EXPECT_EQ(kiv_diff_texts_with(&alloc.hooks, old_text.data(), old_text.size(), new_text.data(),
                                      new_text.size(), 0, nullptr, 0, &s),
                  -1)
            << "request " << k;
        kiv_diff_summary zero_summary = {};
        EXPECT_EQ(memcmp(&s, &zero_summary, sizeof s), 0) << "request " << k;
        EXPECT_EQ(alloc.live, 0) << "request " << k;
    }
}

TEST(DiffLines, SizesBeyondTheAddressSpaceFailWithoutAsking) {
    counting_allocator never;
    never.fail_at = 1;
    const uint64_t huge = (uint64_t)1 << 32;
    void* block = kiv_diff_alloc(&never.hooks, huge, 1);
    EXPECT_EQ(block, nullptr);
    // Where size_t has 64 bits the size is valid and reaches the hooks once, but fail_at = 1
    // refuses it, so 4 GiB are never really allocated.
    EXPECT_EQ(never.requests, sizeof(size_t) < 8 ? 0 : 1) << "a size size_t cannot hold must not reach the hooks";
    EXPECT_EQ(kiv_diff_alloc(&never.hooks, UINT64_MAX / 2, 4), nullptr) << "the byte count wraps";

    void* data = nullptr;
    int32_t capacity = 0;
    never.requests = 0;
    // One item more than an int32_t capacity can count. The refusal must come before any request
    // and leave the capacity as it was.
    EXPECT_FALSE(kiv_diff_grow(&never.hooks, &data, &capacity, (int64_t)INT32_MAX + 1, 1));
    EXPECT_EQ(never.requests, 0);
    EXPECT_EQ(capacity, 0);
}

TEST(DiffLines, GrowthStartsAt64ThenDoubles) {
    counting_allocator a;
    void* data = nullptr;
    int32_t capacity = 0;
    ASSERT_TRUE(kiv_diff_grow(&a.hooks, &data, &capacity, 1, 4));
    EXPECT_EQ(capacity, 64);
    // Doubling goes 64, 128, 256, 512 until 300 items fit. It is worked out first and asked for
    // once, so the two calls make two requests in all.
    ASSERT_TRUE(kiv_diff_grow(&a.hooks, &data, &capacity, 300, 4));
    EXPECT_EQ(capacity, 512);
    EXPECT_EQ(a.requests, 2);
    kiv_diff_free(&a.hooks, data);
    EXPECT_EQ(a.live, 0);
}

// A text longer than the engine takes is cut, never read past; the cut is the first
// request's size (plus the NUL), which then fails here before a byte is copied.
TEST(DiffLines, TextsAreCutAtTheMaximum) {
    counting_allocator a;
    a.fail_at = 1;
    kiv_diff_engine e = {};
    e.allocator = &a.hooks;
    char byte = 'x';
    // The length claims 3 GiB although a single byte exists, so the test depends on the first
    // request being refused before any copying. That also leaves nothing to free at the end.
    EXPECT_FALSE(kiv_diff_lines(&e, &byte, (uint64_t)3 << 30, "", 0, 0, 0));
    // This is 2^30 - 15: a longest text of 2^30 - 16 bytes and its NUL.
    EXPECT_EQ(a.largest, 1073741809u);
    EXPECT_EQ(e.failed, 1);
}

// ---- The search on its own -----------------------------------------------------------------

TEST(DiffMyers, FlagsOnlyWhatChangedAndCountsWork) {
    struct myers_case {
        std::vector<int32_t> a, b;
        const char* old_flags;
        const char* new_flags;
    };
    const myers_case cases[] = {
        {{}, {}, "", ""},
        {{1, 2, 3}, {1, 2, 3}, "000", "000"},
        {{1, 2, 3}, {}, "111", ""},
        {{}, {4}, "", "1"},
        {{1, 2, 3}, {1, 3}, "010", "00"},
        {{1, 2, 3, 4}, {5, 6}, "1111", "11"},
    };
    for (const myers_case& c : cases) {
        counting_allocator alloc;
        kiv_diff_myers_state s = {};
        s.allocator = &alloc.hooks;
        s.work_cap = KIV_DIFF_LINE_WORK_CAP;
        // The extra element keeps data() pointing at real storage when a side is empty.
        std::vector<uint8_t> of(c.a.size() + 1, 0), nf(c.b.size() + 1, 0);
        ASSERT_TRUE(kiv_diff_myers(&s, c.a.data(), (int32_t)c.a.size(), c.b.data(), (int32_t)c.b.size(), of.data(),
                                   nf.data()));
        std::string got_old, got_new;
        for (size_t i = 0; i < c.a.size(); i++) got_old += (char)('0' + of[i]);
        for (size_t i = 0; i < c.b.size(); i++) got_new += (char)('0' + nf[i]);
        EXPECT_EQ(got_old, c.old_flags);
        EXPECT_EQ(got_new, c.new_flags);
        // Holds for two empty sequences as well, so even a trivial search counts towards a shared
        // cap.
        EXPECT_GT(s.work, 0);
        EXPECT_EQ(s.approximate, 0);
        // The search leaves its two buffers in the state, and whoever owns the state has to free
        // them.
        kiv_diff_free(&alloc.hooks, s.v);
        kiv_diff_free(&alloc.hooks, s.stack);
        EXPECT_EQ(alloc.live, 0);
    }
}

TEST(DiffMyers, ReachedCapFlagsTheRestAndSaysSo) {
    counting_allocator alloc;
    kiv_diff_myers_state s = {};
    s.allocator = &alloc.hooks;
    s.work_cap = 1;
    // After the shared 1 in front and 4 at the end, {2,3} and {3,5} remain. A full search would
    // keep the common 3; with the cap reached at once, both middle elements are flagged on each
    // side.
    const int32_t a[] = {1, 2, 3, 4}, b[] = {1, 3, 5, 4};
    uint8_t of[4] = {}, nf[4] = {};
    ASSERT_TRUE(kiv_diff_myers(&s, a, 4, b, 4, of, nf));
    // The prefix and suffix are still matched; the middle is all changed.
    EXPECT_EQ(std::string(of, of + 4), std::string("\0\1\1\0", 4));
    // The length is needed because the literal starts with a NUL and would otherwise give an empty
    // string.
    EXPECT_EQ(std::string(nf, nf + 4), std::string("\0\1\1\0", 4));
    EXPECT_EQ(s.approximate, 1);
    kiv_diff_free(&alloc.hooks, s.v);
    kiv_diff_free(&alloc.hooks, s.stack);
}

TEST(DiffBuildHunks, RunsOfChangedLines) {
    struct build_case {
        const char* old_flags;
        const char* new_flags;
        const char* hunks;
    };
    const build_case cases[] = {
        {"", "", ""},
        {"000", "000", ""},
        {"010", "0110", "{1,1,1,2}"},
        {"1001", "010", "{0,1,0,0} {2,0,1,1} {3,1,3,0}"},
        {"11", "", "{0,2,0,0}"},
        // Inconsistent flags: one text runs out while the other has an unchanged line.
        {"00", "0", "{1,1,1,0}"},
        {"0", "000", "{1,0,1,2}"},
    };
    for (const build_case& c : cases) {
        std::vector<uint8_t> of, nf;
        for (const char* p = c.old_flags; *p; p++) of.push_back((uint8_t)(*p - '0'));
        for (const char* p = c.new_flags; *p; p++) nf.push_back((uint8_t)(*p - '0'));
        // A null output only counts the hunks; the second call has to find the same number while
        // writing them.
        int32_t count = kiv_diff_build_hunks(of.data(), (int32_t)of.size(), nf.data(), (int32_t)nf.size(), nullptr);
        // The extra element keeps data() from being null when the count is 0, which would turn the
        // second call into another counting one.
        std::vector<kiv_diff_hunk> hunks((size_t)count + 1);
        ASSERT_EQ(kiv_diff_build_hunks(of.data(), (int32_t)of.size(), nf.data(), (int32_t)nf.size(), hunks.data()),
                  count);
        EXPECT_EQ(hunks_text(hunks.data(), count), c.hunks) << c.old_flags << " / " << c.new_flags;
    }
}

// ---- Hostile input under the sanitizers -------------------------------------------------------

TEST(DiffFuzz, RandomBytesNeverBreakTheEngine) {
    std::mt19937 rng(2024);
    // The length 13 is given because the bytes include a NUL. LF appears twice to make lines
    // shorter, and 0x80, 0xC3 and 0xA9 mostly land where they form no valid UTF-8.
    const std::string bytes("ab \t\r\n\n\0\x80\xC3\xA9,z", 13);
    for (int trial = 0; trial < 400; trial++) {
        const std::string t[2] = {difftest::random_bytes(rng, 600, bytes), difftest::random_bytes(rng, 600, bytes)};
        engine_holder h;
        ASSERT_TRUE(h.run(t[0], t[1], trial % 2, true));
        expect_edit_script(h.e, "fuzz trial " + std::to_string(trial));
        const kiv_diff_engine& e = h.e;
        for (int side = 0; side < 2; side++) {
            const int32_t count = side ? e.new_line_count : e.old_line_count;
            for (int32_t i = 0; i < count; i++) {
                const kiv_diff_line& l = side ? e.new_lines[i] : e.old_lines[i];
                // Each range must be non-empty and end within its line. The start and length are
                // checked first, so the sum is not negative when it is cast to unsigned.
                for (const kiv_diff_range& r : ranges_of(e, side, i)) {
                    ASSERT_GE(r.start, 0);
                    ASSERT_GT(r.length, 0);
                    ASSERT_LE((uint32_t)(r.start + r.length), l.length);
                }
            }
        }
    }
}

} // namespace
