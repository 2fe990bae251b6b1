// The regular-expression engine: matching rules from hand-worked cases, class members
// byte by byte, every message and the table limits, the step budget and the depth
// limit (on a thread with a 1 MB stack), Python's re module as an independent oracle,
// and random hostile patterns under the sanitizers.
#include "widgets/textviews/kiv_textviews.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <string.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t I = KIV_REGEX_IGNORE_CASE;
constexpr int32_t M = KIV_REGEX_MULTILINE;
constexpr int32_t S = KIV_REGEX_DOTALL;

const char* const kTooComplex = "Too complex: the pattern backtracks too much";

std::string repeat(const std::string& s, int32_t n) {
    std::string out;
    for (int32_t i = 0; i < n; i++) out += s;
    return out;
}

int32_t match(const std::string& pattern, int32_t flags, const std::string& text, int32_t start = 0,
              kiv_regex_result* result = nullptr, const char** error = nullptr) {
    return kiv_regex_match(pattern.c_str(), flags, text.data(), (int32_t)text.size(), start, result, error);
}

// The message of a pattern that does not compile, or null when it compiles.
const char* compile_error(const std::string& pattern, int32_t flags = 0) {
    const char* error = nullptr;
    int32_t r = match(pattern, flags, "", 0, nullptr, &error);
    EXPECT_TRUE(r == -1 || error == nullptr) << pattern;
    return error;
}

std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 32 && c < 127) {
            out += (char)c;
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

} // namespace

