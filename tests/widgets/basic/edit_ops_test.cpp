// The edit operations, applied to a buffer and an edit state with no frame running:
// the context only lends its allocator to the undo history, and the time is given.
#include "support/harness.h"
#include "widgets/kit_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kivtest::Harness;

namespace {

const char kEuro[] = "\xE2\x82\xAC"; // a 3-byte character

// Fields not set here stay zero, so an operation built this way has a null text and zero offsets.
// One press is the default; repeated() raises it.
kiv_edit_op op(int32_t kind, uint8_t extend = 0, uint8_t by_word = 0) {
    kiv_edit_op o{};
    o.kind = kind;
    o.repeat = 1;
    o.extend = extend;
    o.by_word = by_word;
    return o;
}

kiv_edit_op text_op(int32_t kind, const char* text) {
    kiv_edit_op o = op(kind);
    o.text = text;
    // The length is in bytes, so kEuro gives 3, not 1.
    o.length = (int32_t)strlen(text);
    return o;
}

kiv_edit_op offsets(int32_t kind, int32_t from, int32_t to, uint8_t extend = 0) {
    kiv_edit_op o = op(kind, extend);
    o.from = from;
    o.to = to;
    return o;
}

// Takes the operation by value and returns the changed copy, so a table row can wrap a builder
// call in place.
kiv_edit_op repeated(kiv_edit_op o, int32_t n) {
    o.repeat = n;
    return o;
}

// A buffer with its edit state, outside any frame.
struct Editor {
    Harness h;
    char bytes[64] = {};
    kiv_edit_state state{};
    // Points at bytes and state of this same object, so an Editor must stay where it was built:
    // the target of a copy would still lead to the first one's buffer.
    kiv_edit_target target{};
    // Handed to each apply in place of a frame clock; a test adds to it to make a pause between
    // edits.
    double time = 10.0;

    // The capacity is what the operations are told, terminator included, and may be smaller than
    // the real array, but must not exceed its 64 bytes. A starting text has to be shorter than the
    // capacity, since the table test checks that relation after the edits.
    Editor(const char* text, int32_t caret, int32_t anchor, int32_t capacity = 64, bool multiline = false) {
        snprintf(bytes, sizeof bytes, "%s", text);
        state.caret = caret;
        state.anchor = anchor;
        target = kiv_edit_target{bytes, (int32_t)strlen(bytes), capacity, (uint8_t)multiline, &state};
    }
    // The body of a destructor runs before the members are destroyed, so the context is still
    // there to take back the memory of the undo history.
    ~Editor() { kiv_edit_state_release(h.ctx(), &state); }
    bool apply(const kiv_edit_op& o) { return kiv_edit_apply(h.ctx(), &target, o, time); }
    // Built from the target's length and not from the terminator, so a length that no longer fits
    // the bytes shows up in the comparison.
    std::string text() const { return std::string(bytes, (size_t)target.length); }
};

struct OpsCase {
    const char* name;
    const char* text;
    // Byte offsets, in either order: the caret is the end that moves, the anchor the end that
    // stays. In "hello", 1 and 4 select "ell" whichever of the two is the caret.
    int32_t caret, anchor;
    int32_t capacity;
    bool multiline;
    std::vector<kiv_edit_op> ops;
    const char* expect;
    int32_t expect_caret, expect_anchor;
    // The results of the operations joined by "or". It is not the same as a different text: a
    // backspace at the start of "abc" reports true and leaves "abc".
    bool changed;
};

} // namespace

