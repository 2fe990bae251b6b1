/*
 * Drives the single-line and multi-line text field through simulated mouse, key, text and
 * clipboard input, and checks what it returns, what it leaves in the caller's buffer and which
 * selection it keeps. Input calls only queue events; a following frame makes the field act on
 * them, so the helpers pair input with a frame and pass on its result flags. Click positions come
 * from rectangles of earlier frames, which is why a test lays the field out before it clicks.
 * Further tests read draw data, call line layout and hit testing directly, or inspect the items a
 * field adds. Offsets are bytes of UTF-8 text, not characters.
 */
#include "core/internal.h"
#include "support/edit_host.h"
#include "support/harness.h"

#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

using kivtest::Harness;

namespace {

// Holds one field, its buffer and its options across frames. A test changes `opt`, `cap`, `multi`
// or `bare` and the next `frame()` passes them on, so the same edit state sees the new settings.
class TextField : public ::testing::Test {
protected:
    // Must stay above `ctx`: members are initialised in declaration order, and `ctx` is taken from
    // the harness.
    Harness h;
    kiv_ctx* ctx = h.ctx();
    kivtest::EditHost host;
    char buf[128] = {};
    // The capacity the field is told, terminator included, not the real size of `buf`. Tests lower
    // it to reach the limit early; it must not exceed 128.
    int32_t cap = 128;
    bool multi = false;
    // Takes precedence over `multi` in `frame()`, where the bare call then receives `multi` as an
    // argument.
    bool bare = false;
    kiv_input_options opt{};
    uint32_t id = 0;

    void SetUp() override {
        kiv_ctx_set_display(ctx, 400, 300, 1);
        host.install(ctx);
        h.begin();
        // Hashed from the same "field" label that `frame()` passes, so that `state()`, `area()`
        // and the focus checks address the very field under test.
        id = kiv_id_hash(ctx, "field");
        h.end();
    }