TEST(RegexMatch, Cases) {
    // spans: the whole match, then start and end of each group; empty for no match.
    struct Case {
        const char* pattern;
        int32_t flags;
        std::string text;
        int32_t start;
        int32_t result;
        std::vector<int32_t> spans;
    };
    const Case cases[] = {
        // Start positions.
        {"", 0, "abc", 2, 1, {2, 2}},
        {"", 0, "abc", 3, 1, {3, 3}},
        {"", 0, "abc", 4, 0, {}},
        {"b", 0, "abc", -5, 1, {1, 2}},
        {".", 0, "\xC3\xA9", 1, 1, {1, 2}},          // a start inside a character is tried there
        {"x", 0, "\xC3\xA9x", 1, 1, {2, 3}},
        {"\\xA9", 0, "\xC3\xA9\xC3\xA9", 0, 0, {}},  // later positions inside characters are not
        {"\\xA9", 0, "\xC3\xA9\xC3\xA9", 3, 1, {3, 4}},
        // Anchors.
        {"a$", 0, "a\n", 0, 0, {}},
        {"a$", M, "a\n", 0, 1, {0, 1}},
        {"$", 0, "a\n", 0, 1, {2, 2}},
        {"^b", 0, "a\nb", 0, 0, {}},
        {"^b", M, "a\nb", 0, 1, {2, 3}},
        {"^", 0, "ab", 1, 0, {}},
        {"^$", M, "a\n\nb", 0, 1, {2, 2}},
        {"\\bfoo\\b", 0, "a foo_ foo", 0, 1, {7, 10}},
        {"\\B", 0, "ab", 0, 1, {1, 1}},
        {"\\b", 0, "", 0, 0, {}},
        {"\\B", 0, "", 0, 1, {0, 0}},
        {"\\b", 0, "\xC3\xA9", 0, 0, {}},
        // Characters and units.
        {".", 0, "\xE2\x82\xACx", 0, 1, {0, 3}},
        {"\\W", 0, "\xE2\x82\xACx", 0, 1, {0, 1}},
        {"\xC3\xA9+", 0, "\xC3\xA9\xC3\xA9\xC3\xA9", 0, 1, {0, 2}}, // the quantifier repeats the last byte
        {".", 0, "\n", 0, 0, {}},
        {".", S, "\n", 0, 1, {0, 1}},
        {".", 0, "\xA9", 0, 1, {0, 1}},
        {".+", 0, "\xC3\xA9\xC3", 0, 1, {0, 3}},
        {".*\\xA9", 0, "\xC3\xA9", 0, 0, {}},                 // the loop gives back whole characters
        {"[\\x80-\\xFF]*\\xA9", 0, "\xC3\xA9", 0, 0, {}},     // even when its units are bytes
        {"a[\\x80-\\xBF]*a", 0, "a\xA9\xA9", 0, 0, {}},         // and never before where it began
        // Giving back a whole character never leaves a byte loop below its minimum.
        {"(\\W+)\xC3\xA9", 0, "\xC3\xA9", 0, 0, {}},
        {"(\\W{3,})\xC3\xA9", 0, "\xC3\xA9\xC3\xA9", 0, 0, {}},
        {"(\\W{2,})\xC3\xA9", 0, "\xC3\xA9\xC3\xA9\xC3\xA9", 0, 1, {0, 6, 0, 4}},
        {"(\\W+)\xC3\xA9", 0, "!\xC3\xA9", 0, 1, {0, 3, 0, 1}},
        {"(\\W*)\xC3\xA9", 0, "\xC3\xA9", 0, 1, {0, 2, 0, 0}},
        {"\\\xC3\xA9", 0, "\xC3\xA9", 0, 1, {0, 2}},
        {"\\0", 0, std::string("a\0b", 3), 0, 1, {1, 2}},
        {"\\t\\n\\r\\f\\v", 0, "\t\n\r\f\v", 0, 1, {0, 5}},
        {"\\.\\\\", 0, "a.\\", 0, 1, {1, 3}},
        {"]}", 0, "]}", 0, 1, {0, 2}},
        // Case-insensitivity.
        {"[^a]", I, "aAb", 0, 1, {2, 3}},
        {"\\x41", I, "a", 0, 1, {0, 1}},
        {"aBc", I, "xAbC", 0, 1, {1, 4}},
        {"[a-c]+", I, "ABCd", 0, 1, {0, 3}},
        {"\xC3\xA9", I, "\xC3\x89", 0, 0, {}},
        // Repeats.
        {"a{2,3}", 0, "aaaa", 0, 1, {0, 3}},
        {"a+?", 0, "aaa", 0, 1, {0, 1}},
        {"a*?b", 0, "aab", 0, 1, {0, 3}},
        {"a{2,}?", 0, "aaaa", 0, 1, {0, 2}},
        {"a??b", 0, "ab", 0, 1, {0, 2}},
        {"(?:ab){2}", 0, "ababab", 0, 1, {0, 4}},
        {"(?:ab)+?", 0, "abab", 0, 1, {0, 2}},
        {"(?:a|b){2,3}?c", 0, "abbc", 0, 1, {0, 4}},
        {"a{0}", 0, "a", 0, 1, {0, 0}},
        {"x{2", 0, "x{2", 0, 1, {0, 3}},
        {"a{,3}", 0, "a{,3}", 0, 1, {0, 5}},
        {"a{2 }", 0, "a{2 }", 0, 1, {0, 5}},
        {"a{2,x}", 0, "aa{2,x}", 0, 1, {1, 7}},
        {"{2}", 0, "{2}", 0, 1, {0, 3}},
        {"a{99999999}b", 0, repeat("a", 100001) + "b", 0, 1, {1, 100002}},
        // Alternation and groups.
        {"a|ab", 0, "ab", 0, 1, {0, 1}},
        {"(a|ab)c", 0, "abc", 0, 1, {0, 3, 0, 2}},
        {"a|", 0, "b", 0, 1, {0, 0}},
        {"(a)|b", 0, "b", 0, 1, {0, 1, -1, -1}},
        {"(a?)*", 0, "b", 0, 1, {0, 0, -1, -1}},
        {"(a)(b)?", 0, "a", 0, 1, {0, 1, 0, 1, -1, -1}},
        {"(?:(a)|b)*", 0, "ab", 0, 1, {0, 2, 0, 1}},
        {"(a*)+b", 0, "aab", 0, 1, {0, 3, 0, 2}},
        {"(?:x(y))?z", 0, "z", 0, 1, {0, 1, -1, -1}},
        {"()", 0, "", 0, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + printable(c.text));
        kiv_regex_result r;
        const char* error = "unset";
        ASSERT_EQ(match(c.pattern, c.flags, c.text, c.start, &r, &error), c.result);
        EXPECT_EQ(error, nullptr);
        if (c.result != 1) continue;
        int32_t groups = (int32_t)c.spans.size() / 2 - 1;
        EXPECT_EQ(r.start, c.spans[0]);
        EXPECT_EQ(r.end, c.spans[1]);
        EXPECT_EQ(r.group_count, groups);
        for (int32_t g = 0; g <= groups; g++) {
            EXPECT_EQ(r.group_start[g], c.spans[2 * g]) << "group " << g;
            EXPECT_EQ(r.group_end[g], c.spans[2 * g + 1]) << "group " << g;
        }
    }
}