TEST(EditOps, ApplyMovesSelectsAndEdits) {
    // The rows keep c_str() pointers into this string, so it has to outlive the table. Its bytes
    // are "a" at 0, the 3-byte character at 1 to 3 and "b" at 4; offsets 2 and 3 fall inside the
    // character.
    const std::string euro_ab = std::string("a") + kEuro + "b";
    // The capacity counts the terminator, so "abc" in 4 bytes is full: typing "d" is refused, yet
    // "xyz" over the whole selection fits because the old bytes go first. Offsets are clamped on
    // both sides: selecting from -5 to 99 in "abc" gives anchor 0 and caret 3. A repeat acts as
    // that many presses, so three backspaces from 6 in "abcdef" end at 3.
    const OpsCase cases[] = {
        {"Left collapses a selection to its start", "hello", 4, 1, 64, false, {op(KIV_EDIT_OP_LEFT)}, "hello", 1, 1, false},
        {"Right collapses it to its end", "hello", 1, 4, 64, false, {op(KIV_EDIT_OP_RIGHT)}, "hello", 4, 4, false},
        {"Shift+Left extends over a whole character", euro_ab.c_str(), 4, 4, 64, false,
         {op(KIV_EDIT_OP_LEFT, 1)}, euro_ab.c_str(), 1, 4, false},
        {"Ctrl+Left goes by the word, selection or not", "one two", 7, 5, 64, false,
         {op(KIV_EDIT_OP_LEFT, 0, 1)}, "one two", 4, 4, false},
        {"Ctrl+Right stops past the word", "one two", 0, 0, 64, false, {op(KIV_EDIT_OP_RIGHT, 0, 1)}, "one two", 3, 3,
         false},
        {"Right repeats once per press", "abcdef", 0, 0, 64, false, {repeated(op(KIV_EDIT_OP_RIGHT), 4)}, "abcdef", 4,
         4, false},
        {"End of the text, extending", "abc", 1, 1, 64, false, {op(KIV_EDIT_OP_TEXT_END, 1)}, "abc", 3, 1, false},
        {"A move into a character lands on its start", euro_ab.c_str(), 0, 0, 64, false,
         {offsets(KIV_EDIT_OP_MOVE_TO, 0, 2)}, euro_ab.c_str(), 1, 1, false},
        {"A selection past the end is clamped", "abc", 0, 0, 64, false, {offsets(KIV_EDIT_OP_SELECT, -5, 99)}, "abc", 3,
         0, false},
        {"Backspace erases the character before the caret", euro_ab.c_str(), 4, 4, 64, false,
         {op(KIV_EDIT_OP_BACKSPACE)}, "ab", 1, 1, true},
        {"Backspace removes a selection", "hello", 1, 4, 64, false, {op(KIV_EDIT_OP_BACKSPACE)}, "ho", 1, 1, true},
        {"Ctrl+Backspace erases back to the word start", "one two", 6, 6, 64, false,
         {op(KIV_EDIT_OP_BACKSPACE, 0, 1)}, "one o", 4, 4, true},
        {"Backspace at the start changes nothing yet reports", "abc", 0, 0, 64, false, {op(KIV_EDIT_OP_BACKSPACE)},
         "abc", 0, 0, true},
        {"Three presses erase three characters", "abcdef", 6, 6, 64, false,
         {repeated(op(KIV_EDIT_OP_BACKSPACE), 3)}, "abc", 3, 3, true},
        {"Delete erases the character after the caret", euro_ab.c_str(), 1, 1, 64, false, {op(KIV_EDIT_OP_DELETE)},
         "ab", 1, 1, true},
        {"Ctrl+Delete erases to the word end", "one two", 3, 3, 64, false, {op(KIV_EDIT_OP_DELETE, 0, 1)}, "one", 3, 3,
         true},
        {"Typing replaces the selection", "hello", 1, 4, 64, false, {text_op(KIV_EDIT_OP_TYPE, "EY")}, "hEYo", 3, 3,
         true},
        {"A full buffer takes no typing", "abc", 3, 3, 4, false, {text_op(KIV_EDIT_OP_TYPE, "d")}, "abc", 3, 3, false},
        {"A full buffer still replaces a selection", "abc", 0, 3, 4, false, {text_op(KIV_EDIT_OP_TYPE, "xyz")}, "xyz",
         3, 3, true},
        {"A character that does not fit is not cut", "ab", 2, 2, 4, false, {text_op(KIV_EDIT_OP_TYPE, kEuro)}, "ab", 2,
         2, true},
        {"A single-line paste turns tab and line feed into spaces", "", 0, 0, 64, false,
         {text_op(KIV_EDIT_OP_PASTE, "a\tb\r\nc")}, "a b c", 5, 5, true},
        {"A multi-line paste keeps them", "", 0, 0, 64, true, {text_op(KIV_EDIT_OP_PASTE, "a\tb\r\nc")}, "a\tb\nc", 5,
         5, true},
        {"An empty paste changes nothing", "abc", 1, 1, 64, false, {text_op(KIV_EDIT_OP_PASTE, "")}, "abc", 1, 1,
         false},
        {"A line feed replaces the selection", "abcd", 1, 3, 64, true, {op(KIV_EDIT_OP_NEWLINE)}, "a\nd", 2, 2, true},
        {"No line feed without room", "abc", 3, 3, 4, true, {op(KIV_EDIT_OP_NEWLINE)}, "abc", 3, 3, false},
        {"Cut deletes the selection", "hello", 1, 4, 64, false, {op(KIV_EDIT_OP_CUT)}, "ho", 1, 1, true},
        {"Clear empties the text", "hello", 2, 4, 64, false, {op(KIV_EDIT_OP_CLEAR)}, "", 0, 0, true},
        {"Select all, then collapse", "hello", 2, 2, 64, false,
         {op(KIV_EDIT_OP_SELECT_ALL), op(KIV_EDIT_OP_COLLAPSE)}, "hello", 5, 5, false},
        {"The widget's own operations change nothing here", "hello", 2, 2, 64, true,
         {op(KIV_EDIT_OP_LINE_UP), op(KIV_EDIT_OP_COPY), op(KIV_EDIT_OP_SUBMIT), op(KIV_EDIT_OP_ESCAPE)}, "hello", 2,
         2, false},
    };
    for (const OpsCase& c : cases) {
        // A new Editor for each case keeps text, selection and undo history from reaching the next
        // one.
        Editor e(c.text, c.caret, c.anchor, c.capacity, c.multiline);
        bool changed = false;
        // The compound "or" does not short-circuit, so the later operations still run after one
        // has reported a change.
        for (const kiv_edit_op& o : c.ops) changed |= e.apply(o);
        EXPECT_EQ(e.text(), c.expect) << c.name;
        EXPECT_EQ(e.state.caret, c.expect_caret) << c.name;
        EXPECT_EQ(e.state.anchor, c.expect_anchor) << c.name;
        EXPECT_EQ(changed, c.changed) << c.name;
        // Strictly less, because the terminator checked on the next line needs the last byte.
        EXPECT_LT(e.target.length, c.capacity) << c.name;
        EXPECT_EQ(e.bytes[e.target.length], 0) << c.name;
    }
}

