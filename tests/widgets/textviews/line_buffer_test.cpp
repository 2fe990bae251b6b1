// The line buffer: control bytes and escape sequences, the ring's eviction when either
// array runs out, and random output checked against what was written for each line.

#include "widgets/textviews/kiv_textviews.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct held_buffer {
    std::vector<char> bytes;
    std::vector<kiv_line_buffer_line> lines;
    kiv_line_buffer b;

    held_buffer(uint32_t byte_capacity, int32_t line_capacity)
        : bytes(byte_capacity), lines((size_t)line_capacity) {
        kiv_line_buffer_init(&b, bytes.data(), byte_capacity, lines.data(), line_capacity);
    }

    std::string line(int32_t k) const {
        const kiv_line_buffer_line& l = b.lines[(b.start + k) % b.line_capacity];
        return std::string(b.bytes + l.offset, l.length);
    }
    uint32_t columns(int32_t k) const { return b.lines[(b.start + k) % b.line_capacity].columns; }
    std::vector<std::string> all() const {
        std::vector<std::string> v;
        for (int32_t k = 0; k < b.count; k++) v.push_back(line(k));
        return v;
    }
};

// Display columns the line's bytes should count: every byte but UTF-8 continuation
// bytes, outside escape sequences.
uint32_t expected_columns(const std::string& s) {
    uint32_t n = 0;
    for (size_t i = 0; i < s.size(); i++) {
        const uint8_t c = (uint8_t)s[i];
        if (c == 27) {
            while (i + 1 < s.size() && !((uint8_t)s[i + 1] >= 64 && (uint8_t)s[i + 1] <= 126 && s[i + 1] != '['))
                i++;
            i++;
            continue;
        }
        if (c < 0x80 || c > 0xBF) n++;
    }
    return n;
}

struct write_case {
    const char* name;
    std::vector<std::string> appends; // one kiv_line_buffer_append each
    std::vector<std::string> lines;   // oldest first; the last is the current line
    uint64_t generation;
    int32_t line_capacity = 16;
};

TEST(LineBuffer, ControlBytesAndSequences) {
    const std::string sgr_long = "\x1b[" + std::string(40, '1') + "m";
    const write_case cases[] = {
        {"CR lets later text replace the line", {"a\r", "b"}, {"b"}, 1},
        {"progress then done", {"50%\r60%\rdone\n"}, {"done", ""}, 2},
        {"CR LF keeps the line", {"abc\r\n"}, {"abc", ""}, 2},
        {"BS removes a one-column byte", {"ab\bc"}, {"ac"}, 1},
        {"BS after a multi-byte character", {"x\xC3\xA9\b"}, {"x\xC3\xA9"}, 1},
        {"BS after a colour sequence", {"x\x1b[31m\b"}, {"x\x1b[31m"}, 1},
        {"BS on an empty line", {"\b\b"}, {""}, 1},
        {"BS after CR removes from the kept line", {"ab\r\b"}, {"a"}, 1},
        {"tab at column 3", {"abc\t|"}, {"abc     |"}, 1},
        {"tab at column 8", {"abcdefgh\t|"}, {"abcdefgh        |"}, 1},
        {"tab after CR replaces the line", {"abc\r\t|"}, {"        |"}, 1},
        {"colour sequence kept", {"\x1b[31mred"}, {"\x1b[31mred"}, 1},
        {"colour after CR replaces the line", {"old\r\x1b[1mX"}, {"\x1b[1mX"}, 1},
        {"overlong colour sequence dropped", {"a" + sgr_long + "z"}, {"az"}, 1},
        {"erase line after CR", {"abc\r\x1b[K"}, {""}, 1},
        {"erase line at the end does nothing", {"abc\x1b[Kd"}, {"abcd"}, 1},
        {"2J clears everything", {"x\ny\x1b[2Jz"}, {"z"}, 3},
        {"J without 2 does nothing", {"x\x1b[J"}, {"x"}, 1},
        {"other final bytes dropped", {"a\x1b[5A\x1b[?25hb"}, {"ab"}, 1},
        {"ESC with another byte dropped with it", {"a\x1b" "cb"}, {"ab"}, 1},
        {"title ended by BEL", {"a\x1b]0;title\x07" "b"}, {"ab"}, 1},
        {"title ended by ESC backslash", {"a\x1b]0;ti\x1btle\x1b\\b"}, {"ab"}, 1},
        {"DEL and other controls dropped", {"a\x7f\x01\x1f" "b"}, {"ab"}, 1},
        {"sequence split over appends", {"\x1b", "[3", "2mok"}, {"\x1b[32mok"}, 1},
        {"title split over appends", {"a\x1b]0;t", "itle\x1b", "\\b"}, {"ab"}, 1},
        {"CR split from its text", {"abc\r", "\n"}, {"abc", ""}, 2},
        {"two line slots drop the oldest", {"a\nb\nc\n"}, {"c", ""}, 4, 2},
        {"one line too long is dropped", {"a", std::string(64, 'x'), "b"}, {"ab"}, 1},
    };
    for (const write_case& c : cases) {
        held_buffer h(64, c.line_capacity);
        for (const std::string& s : c.appends) kiv_line_buffer_append(&h.b, s.data(), (int32_t)s.size());
        EXPECT_EQ(h.all(), c.lines) << c.name;
        EXPECT_EQ(h.b.generation, c.generation) << c.name;
        for (int32_t k = 0; k < h.b.count; k++) EXPECT_EQ(h.columns(k), expected_columns(h.line(k))) << c.name;
    }
}

