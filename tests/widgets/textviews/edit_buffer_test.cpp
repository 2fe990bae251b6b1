// The code editor's edit buffer: the line index, columns with tab stops, words, find
// with wrapping, edits refused whole when they do not fit, undo and redo, and the
// navigation keys driven through the public input calls.
#include "support/harness.h"
#include "widgets/textviews/internal.h"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A buffer over `text` in a caller array of `capacity` bytes, inside a running frame.
class EditBuffer {
public:
    // The text must fit in `capacity`, as it is copied in unchecked. The constructor leaves a
    // frame open for the test body and the destructor ends it, so a test calls the buffer
    // functions inside a running frame without beginning one.
    explicit EditBuffer(const char* text, uint64_t capacity = 64, int32_t tab = 4) : storage(capacity + 1, 0) {
        h.begin();
        kiv_edit_state_init(h.ctx(), 1, &state.edit);
        state.preferred_column = -1;
        // The array has one byte more than the capacity, all zero, so a terminator follows even a
        // text of exactly `capacity` bytes.
        strcpy(storage.data(), text);
        b.ctx = h.ctx();
        b.state = &state;
        b.text = storage.data();
        b.capacity = capacity;
        b.length = (int32_t)strlen(text);
        b.tab_size = tab;
        // The index is built from the text, length and tab size, so it comes after they are set.
        kiv_edit_buffer_index(&b);
    }
    // The open frame is ended first, then the edit state is released through the context, which
    // `h` still holds until the members are destroyed.
    ~EditBuffer() {
        h.end();
        kiv_edit_state_release(h.ctx(), &state.edit);
    }
    // Takes `length` bytes and does not look for the terminator, so a wrong length shows up as a
    // wrong text.
    std::string text() const { return std::string(b.text, (size_t)b.length); }
    void select(int32_t anchor, int32_t caret) {
        state.edit.anchor = anchor;
        state.edit.caret = caret;
    }
    // One frame for each press, as the input queue delivers repeated presses, each
    // followed by the moves it asks for; `vertical` and `pages` hold the last frame's.
    void keys(std::vector<int32_t> presses, int32_t mods = 0, float view = 100, float line = 20) {
        // Each key's press and release are queued between two frames, so the frame that begins
        // next sees both. The index is rebuilt before the move, which needs the line starts. After
        // the loop a frame is open again, as the destructor expects.
        for (int32_t key : presses) {
            h.end();
            kiv_input_key(h.ctx(), key, 1, mods);
            kiv_input_key(h.ctx(), key, 0, mods);
            h.begin();
            kiv_edit_buffer_index(&b);
            f.view_height = view;
            f.line_height = line;
            kiv_edit_buffer_move(&f, &vertical, &pages);
        }
    }

    kivtest::Harness h;
    kiv_code_editor_state state = {};
    std::vector<char> storage;
    kiv_code_editor_frame f = {};
    // An alias into the frame, so what a test sets through `b` is what kiv_edit_buffer_move sees
    // through `f`.
    kiv_edit_buffer& b = f.buffer;
    int32_t vertical = 0, pages = 0;
};

TEST(EditBuffer, IndexesLines) {
    struct Case {
        const char* text;
        std::vector<int32_t> starts;
        int32_t longest;
    };
    // Each list of starts ends with one extra entry, the length plus one, as if a newline followed
    // the text. "ab\ncde\n\nf" has 9 bytes and lines at 0, 3, 7 and 8, then 10. The end of line i
    // is therefore starts[i + 1] - 1, for the last line too, and an empty text still has one line.
    const Case cases[] = {
        {"", {0, 1}, 0},
        {"a\n", {0, 2, 3}, 1},
        {"ab\ncde\n\nf", {0, 3, 7, 8, 10}, 3},
        {"\n\n", {0, 1, 2, 3}, 0},
        {"x\nlongest", {0, 2, 10}, 7},
    };
    for (const Case& c : cases) {
        EditBuffer e(c.text);
        EXPECT_EQ(e.b.line_count, (int32_t)c.starts.size() - 1) << c.text;
        // Reads one entry beyond `line_count` to take in the closing one.
        EXPECT_EQ(std::vector<int32_t>(e.b.line_starts, e.b.line_starts + e.b.line_count + 1), c.starts) << c.text;
        EXPECT_EQ(e.b.longest_line, c.longest) << c.text;
    }
}