TEST(EditOps, BadTargetsAreLeftAlone) {
    Harness h;
    kiv_edit_state state{};
    char bytes[4] = "ab";
    // Each of the three targets lacks one thing: the text pointer, a capacity above zero, or the
    // state. Editor fills in all of them, so the targets are built by hand here.
    kiv_edit_target none_text{nullptr, 0, 4, 0, &state};
    kiv_edit_target no_capacity{bytes, 2, 0, 0, &state};
    kiv_edit_target no_state{bytes, 2, 4, 0, nullptr};
    for (kiv_edit_target* t : {&none_text, &no_capacity, &no_state})
        EXPECT_FALSE(kiv_edit_apply(h.ctx(), t, text_op(KIV_EDIT_OP_TYPE, "x"), 1.0));
    EXPECT_FALSE(kiv_edit_apply(h.ctx(), nullptr, op(KIV_EDIT_OP_BACKSPACE), 1.0));
    // Two of the refused targets point at these bytes, so an edit that wrote before checking its
    // target would show here.
    EXPECT_STREQ(bytes, "ab");
}

TEST(EditOps, QuickTypingIsOneUndoStepUntilAPauseACaretMoveOrAnotherKind) {
    Editor e("", 0, 0);
    for (const char* c : {"a", "b", "c"}) {
        e.apply(text_op(KIV_EDIT_OP_TYPE, c));
        // The letters go in at 10.0, 10.9 and 11.8. The first and last are 1.8 s apart and still
        // share a step, so the pause is measured from the previous edit and not from the start of
        // the step.
        e.time += 0.9;
    }
    EXPECT_EQ(e.state.count, 1);
    e.time += 1.5; // a pause
    e.apply(text_op(KIV_EDIT_OP_TYPE, "d"));
    e.time += 0.1;
    // Moves the caret from 4 to 3, so the "e" typed next lands before the "d" and gives "abced".
    // No time passes between the two calls, which leaves the move as the reason for the new step.
    e.apply(op(KIV_EDIT_OP_LEFT)); // a caret move
    e.apply(text_op(KIV_EDIT_OP_TYPE, "e"));
    e.time += 0.1;
    e.apply(op(KIV_EDIT_OP_BACKSPACE)); // another kind
    // The steps are "abc", "d", "e" and the erasing of "e".
    EXPECT_EQ(e.state.count, 4);
    EXPECT_EQ(e.text(), "abcd");

    // The texts from the newest step back: the erased "e" returns, then "e", "d" and the merged
    // "abc" go.
    const char* steps[] = {"abced", "abcd", "abc", ""};
    for (const char* expect : steps) {
        EXPECT_TRUE(e.apply(op(KIV_EDIT_OP_UNDO)));
        EXPECT_EQ(e.text(), expect);
    }
    // With the history used up, undo reports false, and the redo below still finds its step.
    EXPECT_FALSE(e.apply(op(KIV_EDIT_OP_UNDO)));
    EXPECT_TRUE(e.apply(op(KIV_EDIT_OP_REDO)));
    EXPECT_EQ(e.text(), "abc");
    // Redo brings back the caret as well: 3 is the end of "abc", where typing had left it.
    EXPECT_EQ(e.state.caret, 3);
}