    // Writes the buffer behind the field's back: caret, selection and undo history are not touched
    // here. Tests therefore follow it with a click or a key that puts the caret in a known place.
    void set(const char* text) { snprintf(buf, sizeof buf, "%s", text); }
    std::string text() const { return buf; }
    // Builds the field once and returns its KIV_FIELD_ flags for this frame. A larger `dt` stands
    // for time passing, as in the undo pause test.
    int32_t frame(float dt = 1.0f / 60.0f) {
        h.begin(dt);
        int32_t r = bare    ? kiv_text_field(ctx, id, buf, cap, &opt, multi, 1, nullptr)
                    : multi ? kiv_textarea(ctx, "field", buf, cap, &opt)
                            : kiv_input(ctx, "field", buf, cap, &opt);
        h.end();
        return r;
    }
    // Looked up again at each use, so no test keeps a pointer to the state from one frame to the
    // next.
    kiv_edit_state* state() {
        return (kiv_edit_state*)kiv_state_get_owned(ctx, id, sizeof(kiv_edit_state), kiv_edit_state_release);
    }
    // The text area has an id of its own derived from the field's. `kiv_state_rect(ctx, id)` is
    // the whole box instead, which the button tests use because the buttons lie outside the text
    // area.
    kiv_rect area() { return kiv_state_rect(ctx, id ^ 0xED17u); }
    // Follows the theme's body size and scale, so that `x_of` measures with the size the field
    // draws at; another size would send clicks to the wrong character.
    float font_size() const { return ctx->theme.live.metrics.text_body * ctx->theme.live.text_scale; }
    // x of a byte offset of the text, in the window.
    float x_of(int32_t offset) {
        // Measures the bytes before `offset` as one unscrolled, unmasked run, so the result holds
        // only on the first line and while `scroll_x` is 0.
        return area().x + kiv_text_measure(ctx, KIV_FONT_REGULAR, font_size(), buf, offset, 0);
    }
    // Press and release get a frame each, and the two results are combined so that a flag raised
    // in either one is seen. Two calls in a row are only a few frames apart and count as a double
    // click.
    int32_t press_at(float x, float y) {
        kiv_input_mouse_move(ctx, x, y);
        kiv_input_mouse_button(ctx, 0, 1);
        int32_t r = frame();
        kiv_input_mouse_button(ctx, 0, 0);
        return r | frame();
    }
    // Lays the field out and clicks into its text area.
    int32_t focus() {
        frame();
        frame();
        kiv_rect a = area();
        // Two pixels inside the right edge lies past the end of a short line, so the caret lands
        // behind its last character. With a long line it lands somewhere in the middle, and those
        // tests press Home or End afterwards.
        return press_at(a.x + a.w - 2, a.y + a.h * 0.5f);
    }
    // Queues press and release together before a single frame and returns that frame's flags, so a
    // test can compare them with one exact value.
    int32_t key(int32_t k, int32_t mods = 0) {
        kiv_input_key(ctx, k, 1, mods);
        kiv_input_key(ctx, k, 0, mods);
        int32_t r = frame();
        kiv_input_key(ctx, 0, 0, 0); // the modifiers are let go after the frame
        return r;
    }
    int32_t type(const char* t) {
        kiv_input_text(ctx, t);
        return frame();
    }
    int32_t caret() { return state()->caret; }
    int32_t anchor() { return state()->anchor; }
};

TEST_F(TextField, ABareFieldTakesClicksDragsAndTheIBeamAndDimsWhenDisabled) {
    bare = true;
    set("hello world");
    EXPECT_EQ(focus() & KIV_FIELD_FOCUSED, KIV_FIELD_FOCUSED);
    EXPECT_EQ(kiv_focus_id(ctx), id);
    kiv_rect a = area();
    // A click before the second word puts the caret there.
    press_at(x_of(6) + 0.5f, a.y + a.h * 0.5f);
    // The click lies half a pixel to the right of the boundary at byte 6, far nearer to it than to
    // the next one, so rounding cannot pick a neighbour.
    EXPECT_EQ(caret(), 6);
    // A drag from the start to that place selects the first word and the blank.
    kiv_input_mouse_move(ctx, a.x + 0.5f, a.y + a.h * 0.5f);
    // The button goes down in one frame and the pointer moves in the next: the press fixes the
    // anchor at 0, the move then carries the caret to 6.
    kiv_input_mouse_button(ctx, 0, 1);
    frame();
    kiv_input_mouse_move(ctx, x_of(6) + 0.5f, a.y + a.h * 0.5f);
    frame();
    EXPECT_EQ(ctx->cursor, KIV_CURSOR_IBEAM);
    kiv_input_mouse_button(ctx, 0, 0);
    frame();
    EXPECT_EQ(anchor(), 0);
    EXPECT_EQ(caret(), 6);

    opt.disabled = 1;
    // The frame is opened by hand because the item's opacity has to be read between building the
    // field and ending the frame.
    h.begin();
    kiv_text_field(ctx, id, buf, cap, &opt, 0, 1, nullptr);
    float opacity = 0;
    for (int32_t i = 0; i < ctx->layout.item_count; i++)
        if ((uint32_t)kiv_item_at(ctx, i)->id == id) opacity = kiv_item_at(ctx, i)->opacity;
    h.end();
    EXPECT_LT(opacity, 1.0f);
}

// In a text area the pointer's y selects the line, so a NaN or infinite y reaches that choice. NaN
// fails every ordered comparison and can slip through a plain range check. The test asks only that
// the caret stays within 0 to 13, the length of the text.
TEST_F(TextField, ADragToANonFinitePointerKeepsTheCaretInTheText) {
    multi = true;
    set("one\ntwo\nthree");
    frame();
    frame();
    kiv_rect a = area();
    for (float y : {NAN, INFINITY, -INFINITY}) {
        // Every round presses at a finite point first, so that a drag is already under way when
        // the bad coordinate arrives.
        kiv_input_mouse_move(ctx, a.x + 2, a.y + 2);
        kiv_input_mouse_button(ctx, 0, 1);
        frame();
        kiv_input_mouse_move(ctx, a.x + 2, y);
        frame();
        kiv_input_mouse_button(ctx, 0, 0);
        frame();
        EXPECT_GE(caret(), 0) << y;
        EXPECT_LE(caret(), (int32_t)strlen(buf)) << y;
    }
}

TEST_F(TextField, NullBufferOrZeroCapacityBuildsNothing) {
    h.begin();
    // Counted after the frame has begun, so that whatever the frame itself adds is not mistaken
    // for part of a field.
    int32_t before = ctx->layout.item_count;
    EXPECT_EQ(kiv_input(ctx, "field", nullptr, 16, &opt), 0);
    EXPECT_EQ(kiv_input(ctx, "field", buf, 0, &opt), 0);
    EXPECT_EQ(ctx->layout.item_count, before);
    h.end();
}

TEST_F(TextField, ClickFocusesTypingChangesAndTheCaretWakesTheHost) {
    EXPECT_EQ(focus() & KIV_FIELD_FOCUSED, KIV_FIELD_FOCUSED);
    // Compared without a mask: the focus was reported with the click and is not repeated while the
    // field keeps it.
    EXPECT_EQ(type("hi"), KIV_FIELD_CHANGED);
    EXPECT_EQ(text(), "hi");
    EXPECT_EQ(caret(), 2);
    EXPECT_TRUE(kiv_input_text_wanted(ctx));
    // A delay of zero or more asks the host for another frame even without input, which the
    // blinking needs. The limit of 0.53 s is half of the 1.06 s (0.6 + 0.46) that the blink test
    // steps through as a whole period.
    EXPECT_GE(kiv_ctx_wake_delay(ctx), 0.0f);
    EXPECT_LE(kiv_ctx_wake_delay(ctx), 0.53f);
}

// A capacity of 8 leaves 7 bytes for text, and "abcdef" uses 6. The three-byte euro sign does not
// fit and is refused whole instead of being cut; of "xy" the first letter fits and the second is
// dropped.
TEST_F(TextField, TypingAtCapacityKeepsWholeCharactersOnly) {
    cap = 8;
    set("abcdef");
    focus();
    type("\xE2\x82\xAC");
    EXPECT_EQ(text(), "abcdef");
    type("xy");
    EXPECT_EQ(text(), "abcdefx");
}

// The single byte is taken by the terminator, so typing changes nothing and returns 0.
TEST_F(TextField, ACapacityOfOneTakesNoTextYetBackspaceReports) {
    cap = 1;
    focus();
    EXPECT_EQ(type("a"), 0);
    EXPECT_EQ(text(), "");
    // Backspace reports a change although the text was empty and stays so: the flag does not prove
    // that the bytes differ.
    EXPECT_EQ(key(KIV_KEY_BACKSPACE), KIV_FIELD_CHANGED);
}

struct PasteCase {
    const char* name;
    bool multiline;
    const char* clip;
    const char* expect;
};

// In a single line a tab or line feed becomes one space and a carriage return vanishes, so "\r\n"
// gives one space, not two. A text area keeps tabs and line feeds but still drops carriage
// returns. The caret ends behind the converted text, whose length can differ from the clipboard's.
TEST_F(TextField, PastedLineBreaksBecomeSpacesInASingleLineField) {
    const PasteCase cases[] = {
        {"single tab and line feed", false, "a\tb\nc", "a b c"},
        {"single carriage return dropped", false, "a\r\nb", "a b"},
        {"multi keeps them", true, "a\tb\nc", "a\tb\nc"},
        {"multi drops carriage returns", true, "a\r\nb", "a\nb"},
    };
    for (const PasteCase& c : cases) {
        multi = c.multiline;
        set("");
        host.clip.text = c.clip;
        focus();
        EXPECT_EQ(key(KIV_KEY_V, KIV_MOD_CTRL), KIV_FIELD_CHANGED) << c.name;
        EXPECT_EQ(text(), c.expect) << c.name;
        EXPECT_EQ(caret(), (int32_t)strlen(c.expect)) << c.name;
        // Nothing is selected after a paste, so one Escape is enough to blur, and the next case
        // rewrites the buffer of an unfocused field.
        key(KIV_KEY_ESCAPE);
        frame();
    }
}

// The words lie at bytes 0-3, 5-10 and 11-16, with the "!" at 16. Ctrl+Right stops at word ends
// and Ctrl+Left at word starts; the underscore and digit belong to "two_3", and the "é" counts as
// a letter of two bytes.
TEST_F(TextField, CtrlArrowsJumpByWordsAndCtrlBackspaceErasesOne) {
    set("one  two_3 caf\xC3\xA9!");
    focus();
    key(KIV_KEY_HOME);
    struct Step {
        int32_t key, mods, caret, anchor;
    };
    const Step steps[] = {
        {KIV_KEY_RIGHT, KIV_MOD_CTRL, 3, 3},
        {KIV_KEY_RIGHT, KIV_MOD_CTRL, 10, 10},
        {KIV_KEY_RIGHT, KIV_MOD_CTRL, 16, 16}, // "café" is one word
        {KIV_KEY_LEFT, KIV_MOD_CTRL, 11, 11},
        {KIV_KEY_LEFT, KIV_MOD_CTRL | KIV_MOD_SHIFT, 5, 11},
        {KIV_KEY_RIGHT, 0, 11, 11}, // collapses to the selection's end
        {KIV_KEY_LEFT, 0, 10, 10},
    };
    for (const Step& s : steps) {
        key(s.key, s.mods);
        EXPECT_EQ(caret(), s.caret);
        EXPECT_EQ(anchor(), s.anchor);
    }
    // The caret stands at 10, so bytes 5 to 10 go. The two blanks before the word and the one
    // after it remain, which makes three in a row.
    key(KIV_KEY_BACKSPACE, KIV_MOD_CTRL);
    EXPECT_EQ(text(), "one   caf\xC3\xA9!");
    EXPECT_EQ(caret(), 5);
}

// The characters start at bytes 0, 1 and 3 and the text ends at 6, so Left goes from 6 to 3 to 1.
// Backspace and Delete also remove whole characters; stopping inside one would leave broken UTF-8.
TEST_F(TextField, LeftAndRightStepOverWholeCharacters) {
    set("a\xC3\xA9\xE2\x82\xAC");
    focus();
    key(KIV_KEY_END);
    key(KIV_KEY_LEFT);
    EXPECT_EQ(caret(), 3);
    key(KIV_KEY_LEFT);
    EXPECT_EQ(caret(), 1);
    key(KIV_KEY_BACKSPACE);
    EXPECT_EQ(text(), "\xC3\xA9\xE2\x82\xAC");
    key(KIV_KEY_DELETE);
    EXPECT_EQ(text(), "\xE2\x82\xAC");
}

TEST_F(TextField, DoubleClickSelectsAWordOrTwoWordsAroundASpaceTripleSelectsAll) {
    set("alpha beta gamma");
    frame();
    frame();
    const float y = area().y + area().h * 0.5f;
    // Double click inside "beta".
    float x = (x_of(7) + x_of(8)) * 0.5f;
    press_at(x, y);
    press_at(x, y);
    EXPECT_EQ(anchor(), 6);
    EXPECT_EQ(caret(), 10);
    // A third click within the double-click time selects everything.
    press_at(x, y);
    EXPECT_EQ(anchor(), 0);
    EXPECT_EQ(caret(), 16);

    // Sixty frames of 1/60 s make one second, after which the next press counts as a first click
    // again.
    for (int i = 0; i < 60; i++) frame(); // let the click sequence lapse
    x = x_of(10) + 0.25f * (x_of(11) - x_of(10)); // on the space after "beta"
    // A single click here just places the caret; the second click takes the blank together with
    // the words on both sides, bytes 6 to 16.
    press_at(x, y);
    EXPECT_EQ(caret(), anchor());
    press_at(x, y);
    EXPECT_EQ(anchor(), 6);
    EXPECT_EQ(caret(), 16);

    // The right half of a word's last letter is still that word, not the space after.
    for (int i = 0; i < 60; i++) frame();
    // This point and the one on the blank both round to caret position 10. The caret offset alone
    // therefore cannot tell them apart: the choice of word has to depend on which character lies
    // under the pointer.
    x = x_of(9) + 0.75f * (x_of(10) - x_of(9));
    press_at(x, y);
    press_at(x, y);
    EXPECT_EQ(anchor(), 6);
    EXPECT_EQ(caret(), 10);
}

TEST_F(TextField, DraggingExtendsTheSelection) {
    set("alpha beta gamma");
    frame();
    frame();
    const float y = area().y + area().h * 0.5f;
    kiv_input_mouse_move(ctx, x_of(6) + 0.5f, y);
    kiv_input_mouse_button(ctx, 0, 1);
    frame();
    kiv_input_mouse_move(ctx, x_of(10) + 0.5f, y);
    frame();
    kiv_input_mouse_button(ctx, 0, 0);
    frame();
    EXPECT_EQ(anchor(), 6);
    EXPECT_EQ(caret(), 10);
}

// Escape works in two stages. With a selection it only collapses it, reports nothing and keeps the
// focus; without one it blurs, and the blur is reported for a single frame.
TEST_F(TextField, EscapeCollapsesTheSelectionThenBlurs) {
    set("hello");
    focus();
    key(KIV_KEY_A, KIV_MOD_CTRL);
    EXPECT_EQ(anchor(), 0);
    EXPECT_EQ(caret(), 5);
    EXPECT_EQ(key(KIV_KEY_ESCAPE), 0);
    EXPECT_EQ(anchor(), caret());
    EXPECT_EQ(kiv_focus_id(ctx), id);
    EXPECT_EQ(key(KIV_KEY_ESCAPE), KIV_FIELD_BLURRED);
    EXPECT_EQ(kiv_focus_id(ctx), 0u);
    EXPECT_EQ(frame(), 0);
}

TEST_F(TextField, LosingTheFocusElsewhereReportsBlurOnce) {
    focus();
    // The focus is taken away from outside, so the field can notice it only when it is next built;
    // that frame carries the flag.
    kiv_focus_set(ctx, 0);
    EXPECT_EQ(frame(), KIV_FIELD_BLURRED);
    EXPECT_EQ(frame(), 0);
}

TEST_F(TextField, ALongLineScrollsToTheCaretAndShowsItsStartOnceUnfocused) {
    set("a line much longer than the field is wide, so that its end scrolls into view when typed");
    focus();
    // The click put the caret on a character that was already visible, so End is needed to force
    // the line to scroll.
    key(KIV_KEY_END);
    EXPECT_GT(state()->scroll_x, 0.0f);
    kiv_focus_set(ctx, 0);
    frame();
    EXPECT_EQ(state()->scroll_x, 0.0f);
}

TEST_F(TextField, EnterSubmitsASingleLineField) {
    set("go");
    focus();
    // The exact value shows that submitting neither changes the text nor gives up the focus in
    // that frame.
    EXPECT_EQ(key(KIV_KEY_ENTER), KIV_FIELD_SUBMITTED);
    EXPECT_EQ(text(), "go");
}

TEST_F(TextField, EnterBreaksTheLineInATextAreaAndCtrlEnterSubmits) {
    multi = true;
    set("ab");
    focus();
    key(KIV_KEY_END, KIV_MOD_CTRL);
    EXPECT_EQ(key(KIV_KEY_ENTER), KIV_FIELD_CHANGED);
    EXPECT_EQ(text(), "ab\n");
    EXPECT_EQ(type("c"), KIV_FIELD_CHANGED);
    EXPECT_EQ(text(), "ab\nc");
    EXPECT_EQ(key(KIV_KEY_ENTER, KIV_MOD_CTRL), KIV_FIELD_SUBMITTED);
    EXPECT_EQ(text(), "ab\nc");
}

// The two letters and the terminator fill all three bytes, so the line feed is refused and no
// change is reported.
TEST_F(TextField, EnterIsNotInsertedWithoutRoom) {
    multi = true;
    cap = 3;
    set("ab");
    focus();
    EXPECT_EQ(key(KIV_KEY_ENTER), 0);
    EXPECT_EQ(text(), "ab");
}

// The lines start at bytes 0, 7 and 10. Down from column 4 stops at 9, the end of the short line,
// but the wanted column is remembered, so the next Down reaches 10 + 4 = 14. Without that memory
// it would land in column 2, at byte 12.
TEST_F(TextField, UpAndDownKeepTheColumnAcrossLines) {
    multi = true;
    set("abcdef\nab\nabcdef");
    focus();
    key(KIV_KEY_HOME, KIV_MOD_CTRL);
    key(KIV_KEY_RIGHT);
    key(KIV_KEY_RIGHT);
    key(KIV_KEY_RIGHT);
    key(KIV_KEY_RIGHT); // column 4 of line 0
    key(KIV_KEY_DOWN);
    EXPECT_EQ(caret(), 9); // end of the short line
    key(KIV_KEY_DOWN);
    EXPECT_EQ(caret(), 14); // column 4 again
    key(KIV_KEY_DOWN);
    EXPECT_EQ(caret(), 16); // below the last line: the end
    key(KIV_KEY_UP);
    key(KIV_KEY_HOME);
    EXPECT_EQ(caret(), 7);
    key(KIV_KEY_END);
    EXPECT_EQ(caret(), 9);
}

// Keystrokes as a fast typist or an input tool sends them, all before one frame: each
// key carries the modifiers held at that moment, with the modifier presses and releases
// (key 0) around it.
struct Stroke {
    // Zero stands for a change of the modifiers alone, any other value from 0 up for a press and
    // release of that key.
    int32_t key; // -1: `text` is typed instead
    int32_t mods;
    const char* text;
};

struct QuickCase {
    const char* name;
    bool multi;
    const char* start; // the caret at its end
    std::vector<Stroke> strokes;
    const char* text;
    int32_t anchor, caret;
};

// All strokes of a case are queued before the first frame, so the field must apply keys and text
// in the order they came and with the modifiers stored with each key. In
// "backspace_between_letters" the text goes "ab", "a", "ac", then Left puts the caret at 1 and "d"
// makes "adc" with the caret at 2. Handling all text before all keys would give another result.
TEST_F(TextField, InputFasterThanFramesKeepsItsOrderAndModifiers) {
    constexpr int32_t C = KIV_MOD_CTRL;
    const Stroke ctrl{0, C, nullptr}, lift{0, 0, nullptr};
    auto press = [](int32_t k, int32_t mods) { return Stroke{k, mods, nullptr}; };
    auto typed = [](const char* t) { return Stroke{-1, 0, t}; };
    const QuickCase cases[] = {
        {"ctrl_a_selects_all", false, "hello", {ctrl, press(KIV_KEY_A, C), lift}, "hello", 0, 5},
        {"enter_and_words_keep_their_order",
         true,
         "",
         {press(KIV_KEY_ENTER, 0), typed("one"), press(KIV_KEY_ENTER, 0), typed("two")},
         "\none\ntwo",
         8,
         8},
        {"space_before_paste_is_kept",
         false,
         "a",
         {press(KIV_KEY_SPACE, 0), typed(" "), ctrl, press(KIV_KEY_V, C), lift},
         "a X",
         3,
         3},
        {"typing_after_a_chord_replaces_the_selection",
         false,
         "old",
         {ctrl, press(KIV_KEY_A, C), lift, typed("n"), typed("ew")},
         "new",
         3,
         3},
        {"backspace_between_letters",
         false,
         "",
         {typed("ab"), press(KIV_KEY_BACKSPACE, 0), typed("c"), press(KIV_KEY_LEFT, 0), typed("d")},
         "adc",
         2,
         2},
    };
    for (const QuickCase& c : cases) {
        SCOPED_TRACE(c.name);
        multi = c.multi;
        set(c.start);
        host.clip.text = "X";
        // Drops the focus left by the previous case, so that each case enters the field anew after
        // its buffer was rewritten.
        kiv_focus_set(ctx, 0);
        focus();
        key(KIV_KEY_END, C);
        for (const Stroke& s : c.strokes) {
            if (s.key < 0) {
                kiv_input_text(ctx, s.text);
            } else if (s.key == 0) {
                kiv_input_key(ctx, 0, s.mods != 0, s.mods);
            } else {
                kiv_input_key(ctx, s.key, 1, s.mods);
                kiv_input_key(ctx, s.key, 0, s.mods);
            }
        }
        // Leaves room for the queue to be worked off over several frames; only the final text and
        // selection are checked.
        for (int i = 0; i < 12; i++) frame();
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(anchor(), c.anchor);
        EXPECT_EQ(caret(), c.caret);
    }
}

// The four letters arrive one frame apart and merge into one undo step, which ends at the text
// that was there before typing. Ctrl+Y and Ctrl+Shift+Z both redo.
TEST_F(TextField, UndoRestoresAQuicklyTypedWordInOneStepAndRedoBringsItBack) {
    set("x ");
    focus();
    for (const char* c : {"w", "o", "r", "d"}) type(c);
    EXPECT_EQ(text(), "x word");
    EXPECT_EQ(key(KIV_KEY_Z, KIV_MOD_CTRL), KIV_FIELD_CHANGED);
    EXPECT_EQ(text(), "x ");
    key(KIV_KEY_Y, KIV_MOD_CTRL);
    EXPECT_EQ(text(), "x word");
    key(KIV_KEY_Z, KIV_MOD_CTRL);
    key(KIV_KEY_Z, KIV_MOD_CTRL | KIV_MOD_SHIFT);
    EXPECT_EQ(text(), "x word");
}

TEST_F(TextField, APauseStartsANewUndoStep) {
    focus();
    type("a");
    // One long frame plays the pause of 1.5 s. It separates the letters, so the undo takes back
    // the "b" and leaves the "a".
    frame(1.5f);
    type("b");
    key(KIV_KEY_Z, KIV_MOD_CTRL);
    EXPECT_EQ(text(), "a");
}

TEST_F(TextField, CopyCutAndPaste) {
    set("hello world");
    focus();
    key(KIV_KEY_HOME);
    for (int i = 0; i < 5; i++) key(KIV_KEY_RIGHT, KIV_MOD_SHIFT);
    key(KIV_KEY_C, KIV_MOD_CTRL);
    EXPECT_EQ(host.clip.text, "hello");
    EXPECT_EQ(key(KIV_KEY_X, KIV_MOD_CTRL), KIV_FIELD_CHANGED);
    EXPECT_EQ(text(), " world");
    key(KIV_KEY_END);
    key(KIV_KEY_V, KIV_MOD_CTRL);
    EXPECT_EQ(text(), " worldhello");
    // The paste and the cut come only a few frames apart, yet each is an undo step of its own,
    // unlike letters typed at that pace.
    key(KIV_KEY_Z, KIV_MOD_CTRL);
    EXPECT_EQ(text(), " world");
    key(KIV_KEY_Z, KIV_MOD_CTRL);
    EXPECT_EQ(text(), "hello world");
}

// Cut may erase the selection only after the clipboard has accepted it, or the text would be lost.
// Both a refusing clipboard and a host without platform hooks leave the text as it was and return
// 0.
TEST_F(TextField, CutKeepsTheTextWhenTheClipboardCannotTakeIt) {
    set("keep me");
    focus();
    key(KIV_KEY_A, KIV_MOD_CTRL);
    host.clip.fail = true;
    EXPECT_EQ(key(KIV_KEY_X, KIV_MOD_CTRL), 0);
    EXPECT_EQ(text(), "keep me");
    kiv_ctx_set_platform_hooks(ctx, nullptr);
    EXPECT_EQ(key(KIV_KEY_X, KIV_MOD_CTRL), 0);
    EXPECT_EQ(text(), "keep me");
}

TEST_F(TextField, APasswordIsNeverCopiedOrCutEvenWhenShown) {
    opt.password = 1;
    set("s3cr\xC3\xA9t");
    focus();
    key(KIV_KEY_HOME);
    key(KIV_KEY_RIGHT);
    key(KIV_KEY_RIGHT);
    key(KIV_KEY_RIGHT);
    key(KIV_KEY_RIGHT);
    key(KIV_KEY_RIGHT);
    EXPECT_EQ(caret(), 6); // one bullet per code point: the é is one step
    key(KIV_KEY_A, KIV_MOD_CTRL);
    key(KIV_KEY_C, KIV_MOD_CTRL);
    EXPECT_EQ(key(KIV_KEY_X, KIV_MOD_CTRL), 0);
    // Showing the password changes how it is drawn, not whether it may be copied: copy and cut
    // stay blocked as long as the field is a password field.
    state()->revealed = 1; // as the show button leaves it
    key(KIV_KEY_C, KIV_MOD_CTRL);
    key(KIV_KEY_X, KIV_MOD_CTRL);
    EXPECT_EQ(host.clip.sets, 0);
    EXPECT_EQ(text(), "s3cr\xC3\xA9t");
}

// Cutting, typing and Backspace return 0 and leave the text alone, while selecting, copying and
// Enter still work.
TEST_F(TextField, ReadOnlySelectsCopiesAndSubmitsButDoesNotEdit) {
    opt.read_only = 1;
    set("fixed");
    focus();
    key(KIV_KEY_A, KIV_MOD_CTRL);
    key(KIV_KEY_C, KIV_MOD_CTRL);
    EXPECT_EQ(host.clip.text, "fixed");
    EXPECT_EQ(key(KIV_KEY_X, KIV_MOD_CTRL), 0);
    EXPECT_EQ(type("z"), 0);
    EXPECT_EQ(key(KIV_KEY_BACKSPACE), 0);
    EXPECT_EQ(key(KIV_KEY_ENTER), KIV_FIELD_SUBMITTED);
    EXPECT_EQ(text(), "fixed");
}

TEST_F(TextField, ADisabledFieldTakesNoFocus) {
    opt.disabled = 1;
    EXPECT_EQ(focus(), 0);
    EXPECT_EQ(type("a"), 0);
    EXPECT_EQ(text(), "");
}

TEST_F(TextField, AutofocusTakesTheFocusOnFirstUse) {
    opt.autofocus = 1;
    EXPECT_EQ(frame(), KIV_FIELD_FOCUSED);
    EXPECT_EQ(kiv_focus_id(ctx), id);
}

TEST_F(TextField, TheCaretReportsItsRectangleToTheInputMethod) {
    set("ab");
    focus();
    // Emptied first, so that the last entry stems from the End key and not from the click. Its
    // values 0, 2 and 3 are the caret's x, width and height.
    host.ime.clear();
    key(KIV_KEY_END);
    ASSERT_FALSE(host.ime.empty());
    EXPECT_FLOAT_EQ(host.ime.back()[0], x_of(2));
    EXPECT_FLOAT_EQ(host.ime.back()[2], 1.0f);
    EXPECT_FLOAT_EQ(host.ime.back()[3], area().h);
}

TEST_F(TextField, TheWheelScrollsATallTextArea) {
    multi = true;
    opt.height = 60;
    set("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    frame();
    frame();
    kiv_rect a = area();
    // The pointer has to rest over the text area before the wheel turns, and a frame runs in
    // between so that the field knows it.
    kiv_input_mouse_move(ctx, a.x + 5, a.y + 5);
    frame();
    kiv_input_wheel(ctx, 0, -1);
    frame();
    // One wheel notch moves the text by 40 px; negative notches scroll towards the end.
    EXPECT_EQ(state()->scroll_y, 40.0f);
    kiv_input_wheel(ctx, 0, -100);
    frame();
    // A line is 1.5 times the font size high. The huge second turn stops where the tenth line
    // meets the bottom: ten line heights minus the visible height.
    const float lh = font_size() * 1.5f;
    EXPECT_FLOAT_EQ(state()->scroll_y, 10 * lh - a.h);
}

} // namespace

namespace {

// Quads of the caret's width (1.5 px) in the frame's draw data.
int caret_quads(const kiv_draw_data* d) {
    int n = 0;
    // Four vertices form a quad, so looking at the first of each four counts a quad once. `half`
    // holds half the size, hence 0.75 for a caret 1.5 px wide.
    for (int32_t i = 0; i < d->vertex_count; i += 4)
        if (d->vertices[i].mode == (float)KIV_VERTEX_MODE_BOX && d->vertices[i].half[0] == 0.75f) n++;
    return n;
}

// Uses the same field and state as the base fixture but hands back the frame's draw data in place
// of the field's flags. It does not look at `bare`.
class TextFieldDraw : public TextField {
protected:
    const kiv_draw_data* drawn(float dt = 1.0f / 60.0f) {
        h.begin(dt);
        multi ? kiv_textarea(ctx, "field", buf, cap, &opt) : kiv_input(ctx, "field", buf, cap, &opt);
        return h.end();
    }
};

TEST_F(TextFieldDraw, TheCaretStaysLitAfterAMoveThenBlinks) {
    set("abc");
    focus();
    EXPECT_EQ(caret_quads(drawn()), 1);
    EXPECT_EQ(caret_quads(drawn(0.6f)), 0); // past the steady half second, in the dark phase
    EXPECT_EQ(caret_quads(drawn(0.46f)), 1); // a whole period on
    key(KIV_KEY_LEFT);
    EXPECT_EQ(caret_quads(drawn()), 1);
}

TEST_F(TextFieldDraw, NoCaretWithoutFocusOrWithASelection) {
    set("abc");
    EXPECT_EQ(caret_quads(drawn()), 0);
    focus();
    key(KIV_KEY_A, KIV_MOD_CTRL);
    EXPECT_EQ(caret_quads(drawn()), 0);
}

TEST_F(TextFieldDraw, AMaskedFieldDrawsOneGlyphPerCharacter) {
    opt.password = 1;
    set("ab\xC3\xA9");
    const kiv_draw_data* d = drawn();
    d = drawn();
    const kiv_rect a = area();
    // The text has four bytes but three characters, so three glyphs show that masking counts code
    // points.
    int glyphs = 0; // inside the text area: the show button has a glyph of its own
    for (int32_t i = 0; i < d->vertex_count; i += 4)
        glyphs += d->vertices[i].mode == (float)KIV_VERTEX_MODE_GLYPH && d->vertices[i].pos[0] < a.x + a.w;
    EXPECT_EQ(glyphs, 3);
}

TEST_F(TextField, EndOnAWrappedLineStopsBeforeItsTrailingSpace) {
    multi = true;
    opt.width = kiv_size_spec{KIV_SIZE_FIXED, 120};
    set("alpha beta gamma delta epsilon");
    focus();
    kiv_text_line* lines = nullptr;
    h.begin();
    // Lays the text out with the font, size and width the field itself uses, so these lines are
    // the ones its caret moves along. The first two are copied, and the array is not read after
    // the frame ends.
    int32_t n = kiv_edit_layout_lines(ctx, KIV_FONT_REGULAR, font_size(), buf, (int32_t)strlen(buf), area().w, 0,
                                      &lines);
    const kiv_text_line first = lines[0], second = lines[1];
    h.end();
    ASSERT_GT(n, 1);
    ASSERT_EQ(buf[first.end - 1], ' ');
    EXPECT_EQ(first.end, second.start); // the dropped blank belongs to the line it ends
    // End stops before the trailing blank because the offset behind it is also the start of the
    // second line. Right then steps onto that shared offset, and Home stays there instead of
    // returning to 0, which shows it is treated as part of the second line.
    key(KIV_KEY_HOME, KIV_MOD_CTRL);
    key(KIV_KEY_END);
    EXPECT_EQ(caret(), first.end - 1);
    key(KIV_KEY_RIGHT);
    key(KIV_KEY_HOME); // the caret at the wrap belongs to the next line
    EXPECT_EQ(caret(), second.start);
}

// At 2.5 bullets wide a line holds two characters: "ab" is bytes 0-2, "cé" is 2-5. The line feed
// at 5 belongs to no line, so "d" is 6-7. A line feed at the very end still opens an empty line,
// here 3-3, where a caret can stand.
TEST(TextFieldLines, MaskedLinesBreakAtTheWidthAndAtLineFeeds) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    const float b = kiv_text_measure(ctx, KIV_FONT_REGULAR, 14, "\xE2\x80\xA2", 3, 0);
    kiv_text_line* lines = nullptr;
    int32_t n = kiv_edit_layout_lines(ctx, KIV_FONT_REGULAR, 14, "abc\xC3\xA9\nd", 7, 2.5f * b, 1, &lines);
    ASSERT_EQ(n, 3);
    const int32_t expect[3][2] = {{0, 2}, {2, 5}, {6, 7}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(lines[i].start, expect[i][0]) << i;
        EXPECT_EQ(lines[i].end, expect[i][1]) << i;
    }
    EXPECT_FLOAT_EQ(lines[1].width, 2 * b);
    n = kiv_edit_layout_lines(ctx, KIV_FONT_REGULAR, 14, "ab\n", 3, 200, 0, &lines);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(lines[1].start, 3);
    EXPECT_EQ(lines[1].end, 3);
    h.end();
}

// There is at least one line in every case, even for an empty text, so callers may read `lines[n -
// 1]`. The width 3e38f is finite but close to the largest float, so sums or multiples of it can
// overflow to infinity.
TEST(TextFieldLines, HostileWidthsAndLengthsLayOutSafely) {
    const float inf = INFINITY, nan = NAN;
    struct Case {
        float width;
        int32_t length;
        int masked;
        int32_t want_lines, want_last_end;
    } cases[] = {
        {nan, 5, 1, 5, 5},     // counts as width 1: one bullet a line
        {-inf, 5, 1, 5, 5},    //
        {inf, 5, 1, 1, 5},     // everything fits one line
        {3e38f, 5, 1, 1, 5},   //
        {100, -7, 1, 1, 0},    // a negative length is an empty text
        {100, INT32_MIN, 1, 1, 0},
        {nan, -1, 0, 1, 0},
        {inf, 5, 0, 1, 5},
    };
    for (const Case& c : cases) {
        Harness h;
        kiv_ctx* ctx = h.ctx();
        h.begin();
        kiv_text_line* lines = nullptr;
        int32_t n = kiv_edit_layout_lines(ctx, KIV_FONT_REGULAR, 14, "abcde", c.length, c.width, c.masked, &lines);
        ASSERT_EQ(n, c.want_lines) << c.width << " " << c.length << " " << c.masked;
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines[n - 1].end, c.want_last_end) << c.width << " " << c.length;
        h.end();
    }
}

