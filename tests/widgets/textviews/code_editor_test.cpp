// The code editor driven through the public input calls: metrics, keys with
// auto-indentation, block indent, the clipboard, undo, Esc, the find and go-to bars,
// brackets, mouse selection, scrolling, the requests and their state's lifetime.
#include "support/edit_host.h"
#include "support/harness.h"
#include "support/ui.h"
#include "widgets/textviews/internal.h"

#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

using kivtest::Harness;

namespace {

constexpr uint32_t kStateSalt = 0xed17c0deu;
constexpr uint32_t kEditorAreaSalt = 0x0ed1b0d1u;

class Editor {
public:
    explicit Editor(const kiv_ctx_options* options = nullptr) : h(options) {
        ctx = h.ctx();
        kiv_ctx_set_display(ctx, 800, 600, 1);
        host.install(ctx);
        h.begin();
        id = kiv_id_hash(ctx, "ed");
        h.end();
        buf.assign(256, 0);
        cap = 256;
    }

    void set(const std::string& text, uint64_t capacity = 256) {
        buf.assign(capacity > text.size() + 1 ? capacity : text.size() + 1, 0);
        memcpy(buf.data(), text.data(), text.size());
        cap = capacity;
    }
    std::string text() const { return std::string(buf.data()); }
    kiv_code_editor_result frame(float dt = 1.0f / 60.0f) {
        h.begin(dt);
        res = kiv_code_editor(ctx, "ed", buf.data(), cap, &opt);
        h.end();
        return res;
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    kiv_code_editor_state* state() {
        return (kiv_code_editor_state*)kivtest::state_block(ctx, id ^ kStateSalt, sizeof(kiv_code_editor_state));
    }
    kiv_rect area() { return kiv_state_rect(ctx, id ^ kEditorAreaSalt); }
    float char_width() { return kiv_text_measure_mono(ctx, 13.0f, "0000000000000000", 16, 1) / 16.0f; }
    float line_height() const { return 21.0f; }
    // The middle of a visual column's cell on a line, in the window.
    kiv_vec2 point(int32_t line, float column) {
        kiv_code_editor_state* s = state();
        const kiv_rect a = area();
        const float x = a.x + gutter() + 8.0f - s->scroll_x + column * char_width();
        const float y = a.y + 6.0f + (float)(line * line_height() - s->scroll_y) + line_height() * 0.5f;
        return kiv_vec2{x, y};
    }
    float gutter() {
        int32_t digits = 1;
        for (int32_t n = res.line_count; n >= 10; n /= 10) digits++;
        return (float)(digits < 2 ? 2 : digits) * char_width() + 26.0f;
    }
    void focus() {
        frames(2);
        click(point(0, 0.0f));
    }
    void click(kiv_vec2 p, int32_t mods = 0) {
        kiv_input_mouse_move(ctx, p.x, p.y);
        if (mods) kiv_input_key(ctx, 0, 0, mods);
        kiv_input_mouse_button(ctx, 0, 1);
        frame();
        kiv_input_mouse_button(ctx, 0, 0);
        frame();
        if (mods) kiv_input_key(ctx, 0, 0, 0);
    }
    void key(int32_t k, int32_t mods = 0) {
        kiv_input_key(ctx, k, 1, mods);
        kiv_input_key(ctx, k, 0, mods);
        frame();
        kiv_input_key(ctx, 0, 0, 0);
        frame();
    }
    void type(const char* t) {
        kiv_input_text(ctx, t);
        frame();
    }
    void place(int32_t anchor, int32_t caret) {
        h.begin();
        kiv_code_editor_select(ctx, "ed", anchor, caret);
        h.end();
        frame();
    }
    int32_t caret() { return state()->edit.caret; }
    int32_t anchor() { return state()->edit.anchor; }

    Harness h;
    kiv_ctx* ctx = nullptr;
    kivtest::EditHost host;
    std::vector<char> buf;
    uint64_t cap = 0;
    kiv_code_editor_options opt{};
    kiv_code_editor_result res{};
    uint32_t id = 0;
};

TEST(CodeEditor, LineHeightAndGutterFollowTheFontAndLineCount) {
    struct Case {
        int32_t lines;
        float size;
        int32_t digits;
    };
    const Case cases[] = {{99, 13.0f, 2}, {100, 13.0f, 3}, {5, 0.0f, 2}, {5, __builtin_nanf(""), 2},
                          {5, __builtin_inff(), 2}};
    for (const Case& c : cases) {
        Editor e;
        std::string text;
        for (int32_t i = 1; i < c.lines; i++) text += "\n";
        e.set(text, 512);
        e.opt.size = c.size;
        e.focus();
        e.place(0, 0);
        ASSERT_FALSE(e.host.ime.empty());
        const std::vector<float> r = e.host.ime.back();
        const kiv_rect a = e.area();
        EXPECT_FLOAT_EQ(r[3], 21.0f) << c.lines << " " << c.size; // round(13 x 1.6)
        EXPECT_FLOAT_EQ(r[0], a.x + (float)c.digits * e.char_width() + 26.0f + 8.0f) << c.lines;
        EXPECT_FLOAT_EQ(r[1], a.y + 6.0f);
    }
}

TEST(CodeEditor, BoxHeightTakesItsDefaultForNonFiniteHeights) {
    const float heights[] = {0.0f, __builtin_nanf(""), __builtin_inff()};
    for (float height : heights) {
        Editor e;
        e.set("x");
        e.opt.height = height;
        e.frames(3);
        EXPECT_FLOAT_EQ(kiv_state_rect(e.ctx, e.id).h, 320.0f) << height;
    }
}

TEST(CodeEditor, AnEditThatDoesNotFitIsRefusedWhole) {
    Editor e;
    e.set("abcd", 5);
    e.focus();
    e.type("x");
    EXPECT_TRUE(e.res.overflow);
    EXPECT_FALSE(e.res.changed);
    EXPECT_EQ(e.text(), "abcd");
    // A null buffer edits a one-byte empty text.
    e.h.begin();
    kiv_code_editor_result r = kiv_code_editor(e.ctx, "none", nullptr, 0, nullptr);
    e.h.end();
    EXPECT_EQ(r.length, 0);
    EXPECT_EQ(r.line_count, 1);
}

TEST(CodeEditor, EnterIndents) {
    struct Case {
        const char* lang;
        uint8_t use_tabs;
        const char* text;
        int32_t caret;
        const char* expected;
        int32_t expected_caret;
    };
    const Case cases[] = {
        {"c", 0, "if (x) {}", 8, "if (x) {\n    \n}", 13},
        {"c", 1, "\tif (x) {}", 9, "\tif (x) {\n\t\t\n\t}", 12},
        {"c", 0, "  f(a,", 6, "  f(a,\n  ", 9},
        {"c", 0, "  call(  )", 7, "  call(\n      \n  )", 14},
        {"python", 0, "def f():", 8, "def f():\n    ", 13},
        {"py", 1, "  if x:", 7, "  if x:\n  \t", 11},
        {"sql", 0, "  select x:", 11, "  select x:\n  ", 14},
        {"json", 0, "{\"a\": [", 7, "{\"a\": [\n    ", 12},
        {nullptr, 0, "\t  a {", 6, "\t  a {\n\t  ", 10},
        {"c", 0, "    x", 2, "  \n    x", 5}, // inside the leading blanks: only those before the caret
    };
    for (const Case& c : cases) {
        Editor e;
        e.set(c.text);
        e.opt.lang = c.lang;
        e.opt.use_tabs = c.use_tabs;
        e.focus();
        e.place(c.caret, c.caret);
        e.key(KIV_KEY_ENTER);
        EXPECT_EQ(e.text(), c.expected) << c.text << " / " << (c.lang ? c.lang : "plain");
        EXPECT_EQ(e.caret(), c.expected_caret) << c.text;
        EXPECT_EQ(e.anchor(), c.expected_caret) << c.text;
    }
}

TEST(CodeEditor, BackspaceAndDelete) {
    struct Case {
        const char* text;
        int32_t anchor, caret;
        int32_t key, mods;
        const char* expected;
        int32_t expected_caret;
    };
    const Case cases[] = {
        {"        x", 6, 6, KIV_KEY_BACKSPACE, 0, "      x", 4}, // back to the tab stop at column 4
        {"        x", 4, 4, KIV_KEY_BACKSPACE, 0, "    x", 0},
        {"\t  x", 3, 3, KIV_KEY_BACKSPACE, 0, "\tx", 1},         // a tab before the spaces stops nothing: column 6 to 4
        {"  a x", 4, 4, KIV_KEY_BACKSPACE, 0, "  ax", 3},        // text before the caret: one character
        {"a\xc3\xa9", 3, 3, KIV_KEY_BACKSPACE, 0, "a", 1},       // a whole code point
        {"ab\ncd", 3, 3, KIV_KEY_BACKSPACE, 0, "abcd", 2},       // joins lines
        {"foo bar", 7, 7, KIV_KEY_BACKSPACE, KIV_MOD_CTRL, "foo ", 4},
        {"abcdef", 1, 4, KIV_KEY_BACKSPACE, 0, "aef", 1},
        {"foo bar", 0, 0, KIV_KEY_DELETE, KIV_MOD_CTRL, " bar", 0},
        {"\xc3\xa9x", 0, 0, KIV_KEY_DELETE, 0, "x", 0},
        {"abc", 3, 3, KIV_KEY_DELETE, 0, "abc", 3},
    };
    for (const Case& c : cases) {
        Editor e;
        e.set(c.text);
        e.focus();
        e.place(c.anchor, c.caret);
        e.key(c.key, c.mods);
        EXPECT_EQ(e.text(), c.expected) << c.text << " @" << c.caret;
        EXPECT_EQ(e.caret(), c.expected_caret) << c.text << " @" << c.caret;
    }
}

TEST(CodeEditor, BlockIndentAndOutdentMoveCaretAndAnchorWithTheText) {
    struct Case {
        const char* text;
        int32_t anchor, caret;
        int32_t mods;
        uint8_t use_tabs;
        const char* expected;
        int32_t expected_anchor, expected_caret;
    };
    const Case cases[] = {
        // From the middle of line 1 to the start of line 3: lines 1 and 2 only.
        {"ab\ncd\nef", 1, 6, 0, 0, "    ab\n    cd\nef", 5, 14},
        {"ab\n\ncd", 0, 6, 0, 1, "\tab\n\n\tcd", 0, 8},            // empty lines stay empty; at a line start the caret stays
        {"    ab\n  cd\n\tef", 2, 15, KIV_MOD_SHIFT, 0, "ab\ncd\nef", 0, 8}, // never back past a line start
        {"x\n      y", 9, 9, KIV_MOD_SHIFT, 0, "x\n  y", 5, 5},    // Shift+Tab without a selection outdents
        {"ab", 0, 2, KIV_MOD_SHIFT, 0, "ab", 0, 2},                // nothing to remove: no edit
    };
    for (const Case& c : cases) {
        Editor e;
        e.set(c.text);
        e.opt.use_tabs = c.use_tabs;
        e.focus();
        e.place(c.anchor, c.caret);
        e.key(KIV_KEY_TAB, c.mods);
        EXPECT_EQ(e.text(), c.expected) << c.text;
        EXPECT_EQ(e.anchor(), c.expected_anchor) << c.text;
        EXPECT_EQ(e.caret(), c.expected_caret) << c.text;
    }
}

TEST(CodeEditor, TabInsertsToTheNextStopAndKeepsTheFocus) {
    Editor e;
    e.set("ab");
    e.focus();
    e.place(2, 2);
    e.key(KIV_KEY_TAB);
    EXPECT_EQ(e.text(), "ab  ");
    e.key(KIV_KEY_TAB);
    EXPECT_EQ(e.text(), "ab      ");
    EXPECT_TRUE(e.res.focused);
}

TEST(CodeEditor, ClosingBraceDedents) {
    struct Case {
        const char* lang;
        const char* text;
        int32_t caret;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"c", "{\n        ", 10, "}", "{\n    }"},
        {"c", "{\n\t\t", 4, "}", "{\n\t}"},
        {"c", "{\n  ", 4, "}", "{\n}"},
        {"c", "{\n    x", 7, "}", "{\n    x}"},     // not at the end of the leading blanks
        {"c", "{\n    ", 6, "]", "{\n    ]"},     // only "}"
        {"python", "{\n    ", 6, "}", "{\n    }"}, // only in the brace class
    };
    for (const Case& c : cases) {
        Editor e;
        e.set(c.text);
        e.opt.lang = c.lang;
        e.focus();
        e.place(c.caret, c.caret);
        e.type(c.typed);
        EXPECT_EQ(e.text(), c.expected) << c.text;
    }
}

TEST(CodeEditor, ClipboardCommands) {
    Editor e;
    e.set("one\ntwo");
    e.focus();
    e.place(5, 5);
    e.key(KIV_KEY_C, KIV_MOD_CTRL);
    EXPECT_EQ(e.host.clip.text, "two"); // the last line has no newline to copy
    e.place(1, 1);
    e.key(KIV_KEY_C, KIV_MOD_CTRL);
    EXPECT_EQ(e.host.clip.text, "one\n");

    // A cut the clipboard refused deletes nothing.
    e.host.clip.fail = true;
    e.key(KIV_KEY_X, KIV_MOD_CTRL);
    EXPECT_EQ(e.text(), "one\ntwo");
    e.host.clip.fail = false;
    e.key(KIV_KEY_X, KIV_MOD_CTRL);
    EXPECT_EQ(e.text(), "two");

    // Carriage returns of a pasted text are dropped.
    e.host.clip.text = "a\r\nb";
    e.place(0, 3);
    e.key(KIV_KEY_V, KIV_MOD_CTRL);
    EXPECT_EQ(e.text(), "a\nb");
    EXPECT_EQ(e.caret(), 3);
}

TEST(CodeEditor, ReadOnlyCopiesButNeverEdits) {
    Editor e;
    e.set("keep\nme");
    e.opt.read_only = 1;
    e.focus();
    e.place(0, 4);
    e.key(KIV_KEY_X, KIV_MOD_CTRL);
    EXPECT_EQ(e.host.clip.text, "keep");
    e.host.clip.text = "zzz";
    e.key(KIV_KEY_V, KIV_MOD_CTRL);
    e.type("q");
    e.key(KIV_KEY_ENTER);
    e.key(KIV_KEY_BACKSPACE);
    e.key(KIV_KEY_TAB);
    EXPECT_EQ(e.text(), "keep\nme");
}

TEST(CodeEditor, UndoAndRedo) {
    Editor e;
    e.set("");
    e.focus();
    e.type("abc");
    e.key(KIV_KEY_ENTER);
    EXPECT_EQ(e.text(), "abc\n");
    e.key(KIV_KEY_Z, KIV_MOD_CTRL);
    EXPECT_EQ(e.text(), "abc");
    e.key(KIV_KEY_Z, KIV_MOD_CTRL);
    EXPECT_EQ(e.text(), "");
    e.key(KIV_KEY_Y, KIV_MOD_CTRL);
    EXPECT_EQ(e.text(), "abc");
    e.key(KIV_KEY_Z, KIV_MOD_CTRL | KIV_MOD_SHIFT);
    EXPECT_EQ(e.text(), "abc\n");
    EXPECT_TRUE(e.res.line_count == 2);
}

TEST(CodeEditor, EscapeDropsTheSelectionThenStopsTextInputUntilAnotherKey) {
    Editor e;
    e.set("hello");
    e.focus();
    e.place(1, 4);
    e.key(KIV_KEY_ESCAPE);
    EXPECT_EQ(e.caret(), 4);
    EXPECT_EQ(e.anchor(), 4);
    EXPECT_FALSE(e.state()->escape);
    e.key(KIV_KEY_ESCAPE);
    EXPECT_TRUE(e.state()->escape);
    e.key(KIV_KEY_TAB); // Tab and Esc leave the flag
    EXPECT_TRUE(e.state()->escape);
    e.key(KIV_KEY_LEFT);
    EXPECT_FALSE(e.state()->escape);
    // With a bar open, Esc closes the bar first.
    e.key(KIV_KEY_F, KIV_MOD_CTRL);
    EXPECT_EQ(e.state()->bar_mode, 1);
    e.key(KIV_KEY_ESCAPE);
    EXPECT_EQ(e.state()->bar_mode, 0);
    EXPECT_TRUE(e.res.focused);
    EXPECT_TRUE(kiv_focus_id(e.ctx) == (e.id ^ kEditorAreaSalt));
}

TEST(CodeEditor, GoToBar) {
    struct Case {
        const char* typed;
        int32_t line, column; // expected, 1-based; 0 when nothing happens
    };
    const Case cases[] = {
        {"12:5", 12, 5},
        {"0", 1, 1},
        {"abc", 0, 0},
        {"99999999999999999999", 30, 1}, // saturates to the last line
        {"3:0", 3, 1},
        {"4:99", 4, 7},
    };
    for (const Case& c : cases) {
        Editor e;
        std::string text;
        for (int32_t i = 0; i < 30; i++) text += "line " + std::to_string(i + 1) + "\n";
        text.pop_back();
        e.set(text, 1024);
        e.focus();
        e.place(2, 2);
        e.key(KIV_KEY_G, KIV_MOD_CTRL);
        ASSERT_EQ(e.state()->bar_mode, 2);
        e.type(c.typed);
        e.key(KIV_KEY_ENTER);
        if (c.line == 0) {
            EXPECT_EQ(e.state()->bar_mode, 2) << c.typed;
            EXPECT_EQ(e.caret(), 2) << c.typed;
            continue;
        }
        EXPECT_EQ(e.state()->bar_mode, 0) << c.typed;
        EXPECT_EQ(e.res.line, c.line) << c.typed;
        EXPECT_EQ(e.res.column, c.column) << c.typed;
        EXPECT_TRUE(kiv_focus_id(e.ctx) == (e.id ^ kEditorAreaSalt)) << c.typed;
    }
}

std::vector<std::string> texts_of_frame(kiv_ctx* ctx) {
    std::vector<std::string> out;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->flags & KIV_ITEM_TEXT) out.push_back(kivtest::text_of(it));
    return out;
}

