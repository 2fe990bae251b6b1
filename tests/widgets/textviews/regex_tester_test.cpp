// The regex tester through the harness: the search with its matches, marks, cap and
// failures, the verdict, the rows with their previews and the tail line, the flag
// toggles with and without a caller's int, typing that shows in the same frame, the
// cached search, and the state block's destroy callback.
#include "support/ui.h"
#include "widgets/textviews/kiv_textviews.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// The state block is stored under the widget's id XORed with this value, so it has to match the
// widget's own salt; with another value state() would find nothing.
constexpr uint32_t kTesterStateSalt = 0x2E6Eu;
// Expected word for word both as the result's error and as the line shown by the pattern field, so
// a change of wording has to be made here too.
constexpr const char* kTesterTooComplex = "Too complex: the pattern backtracks too much";

// A half-open range of byte offsets, not characters: the two-byte letter in "caf\xC3\xA9" is {3,
// 5}. The equality operator is what lets EXPECT_EQ compare whole vectors of these.
struct Span {
    int32_t start, end;
    bool operator==(const Span& o) const { return start == o.start && end == o.end; }
};

// One tester with its buffers and its own UI. Call set(), then frame(), and only then the readers:
// the ids they look items up by are worked out inside frame() and are 0 before it.
struct Tester {
    Tester() {
        kiv_ctx_set_display(ui.ctx(), 900, 900, 1.0f);
        // 262,144 bytes, which leaves room for the longest text in these tests, 200 runs of 1,001
        // bytes or 200,200 in all, with NULs after it.
        text.assign(1 << 18, '\0');
    }
    // Replaces both buffers whole. Nothing is checked here: the pattern must stay under 256 bytes
    // and the text under 262,144, so that each keeps a NUL at its end.
    void set(const std::string& p, const std::string& t) {
        memset(pattern, 0, sizeof pattern);
        memcpy(pattern, p.data(), p.size());
        // Clearing to the end of the buffer keeps the tail of a longer earlier text from showing
        // up behind a shorter new one.
        std::fill(text.begin(), text.end(), '\0');
        memcpy(text.data(), t.data(), t.size());
    }
    kiv_regex_tester_result frame() {
        kiv_regex_tester_result r{};
        ui.frame([&] {
            // Hashed inside the frame and at the same id level as the call below, so that it comes
            // out equal to the id the widget takes for "rt".
            id = kiv_id_hash(ui.ctx(), "rt");
            r = kiv_regex_tester(ui.ctx(), "rt", pattern, (int32_t)sizeof pattern, text.data(), (int32_t)text.size(),
                                 &options);
            // The parts of the tester have ids hashed beneath its own, so "rt" is pushed again to
            // rebuild that scope. The pop must follow, or later ids in the frame would be hashed
            // under "rt" too.
            kiv_id_push(ui.ctx(), "rt");
            editor = kiv_id_hash(ui.ctx(), "text");
            flag_group = kiv_id_hash(ui.ctx(), "flags");
            field = kiv_id_hash(ui.ctx(), "pattern");
            kiv_id_pop(ui.ctx());
        });
        return r;
    }
    // Looks the block up afresh at each call and gives null when there is none, as after the idle
    // time in the last test. The const is for the readers; tests that plant a value cast it away.
    const kiv_regex_tester_state* state() const {
        return (const kiv_regex_tester_state*)kivtest::state_block(ui.ctx(), id ^ kTesterStateSalt,
                                                                   sizeof(kiv_regex_tester_state));
    }
    // Copies the stored matches in order, so the result stays valid when a later search rewrites
    // the array. Without a state block the list is empty.
    std::vector<Span> matches() const {
        std::vector<Span> out;
        const kiv_regex_tester_state* st = state();
        for (int32_t i = 0; st && i < st->match_count; i++) out.push_back({st->matches[i].start, st->matches[i].end});
        return out;
    }
    // The texts the tester shows below its code editor, in order: the verdict, the
    // rows, the tail line.
    std::vector<std::string> texts_below_editor() const {
        std::vector<std::string> out;
        const kiv_item* tester = kivtest::item_with_id(ui.ctx(), id);
        if (!tester) return out;
        // Set once the editor has been passed. The children come in order, so everything before
        // the editor, such as the pattern field and its message, is left out.
        bool below = false;
        for (const kiv_item* child : kivtest::children(ui.ctx(), tester)) {
            // Tested before the flag is updated: the other way round, the editor's own texts would
            // be collected as well.
            if (below) collect_texts(child, &out);
            below |= (uint32_t)child->id == editor;
        }
        return out;
    }
    // Walks depth first, an item's own text before those of its children, which gives the texts of
    // a row in reading order: number, preview, range.
    void collect_texts(const kiv_item* it, std::vector<std::string>* out) const {
        if (it->flags & KIV_ITEM_TEXT) out->push_back(kivtest::text_of(it));
        for (const kiv_item* child : kivtest::children(ui.ctx(), it)) collect_texts(child, out);
    }
    // The verdict is the first text after the editor. An empty string means that nothing was drawn
    // there, which no expected verdict equals.
    std::string verdict() const {
        std::vector<std::string> t = texts_below_editor();
        return t.empty() ? std::string() : t.front();
    }