// The boundaries of the three bullets map to bytes 0, 1, 3 and 4. At 1.6 bullets the second
// boundary is nearer than the first, which gives byte 3, never 2 inside the "é". Positions before
// or beyond the text give its start or end.
TEST(TextFieldLines, MaskedHitTestPicksTheNearerBulletBoundary) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    kiv_text_field_draw_data f{};
    f.font = KIV_FONT_REGULAR;
    f.size = 14;
    f.masked = 1;
    const char* text = "a\xC3\xA9z"; // 3 code points, 4 bytes
    // Masking replaces any character by the same bullet, so the width of "x" serves as the unit
    // for all positions below.
    const float b = kiv_edit_masked_width(ctx, &f, "x", 1);
    EXPECT_FLOAT_EQ(kiv_edit_masked_width(ctx, &f, text, 4), kiv_text_measure(ctx, KIV_FONT_REGULAR, 14,
                                                                               "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2", 9, 0));
    EXPECT_EQ(kiv_edit_hit_test(ctx, &f, text, 4, -3), 0);
    EXPECT_EQ(kiv_edit_hit_test(ctx, &f, text, 4, 0.4f * b), 0);
    EXPECT_EQ(kiv_edit_hit_test(ctx, &f, text, 4, 0.6f * b), 1);
    EXPECT_EQ(kiv_edit_hit_test(ctx, &f, text, 4, 1.6f * b), 3);
    EXPECT_EQ(kiv_edit_hit_test(ctx, &f, text, 4, 10 * b), 4);
    h.end();
}