TEST(EditBuffer, OffsetsAndColumns) {
    struct Case {
        const char* text;
        int32_t tab;
        int32_t line;
        float column;
        int32_t offset;
    };
    // A column goes to the nearer side of the character it falls in. With tab size 8 the tab in
    // "a\tb" covers columns 1 to 8, so its midpoint is 4.5 and column 4.6 lands after it, at
    // offset 2. In "\tx" the x covers 4 to 5, so 4.6 lands after the x.
    const Case cases[] = {
        {"\tx", 4, 0, 3.4f, 1},  // past the tab's midpoint (2): after it
        {"\tx", 4, 0, 1.9f, 0},
        {"\tx", 4, 0, 4.6f, 2},
        {"a\tb", 4, 0, 4.0f, 2},  // the tab runs from column 1 to 4
        {"a\tb", 8, 0, 4.6f, 2},
        {"a\xc3\xa9" "b", 4, 0, 2.0f, 3}, // a code point is one column
        {"a\xc3\xa9" "b", 4, 0, 1.4f, 1},
        {"ab\ncd", 4, 1, 99.0f, 5},
        {"ab\ncd", 4, 7, 1.0f, 4},       // line clamped to the last
        {"ab\ncd", 4, -3, 1.0f, 1},      // and to the first
        {"ab\ncd", 4, 0, -5.0f, 0},
        {"ab\ncd", 4, 0, 99.0f, 2},      // never past the line's end
        {"ab", 4, 0, __builtin_nanf(""), 0},
    };
    for (const Case& c : cases) {
        EditBuffer e(c.text, 64, c.tab);
        EXPECT_EQ(kiv_edit_buffer_offset_at(&e.b, c.line, c.column), c.offset) << c.text << " @" << c.column;
    }
    // The bytes are tab 0, x 1, newline 2, a 3, the two-byte character 4 and 5, b 6. Offset 6 is
    // three bytes into its line but at column 2, because the two bytes count as one column.
    EditBuffer e("\tx\na\xc3\xa9" "b");
    EXPECT_EQ(kiv_edit_buffer_column(&e.b, 1), 4);
    EXPECT_EQ(kiv_edit_buffer_column(&e.b, 6), 2);
    EXPECT_EQ(kiv_edit_buffer_line_of(&e.b, 2), 0);
    EXPECT_EQ(kiv_edit_buffer_line_of(&e.b, 3), 1);
}

TEST(EditBuffer, WordAt) {
    struct Case {
        const char* text;
        int32_t offset, start, end;
    };
    // Offsets outside the text are clamped before the lookup: 99 in "ab" acts as the end and gives
    // the word before it, and -4 acts as 0. Punctuation is taken one character at a time, unlike
    // words and blanks, which are taken as runs.
    const Case cases[] = {
        {"foo\n", 3, 0, 3},   // on the newline: the word before
        {"foo", 3, 0, 3},     // at the end too
        {"a == b", 2, 2, 3},  // one "="
        {"a  \tb", 2, 1, 4},  // a blank run
        {"a\n\nb", 2, 2, 2},  // an empty line
        {"", 0, 0, 0},
        {"x caf\xc3\xa9 y", 3, 2, 7}, // UTF-8 bytes are word bytes
        {"ab", 99, 0, 2},
        {"ab cd", -4, 0, 2},
        {"a\xe2\x80\x94" "b", 1, 0, 5}, // bytes above ASCII are word bytes
    };
    for (const Case& c : cases) {
        EditBuffer e(c.text);
        // No case expects -1, so an output that is left unwritten fails.
        int32_t start = -1, end = -1;
        kiv_edit_buffer_word_at(&e.b, c.offset, &start, &end);
        EXPECT_EQ(start, c.start) << c.text << " @" << c.offset;
        EXPECT_EQ(end, c.end) << c.text << " @" << c.offset;
    }
}