bool has_text(kiv_ctx* ctx, const std::string& text) {
    for (const std::string& t : texts_of_frame(ctx))
        if (t == text) return true;
    return false;
}

TEST(CodeEditor, FindBarCountsOverlappingMatches) {
    Editor e;
    e.set("aaaa");
    e.focus();
    e.place(0, 0);
    e.key(KIV_KEY_F, KIV_MOD_CTRL);
    e.type("aa");
    EXPECT_EQ(e.res.match_count, 3);
    EXPECT_EQ(e.res.match_index, 1); // the edit selected the first match
    e.place(1, 3);
    EXPECT_EQ(e.res.match_index, 2);
    EXPECT_TRUE(has_text(e.ctx, "2 of 3"));
    e.place(1, 2);
    EXPECT_EQ(e.res.match_index, 0);
    EXPECT_TRUE(has_text(e.ctx, "3 matches"));
    // Enter moves to the next match, Shift+Enter back (Ctrl+F puts the focus back in
    // the bar after the request took it to the text).
    e.place(1, 3);
    e.key(KIV_KEY_F, KIV_MOD_CTRL);
    e.key(KIV_KEY_ENTER);
    EXPECT_EQ(e.anchor(), 2);
    e.key(KIV_KEY_ENTER, KIV_MOD_SHIFT);
    EXPECT_EQ(e.anchor(), 1);
    EXPECT_EQ(e.text(), "aaaa");
}