TEST(TextFieldFronts, AnEmptyLabelNamesTheFieldByTheEmptyId) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    char buf[8] = "x";
    for (int i = 0; i < 2; i++) {
        h.begin();
        kiv_input(ctx, "", buf, 8, nullptr);
        h.end();
    }
    EXPECT_TRUE(kiv_state_rect_valid(ctx, 984178250u));
}

// Id 0 is the focus id while nothing is focused and names no state entry: a field
// under it builds nothing rather than taking every key and leaking its state.
TEST(TextFieldFronts, AFieldOfIdZeroBuildsNothing) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    char buf[8] = "";
    for (int i = 0; i < 2; i++) {
        kiv_input_text(ctx, "x");
        h.begin();
        int32_t before = ctx->layout.item_count;
        EXPECT_EQ(kiv_text_field(ctx, 0, buf, 8, nullptr, 0, 0, nullptr), 0);
        EXPECT_EQ(ctx->layout.item_count, before);
        h.end();
    }
    EXPECT_STREQ(buf, "");
}

TEST(TextFieldFronts, SearchAddsAPlaceholderAndTheMagnifier) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    char buf[8] = "";
    h.begin();
    // Remembers where the search field's items begin, so the loop looks at none that were there
    // before.
    int32_t first = ctx->layout.item_count;
    kiv_search(ctx, "find", buf, 8, nullptr);
    const char* placeholder = nullptr;
    bool magnifier = false;
    for (int32_t i = first; i < ctx->layout.item_count; i++) {
        const kiv_item* it = kiv_item_at(ctx, i);
        // The draw callback tells which type `draw_data` points to, so the cast is valid only
        // after this comparison.
        if (it->draw == kiv_text_field_draw) placeholder = ((const kiv_text_field_draw_data*)it->draw_data)->placeholder;
        if (it->text && strcmp(it->text, "\xEE\x85\x91") == 0) magnifier = true;
    }
    h.end();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_STREQ(placeholder, "Search");
    EXPECT_TRUE(magnifier);
}

} // namespace