    Ui ui;
    char pattern[256] = {};
    std::vector<char> text;
    kiv_regex_tester_options options{};
    // Filled by frame(). They depend only on the id path, so they still hold after the tester is
    // no longer drawn.
    uint32_t id = 0, editor = 0, flag_group = 0, field = 0;
};

std::string tester_repeat(const std::string& s, int32_t n) {
    std::string out;
    for (int32_t i = 0; i < n; i++) out += s;
    return out;
}

} // namespace

TEST(RegexTester, SearchFindsEveryMatchAndSaysSo) {
    struct Case {
        const char* name;
        std::string pattern;
        std::string text;
        std::vector<Span> matches;
        const char* verdict;
    };
    // In "bab", a* matches nothing at 0, the letter at 1 to 2, nothing at 2 right where that match
    // ended, and nothing at 3, the end of the text: four matches. An empty match may thus touch
    // the one before it.
    const Case cases[] = {
        {"empty pattern", "", "abc", {}, "Type a pattern"},
        {"no match", "x", "abc", {}, "No match"},
        {"empty matches between characters", "a*", "bab", {{0, 0}, {1, 2}, {2, 2}, {3, 3}}, "4 matches"},
        {"a character of two bytes", "\xC3\xA9", "caf\xC3\xA9", {{3, 5}}, "1 match"},
        // Empty matches step over continuation bytes: never inside a character.
        {"empty matches over continuation bytes", "b*", "\xC3\xA9\xE2\x82\xAC", {{0, 0}, {2, 2}, {5, 5}},
         "3 matches"},
        {"matches meet end to start", "ab", "ababxab", {{0, 2}, {2, 4}, {5, 7}}, "3 matches"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tester for each case, so no stored search or flag of an earlier case can answer
        // for this one.
        Tester t;
        t.set(c.pattern, c.text);
        const kiv_regex_tester_result r = t.frame();
        // Finding nothing is not a failure: ok stays 1 and error null for an empty pattern and for
        // no match alike.
        EXPECT_EQ(r.ok, 1);
        EXPECT_EQ(r.error, nullptr);
        EXPECT_EQ(r.count, (int32_t)c.matches.size());
        EXPECT_EQ(t.matches(), c.matches);
        EXPECT_EQ(t.verdict(), c.verdict);
        // Status tells apart what ok does not: 0 when there is no pattern to run, 1 when a search
        // ran to its end, even with no match.
        EXPECT_EQ(t.state()->status, c.pattern.empty() ? 0 : 1);
    }
}

TEST(RegexTester, FailuresDropTheMatchesAndShowTheMessage) {
    struct Case {
        std::string pattern;
        std::string text;
        int32_t status;
        const char* message;
        const char* verdict;
    };
    // Status -1 is a pattern that does not compile, -2 a search that ran out of budget. In the
    // last case d matches at 0 and 2, then 22 letters can be split into ones and twos in 28,657
    // ways, none followed by a c.
    const Case cases[] = {
        {"(a", "aaa", -1, "Missing )", "Invalid pattern"},
        {"a{3,2}", "aaa", -1, "Repeat range out of order", "Invalid pattern"},
        // Matches found before the budget ran out are dropped too.
        {"(a|aa)*c|d", "d d " + tester_repeat("a", 22), -2, kTesterTooComplex, "Too complex to finish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        Tester t;
        t.set(c.pattern, c.text);
        const kiv_regex_tester_result r = t.frame();
        EXPECT_EQ(r.ok, 0);
        EXPECT_EQ(r.count, 0);
        EXPECT_STREQ(r.error, c.message);
        EXPECT_EQ(t.state()->status, c.status);
        // Marks left from a dropped search would colour ranges in the editor that no row explains,
        // so they go along with the matches.
        EXPECT_EQ(t.state()->mark_count, 0);
        // The verdict and nothing after it; the field shows the message under it.
        EXPECT_EQ(t.texts_below_editor(), std::vector<std::string>{c.verdict});
        // Looked for among all items, since the message sits outside the part that
        // texts_below_editor() gathers.
        bool shown = false;
        for (const kiv_item* it : kivtest::items(t.ui.ctx())) shown |= kivtest::text_of(it) == c.message;
        EXPECT_TRUE(shown);
    }
}

// One call may spend the engine's whole budget, and a single-character loop counts a
// step per 4 bytes it walks there; the search's calls share one budget in which every
// byte a loop walks counts, so no search takes much longer than a frame or two.
TEST(RegexTester, TheSearchHasOneBudgetForAllItsCalls) {
    struct Case {
        const char* name;
        const char* pattern;
        std::string text;
        int32_t count; // -1: too complex
    };
    // The third pattern needs one letter more than the 99,999 there are, so it must end with ok
    // and no match, not with a spent budget. The fourth gives two matches for each of 200 runs.
    // The fifth takes all 180,000 bytes, then matches empty at the end: two.
    const Case cases[] = {
        {"dear calls, each of which finishes alone", "(a|aa)*c|d", tester_repeat(tester_repeat("a", 20) + "d", 200), -1},
        {"a loop that walks 50,000 bytes at every start", "a{50000}b", tester_repeat("a", 99999), -1},
        {"a loop whose minimum is out of reach", "a{100000}", tester_repeat("a", 99999), 0},
        {"long loops that fit", "a+|b", tester_repeat(tester_repeat("a", 1000) + "b", 200), 400},
        {"a loop over the whole text", "[\\s\\S]*", tester_repeat("ab\n", 60000), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tester t;
        t.set(c.pattern, c.text);
        const kiv_regex_tester_result r = t.frame();
        // A spent budget has to come out as an error with its own verdict; a count alone could not
        // be told from an honest zero.
        if (c.count < 0) {
            EXPECT_EQ(r.ok, 0);
            EXPECT_STREQ(r.error, kTesterTooComplex);
            EXPECT_EQ(t.verdict(), "Too complex to finish");
        } else {
            EXPECT_EQ(r.ok, 1);
            EXPECT_EQ(r.count, c.count);
        }
    }
    // Alone, the engine finishes the first and gives up on the second only after its
    // own budget.
    kiv_regex_result one;
    // The same text as the first case, 200 groups of 21 bytes, given to the engine directly to
    // show that a single call is within its means and that the sum of the calls is what the tester
    // refuses.
    const std::string dear = tester_repeat(tester_repeat("a", 20) + "d", 200);
    EXPECT_EQ(kiv_regex_match("(a|aa)*c|d", 0, dear.c_str(), -1, 0, &one, nullptr), 1);
    // The first d stands after twenty letters, so the engine has tried and given up the starts 0
    // to 19 by then.
    EXPECT_EQ(one.start, 20);
}

TEST(RegexTester, TheSearchStopsAt2000Matches) {
    struct Case {
        int32_t letters;
        const char* verdict;
        const char* tail;
        uint8_t truncated;
    };
    // Exactly 2000 matches are not truncated; it takes a 2001st to set the flag and the plus sign.
    // Six matches have rows, so the tail counts 2000 - 6 = 1994, and says "more than" once the
    // true number is unknown.
    const Case cases[] = {
        {2000, "2000 matches", "and 1994 more", 0},
        {2001, "2000+ matches", "and more than 1994 others", 1},
        {5000, "2000+ matches", "and more than 1994 others", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        Tester t;
        t.set("a", std::string((size_t)c.letters, 'a'));
        EXPECT_EQ(t.frame().count, 2000);
        EXPECT_EQ(t.state()->truncated, c.truncated);
        // The cap keeps the first 2000 matches, so the last one stored is the letter at 1999. The
        // parentheses stop the macro from splitting its argument at the comma in the braces.
        EXPECT_EQ(t.matches().back(), (Span{1999, 2000}));
        const std::vector<std::string> texts = t.texts_below_editor();
        EXPECT_EQ(texts.front(), c.verdict);
        EXPECT_EQ(texts.back(), c.tail);
    }
}

TEST(RegexTester, MarksAreSortedByStartThenKind) {
    Tester t;
    // Group 1 keeps the last iteration, so it starts after group 2; groups 6 and 7
    // start together, and 7 shares kind 1; an unused group and an empty one get no mark.
    t.set("(?:(a)|(b))+(.)(.)(.)((c))(q)?(d*)", "baxyzc");
    t.frame();
    const kiv_regex_tester_state* st = t.state();
    ASSERT_NE(st, nullptr);
    // The third value is the kind: 0 for the whole match, then 1 to 6 for the groups, starting
    // over at 1 with group 7. Group 7 therefore comes before group 6 at offset 5, as equal starts
    // are ordered by kind and not by group number.
    const kiv_code_editor_mark expected[] = {
        {0, 6, 0}, {0, 1, 2}, {1, 2, 1}, {2, 3, 3}, {3, 4, 4}, {4, 5, 5}, {5, 6, 1}, {5, 6, 6},
    };
    // Nine groups and the match would make ten marks; group 8 took no part and group 9 is empty,
    // which leaves eight.
    ASSERT_EQ(st->mark_count, (int32_t)(sizeof expected / sizeof expected[0]));
    for (int32_t i = 0; i < st->mark_count; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(st->marks[i].start, expected[i].start);
        EXPECT_EQ(st->marks[i].end, expected[i].end);
        EXPECT_EQ(st->marks[i].color, expected[i].color);
    }
    EXPECT_EQ(st->group_count, 9);
    // Slots are indexed by group number. A group that took no part has -1, while the empty group 9
    // has a real position, 6, though neither has a mark.
    EXPECT_EQ(st->matches[0].group_start[8], -1);
    EXPECT_EQ(st->matches[0].group_start[9], 6);

    Tester few;
    few.set("(a)", "a");
    few.frame();
    // Slots past the pattern's groups hold -1 rather than 0, so they cannot be taken for a group
    // that matched at the start of the text.
    EXPECT_EQ(few.state()->matches[0].group_start[2], -1); // beyond the pattern's groups
    EXPECT_EQ(few.state()->matches[0].group_end[9], -1);
}

TEST(RegexTester, RowsShowNumbersPreviewsRangesAndGroups) {
    struct Case {
        const char* name;
        std::string pattern;
        std::string text;
        std::vector<std::string> below; // verdict, rows, tail
    };
    // Serves as pattern and as text, since digits match themselves: one match of 50 bytes, ten
    // over the preview's limit.
    const std::string fifty = tester_repeat("0123456789", 5);
    // A match gives three texts, its number, preview and range, and each group two, its name or
    // number and what it caught. The literals are split after the dash because a hex escape would
    // swallow the digit that follows.
    const Case cases[] = {
        {"empty previews", "a*", "bab",
         {"4 matches", "1", "(empty)", "0\xE2\x80\x93" "0", "2", "a", "1\xE2\x80\x93" "2", "3", "(empty)",
          "2\xE2\x80\x93" "2", "4", "(empty)", "3\xE2\x80\x93" "3"}},
        {"a group that took no part", "(x)?y", "y", {"1 match", "1", "y", "0\xE2\x80\x93" "1", "1", "\xE2\x80\x94"}},
        {"named and numbered groups", "(?<year>\\d+)-(\\d+)", "2024-05",
         {"1 match", "1", "2024-05", "0\xE2\x80\x93" "7", "year", "2024", "2", "05"}},
        {"a character of two bytes", "\xC3\xA9", "caf\xC3\xA9", {"1 match", "1", "\xC3\xA9", "3\xE2\x80\x93" "5"}},
        {"the first 40 bytes of 50", fifty, fifty,
         {"1 match", "1", fifty.substr(0, 40) + "\xE2\x80\xA6", "0\xE2\x80\x93" "50"}},
        {"line feeds and tabs", "a\\sb\\sc", "a\nb\tc", {"1 match", "1", "a\\nb c", "0\xE2\x80\x93" "5"}},
        // A line feed at the 40th place makes 41 bytes; nothing of the span is lost.
        {"a line feed at the limit", "x{39}\\n", tester_repeat("x", 39) + "\n",
         {"1 match", "1", tester_repeat("x", 39) + "\\n", "0\xE2\x80\x93" "40"}},
        // A character the limit cuts is dropped whole.
        {"a character across the limit", "x{39}\xC3\xA9", tester_repeat("x", 39) + "\xC3\xA9",
         {"1 match", "1", tester_repeat("x", 39) + "\xE2\x80\xA6", "0\xE2\x80\x93" "41"}},
        // 40 bytes whose line feeds push the last ones out still say that more follows.
        {"line feeds that crowd the limit out", "\\n{2}x{38}", "\n\n" + tester_repeat("x", 38),
         {"1 match", "1", "\\n\\n" + tester_repeat("x", 36) + "\xE2\x80\xA6", "0\xE2\x80\x93" "40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tester t;
        t.set(c.pattern, c.text);
        t.frame();
        EXPECT_EQ(t.texts_below_editor(), c.below);
    }
}

TEST(RegexTester, SixRowsAtMostAndATailLineForTheRest) {
    struct Case {
        int32_t letters;
        int32_t rows;
        const char* tail;
    };
    // Six matches just fit; the seventh gets no row but brings the tail line.
    const Case cases[] = {{6, 6, nullptr}, {7, 6, "and 1 more"}, {1, 1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        Tester t;
        t.set("a", std::string((size_t)c.letters, 'a'));
        t.frame();
        const std::vector<std::string> texts = t.texts_below_editor();
        // Verdict, three texts a row, the tail.
        ASSERT_EQ(texts.size(), 1 + 3 * (size_t)c.rows + (c.tail ? 1 : 0));
        // The number opens each row, so the last row's sits at 1 + 3 * (rows - 1): with six rows
        // that is index 16, after the verdict and five rows.
        EXPECT_EQ(texts[1 + 3 * (size_t)(c.rows - 1)], std::to_string(c.rows));
        if (c.tail) {
            EXPECT_EQ(texts.back(), c.tail);
        }
    }
}

TEST(RegexTester, TogglesSetTheCallersFlagsOrTheirOwn) {
    for (bool caller : {false, true}) {
        SCOPED_TRACE(caller ? "caller's flags" : "own flags");
        Tester t;
        // Without a caller's int the widget never gets to see this variable, so its value must
        // come through the clicks unchanged.
        int32_t flags = KIV_REGEX_DOTALL | 64; // a bit the toggles do not own
        if (caller) t.options.flags = &flags;
        t.set("^B.?", "a\nb\nc");
        // The tester has to be laid out before the clicks, because centre_of() below reads where
        // the toggles ended up.
        for (int i = 0; i < 3; i++) t.frame();
        EXPECT_EQ(t.verdict(), "No match");
        for (int32_t segment : {0, 1}) { // "i", then "m"
            // Each toggle's id is the group's id hashed with its index. The position is read again
            // for the second click, since the first may have changed the layout.
            const kiv_vec2 c = kivtest::centre_of(t.ui.ctx(), kiv_id_hash_int(t.flag_group, segment));
            t.ui.click_at(c.x, c.y);
            t.frame();
            t.frame();
        }
        if (caller) {
            // The s bit was already on and was not clicked, so it has to survive; the two clicked
            // bits are added to it.
            EXPECT_EQ(flags, KIV_REGEX_IGNORE_CASE | KIV_REGEX_MULTILINE | KIV_REGEX_DOTALL); // 64 cleared
            // With a caller's int the widget's own flags stay out of use, so the two never hold
            // different answers.
            EXPECT_EQ(t.state()->own_flags, 0);
        } else {
            EXPECT_EQ(flags, KIV_REGEX_DOTALL | 64);
            EXPECT_EQ(t.state()->own_flags, KIV_REGEX_IGNORE_CASE | KIV_REGEX_MULTILINE);
        }
        // "b" after the first line feed, with the line feed after it under s.
        EXPECT_EQ(t.matches(), (std::vector<Span>{{2, caller ? 4 : 3}}));
    }
}

TEST(RegexTester, TypingShowsInTheSameFrame) {
    Tester t;
    t.set("", "cat concat");
    for (int i = 0; i < 3; i++) t.frame();
    // The field takes typed text only after a click, and the click needs a position, hence the
    // frames before it.
    const kiv_vec2 c = kivtest::centre_of(t.ui.ctx(), t.field);
    t.ui.click_at(c.x, c.y);
    t.frame(); // the press
    t.frame();
    // Queued between two frames, so the single frame that follows has to insert the letters,
    // search and draw the verdict. The matches are at 0 and at 7, inside "concat".
    kiv_input_text(t.ui.ctx(), "cat");
    const kiv_regex_tester_result r = t.frame();
    EXPECT_STREQ(t.pattern, "cat");
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(t.verdict(), "2 matches");
}

// The block is public: what the search stored stands until the flags, the pattern or
// the text change, however many frames pass.
TEST(RegexTester, SearchesAgainOnlyWhenTheKeyChanges) {
    Tester t;
    t.set("o", "foo");
    t.frame();
    // The const is cast away to plant a value in the widget's own block; that shows a skipped
    // search without any counter in the widget.
    auto* st = (kiv_regex_tester_state*)t.state();
    ASSERT_EQ(st->match_count, 2);
    const uint32_t key = st->key;
    st->matches[0].start = 77; // stands for a search that did not run again
    t.ui.frames(3, [&] { t.frame(); });
    EXPECT_EQ(t.state()->matches[0].start, 77);
    EXPECT_EQ(t.state()->key, key);

    struct Change {
        const char* name;
        std::string pattern, text;
        int32_t flags;
        bool searched;
    };
    // In the first three cases the first match starts at 1, so a search that ran replaces the 77.
    // The last string needs its explicit length of 5, or it would end at the NUL and equal the old
    // text.
    const Change changes[] = {
        {"text", "o", "fooo", 0, true},
        {"pattern", "o+", "foo", 0, true},
        {"flags", "o", "foo", KIV_REGEX_DOTALL, true},
        {"a byte after the text's end", "o", std::string("foo\0x", 5), 0, false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        Tester u;
        int32_t flags = 0;
        u.options.flags = &flags;
        u.set("o", "foo");
        u.frame();
        ((kiv_regex_tester_state*)u.state())->matches[0].start = 77;
        // Both buffers are cleared and written again in every case, so writing equal contents must
        // not count as a change either.
        u.set(c.pattern, c.text);
        flags = c.flags;
        u.frame();
        EXPECT_EQ(u.state()->matches[0].start != 77, c.searched);
    }
}

TEST(RegexTester, NothingWithoutBuffers) {
    struct Case {
        bool pattern, text;
        int32_t pattern_capacity, text_capacity;
    };
    // Each case spoils just one of the four arguments, so each check has to stand without help
    // from the others.
    const Case cases[] = {{false, true, 8, 8}, {true, false, 8, 8}, {true, true, 0, 8}, {true, true, 8, 0}};
    for (const Case& c : cases) {
        Ui ui;
        char p[8] = "a", x[8] = "a";
        int32_t before = -1, after = -1;
        // Starts with values that no refused call returns, so the zeros checked below must have
        // come from the call.
        kiv_regex_tester_result r{1, 5, "x"};
        ui.frame([&] {
            // Counted right before and after the call, so items the frame itself adds do not
            // matter.
            before = kiv_kit_item_count(ui.ctx());
            r = kiv_regex_tester(ui.ctx(), "rt", c.pattern ? p : nullptr, c.pattern_capacity, c.text ? x : nullptr,
                                 c.text_capacity, nullptr);
            after = kiv_kit_item_count(ui.ctx());
        });
        EXPECT_EQ(before, after);
        EXPECT_EQ(r.ok, 0);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.error, nullptr);
    }
}

TEST(RegexTester, BuffersWithoutANulAreCutAtTheirLastByte) {
    Ui ui;
    // Neither array ends in a NUL. Cutting at the last byte leaves the pattern "a" and the text
    // "aaa", hence three matches; the widget writes into the caller's buffers to do so.
    char p[2] = {'a', 'a'};
    char x[4] = {'a', 'a', 'a', 'a'};
    kiv_regex_tester_result r{};
    ui.frame([&] { r = kiv_regex_tester(ui.ctx(), "rt", p, 2, x, 4, nullptr); });
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(x[3], 0);
    EXPECT_EQ(r.count, 3);
}

TEST(RegexTester, TheDestroyCallbackFreesTheArrays) {
    Tester t;
    t.set("a", "aaa");
    t.frame();
    kiv_state_entry* e = kiv_state_entry_get(t.ui.ctx(), t.id ^ kTesterStateSalt);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->destructor, nullptr);
    auto* st = (kiv_regex_tester_state*)e->block;
    // Taken right before the callback, with no frame between, so the difference is what the
    // callback alone has freed: the matches and the marks.
    const int64_t live = t.ui.h.alloc.live;
    e->destructor(t.ui.ctx(), st);
    EXPECT_EQ(t.ui.h.alloc.live, live - 2);
    // The block is still in the map with its callback at this point, so null pointers and zero
    // capacities are needed to keep the old arrays from being used or freed again.
    EXPECT_EQ(st->matches, nullptr);
    EXPECT_EQ(st->marks, nullptr);
    EXPECT_EQ(st->match_count + st->match_capacity + st->mark_count + st->mark_capacity, 0);
    // Unused for the map's idle time, the block goes.
    t.ui.frames(400, [] {});
    EXPECT_EQ(t.state(), nullptr);
}