// A repeat of '.' over bytes that are not valid UTF-8: a stray continuation byte is one
// unit on its own, so giving one back steps back one byte, never past where the repeat
// began and never below its minimum. The text lies alone in a block of its own size, so
// a read before it is caught; the same repeat taken one iteration at a time, as a group,
// must agree.
TEST(RegexMatch, RepeatsOverStrayContinuationBytesGiveBackWhatTheyTook) {
    struct Case {
        const char* pattern;
        std::string text;
        int32_t start;
        int32_t result;
        std::vector<int32_t> spans;
    };
    const Case cases[] = {
        {".*x", "\x80\x80", 0, 0, {}},
        {".*\\b", "aa\x80", 1, 1, {1, 2}},
        {"(.*)\\x80", "\x80\x80", 0, 1, {0, 2, 0, 1}},
        {".+x", "\x80\x80\x80", 0, 0, {}},
        {".{2,}\\xBF", "\x80\x80\xBF", 0, 1, {0, 3}},
        {"(.+)\\xBF\\xBF", "a\xBF\xBF\xBF", 0, 1, {0, 4, 0, 2}},
        {".*\\b", "\xBF\xBF" "a\x80", 0, 1, {0, 3}},
        {"(.*)\\xA9", "\xC3\xA9", 0, 0, {}},        // a lead byte's unit goes back whole
        {"(.*)\\xA9", "\x80\xC3\xA9", 0, 0, {}},
        {".*?\\x80\\x80$", "\x80\x80\x80", 0, 1, {0, 3}},
        {"(.{0,2})\\x80", "\x80\x80\x80", 1, 1, {1, 3, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + printable(c.text));
        std::unique_ptr<char[]> block(new char[c.text.size()]);
        memcpy(block.get(), c.text.data(), c.text.size());
        std::string one_at_a_time;
        for (const char* p = c.pattern; *p; p++) one_at_a_time += *p == '.' ? "(?:.)" : std::string(1, *p);
        for (const std::string& pattern : {std::string(c.pattern), one_at_a_time}) {
            kiv_regex_result r;
            ASSERT_EQ(kiv_regex_match(pattern.c_str(), 0, block.get(), (int32_t)c.text.size(), c.start, &r, nullptr),
                      c.result)
                << pattern;
            if (c.result != 1) continue;
            std::vector<int32_t> spans;
            for (int32_t g = 0; g <= r.group_count; g++) spans.insert(spans.end(), {r.group_start[g], r.group_end[g]});
            EXPECT_EQ(spans, c.spans) << pattern;
        }
    }
}

TEST(RegexMatch, GroupNames) {
    kiv_regex_result r;
    ASSERT_EQ(match("(?<year>\\d{4})", 0, "in 2024", 0, &r), 1);
    EXPECT_EQ(r.start, 3);
    EXPECT_EQ(r.end, 7);
    EXPECT_STREQ(r.group_name[1], "year");
    EXPECT_STREQ(r.group_name[0], "");

    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    ASSERT_EQ(match("(?<" + thirty + ">x)", 0, "x", 0, &r), 1);
    EXPECT_EQ(std::string(r.group_name[1]), thirty.substr(0, 23));
    ASSERT_EQ(match("(?<" + thirty.substr(0, 23) + ">x)", 0, "x", 0, &r), 1);
    EXPECT_EQ(std::string(r.group_name[1]), thirty.substr(0, 23));

    // The byte after "(?P" is skipped unexamined; a name is any bytes up to '>'.
    ASSERT_EQ(match("(?Pxab>c)", 0, "c", 0, &r), 1);
    EXPECT_STREQ(r.group_name[1], "ab");
    ASSERT_EQ(match("(a)(?P<b c)>d)(?:e)(f)", 0, "adef", 0, &r), 1);
    EXPECT_EQ(r.group_count, 3);
    EXPECT_STREQ(r.group_name[1], "");
    EXPECT_STREQ(r.group_name[2], "b c)");
    EXPECT_STREQ(r.group_name[3], "");
    for (int32_t g = 4; g < 10; g++) {
        EXPECT_EQ(r.group_start[g], 0);
        EXPECT_EQ(r.group_end[g], 0);
        EXPECT_STREQ(r.group_name[g], "");
    }
}

TEST(RegexMatch, ClassMembersByteByByte) {
    auto span = [](int lo, int hi) {
        std::string s;
        for (int b = lo; b <= hi; b++) s += (char)b;
        return s;
    };
    const std::string digits = span('0', '9');
    const std::string word = digits + span('A', 'Z') + span('a', 'z') + "_";
    const std::string space = span(9, 13) + " ";
    struct Case {
        const char* pattern;
        int32_t flags;
        std::string members;
        bool complement; // members lists the bytes outside the class
    };
    const Case cases[] = {
        {"[]a]", 0, "]a", false},
        {"[^]a]", 0, "]a", true},
        {"[a-]", 0, "a-", false},
        {"[\\d-z]", 0, digits + "-z", false},
        {"[\\b\\B]", 0, "bB", false},
        {"[--/]", 0, "-./", false},
        {"[a-c-e]", 0, "abc-e", false},
        {"[\\x00-\\x1f]", 0, span(0, 31), false},
        {"[\\n\\t\\0\\]]", 0, std::string("\n\t\0]", 4), false},
        {"[\xC3\xA9]", 0, "\xC3\xA9", false}, // bytes, not characters
        {"[\\x80-\\xff]", 0, span(0x80, 0xFF), false},
        {"[^a]", I, "aA", true},
        {"[a-c]", I, "abcABC", false},
        {"[^\\W]", I, word, false},
        {"[Z-a]", I, span('Z', 'a') + "zA", false},
        {"a", I, "aA", false},
        {"K", I, "kK", false},
        {"\\d", 0, digits, false},
        {"\\D", 0, digits, true},
        {"\\w", 0, word, false},
        {"\\W", 0, word, true},
        {"\\s", 0, space, false},
        {"\\S", 0, space, true},
        {"[\\s\\d]", 0, space + digits, false},
        {"[^\\s\\d]", 0, space + digits, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.pattern));
        for (int b = 0; b < 256; b++) {
            bool listed = c.members.find((char)b) != std::string::npos;
            std::string text(1, (char)b);
            EXPECT_EQ(match(c.pattern, c.flags, text), listed != c.complement ? 1 : 0) << "byte " << b;
        }
    }
}