TEST(LineBuffer, InitRefusesSmallOrMissingArrays) {
    char bytes[64];
    kiv_line_buffer_line lines[2];
    struct init_case {
        const char* name;
        char* bytes;
        uint32_t byte_capacity;
        kiv_line_buffer_line* lines;
        int32_t line_capacity;
        bool enabled;
    };
    const init_case cases[] = {
        {"smallest", bytes, 64, lines, 2, true},
        {"63 bytes", bytes, 63, lines, 2, false},
        {"one line", bytes, 64, lines, 1, false},
        {"negative lines", bytes, 64, lines, -5, false},
        {"no bytes", nullptr, 64, lines, 2, false},
        {"no lines", bytes, 64, nullptr, 2, false},
    };
    for (const init_case& c : cases) {
        kiv_line_buffer b;
        memset(&b, 0x5A, sizeof b);
        ASSERT_EQ(kiv_line_buffer_init(&b, c.bytes, c.byte_capacity, c.lines, c.line_capacity), &b);
        EXPECT_EQ(b.line_capacity > 0, c.enabled) << c.name;
        kiv_line_buffer_append(&b, "text\nmore", -1);
        kiv_line_buffer_printf(&b, "%d\n", 5);
        kiv_line_buffer_push(&b, "x", 1, 1);
        kiv_line_buffer_clear(&b);
        kiv_line_buffer_append(&b, "z", -1);
        EXPECT_EQ(b.count, c.enabled ? 1 : 0) << c.name;
        EXPECT_EQ(b.generation, c.enabled ? 4u : 0u) << c.name;
    }
    EXPECT_EQ(kiv_line_buffer_init(nullptr, bytes, 64, lines, 2), nullptr);
}

TEST(LineBuffer, AppendAndPrintfLengths) {
    held_buffer h(4096, 4);
    kiv_line_buffer_append(&h.b, "ab\0cd", 5); // the length is taken as given; NUL is dropped
    EXPECT_EQ(h.line(0), "abcd");
    kiv_line_buffer_append(&h.b, "ef\0gh", -1);
    EXPECT_EQ(h.line(0), "abcdef");
    kiv_line_buffer_append(&h.b, nullptr, 4);
    kiv_line_buffer_clear(&h.b);
    kiv_line_buffer_printf(&h.b, "%s=%d", "n", 42);
    EXPECT_EQ(h.line(0), "n=42");
    kiv_line_buffer_clear(&h.b);
    const std::string long_text(3000, 'q');
    kiv_line_buffer_printf(&h.b, "%s", long_text.c_str());
    EXPECT_EQ(h.line(0), std::string(2047, 'q'));
    kiv_line_buffer_printf(&h.b, "%s", "");
    EXPECT_EQ(h.b.count, 1);
}

