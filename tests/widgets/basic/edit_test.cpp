/*
 * Checks the edit primitives directly: insertion and its cuts, deletion, word boundaries and the
 * undo history. The insert, delete and word tests work on plain bytes and need no context. Most
 * undo tests go through a helper that keeps one frame open, holds its edit state in the context's
 * store and moves the clock by hand. There the order matters: the old text is recorded first, then
 * the bytes change, then the final caret is noted for the next edit to be compared with. The
 * eviction test runs its own context with a counting allocator, to see the snapshots freed.
 */
#include "core/internal.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <string>

using kivtest::Harness;

namespace {

struct Buffer {
    char bytes[64] = {};
    int32_t length = 0;
    // The text is copied whole with its terminator, so it may have at most 63 bytes.
    explicit Buffer(const char* text = "") {
        length = (int32_t)strlen(text);
        memcpy(bytes, text, (size_t)length + 1);
    }
    std::string str() const { return std::string(bytes, (size_t)length); }
};

} // namespace

TEST(EditInsert, LineBreaksAndCarriageReturns) {
    Buffer single;
    // The result counts bytes stored, not bytes read: of the four given, the CR is dropped and the
    // line feed becomes a space, which leaves 3.
    EXPECT_EQ(kiv_edit_insert(single.bytes, &single.length, 64, 0, "a\r\nb", 4, 0), 3);
    EXPECT_EQ(single.str(), "a b");
    Buffer multi;
    EXPECT_EQ(kiv_edit_insert_lines(multi.bytes, &multi.length, 64, 0, "a\r\n\tb", 5), 4);
    EXPECT_EQ(multi.str(), "a\n\tb");
    Buffer tab;
    kiv_edit_insert(tab.bytes, &tab.length, 64, 0, "x\ty", 3, 0);
    EXPECT_EQ(tab.str(), "x y");
}

TEST(EditInsert, CapacityCutsOnlyTheIncompleteCharacter) {
    struct Case {
        const char* name;
        const char* start;
        int32_t capacity;
        const char* text;
        const char* expect;
    };
    // A capacity of 4 leaves 3 bytes for text, just enough for the 3-byte character, and the "x"
    // is dropped. With a capacity of 3 the character does not fit, and the "x" behind it is not
    // taken either, though it would fit: insertion stops at the first character without room
    // instead of skipping it.
    const Case cases[] = {
        {"3-byte character fits exactly", "", 4, "\xE2\x82\xAC" "x", "\xE2\x82\xAC"},
        {"2 bytes of room take nothing", "", 3, "\xE2\x82\xAC" "x", ""},
        {"complete character before the cut is kept", "", 4, "\xC3\xA9\xE2\x82\xAC", "\xC3\xA9"},
        {"cut after a character", "ab", 5, "\xC3\xA9z", "ab\xC3\xA9"},
        {"CR does not take room", "", 3, "a\r\rb", "ab"},
        {"full buffer", "abc", 4, "d", "abc"},
        {"4-byte character cut", "", 5, "a\xF0\x9F\x98\x80", "a"},
    };
    for (const Case& c : cases) {
        Buffer b(c.start);
        int32_t before = b.length;
        int32_t n = kiv_edit_insert(b.bytes, &b.length, c.capacity, b.length, c.text, (int32_t)strlen(c.text), 0);
        EXPECT_EQ(b.str(), c.expect) << c.name;
        // Callers move the caret by the result, so it has to equal the growth of the text.
        EXPECT_EQ(n, b.length - before) << c.name;
        EXPECT_LT(b.length, c.capacity) << c.name;
        EXPECT_EQ(b.bytes[b.length], 0) << c.name;
    }
}

TEST(EditInsert, InsertsInTheMiddleAndRejectsBadOffsets) {
    Buffer b("held");
    EXPECT_EQ(kiv_edit_insert(b.bytes, &b.length, 64, 2, "XY", 2, 0), 2);
    EXPECT_EQ(b.str(), "heXYld");
    // The text has 6 bytes by now, so 7 is one past the last valid offset. This call and the next
    // two return 0 and leave the text as it was.
    EXPECT_EQ(kiv_edit_insert(b.bytes, &b.length, 64, 7, "Z", 1, 0), 0);
    EXPECT_EQ(kiv_edit_insert(b.bytes, &b.length, 64, -1, "Z", 1, 0), 0);
    EXPECT_EQ(kiv_edit_insert(b.bytes, &b.length, 64, 0, "Z", 0, 0), 0);
    EXPECT_EQ(b.str(), "heXYld");
}