TEST(RegexMatch, EveryMessage) {
    struct Case {
        std::string pattern;
        int32_t flags;
        const char* message;
    };
    const Case cases[] = {
        {"a\\", 0, "Pattern ends with a backslash"},
        {"[a\\", 0, "Pattern ends with a backslash"},
        {"\\x4", 0, "\\x needs two hex digits"},
        {"\\xg0", 0, "\\x needs two hex digits"},
        {"[\\x]", 0, "\\x needs two hex digits"},
        {"\\q", 0, "Unknown escape"},
        {"\\1", 0, "Unknown escape"},
        {"[\\e]", 0, "Unknown escape"},
        {repeat("[a]", 97), 0, "Too many character classes"},
        {repeat("a", 97), I, "Too many character classes"},
        {repeat("\\d", 97), 0, "Too many character classes"},
        {repeat("a", 257), 0, "Pattern is too long"},
        {repeat("(?:", 255) + "ab" + repeat(")", 255), 0, "Pattern is too long"},
        {repeat("(?:", 256) + "a" + repeat(")", 256), 0, "Pattern is too long"},
        {repeat("(?:", 100000), 0, "Pattern is too long"},
        {repeat("(a)", 10), 0, "Too many groups"},
        {repeat("(?<n>a)", 10), 0, "Too many groups"},
        {"(?=a)", 0, "Lookaround is not supported"},
        {"(?!a)", 0, "Lookaround is not supported"},
        {"(?<=a)", 0, "Lookaround is not supported"},
        {"(?<!a)", 0, "Lookaround is not supported"},
        {"(?P=n)", 0, "Lookaround is not supported"},
        {"(?i)a", 0, "Lookaround is not supported"},
        {"(?", 0, "Lookaround is not supported"},
        {"(?<", 0, "Lookaround is not supported"},
        {"(?P", 0, "Lookaround is not supported"},
        {"(?)", 0, "Lookaround is not supported"},
        {"(?<>a)", 0, "Group name needs a closing >"},
        {"(?<abc", 0, "Group name needs a closing >"},
        {"(?P<", 0, "Group name needs a closing >"},
        {"(a", 0, "Missing )"},
        {"(?:a|b", 0, "Missing )"},
        {"[]", 0, "Missing ]"},
        {"[^", 0, "Missing ]"},
        {"[a-", 0, "Missing ]"},
        {"[a-\\d]", 0, "A range cannot end in a class"},
        {"[z-a]", 0, "Range out of order"},
        {"[a--]", 0, "Range out of order"},
        {"*a", 0, "Nothing to repeat"},
        {"a|+", 0, "Nothing to repeat"},
        {"(*)", 0, "Nothing to repeat"},
        {"a**", 0, "Nothing to repeat"},
        {"a{2}{3}", 0, "Nothing to repeat"},
        {"a*??", 0, "Nothing to repeat"},
        {"^*", 0, "Nothing to repeat"},
        {"\\b+", 0, "Nothing to repeat"},
        {"$?", 0, "Nothing to repeat"},
        {"a{3,2}", 0, "Repeat range out of order"},
        {"a*+", 0, "Possessive repeats are not supported"},
        {"a{2}+", 0, "Possessive repeats are not supported"},
        {repeat("a|", 64) + "a", 0, "Too many alternatives"},
        {"a)", 0, "Unmatched )"},
        {"())", 0, "Unmatched )"},
        // The first problem from the left wins.
        {"\\q[", 0, "Unknown escape"},
        {"[z-a", 0, "Range out of order"},
        {"(a\\q", 0, "Unknown escape"},
        {"a)\\q", 0, "Unmatched )"},
        {"a**\\q", 0, "Nothing to repeat"},
        {"(?<>\\q", 0, "Group name needs a closing >"},
        {repeat("(a)", 9) + "(?<n", 0, "Too many groups"},
        {"[a-\\d", 0, "A range cannot end in a class"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.pattern.substr(0, 80)));
        kiv_regex_result r;
        memset(&r, 0x5A, sizeof r);
        const char* error = nullptr;
        EXPECT_EQ(match(c.pattern, c.flags, "aaaa", 0, &r, &error), -1);
        EXPECT_STREQ(error, c.message);
        const kiv_regex_result zero = {};
        EXPECT_EQ(memcmp(&r, &zero, sizeof r), 0) << "the result is zeroed";
    }
}