// When the ring wraps, older lines of the last lap and the lines the moved current line
// overlaps are dropped, oldest first; no kept line reads another line's bytes.
TEST(LineBuffer, WrapDropsEveryOverwrittenLine) {
    held_buffer h(64, 8);
    const std::string text = std::string(40, 'A') + "\n" + std::string(10, 'B') + "\n" + std::string(30, 'C') +
                             "\n" + std::string(40, 'D');
    kiv_line_buffer_append(&h.b, text.data(), (int32_t)text.size());
    EXPECT_EQ(h.all(), std::vector<std::string>{std::string(40, 'D')});
    EXPECT_EQ(h.b.generation, 4u);
    EXPECT_EQ(h.b.write_offset, 40);

    // A current line that already holds bytes moves to offset 0 with them.
    held_buffer g(64, 8);
    kiv_line_buffer_append(&g.b, (std::string(50, 'a') + "\nxy").c_str(), -1);
    kiv_line_buffer_append(&g.b, std::string(20, 'z').c_str(), -1);
    EXPECT_EQ(g.all(), std::vector<std::string>{"xy" + std::string(20, 'z')});
    EXPECT_EQ(g.line(0).size(), 22u);
}

// The lines a ring of byte_capacity bytes and line_capacity lines keeps of `lines`,
// each written in one piece and ended by a line feed (the last one not): each line
// follows the one before, or starts at offset 0 when it would not fit before the end;
// the kept lines are the newest, as many as the table holds, back to the first whose
// bytes a newer line wrote over (the ring forgets from its oldest end only). A blank
// line holds no bytes, so nothing writes over it.
std::vector<std::string> kept_lines(const std::vector<std::string>& lines, uint32_t byte_capacity,
                                    int32_t line_capacity) {
    std::vector<uint64_t> offset(lines.size());
    uint64_t end = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        offset[i] = end + lines[i].size() > byte_capacity ? 0 : end;
        end = offset[i] + lines[i].size();
    }
    auto overlap = [&](size_t a, size_t b) {
        return !lines[a].empty() && !lines[b].empty() && offset[a] < offset[b] + lines[b].size() &&
               offset[b] < offset[a] + lines[a].size();
    };
    size_t first = lines.size() - 1;
    while (first > 0 && (int64_t)(lines.size() - first) < line_capacity) {
        bool written_over = false;
        for (size_t j = first; j < lines.size(); j++) written_over = written_over || overlap(first - 1, j);
        if (written_over) break;
        first--;
    }
    return std::vector<std::string>(lines.begin() + (int64_t)first, lines.end());
}