namespace {

TEST_F(TextField, TheClearButtonEmptiesTheTextAsOneUndoStepAndFocuses) {
    opt.clearable = 1;
    set("clear me");
    frame();
    frame();
    kiv_rect box = kiv_state_rect(ctx, id);
    // Aims 19 px inside the right edge of the whole box, where the clear button sits. The field
    // was not focused before, so the focus checked below comes from this click.
    int32_t r = press_at(box.x + box.w - 8 - 11, box.y + box.h * 0.5f);
    EXPECT_EQ(r & KIV_FIELD_CHANGED, KIV_FIELD_CHANGED);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(kiv_focus_id(ctx), id);
    key(KIV_KEY_Z, KIV_MOD_CTRL);
    EXPECT_EQ(text(), "clear me");
}

TEST_F(TextField, TheShowButtonRevealsThePasswordAndKeepsTheCaret) {
    opt.password = 1;
    set("pa\xC3\xA9s");
    focus();
    // The text is five bytes long with the "é" at 2-4, so Left from the end gives 4. A button
    // click treated as a click into the text would move the caret from there.
    key(KIV_KEY_LEFT);
    ASSERT_EQ(caret(), 4);
    kiv_rect box = kiv_state_rect(ctx, id);
    press_at(box.x + box.w - 6 - 13, box.y + box.h * 0.5f);
    EXPECT_EQ(state()->revealed, 1);
    EXPECT_EQ(caret(), 4);
    frame(); // the hide button, a widget of its own, is laid out
    press_at(box.x + box.w - 6 - 13, box.y + box.h * 0.5f);
    EXPECT_EQ(state()->revealed, 0);
}

} // namespace