TEST(RegexMatch, TablesFillToTheirLimits) {
    struct Case {
        std::string pattern;
        int32_t flags;
    };
    const Case compiles[] = {
        {repeat("(a)", 9), 0},
        {repeat("(?:a)", 40) + repeat("(a)", 9), 0},
        {repeat("[a]", 96), 0},
        {repeat("a", 96), I},
        {repeat("a", 256), 0},
        {repeat("a|", 63) + "a", 0},
        {repeat("(?:", 255) + "a" + repeat(")", 255), 0}, // exactly 512 nodes
        {"a{99999999}", 0},
    };
    for (const Case& c : compiles) EXPECT_EQ(compile_error(c.pattern, c.flags), nullptr) << c.pattern.substr(0, 60);

    kiv_regex_result r;
    ASSERT_EQ(match(repeat("(?:", 255) + "a" + repeat(")", 255), 0, "ba", 0, &r), 1);
    EXPECT_EQ(r.start, 1);
    ASSERT_EQ(match(repeat("(a)", 9), 0, repeat("a", 9), 0, &r), 1);
    EXPECT_EQ(r.group_count, 9);
    EXPECT_EQ(r.group_start[9], 8);
    EXPECT_EQ(r.group_end[9], 9);

    // Counts clamp at 100,000 however many digits follow.
    ASSERT_EQ(match("a{100000,999999999999}$", 0, repeat("a", 100001), 0, &r), 1);
    EXPECT_EQ(r.start, 1);
    EXPECT_EQ(r.end, 100001);
    ASSERT_EQ(match("a{0,99999999}", 0, repeat("a", 100001), 0, &r), 1);
    EXPECT_EQ(r.end, 100000);
}