TEST(EditDelete, RemovesARangeAndClampsIt) {
    Buffer b("hello world");
    // The end is exclusive: 5 to 11 removes " world".
    kiv_edit_delete(b.bytes, &b.length, 5, 11);
    EXPECT_EQ(b.str(), "hello");
    kiv_edit_delete(b.bytes, &b.length, 3, 3);
    // A reversed range is ignored, not swapped; the empty range above does nothing either.
    kiv_edit_delete(b.bytes, &b.length, 4, 2);
    EXPECT_EQ(b.str(), "hello");
    // The end is clamped to the length, so 100 acts as 5 and "he" remains.
    kiv_edit_delete(b.bytes, &b.length, 2, 100);
    EXPECT_EQ(b.str(), "he");
    EXPECT_EQ(b.bytes[2], 0);
}

TEST(EditWords, Boundaries) {
    // "one" takes offsets 0 to 2, the spaces 3 and 4, "two" 5 to 7. Going left stops at the start
    // of a word and going right at its end, and both skip the spaces in between: 5 goes to 0, and
    // 3 goes to 8.
    const char* t = "one  two";
    EXPECT_EQ(kiv_edit_word_left(t, 8), 5);
    EXPECT_EQ(kiv_edit_word_left(t, 5), 0);
    EXPECT_EQ(kiv_edit_word_left(t, 0), 0);
    EXPECT_EQ(kiv_edit_word_right(t, 8, 0), 3);
    EXPECT_EQ(kiv_edit_word_right(t, 8, 3), 8);
    EXPECT_EQ(kiv_edit_word_right(t, 8, 8), 8);
    const char* accented = "caf\xC3\xA9 ok"; // one word with an accented letter
    // The accented letter takes two bytes and both count as part of the word, so it ends at 5.
    EXPECT_EQ(kiv_edit_word_right(accented, 8, 0), 5);
    EXPECT_EQ(kiv_edit_word_left(accented, 5), 0);
    EXPECT_EQ(kiv_edit_word_left("  ", 2), 0);
    EXPECT_TRUE(kiv_edit_is_word_byte('_'));
    EXPECT_FALSE(kiv_edit_is_word_byte('-'));
}

namespace {

// Drives edits the way a text field does: record before the change, then note
// where the caret ended up.
struct Field {
    Harness h;
    kiv_edit_state* s = nullptr;
    Buffer b;
    Field() {
        // The frame opened here stays open until the destructor, so a whole test runs inside one
        // frame and time passes only through advance().
        h.begin();
        s = (kiv_edit_state*)kiv_state_get(h.ctx(), 77, sizeof(kiv_edit_state));
        kiv_edit_state_init(h.ctx(), 77, s);
    }
    ~Field() { h.end(); }
    void advance(float seconds) { h.ctx()->time += seconds; }
    void type(const char* text) {
        // Has to come before the insertion, because it records the text that undo will bring back.
        kiv_edit_undo_push(h.ctx(), s, b.bytes, KIV_EDIT_TYPE);
        s->caret += kiv_edit_insert(b.bytes, &b.length, 64, s->caret, text, (int32_t)strlen(text), 0);
        s->anchor = s->caret;
        // Noted last; the next push can then tell an edit that continues here from one after a
        // caret move.
        s->caret_after = s->caret;
    }
    void backspace() {
        kiv_edit_undo_push(h.ctx(), s, b.bytes, KIV_EDIT_ERASE);
        // Takes away one byte, so the caret must be at least 1 and stand after a single-byte
        // character.
        kiv_edit_delete(b.bytes, &b.length, s->caret - 1, s->caret);
        s->caret = s->anchor = s->caret - 1;
        s->caret_after = s->caret;
    }
    void paste(const char* text) {
        kiv_edit_undo_push(h.ctx(), s, b.bytes, KIV_EDIT_REPLACE);
        s->caret += kiv_edit_insert(b.bytes, &b.length, 64, s->caret, text, (int32_t)strlen(text), 0);
        s->caret_after = s->caret;
    }
    bool undo() {
        bool ok = kiv_edit_undo(h.ctx(), s, b.bytes, 64, 0);
        // The undo call gets the bytes without the length, so the length is taken again from the
        // terminator.
        b.length = (int32_t)strlen(b.bytes);
        return ok;
    }
    bool redo() {
        bool ok = kiv_edit_undo(h.ctx(), s, b.bytes, 64, 1);
        b.length = (int32_t)strlen(b.bytes);
        return ok;
    }
};

} // namespace

TEST(EditUndo, TypingWithinASecondIsOneStep) {
    Field f;
    f.advance(5);
    for (const char* c : {"a", "b", "c"}) {
        f.type(c);
        f.advance(0.5f);
    }
    EXPECT_EQ(f.s->count, 1);
    EXPECT_TRUE(f.undo());
    EXPECT_EQ(f.b.str(), "");
    EXPECT_TRUE(f.redo());
    EXPECT_EQ(f.b.str(), "abc");
    EXPECT_EQ(f.s->caret, 3);
}