TEST(EditBuffer, FindWrapsBothWays) {
    struct Case {
        const char* needle;
        int32_t start, direction;
        bool found;
        int32_t anchor, caret;
    };
    // In "xab yAb" the matches start at 1 and 5, and letter case is ignored. Forward from 2 finds
    // 5, and from 6 it wraps to 1. Backward from 1 does not take the match at 1 itself but wraps
    // to 5. Direction 0 from 5 gives 1, as a backward search would. The last needle is one byte
    // longer than the text.
    const Case cases[] = {
        {"AB", 0, 1, true, 1, 3},  {"AB", 2, 1, true, 5, 7},  {"AB", 5, 0, true, 1, 3},
        {"AB", 6, 1, true, 1, 3},  {"AB", 1, -1, true, 5, 7}, {"ab", 99, 1, true, 1, 3},
        {"yab", 0, 1, true, 4, 7}, {"", 0, 1, false, 0, 0},   {"zz", 0, 1, false, 0, 0},
        {"xab yAbc", 0, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        EditBuffer e("xab yAb");
        strcpy(e.state.find_text, c.needle);
        // A value other than -1, so the check below can tell a hit, which clears the column, from
        // a miss, which must leave it alone.
        e.state.preferred_column = 3;
        EXPECT_EQ(kiv_edit_buffer_find(&e.b, c.start, c.direction), c.found) << c.needle << " from " << c.start;
        EXPECT_EQ(e.state.edit.anchor, c.anchor) << c.needle << " from " << c.start;
        EXPECT_EQ(e.state.edit.caret, c.caret) << c.needle << " from " << c.start;
        EXPECT_EQ(e.b.centre, c.found);
        EXPECT_EQ(e.b.scroll_to_caret, c.found);
        EXPECT_EQ(e.state.preferred_column, c.found ? -1 : 3);
    }
}

TEST(EditBuffer, ReplaceFitsWholeOrNotAtAll) {
    struct Case {
        const char* text;
        uint64_t capacity;
        int32_t start, end;
        const char* insert;
        bool changed, overflow;
        const char* result;
        int32_t caret;
    };
    // The capacity includes the terminator: "abcdefg" is 7 bytes and needs 8. Carriage returns are
    // dropped before the size is checked, so "\r\r\rde" adds 2 bytes to "abc" and fits in 6. In
    // the last case one of the two characters would fit (1 + 2 + 1 = 4), but the whole insert is
    // refused. A refused or empty edit leaves the caret at 0, where it started.
    const Case cases[] = {
        {"abc", 8, 3, 3, "defg", true, false, "abcdefg", 7},         // exactly fills the capacity
        {"abc", 8, 3, 3, "defgh", false, true, "abc", 0},            // one byte over: nothing
        {"abc", 8, 1, 2, "wxyz", true, false, "awxyzc", 5},
        {"abc", 8, 3, 3, "a\r\nb", true, false, "abca\nb", 6},       // CR dropped: 3 bytes
        {"abc", 6, 3, 3, "\r\r\rde", true, false, "abcde", 5},
        {"abcdef", 16, 4, 1, "-", true, false, "a-ef", 2},           // ends ordered
        {"abcdef", 16, -5, 99, "", true, false, "", 0},              // and clamped
        {"abc", 16, 2, 2, "", false, false, "abc", 0},
        {"a", 4, 1, 1, "\xc3\xa9\xc3\xa9", false, true, "a", 0},    // never cut inside a character
    };
    for (const Case& c : cases) {
        EditBuffer e(c.text, c.capacity);
        // Only the difference is checked, so the test does not depend on how many entries a fresh
        // state holds.
        int32_t count = e.state.edit.count;
        bool changed = kiv_edit_buffer_replace(&e.b, c.start, c.end, c.insert, (int32_t)strlen(c.insert), 3);
        EXPECT_EQ(changed, c.changed) << c.text << " + " << c.insert;
        EXPECT_EQ(e.b.overflow, c.overflow) << c.text << " + " << c.insert;
        EXPECT_EQ(e.text(), c.result);
        EXPECT_EQ(e.b.changed, c.changed);
        EXPECT_EQ(e.state.edit.caret, c.caret);
        EXPECT_EQ(e.state.edit.anchor, c.caret);
        EXPECT_EQ(e.state.edit.count, count + (c.changed ? 1 : 0)) << "history only for an edit";
        std::string after = e.text();
        // The test does not index again after the edit, so this holds only if the replace has
        // rebuilt the line index itself.
        EXPECT_EQ(e.b.line_count, 1 + (int32_t)std::count(after.begin(), after.end(), '\n'));
        EXPECT_EQ(e.b.text[e.b.length], 0);
    }
    // A read-only refusal leaves `overflow` at 0, which tells it apart from an edit that was too
    // long.
    EditBuffer ro("abc");
    ro.b.read_only = 1;
    EXPECT_FALSE(kiv_edit_buffer_replace(&ro.b, 0, 3, "x", 1, 3));
    EXPECT_FALSE(kiv_edit_buffer_delete(&ro.b, 0, 3, 2));
    EXPECT_EQ(ro.text(), "abc");
    EXPECT_EQ(ro.b.overflow, 0);

    // The ends come in reverse order: 3 and 1 are taken as 1 to 3, which removes "\nb" and joins
    // the two lines.
    EditBuffer del("a\nbc");
    del.select(4, 4);
    EXPECT_TRUE(kiv_edit_buffer_delete(&del.b, 3, 1, 2));
    EXPECT_EQ(del.text(), "ac");
    EXPECT_EQ(del.state.edit.caret, 1);
    EXPECT_EQ(del.b.line_count, 1);
}

TEST(EditBuffer, UndoAndRedo) {
    EditBuffer e("abc");
    EXPECT_FALSE(kiv_edit_buffer_undo(&e.b));
    EXPECT_FALSE(kiv_edit_buffer_redo(&e.b));
    EXPECT_EQ(e.b.changed, 0);
    e.select(3, 3);
    // Both edits pass 1 as their last argument and the second starts where the first ended. They
    // share one undo step: the single undo below goes from "abcd\ne" straight back to "abc", and
    // the next one has nothing left.
    ASSERT_TRUE(kiv_edit_buffer_replace(&e.b, 3, 3, "d", 1, 1));
    ASSERT_TRUE(kiv_edit_buffer_replace(&e.b, 4, 4, "\ne", 2, 1));
    e.state.preferred_column = 2;
    EXPECT_TRUE(kiv_edit_buffer_undo(&e.b));
    EXPECT_EQ(e.text(), "abc");
    EXPECT_EQ(e.b.line_count, 1);
    EXPECT_EQ(e.state.edit.caret, 3);
    EXPECT_EQ(e.state.preferred_column, -1);
    EXPECT_FALSE(kiv_edit_buffer_undo(&e.b));
    EXPECT_TRUE(kiv_edit_buffer_redo(&e.b));
    EXPECT_EQ(e.text(), "abcd\ne");
    EXPECT_EQ(e.b.line_count, 2);
    EXPECT_FALSE(kiv_edit_buffer_redo(&e.b));

    // A snapshot longer than the buffer is cut where a character ends.
    EditBuffer cut("a\xc3\xa9\xc3\xa9", 16);
    // The snapshot holds 5 bytes, but a capacity of 3 leaves room for 2 and the terminator. Two
    // bytes would split the first two-byte character, so the text is cut to "a" and the caret
    // moves from 5 to 1.
    cut.select(5, 5);
    ASSERT_TRUE(kiv_edit_buffer_replace(&cut.b, 0, 5, "z", 1, 3));
    cut.b.capacity = 3;
    EXPECT_TRUE(kiv_edit_buffer_undo(&cut.b));
    EXPECT_EQ(cut.text(), "a");
    EXPECT_EQ(cut.state.edit.caret, 1);

    // The history does hold an edit here, so the undo is refused because of `read_only` and not
    // for want of a step.
    EditBuffer ro("abc");
    ASSERT_TRUE(kiv_edit_buffer_replace(&ro.b, 0, 0, "x", 1, 1));
    ro.b.read_only = 1;
    EXPECT_FALSE(kiv_edit_buffer_undo(&ro.b));
    EXPECT_EQ(ro.text(), "xabc");
}

TEST(EditBuffer, VerticalMovesKeepTheColumn) {
    // The lines start at 0, 7 and 10. From column 5, Down stops at 9, the end of the short line,
    // and the next Down reaches 10 + 5 = 15, because the wanted column outlives the short line.
    EditBuffer e("abcdef\nab\nabcdef");
    e.select(5, 5);
    e.keys({KIV_KEY_DOWN});
    EXPECT_EQ(e.state.edit.caret, 9);
    EXPECT_EQ(e.vertical, 1);
    e.keys({KIV_KEY_DOWN});
    EXPECT_EQ(e.state.edit.caret, 15);
    e.keys({KIV_KEY_UP, KIV_KEY_UP});
    EXPECT_EQ(e.state.edit.caret, 5);
    EXPECT_EQ(e.state.edit.anchor, 5);
    // Already on the first line, so Up goes to the start of the text. Likewise the third Down
    // below, pressed on the last line, goes to the end.
    e.keys({KIV_KEY_UP});
    EXPECT_EQ(e.state.edit.caret, 0);
    e.keys({KIV_KEY_DOWN, KIV_KEY_DOWN, KIV_KEY_DOWN});
    EXPECT_EQ(e.state.edit.caret, e.b.length);
    EXPECT_TRUE(e.b.scroll_to_caret);
    e.select(2, 2);
    // `select` leaves the remembered column as it is, so it is cleared here for the move to start
    // from the new caret's column.
    e.state.preferred_column = -1;
    e.keys({KIV_KEY_DOWN}, KIV_MOD_SHIFT);
    EXPECT_EQ(e.state.edit.anchor, 2);
    EXPECT_EQ(e.state.edit.caret, 9);
}

TEST(EditBuffer, PagesHomeEndAndSelectAll) {
    std::string lines;
    for (int i = 0; i < 20; i++) lines += "  line\n";
    EditBuffer e(lines.c_str(), 256);
    e.keys({KIV_KEY_PAGE_DOWN}, 0, 100, 20); // 5 lines in view: pages of 4
    EXPECT_EQ(e.state.edit.caret, 4 * 7);
    EXPECT_EQ(e.pages, 1);
    // Scrolling follows the page: 4 lines of 20 each.
    EXPECT_DOUBLE_EQ(e.state.scroll_y, 80);
    e.keys({KIV_KEY_PAGE_UP, KIV_KEY_PAGE_UP}, 0, 100, 20);
    EXPECT_EQ(e.state.edit.caret, 0);
    EXPECT_DOUBLE_EQ(e.state.scroll_y, 0);
    e.keys({KIV_KEY_PAGE_DOWN}, 0, 10, 20); // a view under two lines still pages one
    EXPECT_EQ(e.state.edit.caret, 7);

    // Offset 12 is on the second line, which starts at 7 and has its first non-blank at 9. Home
    // goes to the non-blank first, then to the line start, then back again.
    e.select(12, 12);
    e.keys({KIV_KEY_HOME});
    EXPECT_EQ(e.state.edit.caret, 9);
    e.keys({KIV_KEY_HOME});
    EXPECT_EQ(e.state.edit.caret, 7);
    e.keys({KIV_KEY_HOME});
    EXPECT_EQ(e.state.edit.caret, 9);
    e.keys({KIV_KEY_END}, KIV_MOD_SHIFT);
    EXPECT_EQ(e.state.edit.anchor, 9);
    EXPECT_EQ(e.state.edit.caret, 13);
    e.keys({KIV_KEY_END}, KIV_MOD_CTRL);
    EXPECT_EQ(e.state.edit.caret, e.b.length);
    e.keys({KIV_KEY_HOME}, KIV_MOD_SUPER);
    EXPECT_EQ(e.state.edit.caret, 0);
    e.keys({KIV_KEY_A}, KIV_MOD_CTRL);
    EXPECT_EQ(e.state.edit.anchor, 0);
    EXPECT_EQ(e.state.edit.caret, e.b.length);
    // With a selection, Left and Right collapse it to its ends.
    e.keys({KIV_KEY_LEFT});
    EXPECT_EQ(e.state.edit.caret, 0);
    EXPECT_EQ(e.state.edit.anchor, 0);
    // Shift keeps the anchor at 0 while the caret moves.
    e.keys({KIV_KEY_RIGHT, KIV_KEY_RIGHT, KIV_KEY_RIGHT}, KIV_MOD_SHIFT);
    EXPECT_EQ(e.state.edit.caret, 3);
    EXPECT_EQ(e.state.edit.anchor, 0);
    // The caret goes from 3, inside "line", to 6, the end of that word.
    e.keys({KIV_KEY_RIGHT}, KIV_MOD_CTRL);
    EXPECT_EQ(e.state.edit.caret, 6);
}

} // namespace