TEST(RegexMatch, CallContract) {
    kiv_regex_result r;
    const char* error = "unset";
    EXPECT_EQ(kiv_regex_match(nullptr, 0, "a", 1, 0, &r, &error), 0);
    EXPECT_EQ(error, nullptr);
    error = "unset";
    EXPECT_EQ(kiv_regex_match("a", 0, nullptr, 1, 0, &r, &error), 0);
    EXPECT_EQ(error, nullptr);
    error = "unset";
    EXPECT_EQ(kiv_regex_match("(", 0, nullptr, 1, 0, &r, &error), 0) << "null text wins over a bad pattern";
    EXPECT_EQ(error, nullptr);

    // A miss zeroes the whole record.
    memset(&r, 0x5A, sizeof r);
    EXPECT_EQ(kiv_regex_match("x", 0, "abc", 3, 0, &r, &error), 0);
    const kiv_regex_result zero = {};
    EXPECT_EQ(memcmp(&r, &zero, sizeof r), 0);

    // Null result and error are allowed on every path.
    EXPECT_EQ(kiv_regex_match("b", 0, "abc", 3, 0, nullptr, nullptr), 1);
    EXPECT_EQ(kiv_regex_match("(", 0, "abc", 3, 0, nullptr, nullptr), -1);
    EXPECT_EQ(kiv_regex_match("(a|aa)*c", 0, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 30, 0, nullptr, nullptr), -2);

    // A negative length reads up to the NUL; an explicit one may include NULs.
    ASSERT_EQ(kiv_regex_match("c$", 0, "abc\0d", -1, 0, &r, nullptr), 1);
    EXPECT_EQ(r.start, 2);
    EXPECT_EQ(kiv_regex_match("d", 0, "abc\0d", -1, 0, &r, nullptr), 0);
    ASSERT_EQ(kiv_regex_match("\\0d$", 0, "abc\0d", 5, 0, &r, nullptr), 1);
    EXPECT_EQ(r.start, 3);
    // A length shorter than the text stops the search there.
    EXPECT_EQ(kiv_regex_match("c", 0, "abc", 2, 0, &r, nullptr), 0);

    // The pattern is compiled (and judged) whatever the start.
    error = nullptr;
    EXPECT_EQ(kiv_regex_match("(", 0, "abc", 3, 99, &r, &error), -1);
    EXPECT_STREQ(error, "Missing )");
}

TEST(RegexBudget, BacktrackingRunsOutAcrossTheWholeCall) {
    struct Case {
        const char* pattern;
        std::string text;
        int32_t result;
    };
    const Case cases[] = {
        {"(a|aa)*c", repeat("a", 21), 0},
        {"(a|aa)*c", repeat("a", 22), -2},
        {"(?:ab)*", repeat("ab", 265), 1},
        {"(?:ab)*", repeat("ab", 266), -2}, // nine levels an iteration
        {"a.*b", repeat("a", 1000), 0},
        {"a.*b", repeat("a", 1200), -2}, // the budget covers all start positions
        // A single-character loop counts one step per 4 bytes it walks. Each 'y' and
        // 'b' position costs 3 steps (sequence, its first step, the failing 'x') and
        // each 'x' 261 (5, and 256 for the 1,024 'b' its loop walks; the last one's
        // loop cannot reach its minimum and walks none): 3m + 3333 * 500 - 248 steps,
        // which pass 2,000,000 between m = 110,000 and m = 112,500.
        {"xb{1025}", repeat("y", 110000) + repeat("x" + repeat("b", 1024), 500), 0},
        {"xb{1025}", repeat("y", 112500) + repeat("x" + repeat("b", 1024), 500), -2},
        // A loop that reaches its minimum at every start walks 20,000 bytes there: the
        // bytes run the budget out long before the start positions do.
        {"a{20000}b", repeat("a", 39999), -2},
        // One that cannot reach its minimum in the bytes left walks none.
        {"a{50000}", repeat("a", 49999), 0},
        {"\\w{100000}", repeat("a", 99999), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + std::to_string(c.text.size()) + " bytes");
        kiv_regex_result r;
        const char* error = nullptr;
        ASSERT_EQ(match(c.pattern, 0, c.text, 0, &r, &error), c.result);
        if (c.result == -2) {
            EXPECT_STREQ(error, kTooComplex);
        }
        if (c.result == 1) {
            EXPECT_EQ(r.end, (int32_t)c.text.size());
        }
    }
}

