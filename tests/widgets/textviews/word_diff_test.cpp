// The word diff: tokens, ranges with their joining and max-ranges rules, refusals,
// the work share of one pair, and random pairs under the sanitizers.

#include "widgets/textviews/diff_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Joins the bounds with commas, so a case can state them as one string. n tokens have n + 1
// bounds, the last being the text's length: "word" is one token and gives "0,4", and an empty text
// gives just "0".
std::string bounds_text(const char* text, int32_t length) {
    // Room for 512 tokens and the closing bound, which the case of 512 commas fills exactly.
    int32_t bounds[513];
    int32_t count = kiv_diff_tokenize(text, length, bounds);
    if (count < 0) return "refused";
    std::string s = std::to_string(bounds[0]);
    for (int32_t i = 1; i <= count; i++) s += "," + std::to_string(bounds[i]);
    return s;
}

TEST(DiffTokenize, WordsBlankRunsAndSingleBytes) {
    // A null bounds string asks only that the text is not refused, which spares writing out 513
    // numbers.
    struct tokenize_case {
        std::string text;
        const char* bounds;
    };
    const tokenize_case cases[] = {
        {"", "0"},
        {"word", "0,4"},
        {"ab  c,d", "0,2,4,5,6,7"},
        {"\t \tx", "0,3,4"},
        {"a_1\xC3\xA9z", "0,6"}, // UTF-8 stays inside the word
        {"((", "0,1,2"},
        {"a\r\nb", "0,1,2,3,4"},
        {std::string(512, ','), nullptr},
        {std::string(513, ','), "refused"},
        {std::string(2000, 'w'), "0,2000"},
    };
    for (const tokenize_case& c : cases) {
        // The size is passed explicitly, so the tokenizer needs no terminator.
        std::string got = bounds_text(c.text.data(), (int32_t)c.text.size());
        if (c.bounds)
            EXPECT_EQ(got, c.bounds) << c.text;
        else
            EXPECT_NE(got, "refused") << c.text.size() << " tokens";
    }
}

// Writes each range as [start+length] in bytes. No ranges give an empty string, which is what the
// refused and the identical cases expect.
std::string word_ranges_text(const kiv_diff_range* ranges, int32_t count) {
    std::string s;
    for (int32_t i = 0; i < count; i++) s += "[" + std::to_string(ranges[i].start) + "+" + std::to_string(ranges[i].length) + "]";
    return s;
}

// Offsets count bytes in each side's own text, so the same change can start at different places in
// old and new. A result of 0 is a refusal and goes with empty ranges on both sides.
struct words_case {
    const char* name;
    std::string old_text, new_text;
    int32_t max_ranges;
    int result;
    const char* old_ranges;
    const char* new_ranges;
};

const std::string sentence = "the quick brown fox jumps over the lazy dog";

std::string repeated(const char* unit, int times) {
    std::string s;
    for (int i = 0; i < times; i++) s += unit;
    return s;
}
// 2,000 bytes in 500 tokens, and the same with its last word changed.
const std::string longest = repeated("abcdefg ", 250);
// 249 units of 8 bytes are kept, so the changed word starts at 1992. Its range is 7 bytes long
// because the blank after it still matches.
const std::string longest_changed = longest.substr(0, 1992) + "abcdefh ";

// Must stay below the strings it copies, since globals in one file are initialised in order. For
// the joining rule, "brown" at 10 and "fox" at 16 have a single blank between them and become
// [10+9]; a second blank or a comma keeps them apart.
const words_case words_cases[] = {
    {"identical texts", sentence, sentence, 64, 1, "", ""},
    {"nothing against one word", "", "word", 64, 0, "", ""},
    {"one word changed", sentence, "the quick brown cat jumps over the lazy dog", 64, 1, "[16+3]", "[16+3]"},
    {"two words and one blank between", sentence, "the quick red cat jumps over the lazy dog", 64, 1, "[10+9]", "[10+7]"},
    {"two blanks split", "the quick brown  fox jumps over the lazy dog", "the quick red  cat jumps over the lazy dog", 64,
     1, "[10+5][17+3]", "[10+3][15+3]"},
    {"a comma splits", "the quick brown,fox jumps over the lazy dog", "the quick red,cat jumps over the lazy dog", 64, 1,
     "[10+5][16+3]", "[10+3][14+3]"},
    {"max ranges 1 runs to the end", sentence, "the quick brown cat jumps over the hazy cog", 1, 1, "[16+27]",
     "[16+27]"},
    {"max ranges 2 keeps one range, then the rest", sentence, "a quick brown cat jumps over the hazy dog", 2, 1,
     "[0+3][16+27]", "[0+1][14+27]"},
    {"blanks only", "  ", "\t", 64, 1, "[0+2]", "[0+1]"},
    {"too little in common", "alpha beta gamma", "delta beta epsilon", 64, 0, "", ""},
    {"2,000 bytes are taken", longest, longest_changed, 64, 1, "[1992+7]", "[1992+7]"},
    {"2,001 bytes are refused", longest + "x", longest + "x", 64, 0, "", ""},
    {"513 tokens are refused", std::string(513, ';'), std::string(513, ';'), 64, 0, "", ""},
    {"512 tokens are taken", std::string(512, ';'), std::string(511, ';') + ",", 64, 1, "[511+1]", "[511+1]"},
    {"max ranges 0 refuses", sentence, "the quick brown cat jumps over the lazy dog", 0, 0, "", ""},
};