TEST(EditOps, APasteStandsAloneAndANewEditDropsTheRedoSteps) {
    Editor e("hi ", 3, 3);
    e.apply(text_op(KIV_EDIT_OP_PASTE, "there"));
    e.time += 0.1;
    e.apply(text_op(KIV_EDIT_OP_TYPE, "!"));
    EXPECT_EQ(e.state.count, 2) << "typing right after a paste starts a step of its own";
    EXPECT_TRUE(e.apply(op(KIV_EDIT_OP_UNDO)));
    // Two undos reach the starting text and leave two steps that could be redone; the "?" typed
    // below discards them.
    EXPECT_TRUE(e.apply(op(KIV_EDIT_OP_UNDO)));
    EXPECT_EQ(e.text(), "hi ");
    e.apply(text_op(KIV_EDIT_OP_TYPE, "?"));
    EXPECT_FALSE(e.apply(op(KIV_EDIT_OP_REDO)));
    EXPECT_EQ(e.text(), "hi ?");
}

TEST(EditOps, UndoRestoresWithinTheCapacity) {
    Editor e("", 0, 0, 8);
    e.apply(text_op(KIV_EDIT_OP_PASTE, "1234567"));
    e.apply(op(KIV_EDIT_OP_CLEAR));
    // The text is empty after the clear, so the smaller capacity still holds for the target at
    // this moment; it matters when the undo brings back 7 bytes.
    e.target.capacity = 5; // the caller's buffer shrank
    EXPECT_TRUE(e.apply(op(KIV_EDIT_OP_UNDO)));
    // A capacity of 5 has room for 4 bytes and the terminator, so the text is cut to "1234" and
    // the caret, at 7 before the clear, comes back to 4.
    EXPECT_EQ(e.text(), "1234");
    EXPECT_EQ(e.state.caret, 4);
}

namespace {

// The operations of one frame of input, written as "kind" or "kind*repeat", with "+"
// for Shift and "^" for Ctrl, and the typed text in quotes.
std::string describe(const kiv_edit_ops& ops) {
    // Indexed by the operation's kind, so the order must follow the numbering of the KIV_EDIT_OP_
    // constants. A new kind needs its name at the same position, or later names shift and a kind
    // past the end reads outside the array.
    static const char* const names[] = {
        "left",  "right",     "start",   "end",     "move",    "select", "all",      "collapse",
        "bksp",  "del",       "type",    "newline", "paste",   "cut",    "clear",    "undo",
        "redo",  "up",        "down",    "home",    "lineend", "copy",   "submit",   "escape",
    };
    std::string out;
    for (int32_t i = 0; i < ops.count; i++) {
        const kiv_edit_op& o = ops.ops[i];
        if (!out.empty()) out += " ";
        out += names[o.kind];
        // The marks have a fixed order after the name: repeat, Shift, Ctrl, text. The expected
        // strings depend on it, as in "redo+^" and "type^'@'".
        if (o.repeat > 1) out += "*" + std::to_string(o.repeat);
        if (o.extend) out += "+";
        if (o.by_word) out += "^";
        if (o.text) out += "'" + std::string(o.text, (size_t)o.length) + "'";
    }
    return out;
}

struct Press {
    int32_t key;
    int32_t times;
};

// One set of modifiers goes with all keys of the case; an empty typed string means no text is
// sent.
struct FrameCase {
    const char* name;
    bool multiline;
    int32_t mods;
    std::vector<Press> keys;
    const char* typed;
    const char* expect;
};

} // namespace

