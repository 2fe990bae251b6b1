// The log ring buffer: headers that take no storage, the cleaning of a line, the
// levels, eviction when the line array or the text ring runs out (the wrap fixture),
// the printf forms' two passes, clear and get, and a randomised run against a model
// of which lines must be held.
#include "widgets/devtools/kiv_devtools.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks a log buffer that keeps its lines in two arrays supplied by the caller, one of line
// records and one of text bytes. Log owns both arrays and hands them to kiv_log_init, so they must
// not be resized while buf is in use. Tests add lines through add() or the printf form, read them
// back by index with 0 as the oldest, and compare count, total and the level counts. The last test
// repeats this with random lines and compares each held line with a plain queue that never evicts.
struct Log {
    std::vector<kiv_log_line> lines;
    std::vector<char> text;
    kiv_log_buffer buf;
    Log(int32_t line_capacity, uint32_t text_capacity)
        : lines((size_t)line_capacity), text(text_capacity, '\x7f') {
        // The text array starts full of 0x7f. Cleaning turns that byte into a space, so a held
        // line that still shows it has bytes that were never written.
        kiv_log_init(&buf, lines.data(), line_capacity, text.data(), text_capacity);
    }
    std::string at(int32_t i) const {
        const char* t = nullptr;
        const kiv_log_line* l = kiv_log_get(&buf, i, &t);
        // A failed expectation does not stop the test, so the next line must still cope with null
        // and return a placeholder.
        EXPECT_TRUE(l != nullptr && t != nullptr);
        return l && t ? std::string(t, l->length) : std::string("<none>");
    }
    void add(const std::string& s, int32_t level = KIV_LOG_INFO) {
        // The size is passed explicitly, so a NUL inside the string is stored as part of the line
        // and does not end it.
        kiv_log_add(&buf, level, 0.0, s.data(), (int32_t)s.size());
    }
};

bool header_zero(const kiv_log_buffer& b) {
    kiv_log_buffer zero;
    // memset also clears padding bytes, which memcmp compares along with the members.
    memset(&zero, 0, sizeof zero);
    return memcmp(&b, &zero, sizeof b) == 0;
}

TEST(LogBuffer, HeadersWithoutStorageStayZero) {
    kiv_log_line lines[4];
    char text[64];
    struct Case {
        const char* name;
        kiv_log_line* lines;
        int32_t line_capacity;
        char* text;
        uint64_t text_capacity;
    };
    const Case cases[] = {
        {"null lines", nullptr, 4, text, 64}, {"no line capacity", lines, 0, text, 64},
        {"negative line capacity", lines, -3, text, 64}, {"null text", lines, 4, nullptr, 64},
        {"no text capacity", lines, 4, text, 0},
    };
    for (const Case& c : cases) {
        kiv_log_buffer b;
        // The header starts as garbage, so it can only compare as zero if init cleared it even
        // though it refused the arguments.
        memset(&b, 0x5a, sizeof b);
        kiv_log_init(&b, c.lines, c.line_capacity, c.text, c.text_capacity);
        EXPECT_TRUE(header_zero(b)) << c.name;
        // A zero header must absorb adds without counting them: total has to stay 0 as well as
        // count.
        kiv_log_add(&b, KIV_LOG_ERROR, 1.0, "x", -1);
        kiv_log_addf(&b, KIV_LOG_ERROR, "%d", 5);
        EXPECT_TRUE(header_zero(b)) << c.name;
        // A non-null start value shows that a failed get writes null to the text pointer.
        const char* t = "not touched";
        EXPECT_EQ(kiv_log_get(&b, 0, &t), nullptr) << c.name;
        EXPECT_EQ(t, nullptr) << c.name;
    }
    // Null headers are refused by every call.
    kiv_log_init(nullptr, lines, 4, text, 64);
    kiv_log_add(nullptr, 0, 0.0, "x", 1);
    kiv_log_addf(nullptr, 0, "x");
    kiv_log_clear(nullptr);
    EXPECT_EQ(kiv_log_get(nullptr, 0, nullptr), nullptr);

    kiv_log_buffer big;
    // The capacity is cut to 2^31 - 1. The array behind it has only 64 bytes, so this header is
    // initialised and read but must not be given lines.
    kiv_log_init(&big, lines, 4, text, (uint64_t)1 << 40);
    EXPECT_EQ(big.text_capacity, 2147483647u);
    Log re(4, 64);
    re.add("a");
    re.add("b");
    kiv_log_init(&re.buf, re.lines.data(), 4, re.text.data(), 64);
    // A second init restarts the numbering at 0, unlike a clear, which keeps total.
    EXPECT_EQ(re.buf.total, 0u);
    EXPECT_EQ(re.buf.count, 0);
}