TEST(CodeEditor, FindBarLabels) {
    struct Case {
        const char* text;
        const char* find;
        float width;
        const char* label;
    };
    const Case cases[] = {
        {"abc", "zz", 600, "No results"}, {"abc", "zz", 300, "0"},       {"ab ab", "ab", 300, "1/2"},
        {"ab ab", "ab", 600, "1 of 2"},    {"x ab", "ab", 600, "1 of 1"}, {"x ab", "ab", 600, "1 of 1"},
    };
    for (const Case& c : cases) {
        Editor e;
        e.set(c.text);
        e.opt.width = kiv_size_spec{KIV_SIZE_FIXED, c.width};
        e.frames(2);
        e.h.begin();
        kiv_code_editor_find(e.ctx, "ed", c.find);
        e.h.end();
        e.frames(3);
        EXPECT_TRUE(has_text(e.ctx, c.label)) << c.find << " at " << c.width;
    }
}

TEST(CodeEditor, AFindFarBelowCentresItsLine) {
    Editor e;
    std::string text;
    for (int32_t i = 0; i < 400; i++) text += i == 300 ? "needle\n" : "hay\n";
    e.set(text, 4096);
    e.frames(3);
    // The request is served with the geometry of the frame before the bar opened.
    const float view = e.area().h - 12.0f;
    e.h.begin();
    kiv_code_editor_find(e.ctx, "ed", "needle");
    e.h.end();
    e.frames(2);
    const double n = floor((300 * 21.0 - view / 2) / 21.0 + 0.5);
    EXPECT_DOUBLE_EQ(e.state()->scroll_y, n * 21.0 + 6.0);
    EXPECT_EQ(e.res.line, 301);
}