TEST(EditOps, KeysAndTextBecomeOperationsInTheOrderTheyArrived) {
    // Each case's keys and text arrive before one frame; a frame takes what can share it
    // without changing the order, the next frames the rest (frames joined by " | ").
    const FrameCase cases[] = {
        {"each press in its turn", false, 0,
         {{KIV_KEY_ESCAPE, 1}, {KIV_KEY_BACKSPACE, 3}, {KIV_KEY_LEFT, 2}}, "",
         "escape | bksp | bksp | bksp | left | left"},
        {"typed text follows the keys", false, 0, {{KIV_KEY_DELETE, 1}}, "hi", "del | type'hi'"},
        {"Shift extends", false, KIV_MOD_SHIFT, {{KIV_KEY_RIGHT, 1}, {KIV_KEY_END, 1}}, "", "right+ | end+"},
        {"single-line: no line moves, Home and End reach the text's ends, Enter submits", false, 0,
         {{KIV_KEY_UP, 1}, {KIV_KEY_HOME, 1}, {KIV_KEY_ENTER, 1}}, "", "start | submit"},
        {"multi-line: lines, and Enter breaks the line", true, 0,
         {{KIV_KEY_DOWN, 1}, {KIV_KEY_HOME, 1}, {KIV_KEY_END, 1}, {KIV_KEY_ENTER, 1}}, "",
         "down | home | lineend | newline"},
        {"multi-line with Ctrl: the text's ends, and Enter submits", true, KIV_MOD_CTRL,
         {{KIV_KEY_HOME, 1}, {KIV_KEY_ENTER, 1}}, "", "start^ | submit^"},
        {"the Ctrl group, and Ctrl alone types nothing", false, KIV_MOD_CTRL,
         {{KIV_KEY_Y, 1}, {KIV_KEY_Z, 1}, {KIV_KEY_V, 1}, {KIV_KEY_X, 1}, {KIV_KEY_C, 1}, {KIV_KEY_A, 1}}, "a",
         "redo^ | undo^ | paste^ | cut^ | copy^ | all^"},
        {"Ctrl+Shift+Z redoes", false, KIV_MOD_CTRL | KIV_MOD_SHIFT, {{KIV_KEY_Z, 1}}, "", "redo+^"},
        {"the letters without Ctrl do nothing but type", false, 0, {{KIV_KEY_A, 1}, {KIV_KEY_Z, 1}}, "az", "type'az'"},
        {"AltGr (Ctrl with Alt) still types", false, KIV_MOD_CTRL | KIV_MOD_ALT, {}, "@", "type^'@'"},
    };
    for (const FrameCase& c : cases) {
        Harness h;
        kiv_ctx* ctx = h.ctx();
        for (const Press& p : c.keys)
            for (int32_t n = 0; n < p.times; n++) {
                // The release after each press makes three backspaces three presses rather than
                // one key held down.
                kiv_input_key(ctx, p.key, 1, c.mods);
                kiv_input_key(ctx, p.key, 0, c.mods);
            }
        // A case without keys has no key event to carry its modifiers. This one brings them in for
        // the AltGr case, whose expected text has the "^" mark.
        if (c.keys.empty()) kiv_input_key(ctx, 0, 1, c.mods);
        if (c.typed[0]) kiv_input_text(ctx, c.typed);
        std::string frames;
        // The longest cases need six frames; the passes beyond that would reveal an operation that
        // came late or twice.
        for (int f = 0; f < 10; f++) {
            // The description copies the text into a string before the frame below runs, so
            // nothing read here has to stay valid through it. Running the frame lets the next pass
            // see what was held back.
            std::string ops = describe(kiv_edit_ops_from_frame(ctx, c.multiline));
            if (!ops.empty()) frames += (frames.empty() ? "" : " | ") + ops;
            h.begin();
            h.end();
        }
        EXPECT_EQ(frames, c.expect) << c.name;
    }
}