namespace {

struct DeepCall {
    std::string pattern;
    std::string text;
    int32_t result;
    int32_t end;
};

void* run_deep_calls(void* arg) {
    auto* calls = (std::vector<DeepCall>*)arg;
    for (DeepCall& c : *calls) {
        kiv_regex_result r;
        c.result = match(c.pattern, 0, c.text, 0, &r);
        c.end = r.end;
    }
    return nullptr;
}

} // namespace

// The deepest matches the limit allows, and the first ones past it, on a thread whose
// whole stack is 1 MB.
TEST(RegexDepth, DeepestMatchFitsAOneMegabyteStack) {
    struct Case {
        const char* pattern;
        const char* unit;
        int32_t deepest; // iterations that still match; one more runs out of depth
    };
    const Case cases[] = {
        {"(?:ab)*", "ab", 265},   // 9 levels an iteration
        {"(?:(x))*", "x", 199},   // 12, with a capture saved in every other frame
        {"(?:a*b)*", "ab", 183},  // 13: a single-character loop holds five
        {"(?:(?:(?:(?:(?:(?:(?:(?:x))))))))*", "x", 56}, // 42, nearly all in frames that stay
    };
    std::vector<DeepCall> calls;
    for (const Case& c : cases) {
        calls.push_back({c.pattern, repeat(c.unit, c.deepest), 0, 0});
        calls.push_back({c.pattern, repeat(c.unit, c.deepest + 1), 0, 0});
    }
    // The parser's deepest recursion: every group the node table can hold.
    calls.push_back({repeat("(?:", 255) + "a" + repeat(")", 255), "a", 0, 0});

    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 1 << 20), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, run_deep_calls, &calls), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attr);

    for (size_t i = 0; i < 2 * (sizeof cases / sizeof cases[0]); i += 2) {
        SCOPED_TRACE(calls[i].pattern);
        EXPECT_EQ(calls[i].result, 1);
        EXPECT_EQ(calls[i].end, (int32_t)calls[i].text.size());
        EXPECT_EQ(calls[i + 1].result, -2);
    }
    EXPECT_EQ(calls.back().result, 1);
}

namespace {

struct PythonCase {
    const char* pattern;
    int32_t flags;
    const char* text;
    int32_t length;
    int32_t start;
    int32_t result;
    int32_t groups;
    const char* names; // comma-separated, one per group
    int32_t spans[20];
};

const PythonCase kPythonCases[] = {
#include "regex_python_cases.inc"
};

} // namespace

// Python's re module on bytes patterns is the oracle over the syntax both share; the
// cases are regenerated by regex_python_cases.py.
TEST(RegexPython, AgreesWithPythonRe) {
    for (const PythonCase& c : kPythonCases) {
        SCOPED_TRACE(printable(c.pattern) + " flags " + std::to_string(c.flags) + " on \"" +
                     printable(std::string(c.text, (size_t)c.length)) + "\" from " + std::to_string(c.start));
        kiv_regex_result r;
        const char* error = nullptr;
        ASSERT_EQ(kiv_regex_match(c.pattern, c.flags, c.text, c.length, c.start, &r, &error), c.result) << (error ? error : "");
        if (c.result != 1) continue;
        ASSERT_EQ(r.group_count, c.groups);
        std::string names = c.names;
        for (int32_t g = 0; g <= c.groups; g++) {
            EXPECT_EQ(r.group_start[g], c.spans[2 * g]) << "group " << g;
            EXPECT_EQ(r.group_end[g], c.spans[2 * g + 1]) << "group " << g;
            if (g == 0) continue;
            size_t comma = names.find(',');
            EXPECT_EQ(std::string(r.group_name[g]), names.substr(0, comma)) << "group " << g;
            names = comma == std::string::npos ? "" : names.substr(comma + 1);
        }
    }
}

