// Lines prepared for drawing: the cut at 1024 bytes on a character boundary, tabs to
// the next multiple of four columns, control bytes as spaces, word ranges mapped into
// the expanded text, and the line-end labels of pairs that differ only in their ends.
#include "support/ui.h"
#include "widgets/textviews/internal.h"

#include <cstdlib>
#include <string>

namespace {

struct PreparedPair {
    kivtest::Ui ui;
    kiv_allocator hooks = {};
    kiv_diff_engine engine = {};
    PreparedPair(const std::string& old_text, const std::string& new_text) {
        hooks.malloc_fn = [](size_t size, void*) { return malloc(size); };
        hooks.realloc_fn = [](void* p, size_t size, void*) { return realloc(p, size); };
        hooks.free_fn = [](void* p, void*) { free(p); };
        engine.allocator = &hooks;
        EXPECT_TRUE(kiv_diff_lines(&engine, old_text.data(), old_text.size(), new_text.data(), new_text.size(), 0, 1));
    }
    ~PreparedPair() { kiv_diff_reset(&engine); }
    // Side 0 or 1, line 0, prepared inside a frame (the arena holds it until the next).
    kiv_diff_prepared_line line(int32_t side) {
        kiv_diff_prepared_line out{};
        ui.frame([&] { out = *kiv_diff_view_prepare_line(ui.ctx(), &engine, side, 0, 1 + side, nullptr); });
        return out;
    }
};

TEST(DiffViewLines, CutExpandedAndMapped) {
    const std::string long_line(5000, 'a');
    const std::string split_char = std::string(1023, 'a') + "\xC3\xA9" + std::string(100, 'b');
    struct Case {
        const char* name;
        std::string old_line, new_line;
        std::string text;      // the new side, expanded
        int32_t word_start;    // its first word range, -1 none
        int32_t word_length;
    } cases[] = {
        {"a tab runs to the next stop", "a\tb c", "a\tb d", "a   b d", 6, 1},
        {"columns count characters, not bytes", "\xC3\xA9\tx", "\xC3\xA9\ty", "\xC3\xA9   y", 5, 1},
        {"control bytes become spaces", "\x01x\x7f", "\x01y\x7f", " y ", 1, 1},
        {"a long line is cut at 1024 bytes", long_line, long_line + "z", std::string(1024, 'a'), -1, 0},
        {"the cut moves back off a character's middle", split_char, split_char + "z", std::string(1023, 'a'), -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreparedPair pair(c.old_line, c.new_line);
        const kiv_diff_prepared_line p = pair.line(1);
        EXPECT_EQ(std::string(p.text, (size_t)p.length), c.text);
        EXPECT_EQ(p.number, 1);
        EXPECT_EQ(p.half_kind, 2);
        if (c.word_start < 0) {
            EXPECT_EQ(p.word_count, 0);
        } else {
            ASSERT_GE(p.word_count, 1);
            EXPECT_EQ(p.words[0].start, c.word_start);
            EXPECT_EQ(p.words[0].length, c.word_length);
        }
    }
}

TEST(DiffViewLines, LineEndLabelsOfPairsThatDifferOnlyThere) {
    struct Case {
        const char* old_text;
        const char* new_text;
        const char* old_label;
        const char* new_label;
    } cases[] = {
        {"a\n", "a", "LF", "No newline at end of file"},
        {"a\r\n", "a\n", "CRLF", "LF"},
        {"a\n", "b\n", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.old_text);
        PreparedPair pair(c.old_text, c.new_text);
        const kiv_diff_prepared_line old_side = pair.line(0), new_side = pair.line(1);
        EXPECT_STREQ(old_side.eol_label, c.old_label);
        EXPECT_STREQ(new_side.eol_label, c.new_label);
    }
    PreparedPair none("a\n", "a\n");
    kiv_diff_prepared_line missing{};
    none.ui.frame([&] { missing = *kiv_diff_view_prepare_line(none.ui.ctx(), &none.engine, 0, -1, 1, nullptr); });
    EXPECT_EQ(missing.half_kind, 3);
    EXPECT_EQ(missing.length, 0);
}

} // namespace