TEST(DiffWords, RangesAndRefusals) {
    for (const words_case& c : words_cases) {
        // The largest max_ranges in the table is 64, so these arrays hold whatever a case allows.
        kiv_diff_range olds[64], news[64];
        int32_t oc = -1, nc = -1;
        int r = kiv_diff_words(c.old_text.data(), (int32_t)c.old_text.size(), c.new_text.data(),
                               (int32_t)c.new_text.size(), olds, &oc, news, &nc, c.max_ranges);
        EXPECT_EQ(r, c.result) << c.name;
        EXPECT_EQ(word_ranges_text(olds, oc), c.old_ranges) << c.name;
        EXPECT_EQ(word_ranges_text(news, nc), c.new_ranges) << c.name;
    }
}

TEST(DiffWords, NullTermsNullPointersAndTheRangeCap) {
    // A negative length means NUL-terminated; null is empty; null outputs are allowed.
    EXPECT_EQ(kiv_diff_words("a b c", -1, "a x c", -1, nullptr, nullptr, nullptr, nullptr, 64), 1);
    // The length 5 is ignored for a null text: both sides are empty, hence identical, and the
    // result is 1.
    EXPECT_EQ(kiv_diff_words(nullptr, 5, nullptr, -1, nullptr, nullptr, nullptr, nullptr, 64), 1);
    int32_t oc = -1, nc = -1;
    EXPECT_EQ(kiv_diff_words(sentence.c_str(), -1, "the quick brown cat jumps", -1, nullptr, &oc, nullptr, &nc, 64), 1);
    EXPECT_EQ(oc, 2); // "fox" and " over the lazy dog"
    // The cut-off tail exists only in the old text, so the two sides can have different counts.
    EXPECT_EQ(nc, 1);
    // A NUL-terminated text past 2,000 bytes is refused without being read to its end.
    std::string longer(5000, 'a');
    EXPECT_EQ(kiv_diff_words(longer.c_str(), -1, longer.c_str(), -1, nullptr, &oc, nullptr, &nc, 64), 0);
    // The count still held 2 from the call before, so this shows that a refusal resets it.
    EXPECT_EQ(oc, 0);

    // 70 changed words far apart: at most 64 ranges, the last one to the end.
    std::string a, b;
    // Each round adds 6 tokens, 420 in all, and about 550 bytes, so neither size limit refuses the
    // pair. The unchanged "k s" between the numbered words keeps their ranges from joining.
    for (int i = 0; i < 70; i++) {
        a += "k s x" + std::to_string(i) + " ";
        b += "k s y" + std::to_string(i) + " ";
    }
    kiv_diff_range olds[64], news[64];
    // The limit of 1000 is larger than the arrays; only the cap of 64 keeps the writes inside
    // them. The asserts stop the test before index 63 is read from a shorter result.
    ASSERT_EQ(kiv_diff_words(a.data(), (int32_t)a.size(), b.data(), (int32_t)b.size(), olds, &oc, news, &nc, 1000), 1);
    ASSERT_EQ(oc, 64);
    ASSERT_EQ(nc, 64);
    EXPECT_EQ(olds[63].start + olds[63].length, (int32_t)a.size());
    EXPECT_EQ(news[63].start + news[63].length, (int32_t)b.size());
}