// Lines are forgotten only when the line table is full or a newer line's bytes land on
// theirs: blank lines, whose offsets any write may pass, stay as long as the table
// holds them, at a wrap of the ring and between.
TEST(LineBuffer, KeepsTheNewestLinesThatFit) {
    struct Case {
        const char* name;
        uint32_t bytes;
        int32_t lines;
        std::vector<std::string> text; // lines, oldest first
    };
    const std::string a50(50, 'a'), b20(20, 'b'), a40(40, 'a'), b30(30, 'b'), c30(30, 'c'), a30(30, 'a');
    const Case cases[] = {
        {"blank lines oldest when the current line wraps", 64, 3, {a50, "", "", b20}},
        {"blank lines before the first text", 64, 8, {"", "", "abc"}},
        {"blank lines at the write offset", 64, 8, {"abc", "", "", "def"}},
        {"a blank line newer than the overwritten one", 64, 8, {a40, "", b30}},
        {"a blank line between kept lines at a wrap", 64, 8, {a30, "", b30, c30}},
        {"blank lines across two wraps", 64, 8, {a50, "", "", b20, "", std::string(40, 'c'), "", "d"}},
        {"the table full of blank lines", 64, 4, {"x", "", "", "", "", "y"}},
        {"a line overwritten behind blank lines", 64, 8, {a40, "", "", std::string(60, 'b')}},
        {"every line blank", 64, 3, {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        held_buffer h(c.bytes, c.lines);
        std::string stream;
        for (size_t i = 0; i < c.text.size(); i++) stream += (i ? "\n" : "") + c.text[i];
        kiv_line_buffer_append(&h.b, stream.data(), (int32_t)stream.size());
        EXPECT_EQ(h.all(), kept_lines(c.text, c.bytes, c.lines));
    }
    // The same over random lines, half of them blank.
    std::mt19937 rng(137);
    for (int round = 0; round < 500; round++) {
        const uint32_t bytes = 64 + rng() % 64;
        const int32_t lines = 2 + (int32_t)(rng() % 10);
        std::vector<std::string> text(1 + rng() % 30);
        for (std::string& line : text) line = rng() % 2 ? "" : std::string(1 + rng() % bytes, (char)('a' + rng() % 26));
        held_buffer h(bytes, lines);
        std::string stream;
        for (size_t i = 0; i < text.size(); i++) stream += (i ? "\n" : "") + text[i];
        kiv_line_buffer_append(&h.b, stream.data(), (int32_t)stream.size());
        ASSERT_EQ(h.all(), kept_lines(text, bytes, lines)) << "round " << round;
    }
}

// Random output in random pieces: every line the buffer still holds reads exactly the
// bytes written for it, the held lines are the newest ones, and columns agree.
TEST(LineBuffer, RandomOutputKeepsEveryHeldLineExact) {
    std::mt19937 rng(20261217);
    const char* pieces[] = {"a", "bc", "\x1b[31m", "\x1b[0m", "\xC3\xA9", "\xE2\x96\x88", " ", "xyz"};
    for (int round = 0; round < 200; round++) {
        const uint32_t byte_capacity = 64 + rng() % 400;
        const int32_t line_capacity = 2 + (int32_t)(rng() % 12);
        held_buffer h(byte_capacity, line_capacity);
        std::vector<std::string> written(1);
        std::string stream;
        const int lines = 1 + (int)(rng() % 60);
        for (int k = 0; k < lines; k++) {
            std::string line;
            const size_t target = rng() % (byte_capacity + 1);
            while (true) {
                const std::string p = pieces[rng() % 8];
                if (line.size() + p.size() > target) break;
                line += p;
            }
            written.back() = line;
            stream += line;
            if (k + 1 < lines) {
                stream += "\n";
                written.emplace_back();
            }
        }
        // Cut anywhere, sequences and characters included.
        for (size_t at = 0; at < stream.size();) {
            const size_t n = 1 + rng() % 90;
            const size_t take = n < stream.size() - at ? n : stream.size() - at;
            kiv_line_buffer_append(&h.b, stream.data() + at, (int32_t)take);
            at += take;
        }
        ASSERT_EQ(h.b.generation, (uint64_t)written.size()) << round;
        ASSERT_GE(h.b.count, 1);
        ASSERT_LE(h.b.count, line_capacity);
        uint64_t total = 0;
        for (int32_t k = 0; k < h.b.count; k++) {
            const uint64_t number = h.b.generation - (uint64_t)h.b.count + (uint64_t)k;
            ASSERT_EQ(h.line(k), written[number]) << "round " << round << " line " << number;
            ASSERT_EQ(h.columns(k), expected_columns(written[number]));
            total += h.line(k).size();
        }
        EXPECT_LE(total, byte_capacity);
    }
}

} // namespace