namespace {

// The field's box item in a frame of its own.
kiv_item box_of(Harness& h, kiv_ctx* ctx, uint32_t id, char* buf, const kiv_input_options* o, int bare) {
    h.begin();
    kiv_text_field(ctx, id, buf, 16, o, 0, bare, nullptr);
    kiv_item box{};
    for (int32_t i = 0; i < ctx->layout.item_count; i++)
        if ((uint32_t)kiv_item_at(ctx, i)->id == id) box = *kiv_item_at(ctx, i);
    h.end();
    return box;
}

TEST(TextFieldBox, TabFocusShowsTheRingOnlyOutsideBareMode) {
    for (int bare : {0, 1}) {
        Harness h;
        kiv_ctx* ctx = h.ctx();
        char buf[16] = "";
        kiv_input_options o{};
        o.label = "Name";
        // The field has to exist in one frame before Tab can move the focus to it.
        box_of(h, ctx, 77, buf, &o, bare);
        kiv_input_key(ctx, KIV_KEY_TAB, 1, 0);
        kiv_input_key(ctx, KIV_KEY_TAB, 0, 0);
        kiv_item box{};
        for (int i = 0; i < 30; i++) box = box_of(h, ctx, 77, buf, &o, bare);
        ASSERT_EQ(kiv_focus_id(ctx), 77u) << bare;
        // In bare mode the caller supplies the look: the focus arrives just the same, but there is
        // no ring, no border and no column around the box for the label.
        EXPECT_EQ(box.draw == kiv_focus_ring_cb, !bare) << bare;
        EXPECT_EQ(box.border_width, bare ? 0.0f : 1.0f) << bare;
        EXPECT_EQ(box.parent != 0, !bare) << bare; // the label's wrapper column
    }
}

} // namespace