TEST(EditUndo, PausesCaretMovesAndOtherKindsStartNewSteps) {
    Field f;
    f.advance(5);
    f.type("a");
    f.advance(1.5f); // pause
    f.type("b");
    f.advance(0.1f);
    // Changes the caret but not caret_after, which is how a click or an arrow key looks to the
    // next push. The "c" then goes in front, giving "cab", and the backspace removes it again.
    f.s->caret = 0; // caret moved
    f.type("c");
    f.advance(0.1f);
    f.backspace(); // other kind
    EXPECT_EQ(f.s->count, 4);
    EXPECT_EQ(f.b.str(), "ab");
}

TEST(EditUndo, PasteUndoRedoAndANewEditDropsRedo) {
    Field f;
    f.advance(5);
    f.type("hi ");
    f.advance(2);
    f.paste("there");
    EXPECT_EQ(f.b.str(), "hi there");
    EXPECT_TRUE(f.undo());
    EXPECT_EQ(f.b.str(), "hi ");
    EXPECT_TRUE(f.redo());
    EXPECT_EQ(f.b.str(), "hi there");
    EXPECT_FALSE(f.redo());
    EXPECT_TRUE(f.undo());
    f.advance(2);
    f.type("!");
    EXPECT_FALSE(f.redo());
    EXPECT_EQ(f.b.str(), "hi !");
}

TEST(EditUndo, NothingToUndoLeavesEverythingAlone) {
    Field f;
    f.b = Buffer("keep");
    // A failed undo must not write to the buffer, which was filled here without telling the
    // history.
    EXPECT_FALSE(f.undo());
    EXPECT_FALSE(f.redo());
    EXPECT_EQ(f.b.str(), "keep");
    EXPECT_EQ(f.s->count, 0);
}

TEST(EditUndo, HistoryKeepsTheLast48Steps) {
    Field f;
    for (int i = 0; i < 49; i++) {
        // Two seconds between letters keep them from merging, so 49 letters make 49 steps, one
        // more than is kept.
        f.advance(2);
        char c[2] = {(char)('A' + i % 26), 0};
        f.type(c);
    }
    EXPECT_EQ(f.s->count, 48);
    // The position equals the count while nothing has been undone, also after the oldest step was
    // dropped.
    EXPECT_EQ(f.s->position, 48);
    EXPECT_EQ(strlen(f.s->snapshots[0]), 1u); // the empty first text was dropped
}

TEST(EditUndo, RestoreCutsAtACharacterBoundary) {
    Field f;
    f.advance(5);
    f.paste("\xE2\x82\xAC\xE2\x82\xAC"); // two 3-byte characters
    f.advance(2);
    kiv_edit_undo_push(f.h.ctx(), f.s, f.b.bytes, KIV_EDIT_REPLACE); // replaced by "x"
    // Stands in for the caller's buffer after the replacement. With 5 bytes it has room for 4, so
    // the second character, ending at 6, is left out whole, and caret and anchor land at 3.
    char small[5] = "x";
    f.s->caret = 1;
    EXPECT_TRUE(kiv_edit_undo(f.h.ctx(), f.s, small, 5, 0));
    EXPECT_STREQ(small, "\xE2\x82\xAC");
    EXPECT_EQ(f.s->caret, 3);
    EXPECT_EQ(f.s->anchor, 3);
}

TEST(EditUndo, EvictionReleasesSnapshots) {
    kivtest::CountingAllocator counts;
    kiv_ctx_options o = kivtest::counting_options(&counts);
    kiv_ctx* ctx = kiv_ctx_create(&o);
    kiv_ctx_begin_frame(ctx, 0.016f);
    auto* s = (kiv_edit_state*)kiv_state_get(ctx, 5, sizeof(kiv_edit_state));
    kiv_edit_state_init(ctx, 5, s);
    kiv_edit_undo_push(ctx, s, "one", KIV_EDIT_REPLACE);
    // Two pushes of this kind make two snapshots even with no time between them; the count of
    // freed blocks below relies on that.
    kiv_edit_undo_push(ctx, s, "two", KIV_EDIT_REPLACE);
    kiv_ctx_end_frame(ctx);
    int64_t live = counts.live;
    // No frame here asks for the state, so the context drops it as unused, and its snapshots must
    // go with it.
    for (int i = 0; i < 360; i++) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_ctx_end_frame(ctx);
    }
    EXPECT_EQ(kiv_state_find(ctx, 5, 1, 0), nullptr);
    EXPECT_EQ(counts.live, live - 3); // two snapshots and the block
    kiv_ctx_destroy(ctx);
    EXPECT_EQ(counts.live, 0);
}