TEST(LogBuffer, FullLineArrayKeepsTheNewest) {
    Log log(3, 256);
    const char* added[] = {"first", "second", "third", "fourth", "fifth"};
    for (const char* s : added) log.add(s);
    // Slots fill as 0, 1, 2, 0, 1, so "third" in slot 2 is the oldest line left and head points at
    // it.
    EXPECT_EQ(log.buf.head, 2);
    EXPECT_EQ(log.buf.count, 3);
    EXPECT_EQ(log.buf.total, 5u);
    EXPECT_EQ(log.at(0), "third");
    EXPECT_EQ(log.at(2), "fifth");
    EXPECT_EQ(log.buf.level_counts[KIV_LOG_INFO], 3);
}

TEST(LogBuffer, LinesAreCleanedAndCut) {
    struct Case {
        const char* name;
        std::string in;
        std::string stored;
    };
    const Case cases[] = {
        {"CR LF", "abc\r\n", "abc"},
        {"only line ends", "\n\n", ""},
        {"inner CR stays a space", "a\rb\n", "a b"},
        {"tab and ESC", "a\tb\x1b[0m", "a b [0m"},
        {"DEL and NUL", std::string("x\x7fy\0z", 5), "x y z"},
        {"UTF-8 kept", "caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const Case& c : cases) {
        Log log(4, 64);
        log.add(c.in);
        ASSERT_EQ(log.buf.count, 1) << c.name;
        EXPECT_EQ(log.at(0), c.stored) << c.name;
        EXPECT_EQ(log.buf.level_counts[KIV_LOG_INFO], 1) << c.name;
    }

    Log cut(4, 16);
    // The terminator takes one of the 16 bytes, so 15 characters of the 20 are kept.
    cut.add("0123456789abcdefghij");
    EXPECT_EQ(cut.at(0), "0123456789abcde");
    Log null_text(4, 16);
    // A null text counts as an empty line even with a length of 5: the line is added and its level
    // counted.
    kiv_log_add(&null_text.buf, KIV_LOG_WARN, 0.0, nullptr, 5);
    EXPECT_EQ(null_text.at(0), "");
    EXPECT_EQ(null_text.buf.level_counts[KIV_LOG_WARN], 1);
}

TEST(LogBuffer, LevelsOutsideTheRangeCountAsInfo) {
    Log log(8, 128);
    // 256 cut to eight bits would be 0, a valid level, so the range must be checked before the
    // level is narrowed for storage.
    const int32_t levels[] = {7, -1, KIV_LOG_TRACE, KIV_LOG_ERROR, 255, 256};
    for (int32_t level : levels) log.add("line", level);
    const uint8_t stored[] = {KIV_LOG_INFO, KIV_LOG_INFO, KIV_LOG_TRACE, KIV_LOG_ERROR, KIV_LOG_INFO, KIV_LOG_INFO};
    for (int32_t i = 0; i < 6; i++) EXPECT_EQ(kiv_log_get(&log.buf, i, nullptr)->level, stored[i]) << i;
    EXPECT_EQ(log.buf.level_counts[KIV_LOG_INFO], 4);
    EXPECT_EQ(log.buf.level_counts[KIV_LOG_TRACE], 1);
    EXPECT_EQ(log.buf.level_counts[KIV_LOG_ERROR], 1);
}

TEST(LogBuffer, LineOfTheWholeRingStandsAlone) {
    Log log(8, 32);
    log.add("one");
    log.add("two");
    // 31 characters and the terminator fill all 32 bytes, so nothing older can stay.
    log.add(std::string(31, 'w'));
    ASSERT_EQ(log.buf.count, 1);
    EXPECT_EQ(kiv_log_get(&log.buf, 0, nullptr)->offset, 0u);
    EXPECT_EQ(log.at(0), std::string(31, 'w'));
    EXPECT_EQ(log.buf.level_counts[KIV_LOG_INFO], 1);
    // The write position is at the end of the ring, so this line goes to offset 0, over the start
    // of the long one, which is dropped whole.
    log.add("next");
    EXPECT_EQ(log.buf.count, 1);
    EXPECT_EQ(log.at(0), "next");
}

// A ring of 40 bytes holding D at [30, 40) from the previous lap and E, F, G at
// [0, 30): the newest line ends 10 bytes before the end, and a line of 10 bytes needs 11.
TEST(LogBuffer, WrapDropsThePreviousLapThenTheOverlap) {
    Log log(16, 40);
    for (const char* s : {"AAAAAAAAA", "BBBBBBBBB", "CCCCCCCCC", "DDDDDDDDD", "EEEEEEEEE", "FFFFFFFFF", "GGGGGGGGG"})
        log.add(s);
    // Each line takes 10 bytes, so A to D fill the ring, and E, F and G then push out A, B and C.
    ASSERT_EQ(log.buf.count, 4);
    EXPECT_EQ(log.at(0), "DDDDDDDDD");
    EXPECT_EQ(kiv_log_get(&log.buf, 0, nullptr)->offset, 30u);
    EXPECT_EQ(log.buf.write_offset, 30u);
    log.add("HHHHHHHHHH");
    // H takes bytes 0 to 10, which overlap E and F. D does not overlap, but it is older than both
    // and lines leave oldest first, so it goes too. G at 20 to 29 stays.
    ASSERT_EQ(log.buf.count, 2);
    EXPECT_EQ(log.at(0), "GGGGGGGGG");
    EXPECT_EQ(log.at(1), "HHHHHHHHHH");
    EXPECT_EQ(kiv_log_get(&log.buf, 1, nullptr)->offset, 0u);
    EXPECT_EQ(log.buf.write_offset, 11u);
    EXPECT_EQ(log.buf.total, 8u);
    EXPECT_EQ(log.buf.level_counts[KIV_LOG_INFO], 2);
}

TEST(LogBuffer, FormattedLines) {
    Log log(8, 100);
    // The printf form has no time argument and stamps its lines with the header's time.
    log.buf.time = 12.5;
    const std::string long_arg(600, 'q');
    kiv_log_addf(&log.buf, KIV_LOG_DEBUG, "%s", long_arg.c_str());
    ASSERT_EQ(log.buf.count, 1);
    // The text is cut to the ring's 100 bytes less the terminator.
    EXPECT_EQ(log.at(0), std::string(99, 'q'));
    EXPECT_EQ(kiv_log_get(&log.buf, 0, nullptr)->time, 12.5);
    EXPECT_EQ(kiv_log_get(&log.buf, 0, nullptr)->level, KIV_LOG_DEBUG);

    // Output past the stack buffer is formatted a second time from the same arguments.
    Log wide(8, 4096);
    const std::string a(300, 'a'), b(400, 'b');
    // The output is 710 characters: 300 + 1 + 2 + 1 + 400 + 1 + 4 and the line end, which is
    // dropped on storing.
    kiv_log_addf(&wide.buf, KIV_LOG_WARN, "%s|%d|%s|%.2f\n", a.c_str(), 42, b.c_str(), 2.5);
    EXPECT_EQ(wide.at(0), a + "|42|" + b + "|2.50");
    kiv_log_addf(&wide.buf, KIV_LOG_INFO, "%d items in %s", 3, "queue");
    EXPECT_EQ(wide.at(1), "3 items in queue");
    // A null format adds no line at all, unlike a null text given to kiv_log_add.
    kiv_log_addf(&wide.buf, KIV_LOG_INFO, nullptr);
    EXPECT_EQ(wide.buf.count, 2);
}

TEST(LogBuffer, ClearKeepsNumbering) {
    Log log(4, 64);
    for (const char* s : {"a", "b", "c"}) log.add(s, KIV_LOG_ERROR);
    kiv_log_clear(&log.buf);
    EXPECT_EQ(log.buf.count, 0);
    EXPECT_EQ(log.buf.total, 3u);
    EXPECT_EQ(log.buf.level_counts[KIV_LOG_ERROR], 0);
    EXPECT_EQ(kiv_log_get(&log.buf, 0, nullptr), nullptr);
    log.add("d");
    // total - count is the number of the oldest held line: 4 - 1 = 3.
    EXPECT_EQ(log.buf.total - (uint64_t)log.buf.count, 3u); // the new line's number is the old total
    EXPECT_EQ(log.at(0), "d");
}

TEST(LogBuffer, GetOutsideTheLines) {
    Log log(4, 64);
    log.add("only");
    // The extremes catch index arithmetic that overflows before the range check.
    for (int32_t index : {-1, 1, 2147483647, (int32_t)INT32_MIN}) {
        const char* t = "set";
        EXPECT_EQ(kiv_log_get(&log.buf, index, &t), nullptr) << index;
        EXPECT_EQ(t, nullptr) << index;
    }
    EXPECT_NE(kiv_log_get(&log.buf, 0, nullptr), nullptr);
}

std::string cleaned(const std::string& s, uint32_t text_capacity) {
    // The cut comes before the line ends are dropped. With a capacity of 4, "ab\rcd" is cut to
    // "ab\r" and ends as "ab"; the other order would give "ab ". The capacity must be at least 1.
    std::string t = s.substr(0, text_capacity - 1);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    // This runs after the trailing line ends are gone, or they would turn into spaces and stay.
    for (char& c : t)
        if ((uint8_t)c < 32 || (uint8_t)c == 127) c = ' ';
    return t;
}

// Random adds and clears against a model of every line since the last clear: the held
// lines are always the newest of those, in order, with their bytes intact, the newest
// line is always held, and the level counts add up.
TEST(LogBuffer, RandomRunAgainstAModel) {
    // The fixed seed repeats the same run each time, so the round and step in a failure message
    // can be reached again.
    std::mt19937 rng(20261217);
    for (int round = 0; round < 40; round++) {
        const int32_t line_capacity = 1 + (int32_t)(rng() % 12);
        const uint32_t text_capacity = 1 + rng() % 200;
        Log log(line_capacity, text_capacity);
        std::deque<std::pair<std::string, uint8_t>> model;
        for (int step = 0; step < 300; step++) {
            if (rng() % 50 == 0) {
                kiv_log_clear(&log.buf);
                model.clear();
            } else {
                // Lengths run from 0 to 19 past the ring's capacity, so empty lines and cut lines
                // both occur.
                std::string s(rng() % (text_capacity + 20), ' ');
                for (char& c : s) c = (char)(rng() % 4 == 0 ? "\r\n\t\x1b"[rng() % 4] : 'a' + rng() % 26);
                // Levels run from -1 to 6. The unsigned cast below turns -1 into a huge number, so
                // one comparison sends -1, 5 and 6 to level 2.
                const int32_t level = (int32_t)(rng() % 8) - 1;
                log.add(s, level);
                model.emplace_back(cleaned(s, text_capacity), (uint32_t)level > 4 ? 2 : (uint8_t)level);
                ASSERT_GE(log.buf.count, 1);
            }
            const kiv_log_buffer& b = log.buf;
            ASSERT_LE(b.count, line_capacity);
            ASSERT_LE((size_t)b.count, model.size());
            int32_t sum = 0;
            for (int32_t c : b.level_counts) sum += c;
            ASSERT_EQ(sum, b.count);
            const size_t skip = model.size() - (size_t)b.count;
            for (int32_t i = 0; i < b.count; i++) {
                const kiv_log_line* l = kiv_log_get(&b, i, nullptr);
                // A line is stored in one piece, terminator included, and never runs over the end
                // of the ring.
                ASSERT_LE((uint64_t)l->offset + l->length + 1, text_capacity);
                ASSERT_EQ(log.at(i), model[skip + (size_t)i].first) << "round " << round << " step " << step;
                ASSERT_EQ(l->level, model[skip + (size_t)i].second);
            }
        }
    }
}

} // namespace