// One pair adds at most its share to the shared counter, under the caller's cap,
// which is restored afterwards; a search stopped that way is still a valid result.
TEST(WordDiff, OnePairTakesItsShareOfTheWork) {
    std::mt19937 rng(5);
    const char punctuation[] = "!#$%&()*+,-./:;<=>?@[]^{|}~";
    std::string a, b;
    // There are 27 marks, so the remainder never picks the terminator. Each mark is a token of its
    // own, which makes 512 tokens a side, the most that is taken.
    for (int i = 0; i < 512; i++) {
        a += punctuation[rng() % 27];
        b += punctuation[rng() % 27];
    }
    difftest::counting_allocator alloc;
    kiv_diff_myers_state s = {};
    s.allocator = &alloc.hooks;
    s.work_cap = 10000000;
    // Starting above 0 shows that the share is counted from the work already done: the search must
    // stop between 201,000 and 205,096.
    s.work = 1000;
    kiv_diff_range olds[64], news[64];
    int32_t oc, nc;
    kiv_word_diff(&s, a.data(), (int32_t)a.size(), b.data(), (int32_t)b.size(), olds, &oc, news, &nc, 64);
    EXPECT_EQ(s.work_cap, 10000000);
    EXPECT_GE(s.work, 1000 + 200000);
    EXPECT_LT(s.work, 1000 + 200000 + 4096) << "past the pair's share by more than one step of the search";
    EXPECT_EQ(s.approximate, 1);

    // Near the shared cap the pair gets only what is left.
    s.work = s.work_cap - 10;
    // The first call left this flag at 1, so without the reset the check below would prove
    // nothing.
    s.approximate = 0;
    kiv_word_diff(&s, a.data(), (int32_t)a.size(), b.data(), (int32_t)b.size(), olds, &oc, news, &nc, 64);
    EXPECT_LT(s.work, 10000000 + 4096);
    EXPECT_EQ(s.approximate, 1);
    // The search buffers stay in the state across both calls, and the caller frees them through
    // the same hooks.
    alloc.hooks.free_fn(s.v, alloc.hooks.user);
    alloc.hooks.free_fn(s.stack, alloc.hooks.user);
    EXPECT_EQ(alloc.live, 0);
}

TEST(WordDiff, SearchWithoutMemoryRefusesThePair) {
    difftest::counting_allocator alloc;
    alloc.fail_at = 1;
    kiv_diff_myers_state s = {};
    s.allocator = &alloc.hooks;
    s.work_cap = 4194304;
    kiv_diff_range olds[64], news[64];
    int32_t oc = -1, nc = -1;
    EXPECT_FALSE(kiv_word_diff(&s, "a b c", 5, "a x c", 5, olds, &oc, news, &nc, 64));
    EXPECT_EQ(oc, 0);
    EXPECT_EQ(nc, 0);
    EXPECT_EQ(alloc.failures, 1);
    EXPECT_EQ(alloc.live, 0);
}

TEST(DiffWordsFuzz, RandomPairsGiveOrderedRangesInsideTheirTexts) {
    std::mt19937 rng(99);
    // The explicit length keeps the NUL and the newline after it, which a plain C string would cut
    // off.
    const std::string bytes("ab  \t,.\xC3\xA9_1\0\n", 13);
    for (int trial = 0; trial < 3000; trial++) {
        std::string t[2] = {difftest::random_bytes(rng, 120, bytes), difftest::random_bytes(rng, 120, bytes)};
        // Every odd trial makes the new text from the old one with up to 10 bytes inserted in the
        // middle, so the pair has much in common.
        if (trial % 2) t[1] = t[0].substr(0, t[0].size() / 2) + t[1].substr(0, 10) + t[0].substr(t[0].size() / 2);
        int32_t max_ranges = 1 + (int32_t)(rng() % 6);
        kiv_diff_range r[2][64];
        int32_t count[2] = {-1, -1};
        int ok = kiv_diff_words(t[0].data(), (int32_t)t[0].size(), t[1].data(), (int32_t)t[1].size(), r[0], &count[0],
                                r[1], &count[1], max_ranges);
        for (int side = 0; side < 2; side++) {
            if (!ok) {
                ASSERT_EQ(count[side], 0);
                continue;
            }
            ASSERT_LE(count[side], max_ranges);
            // Starting at -1 lets the first range begin at 0.
            int32_t end = -1;
            for (int32_t i = 0; i < count[side]; i++) {
                // Strictly greater, so [0+2][2+1] fails: at least one byte must lie between two
                // ranges.
                ASSERT_GT(r[side][i].start, end) << "ranges overlap or touch";
                ASSERT_GT(r[side][i].length, 0);
                end = r[side][i].start + r[side][i].length;
                ASSERT_LE(end, (int32_t)t[side].size());
            }
        }
    }
}

} // namespace