namespace {

const char* const kMessages[] = {
    "Pattern ends with a backslash", "\\x needs two hex digits", "Unknown escape", "Too many character classes",
    "Pattern is too long", "Too many groups", "Lookaround is not supported", "Group name needs a closing >",
    "Missing )", "Missing ]", "A range cannot end in a class", "Range out of order", "Nothing to repeat",
    "Repeat range out of order", "Possessive repeats are not supported", "Too many alternatives", "Unmatched )",
    "Invalid pattern",
};

// Checks everything a call promises about its result, whatever the input.
void check_call(const std::string& pattern, int32_t flags, const std::string& text, int32_t start, bool terminated) {
    kiv_regex_result r;
    memset(&r, 0x5A, sizeof r);
    const char* error = "unset";
    int32_t length = terminated ? -1 : (int32_t)text.size();
    int32_t got = kiv_regex_match(pattern.c_str(), flags, text.c_str(), length, start, &r, &error);
    int32_t text_length = terminated ? (int32_t)strlen(text.c_str()) : (int32_t)text.size();
    ASSERT_EQ(kiv_regex_match(pattern.c_str(), flags, text.c_str(), length, start, nullptr, nullptr), got)
        << "the same answer without a record";
    ASSERT_GE(got, -2);
    ASSERT_LE(got, 1);
    const kiv_regex_result zero = {};
    if (got != 1) {
        ASSERT_EQ(memcmp(&r, &zero, sizeof r), 0);
        if (got == 0) {
            ASSERT_EQ(error, nullptr);
        }
        if (got == -2) {
            ASSERT_STREQ(error, kTooComplex);
        }
        if (got == -1) {
            bool known = false;
            for (const char* m : kMessages) known = known || (error && strcmp(error, m) == 0);
            ASSERT_TRUE(known) << (error ? error : "(null)");
        }
        return;
    }
    ASSERT_EQ(error, nullptr);
    ASSERT_LE(start < 0 ? 0 : start, r.start);
    ASSERT_LE(r.start, r.end);
    ASSERT_LE(r.end, text_length);
    ASSERT_GE(r.group_count, 0);
    ASSERT_LE(r.group_count, 9);
    for (int32_t g = 1; g < 10; g++) {
        ASSERT_NE(memchr(r.group_name[g], 0, 24), nullptr);
        if (g > r.group_count) {
            ASSERT_EQ(r.group_start[g], 0);
            ASSERT_EQ(r.group_end[g], 0);
            ASSERT_EQ(r.group_name[g][0], 0);
        } else if (r.group_start[g] < 0) {
            ASSERT_EQ(r.group_start[g], -1);
            ASSERT_EQ(r.group_end[g], -1);
        } else {
            ASSERT_LE(r.group_start[g], r.group_end[g]);
            ASSERT_LE(r.group_end[g], text_length);
        }
    }
}

} // namespace

// Random patterns from the syntax's sharpest pieces, deeply nested ones among them, on
// random texts: nothing may crash, read out of bounds or break the result's promises.
TEST(RegexFuzz, HostilePatternsKeepTheirPromises) {
    static const char* const pieces[] = {
        "(", "(", "(?:", "(?<n>", "(?P<m>", "(?", "(?<", "(?P", ")", ")", "|", "*", "+", "?", "*?", "{2}", "{0,3}",
        "{2,}", "{", "}", "{99999999}", "[", "[^", "]", "-", "^", "$", ".", "\\", "\\d", "\\W", "\\b", "\\B",
        "\\x", "\\x4", "\\xC3", "\\0", "\\q", "\\1", "a", "b", "a", "b", "\n", "\xC3\xA9", "\xA9", "_",
    };
    std::mt19937 rng(54);
    auto pick = [&](int32_t n) { return (int32_t)(rng() % (uint32_t)n); };
    const char alphabet[] = "ab_ \n-\xC3\xA9\xE2\x82\xAC";
    for (int32_t round = 0; round < 2000; round++) {
        std::string pattern;
        if (round % 10 == 0) {
            // Deep nesting around the limits of the parser and the node table.
            int32_t depth = 200 + pick(120);
            const char* open = round % 20 == 0 ? "(?:" : "(";
            pattern = repeat(open, depth) + "a*" + repeat(")", depth - pick(3)) + (pick(2) ? "+" : "");
        } else {
            int32_t count = pick(40);
            for (int32_t i = 0; i < count; i++) pattern += pieces[pick((int32_t)(sizeof pieces / sizeof pieces[0]))];
        }
        std::string text;
        int32_t length = pick(24);
        for (int32_t i = 0; i < length; i++) text += alphabet[pick((int32_t)sizeof alphabet - 1)];
        int32_t start = pick(length + 4) - 2;
        SCOPED_TRACE(printable(pattern.substr(0, 120)) + " on " + printable(text));
        ASSERT_NO_FATAL_FAILURE(check_call(pattern, pick(8), text, start, pick(4) == 0));
    }
}