TEST(CodeEditor, BracketPairs) {
    struct Case {
        const char* text;
        int32_t anchor, caret;
        int32_t bracket, match;
    };
    const Case cases[] = {
        {"f(\n\n\n)", 2, 2, 1, 5},         // after "(", its ")" three lines below
        {"f(\n\n\n)", 1, 2, -1, -1},       // a selection marks nothing
        {"a{[]}b", 5, 5, 4, 1},           // before the caret first
        {"a{[]}b", 1, 1, 1, 4},           // else the byte at the caret
        {"(()", 1, 1, 0, -1},             // after "(" whose partner is missing: nothing
        {"x(y)", 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        Editor e;
        e.set(c.text);
        e.focus();
        e.place(c.anchor, c.caret);
        const int32_t bracket = c.match < 0 ? -1 : c.bracket;
        EXPECT_EQ(e.res.bracket, bracket) << c.text << " @" << c.caret;
        EXPECT_EQ(e.res.bracket_match, c.match) << c.text << " @" << c.caret;
    }
}

TEST(CodeEditor, MouseSelectsByCharacterWordAndLine) {
    Editor e;
    e.set("alpha beta\ngamma delta\nomega");
    e.focus();
    // A double click selects the word, a drag extends by words.
    const kiv_vec2 beta = e.point(0, 7.5f);
    e.click(beta);
    kiv_input_mouse_button(e.ctx, 0, 1);
    e.frame();
    EXPECT_EQ(e.anchor(), 6);
    EXPECT_EQ(e.caret(), 10);
    const kiv_vec2 delta = e.point(1, 8.5f);
    kiv_input_mouse_move(e.ctx, delta.x, delta.y);
    e.frame();
    EXPECT_EQ(e.anchor(), 6);
    EXPECT_EQ(e.caret(), 22);
    const kiv_vec2 alpha = e.point(0, 1.5f);
    kiv_input_mouse_move(e.ctx, alpha.x, alpha.y);
    e.frame();
    EXPECT_EQ(e.anchor(), 10); // back over the origin: from its end
    EXPECT_EQ(e.caret(), 0);
    kiv_input_mouse_button(e.ctx, 0, 0);
    e.frames(30);

    // A click in the gutter selects the whole line with its newline.
    const kiv_rect a = e.area();
    e.click(kiv_vec2{a.x + 4.0f, e.point(1, 0).y});
    EXPECT_EQ(e.anchor(), 11);
    EXPECT_EQ(e.caret(), 23);
    e.frames(30);

    // A plain click places the caret; Shift keeps the anchor.
    e.click(e.point(2, 2.2f));
    EXPECT_EQ(e.caret(), 25);
    EXPECT_EQ(e.anchor(), 25);
    e.frames(30);
    e.click(e.point(0, 3.0f), KIV_MOD_SHIFT);
    EXPECT_EQ(e.anchor(), 25);
    EXPECT_EQ(e.caret(), 3);
}

TEST(CodeEditor, WheelScrollsThreeLinesANotch) {
    Editor e;
    std::string text;
    for (int32_t i = 0; i < 100; i++) text += "x\n";
    e.set(text, 1024);
    e.frames(3);
    const kiv_rect a = e.area();
    kiv_input_mouse_move(e.ctx, a.x + a.w / 2, a.y + a.h / 2);
    e.frames(2);
    kiv_input_wheel(e.ctx, 0.0f, -2.0f);
    e.frames(2);
    EXPECT_DOUBLE_EQ(e.state()->scroll_y, 2 * 3 * 21.0);
}

TEST(CodeEditor, FastInputAppliesInArrivalOrder) {
    Editor e;
    e.set("");
    e.opt.lang = "c";
    e.focus();
    // Everything arrives between two frames.
    kiv_input_text(e.ctx, "{");
    kiv_input_key(e.ctx, KIV_KEY_ENTER, 1, 0);
    kiv_input_key(e.ctx, KIV_KEY_ENTER, 0, 0);
    kiv_input_text(e.ctx, "ab");
    kiv_input_key(e.ctx, KIV_KEY_BACKSPACE, 1, 0);
    kiv_input_key(e.ctx, KIV_KEY_BACKSPACE, 0, 0);
    kiv_input_text(e.ctx, "c}");
    e.frames(8);
    EXPECT_EQ(e.text(), "{\n    ac}");
}

TEST(CodeEditor, RequestsClampToTheTextAndItsCharacters) {
    struct Case {
        int32_t start, end;
        int32_t anchor, caret;
    };
    const Case cases[] = {
        {-5, 999, 0, 5}, {INT32_MIN, INT32_MAX, 0, 5}, {2, 3, 1, 3}, // inside "é": back to its start
    };
    for (const Case& c : cases) {
        Editor e;
        e.set("a\xc3\xa9xy");
        e.frames(2);
        e.place(c.start, c.end);
        EXPECT_EQ(e.anchor(), c.anchor) << c.start;
        EXPECT_EQ(e.caret(), c.caret) << c.end;
        EXPECT_TRUE(e.res.focused);
    }
    // Go-to columns at the ends of the range.
    Editor e;
    e.set("ab\ncd");
    e.frames(2);
    const int32_t columns[] = {INT32_MIN, 0, INT32_MAX};
    const int32_t carets[] = {3, 3, 5};
    for (int32_t i = 0; i < 3; i++) {
        e.h.begin();
        kiv_code_editor_goto(e.ctx, "ed", 2, columns[i]);
        e.h.end();
        e.frame();
        EXPECT_EQ(e.caret(), carets[i]) << columns[i];
    }
}

TEST(CodeEditor, AShortenedTextMovesTheCaretBackToACharacterStart) {
    Editor e;
    e.set("x\xc3\xa9\xc3\xa9y");
    e.focus();
    e.place(5, 5);
    // The host puts a text in whose offset 5 falls inside the third "é".
    memcpy(e.buf.data(), "\xc3\xa9\xc3\xa9\xc3\xa9", 7);
    e.frame();
    EXPECT_EQ(e.caret(), 4);
    e.type("z");
    EXPECT_EQ(e.text(), "\xc3\xa9\xc3\xa9z\xc3\xa9");
}

TEST(CodeEditor, MarksWithoutAnArrayAreNone) {
    Editor e;
    e.set("abc\ndef");
    e.opt.mark_count = 5;
    e.frames(3);
    kiv_code_editor_mark marks[] = {{0, 2, 9}, {5, 5, -3}};
    e.opt.marks = marks;
    e.opt.mark_count = 2;
    e.frames(2);
    EXPECT_EQ(e.res.length, 7);
}

// Live allocations once an editor that was edited is gone: made first by a request,
// or by the editor's own call.
int64_t live_after_eviction(bool request_first) {
    kivtest::CountingAllocator counts;
    kiv_ctx_options options = kivtest::counting_options(&counts);
    Editor e(&options);
    e.set("");
    if (request_first) {
        e.h.begin();
        kiv_code_editor_goto(e.ctx, "ed", 1, 1);
        e.h.end();
        const kiv_state_entry* entry = kiv_state_entry_get(e.ctx, e.id ^ kStateSalt);
        EXPECT_TRUE(entry && entry->destructor != nullptr);
        EXPECT_EQ(e.state()->edit.preferred_x, -1.0f);
    }
    e.focus();
    e.type("abc");
    e.key(KIV_KEY_ENTER);
    e.type("d");
    EXPECT_GE(e.state()->edit.count, 2);
    // The editor is no longer built: its state goes, and its history with it.
    e.h.frames(400);
    EXPECT_EQ(e.state(), nullptr);
    return e.h.alloc.live;
}

TEST(CodeEditor, ARequestBeforeTheEditorFreesItsHistoryWhenEvicted) {
    EXPECT_EQ(live_after_eviction(true), live_after_eviction(false));
}

// A plain input and an editable editor in one window, the input built before or after
// the editor: once the caret has been in the editor, a click on the input takes the
// keys, and what is typed next (Ctrl+A too) goes into the input alone.
TEST(CodeEditor, AClickOnAnotherFieldTakesTheKeys) {
    for (bool input_first : {true, false}) {
        SCOPED_TRACE(input_first ? "input built first" : "editor built first");
        kivtest::Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, 800, 600, 1);
        std::vector<char> code(256, 0), name(64, 0);
        strcpy(code.data(), "int x;");
        const auto body = [&] {
            if (input_first) kiv_input(ctx, "name", name.data(), (int32_t)name.size(), nullptr);
            kiv_code_editor(ctx, "ed", code.data(), code.size(), nullptr);
            if (!input_first) kiv_input(ctx, "name", name.data(), (int32_t)name.size(), nullptr);
        };
        const auto click = [&](uint32_t id) {
            const kiv_vec2 at = kivtest::centre_of(ctx, id);
            ui.move(at.x, at.y);
            ui.frame(body);
            ui.press();
            ui.frame(body);
            ui.release();
            ui.frame(body);
        };
        const auto type = [&](const char* text) {
            kiv_input_text(ctx, text);
            ui.frame(body);
        };
        ui.frames(3, body);
        const uint32_t area = kiv_id_hash(ctx, "ed") ^ kAreaSalt;
        click(area);
        type("a");
        ASSERT_EQ(std::string(code.data()), "int x;a");
        click(kiv_id_hash(ctx, "name"));
        type("b");
        ui.key(KIV_KEY_A, KIV_MOD_CTRL);
        ui.frame(body);
        kiv_input_key(ctx, 0, 0, 0);
        type("c");
        ui.frames(2, body);
        EXPECT_EQ(std::string(name.data()), "c");
        EXPECT_EQ(std::string(code.data()), "int x;a");
        EXPECT_EQ(kiv_focus_id(ctx), kiv_id_hash(ctx, "name"));
    }
}

// Esc with nothing selected keeps the keyboard focus: the next frames leave it with the
// editor, and the next key typed goes in (and clears the flag).
TEST(CodeEditor, EscapeKeepsTheFocusForTheNextKey) {
    Editor e;
    e.set("hello");
    e.focus();
    e.place(5, 5);
    e.key(KIV_KEY_ESCAPE);
    ASSERT_TRUE(e.state()->escape);
    e.frames(3);
    EXPECT_EQ(kiv_focus_id(e.ctx), e.id ^ kAreaSalt);
    EXPECT_TRUE(e.res.focused);
    e.type("!");
    EXPECT_EQ(e.text(), "hello!");
    EXPECT_FALSE(e.state()->escape);
}

} // namespace
